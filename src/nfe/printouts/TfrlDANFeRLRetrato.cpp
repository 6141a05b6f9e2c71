/*
 * Lays out and fills the A4 DANFE, upright or, when Paisagem() says so, in landscape. Desenhar
 * builds named controls in bands and leaves most texts empty; when the report starts,
 * PrepararFormulario calls the Preencher and Quadro routines, which find those controls by name
 * and write the note's data. While pages print, band handlers fill the items, limit bands to page
 * 1, widen later landscape pages and add up the heights that place the watermark. The names tie
 * both halves together, so a control renamed in Desenhar must be renamed wherever it is filled,
 * shown or hidden.
 */
#include "nfe/printouts/TfrlDANFeRLRetrato.h"

#include "dfe/tabelas/CodigosTributarios.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/DescricoesNFe.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/TNexoNFe.h"
#include "platform/Clock.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportPanel.h"
#include "platform/reports/ReportShade.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString moeda(const Currency &v) { return NumberFormat::money(v); }
QString moeda(const Decimal &v) { return NumberFormat::money(v); }
QString tres(const Currency &v) { return NumberFormat::format(u",0.000", v); }
// An invalid date gives an empty text, so callers can append the result without testing it first.
QString dataHora(const QDateTime &d) { return d.isValid() ? d.toString(u"dd/MM/yyyy hh:mm:ss"_s) : QString(); }
QString doc(const QString &cnpjcpf) { return cnpjcpf.isEmpty() ? QString() : TextoImpressao::FormatarCNPJCPF(cnpjcpf); }
// A number of "0" counts as no number. The address routines only test this result for emptiness
// before they add the comma: street "Rua A" with "0" prints "Rua A", with "12" it prints "Rua A,
// 12".
QString numeroEndereco(const QString &nro) { return nro.trimmed() == u"0"_s ? QString() : nro; }

// One column of the item table.
struct Coluna {
    // Suffix of the control names: the heading is "rllTit" plus this, the item's memo "txt" plus
    // this. PreencherItem looks the memos up under the same suffix.
    QString nome;
    QString titulo;
    // Width in pixels. The description column starts at 0 and gets whatever the others leave once
    // all columns are known.
    double largura;
    Qt::Alignment alinhamento;
};

constexpr double AlturaLegenda = 10;  // block titles over the portrait blocks

}  // namespace

// Puts into parte the longest beginning of texto that cabe accepts and that ends before a blank or
// line break, and the trimmed remainder into resto. With "aa bb cc" and room for five characters,
// parte is "aa bb" and resto "cc". When no such cut fits, parte ends up empty and the whole text
// moves to resto. texto is read after both outputs are written, so the three must be separate
// strings.
void TfrlDANFeRLRetrato::DividirTexto(const QString &texto, const std::function<bool(const QString &)> &cabe,
                                      QString &parte, QString &resto)
{
    parte = texto;
    resto.clear();
    if (cabe(texto))
        return;
    // Each pass searches from p - 1, so p falls every time and the loop ends at 0 at the latest.
    // The blank at the cut stays at the front of the remainder, where trimmed() drops it.
    qsizetype p = texto.size();
    do {
        // the last blank or line break of what is being tried; the text before it stays
        qsizetype i = p - 1;
        while (i >= 0 && texto[i] != u' ' && texto[i] != u'\r' && texto[i] != u'\n')
            --i;
        p = std::max<qsizetype>(i, 0);
        parte = texto.left(p);
    } while (p > 0 && !cabe(parte));
    resto = texto.mid(p).trimmed();
}

// Neither the search nor the cast is checked here: the name must belong to a label that Desenhar
// has already added.
ReportLabel &TfrlDANFeRLRetrato::rotulo(const QString &nome) const
{
    return static_cast<ReportLabel &>(*m_report.findControl(nome));
}

void TfrlDANFeRLRetrato::valor(const QString &nome, const QString &texto) { m_desenho.valor(nome, texto); }

void TfrlDANFeRLRetrato::mostrar(const QString &nome, bool visivel) const { m_desenho.mostrar(nome, visivel); }

// Runs once, from Criar, before anything is printed. It reads the options and the few values of
// the note that decide which controls exist and how large they are; nearly all other texts wait
// for PrepararFormulario. The order in which bands are added matters, since page headers stack
// from the top and footers follow each other in that same order.
void TfrlDANFeRLRetrato::Desenhar()
{
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    const TNFe &nfe = *fpNFe;
    DesenhoRL &d = m_desenho;
    const bool paisagem = Paisagem();
    m_report.setPage(paisagem ? ReportPageSetup::a4Landscape() : ReportPageSetup::a4());
    AjustarMargem(m_report, danfe);
    m_report.setTitle(paisagem ? u"Danfe Paisagem"_s : u"Danfe Retrato"_s);
    // Read only after the page size and the margins are set, because the content width follows
    // from both.
    m_largura = m_report.contentWidth();
    const bool canhotoRodape = danfe.PosCanhoto == TPosRecibo::prRodape;
    // Landscape: the turned stub takes 52 pixels at the left edge, or at the right one when it
    // goes to the foot of the page.
    const bool canhotoDireita = paisagem && canhotoRodape;
    // The blocks run from m_x0 to m_xFim. In landscape that is 52 to m_largura with the stub at
    // the left, or 0 to m_largura - 52 with it at the right; in portrait it is the whole content
    // width.
    m_x0 = paisagem && !canhotoDireita ? 52 : 0;
    m_xFim = canhotoDireita ? m_largura - 52 : m_largura;
    // Height of one row of fields. Blocks are built from multiples of it, for example three rows
    // plus 2 pixels for the recipient.
    const int h = danfe.AltLinhaComun;
    const double L = m_xFim;  // right edge of the blocks
    const auto pagina1 = [this](ReportBand &, bool &print) { print = m_report.pageNumber() == 1 || print; };
    (void)pagina1;

    // Block: title above (portrait) or turned at the left (landscape); returns the fields' left edge and top.
    const auto bloco = [&](ReportBand &band, const QString &nome, const QString &titulo, double altura,
                           double &x, double &y) {
        // The turned title is 14 wide and the fields start 16 from the edge, which leaves a gap of
        // 2. altura sizes only this turned title; in portrait it is not used, and the title pushes
        // the fields down by AlturaLegenda instead. Callers therefore work out the band's height
        // from the y returned here.
        if (paisagem) {
            auto &t = d.rotulo(band, nome, m_x0, 0, 14, altura - 3, titulo, 6, true, Qt::AlignCenter, TagRL::Titulo);
            t.setRotation(90);
            x = m_x0 + 16;
            y = 0;
        } else {
            d.rotulo(band, nome, 0, 0, L, AlturaLegenda, titulo, 6, true, Qt::AlignLeft | Qt::AlignVCenter,
                     TagRL::Titulo);
            x = 0;
            y = AlturaLegenda;
        }
    };

    // ---- receipt stub (portrait: bands at the top or bottom of page 1)
    const bool resumo = danfe.ExibeResumoCanhoto;
    // The kind of band is a parameter because the same stub serves as page header or as page
    // footer, depending on PosCanhoto.
    const auto desenharCanhoto = [&](ReportBandKind tipo) {
        const bool barra = danfe.PosCanhotoLayout == TPosReciboLayout::prlBarra;
        // The bar layout needs room for a bar 30 high that starts at alt - 36. With 65 it starts
        // at 29, just below the captions that end at 28; with the summary line the captions end at
        // 38, and 85 puts the bar at 49.
        const double alt = barra ? (resumo ? 85 : 65) : (resumo ? 60 : 50);
        auto &b = m_report.addBand(tipo, barra ? u"rlbReciboHeaderBarra"_s : u"rlbReciboHeader"_s, alt);
        // Headers and footers come up on every page, so the handler has to hold the stub back
        // after page 1.
        b.beforePrint = [this](ReportBand &, bool &print) { print = m_report.pageNumber() == 1; };
        const double direita = L - 110;
        d.moldura(b, 0, 0, direita, alt - 2).setName(u"rlsCanhotoRecibo"_s);
        d.rotulo(b, u"rllRecebemosDe"_s, 3, 2, direita - 6, 10, QString(), 6);
        d.rotulo(b, u"rllResumo"_s, 3, 12, direita - 6, 10, QString(), 6).setVisible(resumo);
        // The summary line takes 10 pixels, so everything below it moves from 18 to 28.
        const double topo = resumo ? 28 : 18;
        d.linhaH(b, 0, topo - 2, direita).setName(u"rlsCanhotoLinha"_s);
        d.linhaV(b, 120, topo - 2, alt - topo).setName(u"rlsCanhotoDivisor"_s);
        d.rotulo(b, u"rllDataRecebimento"_s, 3, topo, 115, 10, u"DATA DE RECEBIMENTO"_s, 5.5);
        d.rotulo(b, u"rllIdentificacao"_s, 123, topo, direita - 126, 10, u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s,
                 5.5);
        d.moldura(b, direita, 0, 110, alt - 2).setName(u"rlsCanhotoNumero"_s);
        d.rotulo(b, u"rllNFe"_s, direita, 4, 110, 14, u"NF-e"_s, 11, true, Qt::AlignHCenter | Qt::AlignTop);
        d.rotulo(b, u"rllNumeroCanhoto"_s, direita, 20, 110, 12, QString(), 8, true, Qt::AlignHCenter | Qt::AlignTop);
        d.rotulo(b, u"rllSerieCanhoto"_s, direita, 32, 110, 12, QString(), 8, true, Qt::AlignHCenter | Qt::AlignTop);
        if (barra) {
            auto &cb = d.codigo128(b, u"rlbCodigoBarrasCanhoto"_s, direita - 300, alt - 36, 290, 30,
                                   SomenteNumeros(nfe.infNFe.ID));
            // An ID without digits leaves nothing to encode, so the bar is hidden.
            cb.setVisible(!SomenteNumeros(nfe.infNFe.ID).isEmpty());
        }
    };
    const auto desenharDivisao = [&](ReportBandKind tipo) {
        auto &b = m_report.addBand(tipo, u"rlbDivisaoRecibo"_s, 12);
        b.beforePrint = [this](ReportBand &, bool &print) { print = m_report.pageNumber() == 1; };
        d.linhaH(b, 0, 5, L, Qt::DashLine);
    };
    // Added before the emitter's band so that the stub comes out above it, followed by the cut
    // line. With the stub at the foot, the end of this method adds the two in the opposite order,
    // which keeps the cut line between the stub and the note in both cases.
    if (!paisagem && !canhotoRodape) {
        desenharCanhoto(ReportBandKind::PageHeader);
        desenharDivisao(ReportBandKind::PageHeader);
    }

    // ---- emitter block, every page
    const double altEmit = 130;
    // The box of 130 pixels plus two rows of fields and a gap of 2. As a page header it prints on
    // each page, and its handler below prepares the rest of that page.
    auto &bEmit = m_report.addBand(ReportBandKind::PageHeader, u"rlbEmitente"_s, altEmit + 2 * h + 2);
    const double x0 = m_x0, B = L - m_x0;
    // Three boxes side by side: 40 percent for the emitter, a fixed 130 in the middle and the
    // remainder for the key. A width of 700 gives 280, 130 and 290.
    const double esq = std::round(B * 0.40), meio = 130, dir = B - esq - meio;
    const double xm = x0 + esq, xd = xm + meio;
    if (paisagem) {
        // the stub turned along the left edge of page 1
        const double xCanhoto = canhotoDireita ? m_largura - 44 : 0;
        // The turned stub hangs on the emitter's band, which prints on each page, so it is kept in
        // panels that the band's handler can hide as a whole after page 1. The panels, 560 and 110
        // high, are not counted in the height given to the band; they run down beside the blocks
        // that follow.
        auto panel = std::make_unique<ReportPanel>(u"pnlCanhoto"_s);
        panel->setGeometry(xCanhoto, 0, 44, 560);
        panel->setBorderWidth(1);
        // Each turned text gets the panel's full height but only a narrow strip of its width, so
        // the texts stand next to each other like columns, starting at 2, 12, 24 and 33 of the
        // panel's 44 pixels.
        const auto girado = [&](const QString &nome, double x, double w, const QString &texto, double pt, bool negrito) {
            auto l = std::make_unique<ReportLabel>(nome);
            l->setGeometry(x, 0, w, 560);
            l->setFont(ReportFonts::font(u"Times New Roman"_s, pt, negrito));
            l->setAlignment(Qt::AlignCenter);
            l->setRotation(90);
            l->setTag(TagRL::Legenda);
            d.texto(*l, texto);
            panel->add(std::move(l));
        };
        girado(u"rllRecebemosDe"_s, 2, 10, QString(), 5.5, false);
        girado(u"rllResumo"_s, 12, 10, QString(), 5.5, false);
        girado(u"rllDataRecebimento"_s, 24, 9, u"DATA DE RECEBIMENTO"_s, 5, false);
        girado(u"rllIdentificacao"_s, 33, 9, u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s, 5, false);
        bEmit.add(std::move(panel));
        auto numero = std::make_unique<ReportPanel>(u"pnlCanhotoNumero"_s);
        numero->setGeometry(xCanhoto, 560, 44, 110);
        numero->setBorderWidth(1);
        // Taken before the move: the panel object itself stays where it is when the band takes
        // over the pointer, so labels can still be added through this reference.
        auto &pn = *numero;
        bEmit.add(std::move(numero));
        const auto giradoNum = [&](const QString &nome, double x, const QString &texto, double pt) {
            auto l = std::make_unique<ReportLabel>(nome);
            l->setGeometry(x, 0, 14, 110);
            l->setFont(ReportFonts::font(u"Times New Roman"_s, pt, true));
            l->setAlignment(Qt::AlignCenter);
            l->setRotation(90);
            d.texto(*l, texto);
            pn.add(std::move(l));
        };
        giradoNum(u"rllNFe"_s, 2, u"NF-e"_s, 9);
        giradoNum(u"rllNumeroCanhoto"_s, 16, QString(), 7);
        giradoNum(u"rllSerieCanhoto"_s, 30, QString(), 7);
        // The cut line sits in the gap between the stub, 44 wide, and the blocks, which begin 52
        // from the edge. With the stub on the right the distances are mirrored.
        auto &div = d.linhaV(bEmit, canhotoDireita ? m_largura - 47 : 47, 0, 670);
        div.setName(u"pnlDivisao"_s);
        div.setPenStyle(Qt::DashLine);
    }
    d.moldura(bEmit, x0, 0, esq, altEmit).setName(u"rlsEmitente"_s);
    d.rotulo(bEmit, u"rllTituloEmitente"_s, x0, 2, esq, 10, u"IDENTIFICAÇAO DO EMITENTE"_s, 6, false,
             Qt::AlignHCenter | Qt::AlignTop);
    auto &nome = d.memo(bEmit, u"rlmEmitente"_s, x0 + 4, 14, esq - 8, 26, QString(), 8, 0);
    nome.setFont(ReportFonts::font(u"Times New Roman"_s, danfe.Fonte.TamanhoFonteRazaoSocial, true));
    nome.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto &logo = bEmit.add(std::make_unique<ReportImage>(u"rliLogo"_s));
    logo.setGeometry(x0 + 4, 42, 88, altEmit - 46);
    // The outcome of the load decides the layout, not merely whether a logo is configured. Without
    // a picture the address starts at x0 + 4 and takes the whole box; with one it starts at x0 +
    // 96, to the right of the logo that ends at x0 + 92.
    const bool temLogo = logo.loadFromFileOrData(danfe.Logo);
    logo.setVisible(temLogo);
    auto &end = d.memo(bEmit, u"rlmEndereco"_s, temLogo ? x0 + 96 : x0 + 4, 42, temLogo ? esq - 100 : esq - 8,
                       altEmit - 15 - 42, QString(), danfe.Fonte.TamanhoEndereco(), 0);
    end.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Portrait only. Logo, name and address are stacked at 16 to 58, 58 to 80 and 80 to 125, which
    // stays inside the box of 130.
    if (danfe.LogoemCima && temLogo && !paisagem) {
        logo.setGeometry(x0 + 8, 16, esq - 16, 42);
        nome.setGeometry(x0 + 8, 58, esq - 16, 22);
        end.setGeometry(x0 + 8, 80, esq - 16, 45);
    }
    // The picture takes the place of name and address. This comes after the stacked arrangement
    // and so overrides it when both options are on. In landscape the width is capped at 450.
    if (danfe.ExpandeLogoMarca && temLogo) {
        nome.setVisible(false);
        end.setVisible(false);
        logo.setGeometry(x0 + 2, 14, paisagem ? std::min(450.0, esq - 4) : esq - 4, 101);
        const auto &cfg = danfe.ExpandeLogoMarcaConfig;
        logo.setScaled(cfg.Dimensionar);
        logo.setStretch(cfg.Esticar);
        // One value above zero is enough for all four to be used, zeros included. They are
        // measured from the corner of the band, not from the emitter's box.
        if (cfg.Altura > 0 || cfg.Esquerda > 0 || cfg.Topo > 0 || cfg.Largura > 0)
            logo.setGeometry(cfg.Esquerda, cfg.Topo, cfg.Largura, cfg.Altura);
    }
    d.moldura(bEmit, xm, 0, meio, altEmit);
    d.rotulo(bEmit, u"rllDANFE"_s, xm, 4, meio, 16, u"DANFE"_s, 12, true, Qt::AlignHCenter | Qt::AlignTop);
    d.rotulo(bEmit, u"rllDocumento1"_s, xm, 22, meio, 9, u"DOCUMENTO AUXILIAR DA"_s, 6, false, Qt::AlignHCenter);
    d.rotulo(bEmit, u"rllDocumento2"_s, xm, 31, meio, 9, u"NOTA FISCAL ELETRÔNICA"_s, 6, false, Qt::AlignHCenter);
    d.rotulo(bEmit, u"rllEntrada"_s, xm + 10, 45, 70, 9, u"0 - ENTRADA"_s, 7);
    d.rotulo(bEmit, u"rllSaida"_s, xm + 10, 55, 70, 9, u"1 - SAÍDA"_s, 7);
    d.moldura(bEmit, xm + 88, 45, 20, 18);
    d.rotulo(bEmit, u"rllEntradaSaida"_s, xm + 88, 46, 20, 16, QString(), 11, true, Qt::AlignCenter, TagRL::Dado);
    d.rotulo(bEmit, u"rllNumero"_s, xm, 70, meio, 14, QString(), 10, true, Qt::AlignHCenter | Qt::AlignTop);
    d.rotulo(bEmit, u"rllSerie"_s, xm, 86, meio, 12, QString(), 9, true, Qt::AlignHCenter | Qt::AlignTop);
    // The two markers are left for the report to resolve, since the number of pages is not known
    // while the layout is built.
    d.rotulo(bEmit, u"rllPageNumber"_s, xm, 102, meio, 12, QString(), 8, true, Qt::AlignHCenter | Qt::AlignTop)
        .setText((paisagem ? u"FL. "_s : u"fl. "_s) + u"[PAGE]/[TOTALPAGES]"_s);
    d.moldura(bEmit, xd, 0, dir, altEmit).setName(u"rlsChave"_s);
    d.codigo128(bEmit, u"rlbCodigoBarras"_s, xd + 4, 5, dir - 8, 36, QString());
    d.linhaH(bEmit, xd, 45, dir).setName(u"rlsChaveTopo"_s);
    d.rotulo(bEmit, u"rllLegendaChave"_s, xd + 2, 46, dir - 4, 9, u"CHAVE DE ACESSO"_s, 5.5);
    d.rotulo(bEmit, u"rllChave"_s, xd + 2, 55, dir - 4, 12, QString(), 8, true, Qt::AlignHCenter | Qt::AlignTop);
    d.linhaH(bEmit, xd, 69, dir).setName(u"rlsChaveBase"_s);
    d.rotulo(bEmit, u"rllPortal1"_s, xd + 2, 74, dir - 4, 11, u"Consulta de autenticidade no portal nacional da NF-e"_s,
             8, false, Qt::AlignHCenter | Qt::AlignTop, TagRL::Portal);
    d.rotulo(bEmit, u"rllPortal2"_s, xd + 2, 86, dir - 4, 11,
             paisagem ? u"www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora"_s
                      : u"www.nfe.fazenda.gov.br/portal"_s,
             8, false, Qt::AlignHCenter | Qt::AlignTop, TagRL::Portal);
    d.rotulo(bEmit, u"rllPortal3"_s, xd + 2, 98, dir - 4, 11, u"ou no site da Sefaz Autorizadora"_s, 8, false,
             Qt::AlignHCenter | Qt::AlignTop, TagRL::Portal)
        .setVisible(!paisagem);
    // Shares its place with the three portal lines and reaches into the status label's. It stays
    // hidden until PreencherCabecalho finds an emission type that needs it and hides those labels.
    d.codigo128(bEmit, u"rlbCodigoBarrasFS"_s, xd + 4, 74, dir - 8, 40, QString()).setVisible(false);
    auto &situacao = d.rotulo(bEmit, u"rllSituacao"_s, xd + 2, 110, dir - 4, 18, QString(), 11, true,
                              Qt::AlignHCenter | Qt::AlignTop, TagRL::Titulo);
    situacao.setColor(QColor(0x80, 0, 0));
    // lower rows
    d.campo(bEmit, u"rllNatOperacao"_s, x0, altEmit, esq + meio, h, u"NATUREZA DE OPERAÇÃO"_s, QString());
    // A field's caption is a control of its own, reached under the field's name plus "_legenda".
    // That is how this one is hidden with the protocol or reworded for contingency.
    d.campo(bEmit, u"rllProtocolo"_s, xd, altEmit, dir, h, u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s, QString(),
            Qt::AlignHCenter);
    const double t3 = std::round(B / 3);
    d.campo(bEmit, u"rllInscricaoEstadual"_s, x0, altEmit + h, t3, h, u"INSCRIÇÃO ESTADUAL"_s, QString());
    d.campo(bEmit, u"rllInscrEstSubst"_s, x0 + t3, altEmit + h, t3, h, u"INSCRIÇÃO ESTADUAL DO SUBST. TRIB."_s, QString());
    d.campo(bEmit, u"rllCNPJ"_s, x0 + 2 * t3, altEmit + h, B - 2 * t3, h, paisagem ? u"CNPJ"_s : u"CNPJ / CPF"_s,
            QString());
    // Runs while the page header is being printed, before the items and footers of that page, so
    // changes to their visibility and width still take effect. The page number is the only input;
    // nothing is carried over from the previous page.
    bEmit.beforePrint = [this](ReportBand &, bool &) {
        const bool primeira = m_report.pageNumber() == 1;
        AjustarLarguraDaPagina(primeira);
        m_report.findBand(u"rlbDadosAdicionais"_s)->setVisible(primeira);
        // Only switches the band off. On page 1 the choice made by PreencherISSQN must stand.
        if (!primeira)
            m_report.findBand(u"rlbISSQN"_s)->setVisible(false);
        // The panels exist in landscape only, so the search also tells the two layouts apart.
        if (ReportControl *c = m_report.findControl(u"pnlCanhoto"_s)) {
            c->setVisible(primeira);
            mostrar(u"pnlCanhotoNumero"_s, primeira);
            mostrar(u"pnlDivisao"_s, primeira);
        }
        valor(u"rllTituloItens"_s,
              primeira ? u"DADOS DO PRODUTO / SERVIÇOS"_s : u"CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"_s);
    };

    // ---- recipient
    {
        auto &b = m_report.addBand(ReportBandKind::Title, u"rlbDestinatario"_s, 0);
        double x, y;
        bloco(b, u"rllTituloDestinatario"_s, paisagem ? u"DESTINATÁRIO / REMETENTE"_s : u"DESTINATÁRIO / REMETENTE"_s,
              3 * h + 2, x, y);
        const double w = L - x;
        // The fields at the right have fixed widths and the first one in each row takes what is
        // left. The deductions must match the widths beside them: 240 is 130 + 110 here, 330 is
        // 140 + 80 + 110 in the second row, 390 is 120 + 30 + 130 + 110 in the third.
        d.campo(b, u"rllDestNome"_s, x, y, w - 240, h, u"NOME / RAZÃO SOCIAL"_s, QString());
        d.campo(b, u"rllDestCNPJ"_s, x + w - 240, y, 130, h, u"CNPJ / CPF"_s, QString(), Qt::AlignHCenter);
        d.campo(b, u"rllEmissao"_s, x + w - 110, y, 110, h, u"DATA DA EMISSÃO"_s, QString(), Qt::AlignHCenter);
        d.campo(b, u"rllDestEndereco"_s, x, y + h, w - 330, h, u"ENDEREÇO"_s, QString());
        d.campo(b, u"rllDestBairro"_s, x + w - 330, y + h, 140, h, u"BAIRRO / DISTRITO"_s, QString());
        d.campo(b, u"rllDestCEP"_s, x + w - 190, y + h, 80, h, u"CEP"_s, QString(), Qt::AlignHCenter);
        // The name rllSaida already belongs to the "1 - SAÍDA" label of the emitter's block, so
        // this field is called rllSaidaData, the name under which PreencherCabecalho fills it.
        d.campo(b, u"rllSaida"_s + u"Data"_s, x + w - 110, y + h, 110, h, u"DATA SAÍDA / ENTRADA"_s, QString(),
                Qt::AlignHCenter);
        // the state registration takes up to 14 digits
        d.campo(b, u"rllDestCidade"_s, x, y + 2 * h, w - 390, h, u"MUNICÍPIO"_s, QString());
        d.campo(b, u"rllDestFone"_s, x + w - 390, y + 2 * h, 120, h, u"FONE / FAX"_s, QString());
        d.campo(b, u"rllDestUF"_s, x + w - 270, y + 2 * h, 30, h, u"UF"_s, QString(), Qt::AlignHCenter);
        d.campo(b, u"rllDestIE"_s, x + w - 240, y + 2 * h, 130, h, u"INSCRIÇÃO ESTADUAL"_s, QString());
        d.campo(b, u"rllHoraSaida"_s, x + w - 110, y + 2 * h, 110, h, u"HORA DA SAÍDA"_s, QString(), Qt::AlignHCenter);
        // Set last, because y depends on where the title went. For rows of 24 pixels the band is
        // 10 + 72 + 2 = 84 high in portrait and 74 in landscape.
        b.setHeight(y + 3 * h + 2);
    }
    // ---- pickup and delivery
    const auto local = [&](const QString &banda, const QString &p, const QString &titulo) {
        // Pickup and delivery have the same fields and differ only in the prefix p. PreencherLocal
        // builds its names from the same prefix, so the endings used here and there must stay
        // alike.
        auto &b = m_report.addBand(ReportBandKind::Title, banda, 0);
        double x, y;
        bloco(b, p + u"Titulo"_s, titulo, 3 * h + 2, x, y);
        const double w = L - x;
        d.campo(b, p + u"Nome"_s, x, y, w - 260, h, u"NOME / RAZÃO SOCIAL"_s, QString());
        d.campo(b, p + u"CNPJ"_s, x + w - 260, y, 130, h, u"CNPJ / CPF"_s, QString(), Qt::AlignHCenter);
        d.campo(b, p + u"IE"_s, x + w - 130, y, 130, h, u"INSCRIÇÃO ESTADUAL"_s, QString());
        d.campo(b, p + u"Endereco"_s, x, y + h, w - 260, h, u"ENDEREÇO"_s, QString());
        d.campo(b, p + u"Bairro"_s, x + w - 260, y + h, 170, h, u"BAIRRO / DISTRITO"_s, QString());
        d.campo(b, p + u"CEP"_s, x + w - 90, y + h, 90, h, u"CEP"_s, QString(), Qt::AlignHCenter);
        d.campo(b, p + u"Cidade"_s, x, y + 2 * h, w - 260, h, u"MUNICÍPIO"_s, QString());
        d.campo(b, p + u"UF"_s, x + w - 260, y + 2 * h, 40, h, u"UF"_s, QString(), Qt::AlignHCenter);
        d.campo(b, p + u"Fone"_s, x + w - 220, y + 2 * h, 220, h, u"TELEFONE / FAX"_s, QString());
        b.setHeight(y + 3 * h + 2);
    };
    local(u"rlbRetirada"_s, u"rllRetirada"_s,
          paisagem ? u"INFORMAÇÕES DE RETIRADA"_s : u"INFORMAÇÕES DO LOCAL DE RETIRADA"_s);
    local(u"rlbEntrega"_s, u"rllEntrega"_s,
          paisagem ? u"INFORMAÇÕES DE ENTREGA"_s : u"INFORMAÇÕES DO LOCAL DE ENTREGA"_s);

    // ---- invoice
    {
        const double hf = paisagem ? h + 4 : h;
        auto &b = m_report.addBand(ReportBandKind::Title, u"rlbFaturaReal"_s, 0);
        double x, y;
        bloco(b, u"rllTituloFatura"_s, u"FATURA"_s, hf + 2, x, y);
        const double w = (L - x) / 5;
        // The five fields share the width equally. PreencherFatura decides whether the band is
        // shown at all and whether the captions of the other four fields appear.
        d.campo(b, u"rllFaturaTipo"_s, x, y, w, hf, u"PAGAMENTO"_s, QString());
        d.campo(b, u"rllFaturaNumero"_s, x + w, y, w, hf, u"NÚMERO"_s, QString());
        d.campo(b, u"rllFaturaOriginal"_s, x + 2 * w, y, w, hf, u"VALOR ORIGINAL"_s, QString(), Qt::AlignRight);
        d.campo(b, u"rllFaturaDesconto"_s, x + 3 * w, y, w, hf, u"VALOR DESCONTO"_s, QString(), Qt::AlignRight);
        d.campo(b, u"rllFaturaLiquido"_s, x + 4 * w, y, w, hf, u"VALOR LÍQUIDO"_s, QString(), Qt::AlignRight);
        b.setHeight(y + hf + 2);
    }
    // ---- instalments and payments: vagas in a grid
    const auto grade = [&](const QString &banda, const QString &titulo, const QString &p, int vagas, bool duplicata) {
        // Builds every slot in advance, since controls are only filled and not added later. The
        // height of 44 is provisional: AjustarQuadro cuts frame, dividers and band down or extends
        // them to the rows really used.
        auto &b = m_report.addBand(ReportBandKind::Title, banda, 44);
        double x, y;
        bloco(b, p + u"Titulo"_s, titulo, 44, x, y);
        const int porLinha = PorLinha();
        const double w = (L - x) / porLinha;
        // Distance between two rows. AjustarQuadro works with the same 12 and 13, so both places
        // have to change together or the frame no longer fits the rows.
        const double passo = paisagem ? 12 : 13;
        d.moldura(b, x, y, L - x, 27).setName(p + u"Moldura"_s);
        for (int c = 0; c < porLinha; ++c) {
            if (c > 0)
                d.linhaV(b, x + c * w, y, 27).setName(p + u"Divisor"_s + QString::number(c));
            if (duplicata) {
                // These headings are fixed texts that nothing looks up later, so they get no name.
                d.rotulo(b, {}, x + c * w + 2, y + 1, w * 0.4, 9, u"Nº DUPLICATA"_s, 5.5);
                d.rotulo(b, {}, x + c * w + w * 0.4, y + 1, w * 0.3, 9, u"VENC."_s, 5.5);
                d.rotulo(b, {}, x + c * w + w * 0.7, y + 1, w * 0.3 - 3, 9, u"VALOR"_s, 5.5, false, Qt::AlignRight);
            } else {
                d.rotulo(b, {}, x + c * w + 2, y + 1, w * 0.6, 9, u"DESCRIÇÃO"_s, 5.5);
                d.rotulo(b, {}, x + c * w + w * 0.6, y + 1, w * 0.4 - 3, 9, u"VALOR"_s, 5.5, false, Qt::AlignRight);
            }
        }
        for (int s = 0; s < vagas; ++s) {
            // Slots run from left to right and then down. With five to a row, slot 7 falls in
            // column 2 of the second row; in landscape, where y is 0, its top is 11 + 12 = 23.
            const double sx = x + (s % porLinha) * w, sy = y + 11 + (s / porLinha) * passo;
            const QString n = p + QString::number(s);
            if (duplicata) {
                d.rotulo(b, n + u"Numero"_s, sx + 2, sy, w * 0.4 - 2, 12, QString(), 7, false, Qt::AlignLeft, TagRL::Dado);
                d.rotulo(b, n + u"Venc"_s, sx + w * 0.4, sy, w * 0.3, 12, QString(), 7, false, Qt::AlignLeft,
                         TagRL::Dado);
                d.rotulo(b, n + u"Valor"_s, sx + w * 0.7, sy, w * 0.3 - 3, 12, QString(), 7, false, Qt::AlignRight,
                         TagRL::Dado);
            } else {
                d.rotulo(b, n + u"Descricao"_s, sx + 2, sy, w * 0.6 - 2, 12, QString(), 7, false, Qt::AlignLeft,
                         TagRL::Dado);
                d.rotulo(b, n + u"Valor"_s, sx + w * 0.6, sy, w * 0.4 - 3, 12, QString(), 7, false, Qt::AlignRight,
                         TagRL::Dado);
            }
        }
    };
    grade(u"rlbFatura"_s, u"DUPLICATAS"_s, u"rllDup"_s, SlotsDuplicatas(), true);
    grade(u"rlbPagamentoReal"_s, u"PAGAMENTO"_s, u"rllPag"_s, SlotsPagamentos(), false);

    // ---- taxes
    {
        auto &b = m_report.addBand(ReportBandKind::Title, u"rlbImposto"_s, 0);
        double x, y;
        bloco(b, u"rllTituloImposto"_s, u"CÁLCULO DO IMPOSTO"_s, 2 * h + 2, x, y);
        const double w = L - x;
        // The column for approximate taxes is created only for a total above zero and with the
        // normal print option. Without it the control does not exist, which is why
        // PreencherImpostos searches for it before writing.
        const bool aprox = nfe.Total.ICMSTot.vTotTrib > Currency() && danfe.ImprimeTributos == TTributos::trbNormal;
        QList<std::pair<QString, QString>> linha1{
            {u"rllBaseICMS"_s, u"BASE DE CÁLCULO DO ICMS"_s},
            {u"rllValorICMS"_s, u"VALOR DO ICMS"_s},
            {u"rllBaseICMSST"_s, paisagem ? u"BASE CÁLC. ICMS SUBSTITUIÇÃO"_s : u"BASE CÁLC. ICMS SUBST."_s},
            {u"rllValorICMSST"_s, paisagem ? u"VALOR DO ICMS SUBSTITUIÇÃO"_s : u"VALOR DO ICMS SUBST."_s}};
        if (aprox)
            linha1.append({u"rllTotalTributos"_s, paisagem ? u"VALOR APROXIMADO DOS TRIBUTOS"_s : u"VALOR APROX. DOS TRIBUTOS"_s});
        linha1.append({u"rllTotalProdutos"_s, u"VALOR TOTAL DOS PRODUTOS"_s});
        // The row is divided by the number of fields present: a width of 720 gives five fields of
        // 144, or six of 120 with the approximate taxes. The last one takes the rest of the width,
        // so the row closes exactly at the right edge.
        double cw = w / linha1.size();
        for (int i = 0; i < linha1.size(); ++i)
            d.campo(b, linha1[i].first, x + i * cw, y, i == linha1.size() - 1 ? w - i * cw : cw, h, linha1[i].second,
                    QString(), Qt::AlignRight);
        const QList<std::pair<QString, QString>> linha2{
            {u"rllFrete"_s, u"VALOR DO FRETE"_s},           {u"rllSeguro"_s, u"VALOR DO SEGURO"_s},
            {u"rllDesconto"_s, u"DESCONTO"_s},
            {u"rllAcessorias"_s, paisagem ? u"OUTRAS DESPESAS ACESSÓRIAS"_s : u"OUTRAS DESP. ACESS."_s},
            {u"rllValorIPI"_s, u"VALOR DO IPI"_s},          {u"rllTotalNF"_s, u"VALOR TOTAL DA NOTA"_s}};
        cw = w / linha2.size();
        for (int i = 0; i < linha2.size(); ++i)
            d.campo(b, linha2[i].first, x + i * cw, y + h, cw, h, linha2[i].second, QString(), Qt::AlignRight);
        b.setHeight(y + 2 * h + 2);
    }
    // ---- transport
    {
        auto &b = m_report.addBand(ReportBandKind::Title, u"rlbTransp"_s, 0);
        double x, y;
        bloco(b, u"rllTituloTransp"_s, paisagem ? u"TRANSPORTADOR VOL. TRANSP."_s : u"TRANSPORTADOR / VOLUMES TRANSPORTADOS"_s,
              3 * h + 2, x, y);
        const double w = L - x;
        d.campo(b, u"rllTransNome"_s, x, y, w - 400, h, u"RAZÃO SOCIAL"_s, QString());
        d.campo(b, u"rllTransModFrete"_s, x + w - 400, y, 110, h, u"FRETE POR CONTA"_s, QString());
        d.campo(b, u"rllTransCodigoANTT"_s, x + w - 290, y, 80, h, u"CÓDIGO ANTT"_s, QString());
        d.campo(b, u"rllTransPlaca"_s, x + w - 210, y, 70, h, u"PLACA DO VEÍCULO"_s, QString());
        d.campo(b, u"rllTransUFPlaca"_s, x + w - 140, y, 30, h, u"UF"_s, QString(), Qt::AlignHCenter);
        d.campo(b, u"rllTransCNPJ"_s, x + w - 110, y, 110, h, u"CNPJ / CPF"_s, QString());
        d.campo(b, u"rllTransEndereco"_s, x, y + h, w - 400, h, u"ENDEREÇO"_s, QString());
        d.campo(b, u"rllTransCidade"_s, x + w - 400, y + h, 260, h, u"MUNICÍPIO"_s, QString());
        d.campo(b, u"rllTransUF"_s, x + w - 140, y + h, 30, h, u"UF"_s, QString(), Qt::AlignHCenter);
        d.campo(b, u"rllTransIE"_s, x + w - 110, y + h, 110, h, u"INSCRIÇÃO ESTADUAL"_s, QString());
        const QStringList titulos{u"QUANTIDADE"_s, u"ESPÉCIE"_s,   u"MARCA"_s,
                                  u"NUMERAÇÃO"_s,  u"PESO BRUTO"_s, u"PESO LÍQUIDO"_s};
        const QStringList nomes{u"rllTransQTDE"_s,   u"rllTransEspecie"_s,   u"rllTransMarca"_s,
                                u"rllTransNumeracao"_s, u"rllTransPesoBruto"_s, u"rllTransPesoLiq"_s};
        const double cw = w / 6;
        // At least one row, so that a note without volumes still gets the empty frame.
        // PreencherTransporte runs over the same count and must keep to it, because it writes to
        // the controls created here.
        const int volumes = std::max(1, int(nfe.Transp.Vol.Count()));
        // The band and the frames grow by 12 for each volume after the first: three volumes add 24
        // pixels.
        const double extra = 12.0 * (volumes - 1);
        for (int i = 0; i < 6; ++i) {
            // Quantity and the two weights are numbers and go to the right; kind, brand and
            // numbering go to the left.
            const Qt::Alignment a = i == 0 || i >= 4 ? Qt::AlignRight : Qt::AlignLeft;
            d.moldura(b, x + i * cw, y + 2 * h, cw, h + extra).setName(nomes[i] + u"Moldura"_s);
            d.rotulo(b, {}, x + i * cw + 2, y + 2 * h + 1, cw - 4, 10, titulos[i], 5.5);
            // The first volume uses the plain name. Further ones add their index, so the second
            // volume's quantity is rllTransQTDE1.
            d.rotulo(b, nomes[i], x + i * cw + 2, y + 3 * h - 13, cw - 4, 12, QString(), 8, false, a | Qt::AlignBottom,
                     TagRL::Dado);
            // a row per further volume, one label height lower each
            for (int v = 1; v < volumes; ++v)
                d.rotulo(b, nomes[i] + QString::number(v), x + i * cw + 2, y + 3 * h - 13 + 12 * v, cw - 4, 12,
                         QString(), 8, false, a | Qt::AlignBottom, TagRL::Dado);
        }
        b.setHeight(y + 3 * h + extra + 2);
    }

    // ---- cancelled / denied, contingency and item header (every page)
    {
        auto &b = m_report.addBand(ReportBandKind::ColumnHeader, u"rlbCanceladaDenegada"_s, 34);
        auto &l = d.rotulo(b, u"rllCanceladaDenegada"_s, m_x0, 2, L - m_x0, 30, QString(), 20, true, Qt::AlignCenter,
                           TagRL::Titulo);
        l.setColor(QColor(0x80, 0, 0));
        // Hidden at first; PrepararFormulario shows it when there is a text for it.
        b.setVisible(false);
    }
    {
        auto &b = m_report.addBand(ReportBandKind::ColumnHeader, u"rlbAvisoContingencia"_s, 26);
        d.rotulo(b, u"rllContingencia"_s, m_x0, 1, L - m_x0, 12, QString(), 8, true, Qt::AlignCenter, TagRL::Titulo);
        d.rotulo(b, u"rllDadosContingencia"_s, m_x0, 13, L - m_x0, 12, QString(), 7, false, Qt::AlignCenter);
        b.setVisible(false);
    }

    // item columns
    m_colunaDesconto = danfe.ManterColunaDesconto(nfe.Total.ICMSTot.vDesc);
    // In this mode the total column carries the discount and the discount column the net amount;
    // PreencherItem follows the same flag. The net amount is the product total less the discount,
    // which works only on amounts, so the mode is off when discounts are printed as percentages.
    m_totalLiquido = paisagem && danfe.ImprimeTotalLiquido && !danfe.ImprimeDescPorPercentual;
    QList<Coluna> colunas;
    // Also used as the indent of the item's additional information, which begins where the code
    // column ends.
    const double codigo = danfe.LarguraCodProd;
    const auto titCodigo = codigo < 114 ? u"CÓDIGO DO PROD. / SERV."_s : u"CÓDIGO DO PRODUTO / SERVIÇO"_s;
    colunas << Coluna{u"Codigo"_s, titCodigo, codigo, Qt::AlignLeft};
    if (paisagem && danfe.ExibeEAN())
        colunas << Coluna{u"EAN"_s, u"EAN"_s, 70, Qt::AlignLeft};
    // Heading and width stay open here, as they depend on the space left by the other columns.
    colunas << Coluna{u"Descricao"_s, QString(), 0, Qt::AlignLeft};
    colunas << Coluna{u"NCM"_s, u"NCM / SH"_s, 40, Qt::AlignHCenter};
    // Under these two regimes the column can hold either code, so its heading names both.
    const bool simples = nfe.Emit.CRT == TCRT::crtSimplesNacional || nfe.Emit.CRT == TCRT::crtMEI;
    colunas << Coluna{u"CST"_s, simples ? u"CSOSN\n/ CST"_s : u"CST"_s, 25, Qt::AlignHCenter};
    colunas << Coluna{u"CFOP"_s, u"CFOP"_s, 25, Qt::AlignHCenter};
    colunas << Coluna{u"Unidade"_s, u"UNID."_s, 25, Qt::AlignHCenter};
    double wq = 45, wu = 50, wt = 52;
    if (paisagem) {
        wq = 51;
        wu = 62;
        wt = 43;
    }
    const double wdesc = 40;
    // Without a discount column its 40 pixels are shared among quantity, unit value and total, and
    // the sum stays the same. In portrait 45 + 50 + 52 + 40 = 187, so quantity and unit value get
    // trunc(175 / 3) = 58 and the total gets 71. In landscape the sum is 196, giving 61, 61 and
    // 74.
    if (!m_colunaDesconto) {
        const double espaco = wq + wu + wt + wdesc;
        wq = wu = std::trunc((espaco - 12) / 3);
        wt = espaco - wq - wu;
    }
    // The headings follow the final widths, so they are chosen after the redistribution above.
    colunas << Coluna{u"Quantidade"_s, wq < 48 ? u"QUANT."_s : u"QUANTIDADE"_s, wq, Qt::AlignRight};
    colunas << Coluna{u"ValorUnitario"_s, wu < 62 ? u"VALOR\nUNITÁRIO"_s : u"VALOR UNITÁRIO"_s, wu, Qt::AlignRight};
    colunas << Coluna{u"ValorTotal"_s, m_totalLiquido ? u"VALOR\nDESCONTO"_s : (wt < 53 ? u"VALOR\nTOTAL"_s : u"VALOR TOTAL"_s),
                      wt, Qt::AlignRight};
    if (m_colunaDesconto) {
        const QString cima = paisagem && danfe.ImprimeDescPorPercentual ? u"PERC.(%)"_s : u"VALOR"_s;
        colunas << Coluna{u"Desconto"_s, paisagem ? cima + (m_totalLiquido ? u"\nLÍQUIDO"_s : u"\nDESCONTO"_s) : u"DESCONTO"_s,
                          wdesc, Qt::AlignRight};
    }
    colunas << Coluna{u"BaseICMS"_s, u"BASE\nCÁLC. ICMS"_s, 45, Qt::AlignRight};
    colunas << Coluna{u"ValorICMS"_s, u"VALOR\nI.C.M.S."_s, 40, Qt::AlignRight};
    if (paisagem) {
        colunas << Coluna{u"BaseICMSST"_s, u"BASE CALC\nICMS S.T."_s, 45, Qt::AlignRight};
        colunas << Coluna{u"ValorICMSST"_s, u"VALOR\nICMS S.T."_s, 40, Qt::AlignRight};
    }
    colunas << Coluna{u"ValorIPI"_s, u"VALOR\nI.P.I."_s, 35, Qt::AlignRight};
    colunas << Coluna{u"AliqICMS"_s, u"ALÍQ.\nICMS"_s, 25, Qt::AlignRight};
    colunas << Coluna{u"AliqIPI"_s, u"ALÍQ.\nIPI"_s, 25, Qt::AlignRight};
    // Sum of the fixed columns, while the description still counts as 0. In portrait they come to
    // 472 plus the code column: with a code of 54 and a width of 718, 192 pixels remain for the
    // description.
    double fixo = 0;
    for (const Coluna &c : colunas)
        fixo += c.largura;
    for (Coluna &c : colunas)
        if (c.nome == u"Descricao"_s) {
            c.largura = L - m_x0 - fixo;
            c.titulo = c.largura < 73 ? u"DESCR. PROD. / SERV."_s : u"DESCRIÇÃO DO PRODUTO / SERVIÇO"_s;
        }
    {
        auto &b = m_report.addBand(ReportBandKind::ColumnHeader, u"rlbCabecalhoItens"_s, 36);
        // A note without items gets no table heading. The watermark hangs on this band and goes
        // with it.
        b.setVisible(nfe.Det.Count() > 0);
        d.rotulo(b, u"rllTituloItens"_s, m_x0, 0, L - m_x0, 10, u"DADOS DO PRODUTO / SERVIÇOS"_s, 6, true,
                 Qt::AlignLeft | Qt::AlignVCenter, TagRL::Titulo);
        d.moldura(b, m_x0, 10, L - m_x0, 26);
        double cx = m_x0;
        for (int i = 0; i < colunas.size(); ++i) {
            // A dividing line goes before each column but the first, whose left side is the frame.
            // The item band does the same with the same widths, so the lines meet.
            if (i > 0)
                d.linhaV(b, cx, 10, 26);
            auto &m = d.memo(b, u"rllTit"_s + colunas[i].nome, cx + 1, 12, colunas[i].largura - 2, 24, colunas[i].titulo,
                             5, TagRL::Legenda);
            m.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            cx += colunas[i].largura;
        }
        // Behind the items: the header is drawn before them.
        auto &marca = b.add(std::make_unique<ReportImage>(u"rliMarcaDagua"_s));
        // Centred between the blocks' edges. The top of 60 is provisional, as PosicionarMarcaDagua
        // sets it on each page just before the band prints.
        marca.setGeometry(m_x0 + (L - m_x0 - 300) / 2, 60, 300, 300);
        marca.setVisible(false);
        b.beforePrint = [this](ReportBand &band, bool &) { PosicionarMarcaDagua(band); };
        // The sum has served its purpose once the item header is out. Clearing it here lets the
        // next page add up its own headers only.
        b.afterPrint = [this](ReportBand &) { m_alturaAcimaDosItens = 0; };
    }
    // ---- items
    {
        auto &sub = m_report.addBand(ReportBandKind::SubDetail, u"subItens"_s, 0);
        // The report asks with n counting from 1, while the items are indexed from 0. For three
        // items, calls 1 to 3 return true and call 4 ends the loop. That last call has moved
        // FNumItem past the end, so it is a valid index only while the item bands print.
        sub.onDataRecord = [this](int n) {
            FNumItem = n - 1;
            return n <= int(fpNFe->Det.Count());
        };
        // The option sets the row height but cannot go below a minimum: 12 in portrait, 11 in
        // landscape or 10 there with Courier New. An option of 7 therefore gives 12 or 11, and one
        // of 15 gives 15 in both.
        const double altura = paisagem ? std::max<double>(danfe.EspacoEntreProdutos,
                                                          danfe.Fonte.Nome == TNomeFonte::nfCourierNew ? 10 : 11)
                                       : (danfe.EspacoEntreProdutos < 13 ? 12 : danfe.EspacoEntreProdutos);
        auto &b = sub.addBand(ReportBandKind::Detail, u"rlbItens"_s, altura);
        // A long description makes the row taller. The shade and the dividing lines are told to
        // stretch with the band, otherwise they would stop at the first line of text.
        b.setAutoExpand(true);
        // landscape: the sides are the blocks' edges, beside the stub
        b.borders().left = b.borders().right = !paisagem;
        // Added ahead of the memos so that the text is drawn over it. PreencherItem turns it on
        // for alternate items.
        auto &sombra = b.add(std::make_unique<ReportShade>(u"rlsSombra"_s));
        sombra.setGeometry(m_x0, 0, L - m_x0, altura);
        sombra.setColor(fpCorDestaqueProdutos);
        sombra.setStretchWithBand(true);
        sombra.setVisible(false);
        double cx = m_x0;
        for (int i = 0; i < colunas.size(); ++i) {
            if (i > 0)
                d.linhaV(b, cx, 0, altura).setStretchWithBand(true);
            auto &m = d.memo(b, u"txt"_s + colunas[i].nome, cx + 1, 0, colunas[i].largura - 2, altura, QString(), 6,
                             TagRL::Item);
            m.setAlignment(colunas[i].alinhamento | Qt::AlignTop);
            m.setAutoSize(true);
            cx += colunas[i].largura;
        }
        if (paisagem) {
            d.linhaV(b, m_x0, 0, altura).setStretchWithBand(true);
            d.linhaV(b, L - 1, 0, altura).setStretchWithBand(true);
        }
        // The memos are shared by all items: each row is filled just before it prints, from the
        // index set by onDataRecord.
        b.beforePrint = [this](ReportBand &, bool &) { PreencherItem(FNumItem); };
        // Comes right after the row of the same item and still uses its FNumItem. The handler
        // suppresses it unless the item has such a text and the option asks for a separate line.
        auto &inf = sub.addBand(ReportBandKind::Detail, u"RLBandInfAd"_s, 12);
        inf.setAutoExpand(true);
        inf.borders().left = inf.borders().right = !paisagem;
        if (paisagem) {
            d.linhaV(inf, m_x0, 0, 12).setStretchWithBand(true);
            d.linhaV(inf, L - 1, 0, 12).setStretchWithBand(true);
        }
        auto &mi = d.memo(inf, u"rlmInfAdProduto"_s, m_x0 + codigo + 2, 0, L - m_x0 - codigo - 4, 12, QString(), 6,
                          TagRL::Item);
        mi.setAutoSize(true);
        inf.beforePrint = [this](ReportBand &, bool &print) {
            // A semicolon in the text stands for a line break, so "a;b" prints on two lines. A
            // text of blanks only counts as empty.
            const QString texto =
                QString(fpNFe->Det.Items(FNumItem).infAdProd.trimmed()).replace(u';', u"\r\n"_s);
            print = !texto.isEmpty() && fpDANFe->ExibeInforAdicProduto == TinfAdcProd::infSeparadamente;
            valor(u"rlmInfAdProduto"_s, texto);
        };
        // Closes the table: the rows have no line of their own at the bottom.
        auto &fim = sub.addBand(ReportBandKind::Summary, u"rlbFimItens"_s, 2);
        d.linhaH(fim, m_x0, 0, L - m_x0);
    }
    // ---- continuation of the additional information
    {
        auto &b = m_report.addBand(ReportBandKind::Summary, u"rlbContinuacaoInformacoesComplementares"_s, 30);
        b.setAutoExpand(true);
        d.rotulo(b, u"rllContinuacao"_s, m_x0, 4, L - m_x0, 10, u"CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"_s, 6,
                 true, Qt::AlignLeft, TagRL::Titulo);
        auto &fr = d.moldura(b, m_x0, 14, L - m_x0, 14);
        fr.setStretchWithBand(true);
        auto &m = d.memo(b, u"rlmContinuacao"_s, m_x0 + 3, 15, L - m_x0 - 6, 12, QString(), 7, TagRL::InfAd);
        m.setAutoSize(true);
        // DividirDadosAdicionais has already put the overflow of the page 1 box into
        // m_continuacao; an empty one drops the band. A new page is forced only while the report
        // is still on page 1 and the option does not allow the text there. From page 2 on it
        // follows the items directly.
        b.beforePrint = [this](ReportBand &band, bool &print) {
            print = !m_continuacao.isEmpty();
            band.setForceNewPage(m_report.pageNumber() == 1 &&
                                 !fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina);
        };
    }
    // ---- footers: ISSQN and additional data (page 1)
    {
        // Added before the additional data and so placed above them. PosicionarMarcaDagua relies
        // on the order of the footers: it adds up heights from rlbDadosAdicionais onward.
        auto &b = m_report.addBand(ReportBandKind::PageFooter, u"rlbISSQN"_s, 0);
        double x, y;
        bloco(b, u"rllTituloISSQN"_s, paisagem ? u"ISSQN"_s : u"CÁLCULO DO ISSQN"_s, h + 2, x, y);
        const double w = (L - x) / 4;
        d.campo(b, u"rllISSQNInscricao"_s, x, y, w, h, u"INSCRIÇÃO MUNICIPAL"_s, QString());
        d.campo(b, u"rllISSQNValorServicos"_s, x + w, y, w, h, u"VALOR TOTAL DOS SERVIÇOS"_s, QString(), Qt::AlignRight);
        d.campo(b, u"rllISSQNBaseCalculo"_s, x + 2 * w, y, w, h, u"BASE DE CÁLCULO DO ISSQN"_s, QString(), Qt::AlignRight);
        d.campo(b, u"rllISSQNValor"_s, x + 3 * w, y, w, h, u"VALOR DO ISSQN"_s, QString(), Qt::AlignRight);
        b.setHeight(y + h + 2);
    }
    {
        auto &b = m_report.addBand(ReportBandKind::PageFooter, u"rlbDadosAdicionais"_s, 0);
        double x, y;
        const double alt = 84;
        bloco(b, u"rllTituloDadosAdicionais"_s, paisagem ? u"DADOS ADICIONAIS"_s : u"DADOS ADICIONAIS"_s, alt + 2, x, y);
        const double w = L - x;
        const double wInf = std::round(w * 0.66);
        d.moldura(b, x, y, wInf, alt).setName(u"rlsDadosAdicionais"_s);
        d.rotulo(b, {}, x + 2, y + 1, wInf - 4, 9, u"INFORMAÇÕES COMPLEMENTARES"_s, 5.5);
        // Its height, 84 - 12 = 72, is the limit against which DividirDadosAdicionais measures the
        // text when the box may not grow.
        d.memo(b, u"rlmDadosAdicionais"_s, x + 3, y + 10, wInf - 6, alt - 12, QString(), 7, TagRL::InfAd);
        d.moldura(b, x + wInf, y, w - wInf, alt);
        d.rotulo(b, {}, x + wInf + 2, y + 1, w - wInf - 4, 9, u"RESERVADO AO FISCO"_s, 5.5);
        d.memo(b, u"rlmReservadoFisco"_s, x + wInf + 3, y + 10, w - wInf - 6, alt - 12, QString(), 7, TagRL::InfAd);
        d.rotulo(b, u"rllHomologacao"_s, x, y + alt + 1, w, 10, QString(), 7, true, Qt::AlignHCenter)
            .setVisible(false);
        d.rotulo(b, u"rllUsuario"_s, x, y + alt + 11, w / 2, 9, QString(), 5.5).setVisible(false);
        d.rotulo(b, u"rllSistema"_s, x + w / 2, y + alt + 11, w / 2, 9, QString(), 5.5, false, Qt::AlignRight)
            .setVisible(false);
        // The extra 22 pixels hold the homologation line, which starts 1 below the box and is 10
        // high, and the user and system line that follows it and ends at 20.
        b.setHeight(y + alt + 22);
    }
    if (!paisagem && canhotoRodape) {
        desenharDivisao(ReportBandKind::PageFooter);
        desenharCanhoto(ReportBandKind::PageFooter);
    }

    // The bands printed above the item header add up to its place on the page.
    for (const auto &band : m_report.bands()) {
        // Covers the bands that can print above the item header, and the loop runs here because by
        // now all of them have been added. The item header itself is left out: its own afterPrint
        // clears the sum.
        const ReportBandKind tipo = band->kind();
        if (band->name() == u"rlbCabecalhoItens"_s ||
            (tipo != ReportBandKind::PageHeader && tipo != ReportBandKind::Title && tipo != ReportBandKind::ColumnHeader))
            continue;
        // Keeps a handler that was set earlier and calls it first, so adding up the height does
        // not replace what the band already does.
        band->afterPrint = [this, anterior = band->afterPrint](ReportBand &impressa) {
            if (anterior)
                anterior(impressa);
            m_alturaAcimaDosItens += DesenhoRL::AlturaImpressa(m_report, impressa);
        };
    }

    // Has to follow the last control, since it works on the controls that exist in the report. The
    // corrections for Courier come after it, or they would be overwritten.
    DesenhoRL::AplicarFontes(m_report, danfe.Fonte);
    if (danfe.Fonte.Nome == TNomeFonte::nfCourierNew) {
        // The wide letters of Courier: the emitter's number smaller and a pixel lower, the key smaller.
        const auto menor = [](ReportLabel &l, double pontos) {
            QFont f = l.font();
            // Qt needs a point size above zero, so the reduction stops at 1.
            f.setPointSizeF(std::max(1.0, f.pointSizeF() - pontos));
            l.setFont(f);
        };
        ReportLabel &numero = rotulo(u"rllNumero"_s);
        menor(numero, paisagem ? 2 : 3);
        numero.setTop(numero.top() + 1);
        if (!paisagem)
            menor(rotulo(u"rllChave"_s), 1);
    }
    // Filling waits until the report starts. By then the controls are fixed, so a change made
    // after Criar to an option read only in Desenhar, such as the EAN column, no longer has any
    // effect.
    m_report.beforePrint = [this](Report &) { PrepararFormulario(); };
}

// Sets the picture's top for the current page. On page 1 it is centred between the item header and
// the additional data; on later pages it starts 300 below the top margin. The heights added up by
// the afterPrint handlers tell where the item header begins, so this must run before that sum is
// cleared.
void TfrlDANFeRLRetrato::PosicionarMarcaDagua(ReportBand &cabecalhoItens)
{
    ReportControl *marca = cabecalhoItens.findControl(u"rliMarcaDagua"_s);
    if (!marca || !marca->isVisible())
        return;
    const QMarginsF margens = m_report.page().marginsPx();
    const double topoItens = margens.top() + m_alturaAcimaDosItens;
    double topo = margens.top() + 300;
    if (m_report.pageNumber() == 1) {
        // the footers stack up from the bottom in their order: the additional data and what follows it
        double abaixo = 0;
        bool dadosAdicionais = false;
        for (const auto &band : m_report.bands()) {
            dadosAdicionais = dadosAdicionais || band->name() == u"rlbDadosAdicionais"_s;
            // Once the additional data are reached, each later visible footer counts as well,
            // which includes the cut line and the stub when they are at the foot.
            if (dadosAdicionais && band->kind() == ReportBandKind::PageFooter && band->isVisible())
                abaixo += DesenhoRL::AlturaImpressa(m_report, *band);
        }
        const double topoDadosAdicionais = m_report.page().sizePx().height() - margens.bottom() - abaixo;
        // With the items starting at 500, the additional data at 900 and a picture 300 high, the
        // top is (500 + 900 - 300) / 2 = 550, which leaves 50 free on either side.
        topo = (topoItens + topoDadosAdicionais - marca->height()) / 2;
    }
    // A control's top is measured from its band, so the page position is turned back into one
    // relative to the item header: 550 becomes 50. On later pages the margin cancels out, and 170
    // pixels of headers give 300 - 170 = 130. The result is negative when the picture has to begin
    // above the header.
    marca->setTop(topo - topoItens);
}

// Called when the report starts; brings the controls made by Desenhar up to date with the note.
// The order counts: the status block comes before PreencherCabecalho, which may hide the status
// label again, and the changes for preprinted paper come last so that no fill routine follows
// them.
void TfrlDANFeRLRetrato::PrepararFormulario()
{
    const TNFe &nfe = *fpNFe;
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    fpQuantItens = int(nfe.Det.Count());
    // Replaces the neutral title given in Desenhar with the digits of the note's ID.
    m_report.setTitle(SomenteNumeros(nfe.infNFe.ID));
    const bool paisagem = Paisagem();

    // watermark: a picture file, when one is named and exists
    {
        auto &marca = static_cast<ReportImage &>(*m_report.findControl(u"rliMarcaDagua"_s));
        const QString arquivo = danfe.MarcadAgua.trimmed();
        // Visible only if the file exists and really loads. A hidden picture makes
        // PosicionarMarcaDagua return at once.
        marca.setVisible(!arquivo.isEmpty() && QFileInfo(arquivo).isFile() && marca.loadFile(arquivo));
    }
    m_alturaAcimaDosItens = 0;

    // stub summary
    QString resumo;
    if (danfe.ExibeResumoCanhoto)
        resumo = !danfe.TextoResumoCanhoto.trimmed().isEmpty()
                     ? danfe.TextoResumoCanhoto
                     : u"EMISSÃO: "_s + nfe.Ide.dEmi.toString(u"dd/MM/yyyy"_s) + u"  -  "_s + u"DEST. / REM.: "_s +
                           nfe.Dest.xNome + u"  -  "_s + u"VALOR TOTAL: R$ "_s + moeda(nfe.Total.ICMSTot.vNF);
    if (m_report.findControl(u"rllResumo"_s))
        valor(u"rllResumo"_s, resumo);

    // system, user, homologation
    const QString sistema = danfe.Sistema.trimmed();
    mostrar(u"rllSistema"_s, !sistema.isEmpty());
    valor(u"rllSistema"_s, danfe.Sistema);
    mostrar(u"rllUsuario"_s, !danfe.Usuario.trimmed().isEmpty());
    valor(u"rllUsuario"_s, u"DATA / HORA DA IMPRESSÃO: "_s + Clock::now().toString(u"dd/MM/yyyy hh:mm:ss"_s) +
                               u" - "_s + danfe.Usuario);
    // Written before the status block, because a note not yet sent replaces this text in portrait
    // and shows the label whatever the environment.
    const bool homologacao = nfe.Ide.tpAmb == TTipoAmbiente::taHomologacao;
    mostrar(u"rllHomologacao"_s, homologacao);
    valor(u"rllHomologacao"_s, u"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"_s);

    // status block
    const int cStat = nfe.procNFe.cStat;
    const TTipoEmissao tpEmis = nfe.Ide.tpEmis;
    QString situacao;
    bool mostraSituacao = true;
    QString faixa;  // the cancelled / denied band
    // Tells whether the protocol field and its caption may appear. It is cleared for a note not
    // yet sent and for a status that the chain below does not list.
    bool protocolo = true;
    const bool cancelado = cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155;
    const bool denegado = cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302;
    // The component's own flag wins over the status in the note. It fills the wide band in both
    // layouts, whereas a cancellation known only from cStat does so in portrait alone and in
    // landscape just sets the status label. Status 100 needs no label, and a status not listed
    // prints the reason that came with it.
    if (danfe.Cancelada) {
        situacao = faixa = u"NF-e CANCELADA"_s;
    } else if (cStat <= 0 && (tpEmis == TTipoEmissao::teNormal || tpEmis == TTipoEmissao::teSCAN)) {
        situacao = u"NF-E NÃO ENVIADA PARA SEFAZ"_s;
        protocolo = false;
        if (!paisagem) {
            mostrar(u"rllHomologacao"_s, true);
            valor(u"rllHomologacao"_s, u"NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"_s);
        }
    } else if (cStat <= 0) {
        // A contingency type without a status so far: the label stays empty and the protocol field
        // remains, since PreencherCabecalho uses it for the contingency data.
        situacao.clear();
    } else if (cStat == 100) {
        mostraSituacao = false;
    } else if (cancelado) {
        situacao = u"NF-e CANCELADA"_s;
        if (!paisagem)
            faixa = situacao;
    } else if (denegado) {
        situacao = faixa = u"NF-e DENEGADA"_s;
    } else {
        situacao = nfe.procNFe.xMotivo;
        protocolo = false;
    }
    mostrar(u"rllSituacao"_s, mostraSituacao);
    valor(u"rllSituacao"_s, situacao);
    m_report.findBand(u"rlbCanceladaDenegada"_s)->setVisible(!faixa.isEmpty());
    valor(u"rllCanceladaDenegada"_s, faixa);
    mostrar(u"rllProtocolo"_s, protocolo);
    mostrar(u"rllProtocolo_legenda"_s, protocolo);

    // Needs the visibility of the status label already decided, since it hides that label when the
    // contingency barcode is printed in its place.
    PreencherCabecalho();
    // Applied again after the header has written both controls, so that the protocol stays hidden
    // whatever was put there.
    if (!protocolo) {
        mostrar(u"rllProtocolo"_s, false);
        mostrar(u"rllProtocolo_legenda"_s, false);
    }
    PreencherEmitente();
    PreencherDestinatario();
    PreencherImpostos();
    PreencherISSQN();
    PreencherTransporte();
    PreencherLocal(u"rllEntrega"_s, false);
    PreencherLocal(u"rllRetirada"_s, true);
    PreencherFatura();
    QuadroDuplicatas();
    QuadroPagamentos();
    // Must be done before the first band prints: it also yields m_continuacao, which decides
    // whether the continuation band appears.
    DividirDadosAdicionais();
    if (danfe.FormularioContinuo) {
        // The preprinted paper carries these: the stub's captions and lines, the title texts, the
        // logo, the emitter's box and the key's caption and boxes.
        for (const QString &n :
             {u"rllDataRecebimento"_s, u"rllIdentificacao"_s, u"rllNFe"_s, u"rlsCanhotoRecibo"_s,
              u"rlsCanhotoLinha"_s, u"rlsCanhotoDivisor"_s, u"rlsCanhotoNumero"_s, u"rllTituloEmitente"_s,
              u"rllDANFE"_s, u"rllDocumento1"_s, u"rllDocumento2"_s, u"rllEntrada"_s, u"rllSaida"_s, u"rliLogo"_s,
              u"rlmEmitente"_s, u"rlmEndereco"_s, u"rlsEmitente"_s, u"rllLegendaChave"_s, u"rlsChave"_s,
              u"rlsChaveTopo"_s, u"rlsChaveBase"_s})
            mostrar(n, false);
        // Only the borders go. The panels also hold the note's number and series and the receipt
        // text, which still have to be printed on the preprinted paper.
        for (const QString &n : {u"pnlCanhoto"_s, u"pnlCanhotoNumero"_s})
            if (auto *painel = static_cast<ReportPanel *>(m_report.findControl(n)))
                painel->setBorderWidth(0);
    }
}

// Fills the key, number, dates and protocol, then settles the contingency parts by emission type.
// There are three cases: security form types print a second key as barcode, DPEC prints its
// registration number until the note has a protocol, and the rest print the protocol. The portal
// lines and the warning band are set to a base state first and corrected in each case.
void TfrlDANFeRLRetrato::PreencherCabecalho()
{
    const TNFe &nfe = *fpNFe;
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    const QString chave = SomenteNumeros(nfe.infNFe.ID);
    valor(u"rllChave"_s, ChaveAcessoEmBlocos(chave));
    m_desenho.codigoDaChave(u"rlbCodigoBarras"_s, chave);
    const QString numero = u"Nº "_s + (danfe.FormatarNumeroDocumento ? NumeroDocumentoComPontos(QString::number(nfe.Ide.nNF))
                                                                      : QString::number(nfe.Ide.nNF));
    // Portrait pads the series to three digits, so series 1 prints as "001"; landscape prints "1".
    const QString serie = u"SÉRIE "_s + (Paisagem() ? QString::number(nfe.Ide.serie)
                                                    : QString::number(nfe.Ide.serie).rightJustified(3, u'0'));
    valor(u"rllNumero"_s, numero);
    valor(u"rllSerie"_s, serie);
    valor(u"rllNumeroCanhoto"_s, numero);
    valor(u"rllSerieCanhoto"_s, serie);
    valor(u"rllNatOperacao"_s, nfe.Ide.natOp);
    valor(u"rllEntradaSaida"_s, TipoNFeParaTexto(nfe.Ide.tpNF));
    valor(u"rllEmissao"_s, nfe.Ide.dEmi.toString(u"dd/MM/yyyy"_s));
    valor(u"rllSaidaData"_s, nfe.Ide.dSaiEnt.isValid() ? nfe.Ide.dSaiEnt.toString(u"dd/MM/yyyy"_s) : QString());
    // Layout 2.0 has a separate field for the hour; for other versions it is the time part of the
    // exit date. Midnight counts as not given in both, so 00:00:00 leaves the field empty.
    QString hora;
    if (nfe.infNFe.Versao == 2.0)
        hora = nfe.Ide.hSaiEnt.isValid() && nfe.Ide.hSaiEnt != QTime(0, 0) ? nfe.Ide.hSaiEnt.toString(u"hh:mm:ss"_s)
                                                                            : QString();
    else if (nfe.Ide.dSaiEnt.isValid() && nfe.Ide.dSaiEnt.time() != QTime(0, 0))
        hora = nfe.Ide.dSaiEnt.time().toString(u"hh:mm:ss"_s);
    valor(u"rllHoraSaida"_s, hora);
    valor(u"rllProtocolo_legenda"_s, u"PROTOCOLO DE AUTORIZAÇÃO DE USO"_s);

    const TTipoEmissao tpEmis = nfe.Ide.tpEmis;
    const bool fsda = tpEmis == TTipoEmissao::teContingencia || tpEmis == TTipoEmissao::teFSDA;
    auto *fs = m_report.findControl(u"rlbCodigoBarrasFS"_s);
    fs->setVisible(fsda);
    auto &contingencia = *m_report.findBand(u"rlbAvisoContingencia"_s);
    // Any type but the normal one shows the warning. The DPEC case below withdraws it once the
    // note has its protocol.
    contingencia.setVisible(tpEmis != TTipoEmissao::teNormal);
    valor(u"rllContingencia"_s, u"DANFE em Contingência - Impresso em decorrência de problemas técnicos"_s);
    for (const QString &n : {u"rllPortal1"_s, u"rllPortal2"_s, u"rllPortal3"_s})
        mostrar(n, false);
    // A protocol set on the component wins over the one in the note. Otherwise it is the note's
    // number, followed by a blank and the time of receipt when that date is valid.
    const auto protocoloAutorizacao = [&] {
        if (!danfe.Protocolo.trimmed().isEmpty())
            return danfe.Protocolo;
        QString texto = nfe.procNFe.nProt;
        if (nfe.procNFe.dhRecbto.isValid())
            texto += u' ' + dataHora(nfe.procNFe.dhRecbto);
        return texto;
    };
    if (fsda) {
        const QString chaveCont = TNexoNFe::GerarChaveContingencia(nfe);
        fs->setText(chaveCont);
        // Done after the text is set, because the width of the bars depends on what they encode.
        DesenhoRL::centralizarCodigo(static_cast<ReportBarcode &>(*fs));
        valor(u"rllProtocolo_legenda"_s, u"DADOS DA NF-E"_s);
        valor(u"rllProtocolo"_s, ChaveAcessoEmBlocos(chaveCont));
    } else if (tpEmis == TTipoEmissao::teDPEC) {
        mostrar(u"rllPortal1"_s, true);
        mostrar(u"rllPortal2"_s, true);
        // With a protocol of its own, the note prints like an authorised one; without it, the
        // field is renamed and shows the component's Protocolo, or nothing.
        const bool semProtocolo = nfe.procNFe.nProt.trimmed().isEmpty();
        contingencia.setVisible(semProtocolo);
        if (semProtocolo) {
            valor(u"rllContingencia"_s,
                  u"DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil"_s);
            valor(u"rllProtocolo_legenda"_s, u"NÚMERO DE REGISTRO DO EPEC"_s);
            valor(u"rllProtocolo"_s, danfe.Protocolo.trimmed().isEmpty() ? QString() : danfe.Protocolo);
        } else {
            valor(u"rllProtocolo"_s, protocoloAutorizacao());
        }
    } else {
        // The portal lines appear only when the note carries a status. The third one is for
        // portrait, as the second line in landscape already includes its text.
        if (nfe.procNFe.cStat > 0) {
            mostrar(u"rllPortal1"_s, true);
            mostrar(u"rllPortal2"_s, true);
            mostrar(u"rllPortal3"_s, !Paisagem());
        }
        valor(u"rllProtocolo"_s, protocoloAutorizacao());
    }
    // Date and reason are printed together or not at all: one without the other leaves the line
    // empty.
    if (nfe.Ide.dhCont.isValid() && !nfe.Ide.xJust.isEmpty())
        valor(u"rllDadosContingencia"_s, u"Data / Hora da entrada em contingência: "_s + dataHora(nfe.Ide.dhCont) +
                                             u" Motivo contingência: "_s + nfe.Ide.xJust);
    else
        valor(u"rllDadosContingencia"_s, QString());
    if (fs->isVisible()) {
        // the contingency barcode takes the place of the status label
        mostrar(u"rllSituacao"_s, false);
    }
}

// Fills the emitter's box, its registration fields and the receipt sentence of the stub.
void TfrlDANFeRLRetrato::PreencherEmitente()
{
    const TNFe &nfe = *fpNFe;
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    const TEmit &e = nfe.Emit;
    valor(u"rllRecebemosDe"_s,
          u"RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"_s.arg(e.xNome));
    valor(u"rllInscricaoEstadual"_s, e.IE);
    valor(u"rllInscrEstSubst"_s, e.IEST);
    valor(u"rllCNPJ"_s, doc(e.CNPJCPF));
    // The component chooses between legal and trade name, while the receipt sentence above uses
    // the legal name.
    valor(u"rlmEmitente"_s, danfe.ManterNomeImpresso(e.xNome, e.xFant));
    const TEnder &a = e.EnderEmit;
    // Street "Rua A", number "12" and complement "Sala 3" begin the line as "Rua A, 12 Sala 3";
    // district, CEP, town and state follow. Number and complement are skipped when empty.
    // Telephone, site and e-mail each take a line of their own, and an empty one leaves no gap
    // because the lines are joined at the end.
    QString linha = a.xLgr;
    if (!numeroEndereco(a.nro).isEmpty())
        linha += u", "_s + a.nro;
    if (!a.xCpl.trimmed().isEmpty())
        linha += u' ' + a.xCpl;
    linha += (Paisagem() ? u" - "_s + a.xBairro + u" CEP:"_s : u" - "_s + a.xBairro + u" - CEP:"_s) +
             TextoImpressao::FormatarCEP(a.CEP) + u" - "_s + a.xMun + u" - "_s + a.UF;
    QStringList linhas{linha};
    if (!a.fone.trimmed().isEmpty())
        linhas << u"TEL: "_s + TextoImpressao::FormatarFone(a.fone);
    if (!danfe.Site.trimmed().isEmpty())
        linhas << danfe.Site;
    if (!danfe.Email.trimmed().isEmpty())
        linhas << danfe.Email;
    valor(u"rlmEndereco"_s, linhas.join(u"\r\n"_s));
}

void TfrlDANFeRLRetrato::PreencherDestinatario()
{
    const TDest &d = fpNFe->Dest;
    // A foreign identification takes precedence and is printed as it stands; only the CNPJ or CPF
    // goes through the formatter.
    valor(u"rllDestCNPJ"_s, !d.idEstrangeiro.trimmed().isEmpty() ? d.idEstrangeiro : doc(d.CNPJCPF));
    valor(u"rllDestIE"_s, d.IE);
    valor(u"rllDestNome"_s, d.xNome);
    QString end = d.EnderDest.xLgr;
    if (!numeroEndereco(d.EnderDest.nro).isEmpty())
        end += u", "_s + d.EnderDest.nro;
    if (!d.EnderDest.xCpl.trimmed().isEmpty())
        end += u' ' + d.EnderDest.xCpl;
    valor(u"rllDestEndereco"_s, end);
    valor(u"rllDestBairro"_s, d.EnderDest.xBairro);
    valor(u"rllDestCidade"_s, d.EnderDest.xMun);
    valor(u"rllDestUF"_s, d.EnderDest.UF);
    // The CEP is a number, and 0 means none, so the field stays empty instead of showing zeros.
    valor(u"rllDestCEP"_s, d.EnderDest.CEP > 0 ? TextoImpressao::FormatarCEP(d.EnderDest.CEP) : QString());
    valor(u"rllDestFone"_s, TextoImpressao::FormatarFone(d.EnderDest.fone));
}

// Fills the pickup or the delivery block. p must be the prefix that Desenhar gave to the block
// selected by retirada; a mismatch would write one place's data into the other's fields.
void TfrlDANFeRLRetrato::PreencherLocal(const QString &p, bool retirada)
{
    const TLocal &l = retirada ? fpNFe->Retirada : fpNFe->Entrega;
    // The street alone decides: a place without one is not printed, even if it has a name or a
    // document.
    m_report.findBand(retirada ? u"rlbRetirada"_s : u"rlbEntrega"_s)->setVisible(!l.xLgr.trimmed().isEmpty());
    valor(p + u"Nome"_s, l.xNome);
    valor(p + u"CNPJ"_s, doc(l.CNPJCPF));
    valor(p + u"IE"_s, l.IE);
    QString end = l.xLgr;
    if (!numeroEndereco(l.nro).isEmpty())
        end += u", "_s + l.nro;
    // Here the complement follows a dash, whereas the addresses of emitter and recipient put only
    // a blank before it.
    if (!l.xCpl.trimmed().isEmpty())
        end += u" - "_s + l.xCpl;
    valor(p + u"Endereco"_s, end);
    valor(p + u"Bairro"_s, l.xBairro);
    valor(p + u"CEP"_s, l.CEP > 0 ? TextoImpressao::FormatarCEP(l.CEP) : QString());
    valor(p + u"Cidade"_s, l.xMun);
    valor(p + u"UF"_s, l.UF);
    valor(p + u"Fone"_s, TextoImpressao::FormatarFone(l.fone));
}

void TfrlDANFeRLRetrato::PreencherImpostos()
{
    const TICMSTot &t = fpNFe->Total.ICMSTot;
    valor(u"rllBaseICMS"_s, moeda(t.vBC));
    valor(u"rllValorICMS"_s, moeda(t.vICMS));
    valor(u"rllBaseICMSST"_s, moeda(t.vBCST));
    valor(u"rllValorICMSST"_s, moeda(t.vST));
    // The field exists only if Desenhar found a reason to create it.
    if (m_report.findControl(u"rllTotalTributos"_s))
        valor(u"rllTotalTributos"_s, moeda(t.vTotTrib));
    valor(u"rllTotalProdutos"_s, moeda(t.vProd));
    valor(u"rllFrete"_s, moeda(t.vFrete));
    valor(u"rllSeguro"_s, moeda(t.vSeg));
    valor(u"rllDesconto"_s, moeda(t.vDesc));
    valor(u"rllAcessorias"_s, moeda(t.vOutro));
    valor(u"rllValorIPI"_s, moeda(t.vIPI));
    valor(u"rllTotalNF"_s, moeda(t.vNF));
}

void TfrlDANFeRLRetrato::PreencherISSQN()
{
    const TISSQNtot &i = fpNFe->Total.ISSQNtot;
    // The option forces the block. Without it two things are needed: a sum of service value, base
    // and tax above zero, and a municipal registration of the emitter. PreencherCabecalho plays no
    // part in this, and the emitter band's handler hides the block again after page 1.
    const bool mostra = fpDANFe->ExibeDadosISSQN ||
                        ((i.vServ + i.vBC + i.vISS) > Currency() && !fpNFe->Emit.IM.trimmed().isEmpty());
    m_report.findBand(u"rlbISSQN"_s)->setVisible(mostra);
    valor(u"rllISSQNInscricao"_s, fpNFe->Emit.IM);
    valor(u"rllISSQNValorServicos"_s, moeda(i.vServ));
    valor(u"rllISSQNBaseCalculo"_s, moeda(i.vBC));
    valor(u"rllISSQNValor"_s, moeda(i.vISS));
}

void TfrlDANFeRLRetrato::PreencherTransporte()
{
    const TNFe &nfe = *fpNFe;
    const TTransp &t = nfe.Transp;
    bool ok = false;
    // The description of the freight mode depends on the layout version of the note, so the
    // version number is converted first.
    const TVersaoDF versao = NumeroParaVersaoDF(ok, nfe.infNFe.Versao);
    valor(u"rllTransModFrete"_s, ModalidadeFreteParaDescricao(t.modFrete, versao));
    valor(u"rllTransCNPJ"_s, doc(t.Transporta.CNPJCPF));
    valor(u"rllTransNome"_s, t.Transporta.xNome);
    valor(u"rllTransIE"_s, t.Transporta.IE);
    valor(u"rllTransEndereco"_s, t.Transporta.xEnder);
    valor(u"rllTransCidade"_s, t.Transporta.xMun);
    valor(u"rllTransUF"_s, t.Transporta.UF);
    valor(u"rllTransCodigoANTT"_s, t.veicTransp.RNTC);
    valor(u"rllTransPlaca"_s, t.veicTransp.placa);
    valor(u"rllTransUFPlaca"_s, t.veicTransp.UF);
    const QStringList nomes{u"rllTransQTDE"_s,      u"rllTransEspecie"_s,   u"rllTransMarca"_s,
                            u"rllTransNumeracao"_s, u"rllTransPesoBruto"_s, u"rllTransPesoLiq"_s};
    // Runs at least once, like the loop that built the rows. Without volumes it writes empty texts
    // into the first row.
    for (int v = 0; v < std::max(1, int(t.Vol.Count())); ++v) {
        const QString sufixo = v == 0 ? QString() : QString::number(v);
        QStringList textos(6);
        if (v < t.Vol.Count()) {
            const TVolCollectionItem &vol = t.Vol.Items(v);
            // Zero quantities and weights are left blank rather than printed as 0.
            textos[0] = vol.qVol > 0 ? QString::number(vol.qVol) : QString();
            textos[1] = vol.esp;
            textos[2] = vol.marca;
            textos[3] = vol.nVol;
            textos[4] = vol.pesoB > Currency() ? tres(vol.pesoB) : QString();
            textos[5] = vol.pesoL > Currency() ? tres(vol.pesoL) : QString();
        }
        for (int i = 0; i < 6; ++i)
            valor(nomes[i] + sufixo, textos[i]);
    }
}

// Shows the invoice band by layout version. From 4.0 on it needs an invoice number. Before that
// the payment indicator decides: cash and term payments are shown even without a number, other
// kinds only with one. ExibeCampoFatura switched off hides the band in all cases.
void TfrlDANFeRLRetrato::PreencherFatura()
{
    const TNFe &nfe = *fpNFe;
    const TFat &fat = nfe.Cobr.Fat;
    bool mostra = fpDANFe->ExibeCampoFatura;
    const bool temFatura = !fat.nFat.trimmed().isEmpty();
    QString tipo;
    if (nfe.infNFe.Versao >= 4.0) {
        tipo = u"DADOS DA FATURA"_s;
        mostra = mostra && temFatura;
    } else {
        switch (nfe.Ide.indPag) {
        case TIndicadorPagamento::ipVista:
            tipo = Paisagem() ? u"PAGAMENTO À VISTA"_s : u"PAGAMENTO A VISTA"_s;
            break;
        case TIndicadorPagamento::ipPrazo:
            tipo = u"PAGAMENTO A PRAZO"_s;
            break;
        default:
            tipo = u"OUTROS"_s;
            mostra = mostra && temFatura;
            break;
        }
    }
    m_report.findBand(u"rlbFaturaReal"_s)->setVisible(mostra);
    valor(u"rllFaturaTipo"_s, tipo);
    // From 4.0 on the field holds a heading and not a payment kind, so its caption is blanked.
    if (nfe.infNFe.Versao >= 4.0)
        valor(u"rllFaturaTipo_legenda"_s, QString());
    valor(u"rllFaturaNumero"_s, temFatura ? fat.nFat : QString());
    valor(u"rllFaturaOriginal"_s, temFatura ? moeda(fat.vOrig) : QString());
    valor(u"rllFaturaDesconto"_s, temFatura ? moeda(fat.vDesc) : QString());
    valor(u"rllFaturaLiquido"_s, temFatura ? moeda(fat.vLiq) : QString());
    // Without an invoice only the payment kind is printed. The other four fields are then empty,
    // and their captions go too.
    for (const QString &n : {u"rllFaturaNumero_legenda"_s, u"rllFaturaOriginal_legenda"_s,
                             u"rllFaturaDesconto_legenda"_s, u"rllFaturaLiquido_legenda"_s})
        mostrar(n, temFatura);
}

namespace {

// Height of a slot grid: 27 for one row and one row step more for each further row.
double alturaQuadro(int n, int porLinha, double passo)
{
    // Divides rounding up: six entries at five to a row need (6 + 4) / 5 = 2 rows. An empty list
    // still counts as one row, so the height never drops below 27.
    const int linhas = std::max(1, (n + porLinha - 1) / porLinha);
    return 27 + passo * (linhas - 1);
}

}  // namespace

// Writes all slots, used or not, so that unused ones are blank. Instalments beyond
// SlotsDuplicatas() are not printed, and tem keeps Items from being asked for an entry that does
// not exist.
void TfrlDANFeRLRetrato::QuadroDuplicatas()
{
    const TDupCollection &dups = fpNFe->Cobr.Dup;
    auto &band = *m_report.findBand(u"rlbFatura"_s);
    band.setVisible(dups.Count() > 0);
    const int n = std::min(int(dups.Count()), SlotsDuplicatas());
    for (int s = 0; s < SlotsDuplicatas(); ++s) {
        const QString p = u"rllDup"_s + QString::number(s);
        const bool tem = s < n;
        valor(p + u"Numero"_s, tem ? dups.Items(s).nDup : QString());
        valor(p + u"Venc"_s, tem ? dups.Items(s).dVenc.toString(u"dd/MM/yyyy"_s) : QString());
        valor(p + u"Valor"_s, tem ? moeda(dups.Items(s).vDup) : QString());
    }
    AjustarQuadro(band, u"rllDup"_s, n, u"DUPL"_s, u"DUPLICATA"_s);
}

// Fits the grid made in Desenhar to n entries, and is shared by instalments and payments through
// the prefix. Frame and dividers get the height of the rows in use, and the band follows. One row
// in portrait gives 10 + 27 + 7 = 44, two give 57; one row in landscape gives 28.
void TfrlDANFeRLRetrato::AjustarQuadro(ReportBand &band, const QString &prefixo, int n, const QString &tituloCurto,
                                       const QString &titulo)
{
    const double passo = Paisagem() ? 12 : 13;
    const double box = alturaQuadro(n, PorLinha(), passo);
    // The turned title has only the block's height to run along, so with fewer than six entries, a
    // single row of five, the short form is used.
    if (Paisagem())
        valor(prefixo + u"Titulo"_s, n < 6 ? tituloCurto : titulo);
    const double topo = Paisagem() ? 0 : AlturaLegenda;
    m_report.findControl(prefixo + u"Moldura"_s)->setHeight(box);
    // Starts at 1 because the first column has no divider of its own.
    for (int c = 1; c < PorLinha(); ++c)
        m_report.findControl(prefixo + u"Divisor"_s + QString::number(c))->setHeight(box);
    band.setHeight(topo + box + (Paisagem() ? 1 : 7));
    // Only the turned title has to follow the band's height; above the block it keeps its own.
    if (Paisagem())
        m_report.findControl(prefixo + u"Titulo"_s)->setHeight(band.height() - 1);
}

// Works like QuadroDuplicatas on the note's payments: entries past SlotsPagamentos() are left out.
// The block appears only if the option asks for the grid form and there is at least one payment.
void TfrlDANFeRLRetrato::QuadroPagamentos()
{
    const TpagCollection &pags = fpNFe->pag;
    auto &band = *m_report.findBand(u"rlbPagamentoReal"_s);
    band.setVisible(fpDANFe->ExibeCampoDePagamento == TInformacoesDePagamento::eipQuadro && pags.Count() > 0);
    const int n = std::min(int(pags.Count()), SlotsPagamentos());
    for (int s = 0; s < SlotsPagamentos(); ++s) {
        const QString p = u"rllPag"_s + QString::number(s);
        const bool tem = s < n;
        valor(p + u"Descricao"_s, tem ? FormaPagamentoParaDescricao(pags.Items(s).tPag, pags.Items(s).xPag) : QString());
        valor(p + u"Valor"_s, tem ? moeda(pags.Items(s).vPag) : QString());
    }
    AjustarQuadro(band, u"rllPag"_s, n, u"PAGT"_s, u"PAGAMENTO"_s);
}

// Puts the additional information into the page 1 box and keeps what does not fit for the
// continuation band. If the box may grow, it takes the whole text and m_continuacao stays empty,
// which suppresses that band.
void TfrlDANFeRLRetrato::DividirDadosAdicionais()
{
    const TNFe &nfe = *fpNFe;
    const QString texto = fpDANFe->ManterInformacoesDadosAdicionais(nfe);
    auto &memo = static_cast<ReportMemo &>(*m_report.findControl(u"rlmDadosAdicionais"_s));
    valor(u"rlmReservadoFisco"_s, nfe.procNFe.xMsg);
    // Cleared first, as the branch that lets the box grow does not touch it.
    m_continuacao.clear();
    QString parte = texto;
    if (fpDANFe->ExpandirDadosAdicionaisAuto) {
        memo.setAutoSize(true);
        m_report.findBand(u"rlbDadosAdicionais"_s)->setAutoExpand(true);
    } else {
        const double altura = memo.height();
        // The memo itself is asked how high it would be for each shorter text, so the cut respects
        // its width and font. The fonts must be final by then, which Desenhar takes care of.
        DividirTexto(texto, [&](const QString &t) { return memo.autoSizeFor(t).height() <= altura; }, parte,
                     m_continuacao);
    }
    valor(u"rlmDadosAdicionais"_s, parte);
    valor(u"rlmContinuacao"_s, m_continuacao);
}

// Uses the stub's space on the landscape pages that have no stub. Page 1 gets its original
// geometry back; on later pages the controls are spread over the full content width. Portrait
// returns at once, as its blocks already fill the page.
void TfrlDANFeRLRetrato::AjustarLarguraDaPagina(bool primeira)
{
    if (!Paisagem() || (m_x0 <= 0 && m_xFim >= m_largura))
        return;
    // Taken at the first page header, once the fill routines have placed the barcodes; each pass
    // of the report (the page count needs two) starts again from these.
    if (m_geometriaPagina1.empty()) {
        // The bands that can appear after page 1. Title bands and the two footers are missing
        // because they are printed on page 1 only.
        for (const QString &banda : {u"rlbEmitente"_s, u"rlbCanceladaDenegada"_s, u"rlbAvisoContingencia"_s,
                                     u"rlbCabecalhoItens"_s, u"rlbItens"_s, u"RLBandInfAd"_s, u"rlbFimItens"_s,
                                     u"rlbContinuacaoInformacoesComplementares"_s}) {
            if (ReportBand *b = m_report.findBand(banda))
                for (const auto &c : b->controls())
                    if (c->left() >= m_x0 - 0.5 && c->left() <= m_xFim + 0.5)  // the stub and its cut line stay
                        m_geometriaPagina1.emplace_back(c.get(), c->geometry());
        }
    }
    // With blocks from 52 to 1052 on a width of 1052, the factor is 1.052: a control at 552 moves
    // to 500 * 1.052 = 526, and a width of 100 becomes 105.2.
    const double escala = m_largura / (m_xFim - m_x0);
    for (auto &[controle, g] : m_geometriaPagina1) {
        if (primeira) {
            controle->setGeometry(g);
            continue;
        }
        // A copy, so each page is scaled from the stored geometry of page 1 and never from one
        // that has already been widened.
        QRectF largo = g;
        const bool vertical = controle->type() == ReportControl::Type::Line &&
                              static_cast<ReportLine *>(controle)->orientation() == ReportLine::Orientation::Vertical;
        if (controle->type() == ReportControl::Type::Barcode) {
            // a barcode keeps its whole-pixel modules: it moves with its box's centre
            largo.moveLeft((g.center().x() - m_x0) * escala - g.width() / 2);
        } else {
            // Vertical lines only move, since their width is not part of the table's width; other
            // controls are widened as well, which keeps neighbouring columns touching.
            largo.moveLeft((g.left() - m_x0) * escala);
            if (!vertical)
                largo.setWidth(g.width() * escala);
        }
        controle->setGeometry(largo);
    }
}

// Fills the shared memos of the item row for one item, counted from 0. It runs just before each
// row prints, and each column that the layout has must be written, or it would keep the text of
// the previous item.
void TfrlDANFeRLRetrato::PreencherItem(int item)
{
    const TNFe &nfe = *fpNFe;
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    const TDetCollectionItem &det = nfe.Det.Items(item);
    const TProd &p = det.Prod;
    const bool paisagem = Paisagem();
    const auto por = [this](const QString &coluna, const QString &texto) {
        // The columns vary with layout and options, so a text for a missing one, such as EAN in
        // portrait or the discount when that column is dropped, is simply ignored.
        if (ReportControl *c = m_report.findControl(u"txt"_s + coluna))
            m_desenho.texto(*c, texto);
    };
    // Landscape can show the EAN in its own column and prints the plain product code here.
    // Portrait has no such column and lets the component choose from both.
    por(u"Codigo"_s, paisagem ? p.cProd : danfe.ManterCodigo(p.cEAN, p.cProd));
    por(u"EAN"_s, p.cEAN);
    por(u"Descricao"_s, danfe.ManterXProd(nfe, item));
    por(u"NCM"_s, p.NCM);
    QString cst;
    // In portrait an item with a service list code gets no tax situation. Landscape prints it for
    // each item.
    if (paisagem || det.Imposto.ISSQN.cListServ.isEmpty()) {
        cst = OrigemMercadoriaParaTexto(det.Imposto.ICMS.orig)
              + danfe.ManterCst(nfe.Emit.CRT, det.Imposto.ICMS.CSOSN, det.Imposto.ICMS.CST);
    }
    por(u"CST"_s, cst);
    por(u"CFOP"_s, p.CFOP);
    // Starts with the commercial unit, quantity and value, so the switch has to change them only
    // for the other options.
    QString un = p.uCom, qt = danfe.FormatarQuantidade(p.qCom.toDecimal()), vu = danfe.FormatarValorUnitario(p.vUnCom);
    switch (danfe.ImprimeValor) {
    case TImprimirUnidQtdeValor::iuComercial:
        break;
    case TImprimirUnidQtdeValor::iuTributavel:
        un = p.uTrib;
        qt = danfe.FormatarQuantidade(p.qTrib.toDecimal());
        vu = danfe.FormatarValorUnitario(p.vUnTrib);
        break;
    case TImprimirUnidQtdeValor::iuComercialETributavel:
        // Both units are printed only if they differ; equal ones would repeat the same data, so
        // the commercial values stay.
        if (p.uCom != p.uTrib) {
            un = danfe.ManterUnidades(p.uCom, p.uTrib);
            qt = danfe.ManterQuantidades(p.qCom.toDecimal(), p.qTrib.toDecimal());
            vu = danfe.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        }
        break;
    }
    por(u"Unidade"_s, un);
    por(u"Quantidade"_s, qt);
    por(u"ValorUnitario"_s, vu);
    if (paisagem) {
        const Decimal desconto = danfe.ManterVDesc(p.vDesc, p.vUnCom, p.qCom);
        // Mirrors the headings chosen in Desenhar. For a product total of 100 and a discount of
        // 10, this mode prints 10 in the total column and 90 in the discount column; otherwise
        // they show 100 and 10.
        if (m_totalLiquido) {
            por(u"ValorTotal"_s, moeda(desconto));
            por(u"Desconto"_s, moeda(p.vProd.toDecimal() - desconto));
        } else {
            por(u"ValorTotal"_s, moeda(p.vProd));
            por(u"Desconto"_s, moeda(desconto));
        }
        por(u"BaseICMSST"_s, moeda(det.Imposto.ICMS.vBCST));
        por(u"ValorICMSST"_s, moeda(det.Imposto.ICMS.vICMSST));
    } else {
        por(u"ValorTotal"_s, moeda(p.vProd));
        por(u"Desconto"_s, moeda(p.vDesc));
    }
    por(u"BaseICMS"_s, moeda(det.Imposto.ICMS.vBC));
    por(u"ValorICMS"_s, moeda(det.Imposto.ICMS.vICMS));
    por(u"ValorIPI"_s, moeda(det.Imposto.IPI.vIPI));
    por(u"AliqICMS"_s, moeda(det.Imposto.ICMS.pICMS));
    por(u"AliqIPI"_s, moeda(det.Imposto.IPI.pIPI));
    // Items count from 0, so the remainder 1 marks the second, fourth and further even rows. It is
    // set for each item because the shade is shared by all rows.
    mostrar(u"rlsSombra"_s, danfe.AlternaCoresProdutos && item % 2 == 1);
}

}  // namespace kivo

/*
 * Prints the consumer receipt (NFC-e) on an A4 page. The constructor sets up the page and calls
 * montar, which creates the bands in printing order and gives them callbacks; the document's texts
 * are worked out later, when a band's beforePrint runs. Those callbacks store each text under a
 * name, and labels whose expression is that name in brackets fetch it through onGetValue. FNumItem
 * and FNumPag carry the current row from onDataRecord to the row's beforePrint. Some bands print
 * values stored by an earlier band, so their order matters.
 */
#include "nfe/printouts/TfrmNexoDANFCeFortesFrA4.h"

#include "nfe/model/FusoHorario.h"

#include "nfe/model/DescricoesNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TDFeReportFortes.h"
#include "nfe/printouts/TNexoNFeDANFCeFortesA4.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/TNexoNFe.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportQrCode.h"
#include "platform/reports/ReportShade.h"

using namespace Qt::StringLiterals;

namespace kivo {

using namespace TextoImpressao;

namespace {

// Width the whole layout is drawn against. The fixed column positions assume it: the rightmost
// values start at 584 and are 130 wide, ending at 714, 4 short of the edge. Changing it means
// revisiting those numbers too.
constexpr double largura = 718;

QString dataHoraA4(const QDateTime &valor)
{
    // In the offset the document gives it (the state's clock), whatever this machine's zone, as the
    // roll receipt prints it.
    return valor.isValid() ? valor.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}

// "R$ ,0.00;R$ -,0.00"
QString reais(const Currency &valor)
{
    // The sign is written by hand after the currency symbol, so the amount is negated first to
    // keep money() from adding a second minus: -12.50 becomes "R$ -" followed by the text for
    // 12.50.
    return valor < Currency() ? u"R$ -"_s + NumberFormat::money(-valor) : u"R$ "_s + NumberFormat::money(valor);
}

}  // namespace

TfrmNexoDANFCeFortesFrA4::TfrmNexoDANFCeFortesFrA4(TNexoNFeDANFCeFortesA4 &componente, const TNFe &nfe)
    : m_componente(componente)
    , m_nfe(nfe)
{
    m_report.setPage(ReportPageSetup::a4());
    TDFeReportFortes::AjustarMargem(m_report, m_componente);
    m_report.setDefaultFont(ReportFonts::font(u"Arial"_s, 7));
    // Every text from the document reaches the page through a value: brackets in a product's name
    // are printed, never read as an expression.
    m_report.onGetValue = [this](const QString &nome) -> QVariant {
        // constFind tells a name that was never stored from one stored as empty text: the first
        // gives an invalid QVariant, the second a valid empty string.
        const auto v = m_valores.constFind(nome);
        return v == m_valores.constEnd() ? QVariant() : QVariant(v.value());
    };
    // The callbacks registered by montar capture this, as onGetValue does, so the object must stay
    // at its address and alive until the report has been printed.
    montar();
}

ReportBand &TfrmNexoDANFCeFortesFrA4::faixa(ReportBandKind tipo, const QString &nome, double altura)
{
    // The side borders of successive bands join into one frame around the page. Horizontal lines
    // are left to the caller, which sets top or bottom where a section begins or ends. Bands
    // nested in a SubDetail do not pass through here and set their own sides.
    ReportBand &b = m_report.addBand(tipo, nome, altura);
    b.borders().left = true;
    b.borders().right = true;
    return b;
}

void TfrmNexoDANFCeFortesFrA4::rotulo(ReportBand &faixa, const QString &nome, double x, double y, double l, double a,
                                      double tamanho, bool negrito, Qt::Alignment alinhamento)
{
    // One name serves three purposes: the control's name for findControl, the expression in
    // brackets, and the key under which valor() stores the text. Renaming a label therefore means
    // changing its callback as well.
    auto &r = faixa.add(std::make_unique<ReportLabel>(nome, u"["_s + nome + u"]"_s));
    r.setGeometry(x, y, l, a);
    r.setFont(ReportFonts::font(u"Arial"_s, tamanho, negrito));
    r.setAlignment(alinhamento | Qt::AlignVCenter);
}

void TfrmNexoDANFCeFortesFrA4::memo(ReportBand &faixa, const QString &nome, double x, double y, double l,
                                    double tamanho, bool negrito, Qt::Alignment alinhamento)
{
    auto &m = faixa.add(std::make_unique<ReportMemo>(nome, u"["_s + nome + u"]"_s));
    // The height of 12 is only a starting point: auto size lets the memo grow with its text, which
    // is why values that may wrap or contain line breaks use memo and not rotulo.
    m.setGeometry(x, y, l, 12);
    m.setFont(ReportFonts::font(u"Arial"_s, tamanho, negrito));
    m.setAlignment(alinhamento | Qt::AlignTop);
    m.setAutoSize(true);
}

QString TfrmNexoDANFCeFortesFrA4::numero() const
{
    // Used by both the stub and the fiscal area, so the two show the number in the same form: 123
    // is printed as 000000123 with FormatarNumeroDocumento set, and as 123 without it.
    return m_componente.FormatarNumeroDocumento ? Zeros(m_nfe.Ide.nNF, 9) : QString::number(m_nfe.Ide.nNF);
}

void TfrmNexoDANFCeFortesFrA4::montar()
{
    const TNFe &nfe = m_nfe;
    TNexoNFeDANFCeFortesA4 &c = m_componente;
    // For fixed wording: the text goes straight into the label and the control gets no name, so
    // findControl cannot reach it. Anything that changes at print time needs rotulo or memo.
    const auto legenda = [](ReportBand &b, const QString &texto, double x, double y, double l, double a,
                            double tamanho = 7, bool negrito = false, Qt::Alignment al = Qt::AlignLeft) {
        auto &r = b.add(std::make_unique<ReportLabel>(QString(), texto));
        r.setGeometry(x, y, l, a);
        r.setFont(ReportFonts::font(u"Arial"_s, tamanho, negrito));
        r.setAlignment(al | Qt::AlignVCenter);
        return &r;
    };

    // 1. Receipt stub, on page 1 and only for a named recipient.
    const bool comCanhoto = !nfe.Dest.xNome.trimmed().isEmpty();
    ReportBand &canhoto = faixa(ReportBandKind::PageHeader, u"rlbCanhoto"_s, 64);
    canhoto.borders().top = canhoto.borders().bottom = true;
    memo(canhoto, u"recebemos"_s, 4, 3, 570, 7);
    rotulo(canhoto, u"resumoCanhoto"_s, 4, 28, 570, 10, 6);
    canhoto.add(std::make_unique<ReportLine>(QString())).setGeometry(4, 44, 140, 1);
    canhoto.add(std::make_unique<ReportLine>(QString())).setGeometry(154, 44, 420, 1);
    legenda(canhoto, u"DATA DE RECEBIMENTO"_s, 4, 48, 140, 10, 6);
    legenda(canhoto, u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s, 154, 48, 420, 10, 6);
    canhoto.add(std::make_unique<ReportLine>(QString(), ReportLine::Orientation::Vertical)).setGeometry(580, 0, 1, 64);
    legenda(canhoto, u"NFC-e"_s, 584, 6, 130, 14, 10, true, Qt::AlignHCenter);
    rotulo(canhoto, u"numeroCanhoto"_s, 584, 24, 130, 12, 8, true, Qt::AlignHCenter);
    rotulo(canhoto, u"serieCanhoto"_s, 584, 38, 130, 12, 8, true, Qt::AlignHCenter);
    // A page header comes up again on later pages, so the page number has to be tested here at
    // print time, while the recipient test was settled when the layout was built.
    canhoto.beforePrint = [this, comCanhoto](ReportBand &, bool &imprime) {
        imprime = comCanhoto && m_report.pageNumber() == 1;
        valor(u"recebemos"_s, u"RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"_s.arg(
                                  m_nfe.Emit.xNome));
        valor(u"resumoCanhoto"_s, u"EMISSÃO: "_s + m_nfe.Ide.dEmi.toString(u"dd/MM/yyyy"_s) + u"  -  "_s
                                      + u"DEST. / REM.: "_s + m_nfe.Dest.xNome + u"  -  "_s + u"VALOR TOTAL: R$ "_s
                                      + NumberFormat::money(m_nfe.Total.ICMSTot.vNF));
        valor(u"numeroCanhoto"_s, u"Nº "_s + numero());
        valor(u"serieCanhoto"_s, u" Série "_s + Zeros(m_nfe.Ide.serie, 3));
    };
    // Added directly to the report and not through faixa, so the cut line has no side borders and
    // visibly separates the stub from the receipt. It repeats the stub's condition so that both
    // appear or disappear together.
    ReportBand &divisao = m_report.addBand(ReportBandKind::PageHeader, u"rlbDivisao"_s, 12);
    auto &pontilhado = divisao.add(std::make_unique<ReportLine>(QString()));
    pontilhado.setGeometry(0, 6, largura, 1);
    pontilhado.setPenStyle(Qt::DotLine);
    divisao.beforePrint = [this, comCanhoto](ReportBand &, bool &imprime) {
        imprime = comCanhoto && m_report.pageNumber() == 1;
    };

    // 2. Issuer.
    ReportBand &emitente = faixa(ReportBandKind::Title, u"rlbEmitente"_s, 84);
    emitente.borders().top = true;
    emitente.setAutoExpand(true);
    auto &logo = emitente.add(std::make_unique<ReportImage>(u"imgLogo"_s));
    logo.setGeometry(6, 4, 120, 76);
    // A logo counts only if a path is set and the image really loads. The result decides the
    // layout: with it the text starts at 134 and is 718 - 134 - 6 = 578 wide; without it the text
    // starts at 6, is 706 wide, and the band shrinks from 84 to 36.
    const bool temLogo = !c.Logo.trimmed().isEmpty() && TDFeReportFortes::CarregarLogo(logo, c.Logo);
    logo.setVisible(temLogo);
    if (c.ExpandeLogoMarca)
        TDFeReportFortes::AjustarLogo(logo, c.ExpandeLogoMarcaConfig);
    const double xTexto = temLogo ? 134 : 6;
    rotulo(emitente, u"fantasia"_s, xTexto, 4, largura - xTexto - 6, 14, 9, true);
    memo(emitente, u"emitente"_s, xTexto, 20, largura - xTexto - 6, 7);
    emitente.setHeight(temLogo ? 84 : 36);
    emitente.beforePrint = [this](ReportBand &b, bool &) {
        preencherEmitente();
        // With the trade name hidden, the issuer memo moves up from 20 to 4 to take its place.
        const bool fantasia = m_componente.ImprimeNomeFantasia;
        b.findControl(u"fantasia"_s)->setVisible(fantasia);
        b.findControl(u"emitente"_s)->setTop(fantasia ? 20 : 4);
    };

    // 3. Title.
    ReportBand &titulo = faixa(ReportBandKind::Title, u"rlbTitulo"_s, 30);
    titulo.borders().top = titulo.borders().bottom = true;
    legenda(titulo, u"DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"_s, 0, 2, largura, 13, 8,
            true, Qt::AlignHCenter);
    legenda(titulo, u"Não permite aproveitamento de crédito de ICMS"_s, 0, 15, largura, 13, 7, true, Qt::AlignHCenter);

    // 4-5. Items.
    const bool colunas = c.ImprimeDescAcrescItem;
    const double xDescricao = 66, lDescricao = colunas ? 250 : 382;
    ReportBand &itens = faixa(ReportBandKind::SubDetail, u"rlbItens"_s, 0);
    // Records count from 1 and the collection from 0. With three items, records 1 to 3 select
    // indexes 0 to 2 and record 4 returns false, which ends the list; an empty collection ends at
    // the first record. The index stays in FNumItem for the row's beforePrint.
    itens.onDataRecord = [this](int registro) {
        FNumItem = registro - 1;
        return FNumItem < int(m_nfe.Det.Count());
    };
    ReportBand &cabecalho = itens.addBand(ReportBandKind::ColumnHeader, u"rlbCabecalhoItens"_s, 14);
    cabecalho.borders().left = cabecalho.borders().right = cabecalho.borders().bottom = true;
    legenda(cabecalho, u"Produto"_s, 4, 1, 60, 12, 7, true);
    legenda(cabecalho, u"Descrição do Produto"_s, xDescricao, 1, lDescricao, 12, 7, true);
    legenda(cabecalho, u"Quantidade"_s, 450 - 132, 1, 70, 12, 7, true, Qt::AlignRight);
    legenda(cabecalho, u"Vlr.Unitário"_s, 390, 1, 78, 12, 7, true, Qt::AlignRight);
    if (colunas) {
        legenda(cabecalho, u"Desconto"_s, 470, 1, 70, 12, 7, true, Qt::AlignRight);
        legenda(cabecalho, u"Acrésc/Frete"_s, 542, 1, 74, 12, 7, true, Qt::AlignRight);
    }
    legenda(cabecalho, u"Valor Total"_s, 618, 1, 96, 12, 7, true, Qt::AlignRight);
    ReportBand &item = itens.addBand(ReportBandKind::Detail, u"rlbItem"_s, 14);
    item.borders().left = item.borders().right = true;
    item.setAutoExpand(true);
    // The shade is added before the texts so that they lie over it. It runs from 1 to 717, leaving
    // both side borders uncovered, and stretches with the band so that a description of several
    // lines is shaded to its full height.
    auto &sombra = item.add(std::make_unique<ReportShade>(u"sombra"_s));
    sombra.setGeometry(1, 0, largura - 2, 14);
    sombra.setColor(QColor(235, 235, 235));
    sombra.setStretchWithBand(true);
    rotulo(item, u"cProd"_s, 4, 1, 60, 12);
    memo(item, u"xProd"_s, xDescricao, 1, lDescricao);
    rotulo(item, u"qCom"_s, 318, 1, 70, 12, 7, false, Qt::AlignRight);
    rotulo(item, u"vUnCom"_s, 390, 1, 78, 12, 7, false, Qt::AlignRight);
    if (colunas) {
        rotulo(item, u"vDesc"_s, 470, 1, 70, 12, 7, false, Qt::AlignRight);
        rotulo(item, u"vAcresc"_s, 542, 1, 74, 12, 7, false, Qt::AlignRight);
    }
    rotulo(item, u"vProd"_s, 618, 1, 96, 12, 7, false, Qt::AlignRight);
    item.beforePrint = [this](ReportBand &b, bool &) {
        const TDetCollectionItem &det = m_nfe.Det.Items(FNumItem);
        const TProd &p = det.Prod;
        // Shades every second row: indexes 1, 3 and so on, which are the second and fourth items.
        b.findControl(u"sombra"_s)->setVisible(FNumItem % 2 == 1);
        valor(u"cProd"_s, p.cProd);
        const QString adicional = det.infAdProd.trimmed();
        // Semicolons in the additional information mark line breaks: "Camisa" with "azul;lote 7"
        // prints "Camisa - azul" and then "lote 7". The replacement works on a copy because
        // replace() changes the string it is called on. Semicolons in xProd itself are kept.
        valor(u"xProd"_s, adicional.isEmpty() ? p.xProd : p.xProd + u" - "_s + QString(adicional).replace(u';', u'\n'));
        valor(u"qCom"_s, m_componente.FormatarQuantidade(p.qCom.toDecimal(), true) + u' ' + p.uCom);
        valor(u"vUnCom"_s, u"R$ "_s + m_componente.FormatarValorUnitario(p.vUnCom));
        valor(u"vDesc"_s, NumberFormat::money(p.vDesc));
        // Freight, insurance and other charges share one column: 5 + 1 + 2 prints as 8. The totals
        // further down show freight on a line of its own.
        valor(u"vAcresc"_s, NumberFormat::money(p.vFrete + p.vSeg + p.vOutro));
        valor(u"vProd"_s, reais(p.vProd));
    };

    // 6. Totals.
    ReportBand &totais = faixa(ReportBandKind::Detail, u"rlbTotais"_s, 14);
    totais.borders().top = true;
    totais.setAutoExpand(true);
    memo(totais, u"rotulosTotais"_s, 380, 2, 200, 7, false, Qt::AlignRight);
    memo(totais, u"valoresTotais"_s, 584, 2, 130, 7, false, Qt::AlignRight);
    totais.beforePrint = [this](ReportBand &, bool &) { preencherTotais(); };
    // This band has no callback of its own: vNF is stored by preencherTotais when the totals band
    // above is printed, so that band has to stay ahead of it.
    ReportBand &valorTotal = faixa(ReportBandKind::Detail, u"rlbValorTotal"_s, 16);
    legenda(valorTotal, u"VALOR TOTAL :"_s, 380, 2, 200, 12, 8, true, Qt::AlignRight);
    rotulo(valorTotal, u"vNF"_s, 584, 2, 130, 12, 8, true, Qt::AlignRight);

    // 7. Payments and change.
    ReportBand &pagamentos = faixa(ReportBandKind::SubDetail, u"rlbPagamentos"_s, 0);
    // Same scheme as the items: record 1 selects payment 0, and the first index past the end stops
    // the list. FNumPag must be set here before the payment row's beforePrint reads it.
    pagamentos.onDataRecord = [this](int registro) {
        FNumPag = registro - 1;
        return FNumPag < int(m_nfe.pag.Count());
    };
    ReportBand &cabecalhoPag = pagamentos.addBand(ReportBandKind::ColumnHeader, u"rlbCabecalhoPagamentos"_s, 14);
    cabecalhoPag.borders().left = cabecalhoPag.borders().right = cabecalhoPag.borders().top = true;
    legenda(cabecalhoPag, u"Forma de Pagamento"_s, 380, 1, 200, 12, 7, true, Qt::AlignRight);
    legenda(cabecalhoPag, u"Valor Pago"_s, 584, 1, 130, 12, 7, true, Qt::AlignRight);
    ReportBand &pagamento = pagamentos.addBand(ReportBandKind::Detail, u"rlbPagamento"_s, 13);
    pagamento.borders().left = pagamento.borders().right = true;
    rotulo(pagamento, u"tPag"_s, 380, 0, 200, 12, 7, false, Qt::AlignRight);
    rotulo(pagamento, u"vPag"_s, 584, 0, 130, 12, 7, false, Qt::AlignRight);
    pagamento.beforePrint = [this](ReportBand &, bool &) {
        const TpagCollectionItem &pag = m_nfe.pag.Items(FNumPag);
        valor(u"tPag"_s, FormaPagamentoParaDescricao(pag.tPag, pag.xPag));
        valor(u"vPag"_s, reais(pag.vPag));
    };
    ReportBand &troco = pagamentos.addBand(ReportBandKind::Summary, u"rlbTroco"_s, 13);
    troco.borders().left = troco.borders().right = true;
    legenda(troco, u"Troco :"_s, 380, 0, 200, 12, 7, false, Qt::AlignRight);
    rotulo(troco, u"vTroco"_s, 584, 0, 130, 12, 7, false, Qt::AlignRight);
    troco.beforePrint = [this](ReportBand &, bool &imprime) {
        // The change recorded in the note wins; the component's value is used only when the note
        // has zero. With 0 in the note and 2.50 in the component, 2.50 is printed. If the result
        // is not positive, the line is left out.
        const Currency valorTroco = m_nfe.pag.vTroco.isZero() ? m_componente.vTroco : m_nfe.pag.vTroco;
        imprime = valorTroco > Currency();
        valor(u"vTroco"_s, reais(valorTroco));
    };

    // 8-10. Approximate taxes and their source.
    ReportBand &tributos = faixa(ReportBandKind::Detail, u"rlbTributos"_s, 14);
    tributos.borders().top = true;
    tributos.setAutoExpand(true);
    memo(tributos, u"tributos"_s, 4, 1, largura - 8);
    tributos.beforePrint = [this](ReportBand &, bool &imprime) {
        // Called even when this band is about to be suppressed, because it also stores the texts
        // of the detail and source bands that follow, and the source band has no callback to do
        // so.
        preencherTributos();
        imprime = m_componente.ImprimeTributos != TTributos::trbNenhum;
    };
    ReportBand &detalheTributos = faixa(ReportBandKind::Detail, u"rlbTributosDetalhe"_s, 14);
    detalheTributos.setAutoExpand(true);
    memo(detalheTributos, u"rotulosTributos"_s, 380, 1, 200, 7, false, Qt::AlignRight);
    memo(detalheTributos, u"valoresTributos"_s, 584, 1, 130, 7, false, Qt::AlignRight);
    detalheTributos.beforePrint = [this](ReportBand &, bool &imprime) {
        imprime = m_componente.ImprimeTributos == TTributos::trbSeparadamente;
    };
    ReportBand &fonte = faixa(ReportBandKind::Detail, u"rlbFonteTributos"_s, 14);
    fonte.setAutoExpand(true);
    memo(fonte, u"fonteTributos"_s, 4, 1, largura - 8);

    // 11. Contributor messages.
    ReportBand &contribuinte = faixa(ReportBandKind::Detail, u"rlbMensagemContribuinte"_s, 30);
    contribuinte.borders().top = true;
    contribuinte.setAutoExpand(true);
    legenda(contribuinte, u"ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"_s, 0, 1, largura, 12, 7, true,
            Qt::AlignHCenter);
    memo(contribuinte, u"infCpl"_s, 4, 15, largura - 8);
    contribuinte.beforePrint = [this](ReportBand &, bool &imprime) {
        imprime = !m_nfe.InfAdic.infCpl.trimmed().isEmpty() || !m_componente.Parcelas.trimmed().isEmpty();
        QStringList linhas;
        if (m_componente.ImprimeInfContr)
            for (const auto &obs : m_nfe.InfAdic.obsCont)
                linhas << obs.xCampo + u": "_s + obs.xTexto;
        linhas << m_nfe.InfAdic.infCpl;
        if (!m_componente.Parcelas.trimmed().isEmpty())
            linhas << u"Parcelas:"_s + m_componente.Parcelas;
        // The lines are joined first and the semicolons replaced afterwards, so a semicolon breaks
        // the line in the observations, the complementary information and the instalments alike.
        valor(u"infCpl"_s, linhas.join(u'\n').replace(u';', u'\n'));
    };

    // 12. Fiscal message area.
    ReportBand &fiscal = faixa(ReportBandKind::Detail, u"rlbMensagemFiscal"_s, 40);
    fiscal.borders().top = true;
    fiscal.setAutoExpand(true);
    rotulo(fiscal, u"tituloFiscal"_s, 0, 1, largura, 12, 7, true, Qt::AlignHCenter);
    rotulo(fiscal, u"numeroSerie"_s, 0, 14, largura, 12, 7, true, Qt::AlignHCenter);
    memo(fiscal, u"consulte"_s, 4, 27, largura - 8, 7, false, Qt::AlignHCenter);
    ReportBand &chave = faixa(ReportBandKind::Detail, u"rlbChave"_s, 28);
    legenda(chave, u"CHAVE DE ACESSO"_s, 0, 0, largura, 12, 7, true, Qt::AlignHCenter);
    rotulo(chave, u"chave"_s, 0, 13, largura, 13, 8, true, Qt::AlignHCenter);
    auto &cancelada = chave.add(std::make_unique<ReportLabel>(u"cancelada"_s, u"NF-e CANCELADA"_s));
    cancelada.setGeometry(0, 27, largura, 18);
    cancelada.setFont(ReportFonts::font(u"Arial"_s, 12, true));
    cancelada.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    cancelada.setColor(Qt::red);
    memo(chave, u"xMsg"_s, 4, 27, largura - 8, 7, false, Qt::AlignHCenter);
    chave.setAutoExpand(true);
    fiscal.beforePrint = [this](ReportBand &, bool &) { preencherFiscal(); };
    chave.beforePrint = [this](ReportBand &b, bool &) {
        // A normally issued note with no status yet shows the warning in red where the key would
        // be. A note issued in another mode shows its key even with status 0.
        const bool naoEnviada = m_nfe.Ide.tpEmis == TTipoEmissao::teNormal && m_nfe.procNFe.cStat == 0;
        valor(u"chave"_s, naoEnviada ? u"NFC-E NÃO ENVIADA PARA SEFAZ"_s : EmBlocos(m_nfe.infNFe.ID));
        // The colour is set in both cases because the control is reused whenever the report is
        // printed again.
        b.findControl(u"chave"_s)->setColor(naoEnviada ? QColor(Qt::red) : QColor(Qt::black));
        b.findControl(u"cancelada"_s)->setVisible(m_componente.Cancelada);
        // The cancellation label occupies 27 to 45, so the authority's message starts at 46 when
        // it is shown and takes the label's place at 27 otherwise. The band's base height follows
        // the same choice.
        b.findControl(u"xMsg"_s)->setTop(m_componente.Cancelada ? 46 : 27);
        b.setHeight(m_componente.Cancelada ? 47 : 28);
        valor(u"xMsg"_s, m_nfe.procNFe.xMsg);
    };

    // 13. Consumer.
    ReportBand &consumidor = faixa(ReportBandKind::Detail, u"rlbConsumidor"_s, 28);
    consumidor.borders().top = true;
    consumidor.setAutoExpand(true);
    legenda(consumidor, u"CONSUMIDOR"_s, 0, 1, largura, 12, 7, true, Qt::AlignHCenter);
    memo(consumidor, u"consumidor"_s, 4, 14, largura - 8, 7, false, Qt::AlignHCenter);
    consumidor.beforePrint = [this](ReportBand &, bool &) { preencherConsumidor(); };

    // 14. Footer: QR code, protocol and the system.
    ReportBand &rodape = faixa(ReportBandKind::Detail, u"rlbRodape"_s, 196);
    rodape.borders().top = rodape.borders().bottom = true;
    legenda(rodape, u"Consulta via leitor de QR Code"_s, 0, 2, largura, 12, 7, true, Qt::AlignHCenter);
    // The control's name differs from its key here, so the expression [qrcode] is set explicitly.
    // The code is centred at (718 - 150) / 2 = 284 and ends at 166, just above the protocol line
    // at 168.
    auto &qr = rodape.add(std::make_unique<ReportQrCode>(u"imgQRCode"_s));
    qr.setText(u"[qrcode]"_s);
    qr.setGeometry((largura - 150) / 2, 16, 150, 150);
    qr.setQuietZone(1);
    qr.setByteOrderMark(false);
    rotulo(rodape, u"protocolo"_s, 0, 168, largura, 12, 7, false, Qt::AlignHCenter);
    auto &sistema = rodape.add(std::make_unique<ReportLabel>(u"sistema"_s, u"[sistema]"_s));
    sistema.setGeometry(4, 181, largura - 8, 12);
    QFont fonteSistema = ReportFonts::font(u"Arial"_s, 6, true, true);
    sistema.setFont(fonteSistema);
    sistema.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape.beforePrint = [this](ReportBand &b, bool &) {
        // Must run before the next line, which looks at the stored qrcode text to hide the image
        // when there is nothing to encode.
        preencherRodape();
        b.findControl(u"imgQRCode"_s)->setVisible(!m_valores.value(u"qrcode"_s).isEmpty());
    };
}

void TfrmNexoDANFCeFortesFrA4::preencherEmitente()
{
    const TEmit &e = m_nfe.Emit;
    const TEnder &end = e.EnderEmit;
    valor(u"fantasia"_s, e.xFant);
    QStringList linhas{e.xNome, u"CNPJ: "_s + FormatarCNPJCPF(e.CNPJCPF)};
    if (!e.IM.isEmpty())
        linhas << u"Inscrição Municipal: "_s + e.IM;
    if (!e.IE.isEmpty())
        linhas << u"Inscrição Estadual: "_s + e.IE;
    QString endereco = end.xLgr;
    // Adds a separator only together with a non-empty part, so gaps leave no stray dashes: "Rua
    // A", "10", no complement and "Centro" give "Rua A, 10 - Centro".
    const auto juntar = [&](const QString &separador, const QString &parte) {
        if (!parte.isEmpty())
            endereco += separador + parte;
    };
    juntar(u", "_s, end.nro);
    juntar(u" - "_s, end.xCpl);
    juntar(u" - "_s, end.xBairro);
    juntar(u" - "_s, end.xMun);
    juntar(u" - "_s, end.UF);
    // The postal code is a number, and zero stands for not given.
    if (end.CEP != 0)
        endereco += u" - "_s + FormatarCEP(end.CEP);
    if (!end.fone.trimmed().isEmpty())
        endereco += u" - TEL: "_s + FormatarFone(end.fone);
    linhas << endereco;
    valor(u"emitente"_s, linhas.join(u'\n'));
}

void TfrmNexoDANFCeFortesFrA4::preencherTotais()
{
    const auto &tot = m_nfe.Total.ICMSTot;
    // Labels and amounts are two separate memos matched only by line position, so each entry added
    // to one list needs its partner in the other. The comma operator below keeps both insertions
    // under the same if.
    QStringList rotulos{u"Quantidade Total de Itens:"_s, u"Subtotal :"_s};
    // Counts the item lines, not the units sold: two lines of three units each give 2.
    QStringList valores{NumberFormat::format(u",0"_s, Decimal(m_nfe.Det.Count())), reais(tot.vProd)};
    if (tot.vDesc > Currency())
        rotulos << u"Valor Desconto :"_s, valores << reais(tot.vDesc);
    if (tot.vSeg + tot.vOutro > Currency())
        rotulos << u"Valor Acréscimo :"_s, valores << reais(tot.vSeg + tot.vOutro);
    if (tot.vFrete > Currency())
        rotulos << u"Valor Frete :"_s, valores << reais(tot.vFrete);
    valor(u"rotulosTotais"_s, rotulos.join(u'\n'));
    valor(u"valoresTotais"_s, valores.join(u'\n'));
    valor(u"vNF"_s, reais(tot.vNF));
}

void TfrmNexoDANFCeFortesFrA4::preencherTributos()
{
    const TNexoNFeDANFCeFortesA4 &c = m_componente;
    const Currency fed = c.vTribFed, est = c.vTribEst, mun = c.vTribMun;
    QString texto;
    if (c.ImprimeTributos == TTributos::trbNormal) {
        // Decides the joining words. Amounts 10, 5 and 2 read "10 Federal, 5 Estadual e 2
        // municipal"; with no municipal part, 10 and 5 read "10 Federal e 5 Estadual".
        const bool tres = est > Currency() && mun > Currency();
        QString partes;
        if (fed > Currency())
            partes += u" "_s + NumberFormat::money(fed) + (tres ? u" Federal, "_s : u" Federal e "_s);
        if (est > Currency())
            partes += u" "_s + NumberFormat::money(est) + (tres ? u" Estadual e "_s : u" Estadual"_s);
        if (mun > Currency())
            partes += u" "_s + NumberFormat::money(mun) + u" municipal"_s;
        if (!partes.isEmpty())
            texto = u"Tributos aproxidamente R$:"_s + partes;
    } else if (c.ImprimeTributos == TTributos::trbSeparadamente) {
        texto = u"Você pagou aproximadamente : "_s;
    }
    valor(u"tributos"_s, texto);

    const auto &tot = m_nfe.Total.ICMSTot;
    // What is left for the goods once the taxes are taken out: 100 - 10 discount + 2 other + 5
    // freight = 97, less taxes of 10 + 5 + 2, gives 80.
    const Currency pago = (tot.vProd - tot.vDesc + tot.vOutro + tot.vFrete) - (fed + est + mun);
    const bool f = fed > Currency(), e = est > Currency(), m = mun > Currency();
    QString rotulo = u"pelos produtos/serviços :"_s;
    // Federal with municipal tax but no state tax is worded as services, federal with state but no
    // municipal as products; any other combination keeps the wording that covers both.
    if (f && m && !e)
        rotulo = u"pelos serviços :"_s;
    else if (f && e && !m)
        rotulo = u"pelos produtos :"_s;
    // Four labels against four amounts, in the same order. They are stored in every mode, but
    // their band is printed only for trbSeparadamente.
    valor(u"rotulosTributos"_s,
          QStringList{u"Tributos Federais :"_s, u"Tributos Estaduais :"_s, u"Tributos Municipais :"_s, rotulo}.join(u'\n'));
    valor(u"valoresTributos"_s, QStringList{reais(fed), reais(est), reais(mun), reais(pago)}.join(u'\n'));

    QString fonte;
    if (tot.vTotTrib > Currency())
        fonte = u"Informação dos Tributos Totais (Lei Federal 12.741/2012 ) "_s + reais(tot.vTotTrib);
    if (!c.FonteTributos.trimmed().isEmpty())
        fonte += (fonte.isEmpty() ? QString() : u"\n"_s) + u"Fonte : "_s + c.FonteTributos + u"  "_s + c.ChaveTributos
                 + u" "_s;
    valor(u"fonteTributos"_s, fonte);
}

void TfrmNexoDANFCeFortesFrA4::preencherFiscal()
{
    const TIde &ide = m_nfe.Ide;
    QString titulo = u"ÁREA DE MENSAGEM FISCAL"_s;
    // The test environment is checked first, so its warning is never hidden by contingency; both
    // together have a combined wording. Any tpEmis other than teNormal counts as contingency.
    if (ide.tpAmb == TTipoAmbiente::taHomologacao)
        titulo = ide.tpEmis != TTipoEmissao::teNormal
                     ? u"EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL"_s
                     : u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s;
    else if (ide.tpEmis != TTipoEmissao::teNormal)
        titulo = u"EMITIDA EM CONTINGÊNCIA"_s;
    valor(u"tituloFiscal"_s, titulo);
    valor(u"numeroSerie"_s, u"Número "_s + numero() + u" Série "_s + Zeros(ide.serie, 3) + u" Emissão "_s
                                + dataHoraA4(ide.dEmi));
    QString url = m_nfe.infNFeSupl.urlChave;
    // The address in the note has priority. The component's lookup is a fallback and needs a
    // non-null NexoNFe().
    if (url.isEmpty() && m_componente.NexoNFe() != nullptr)
        url = m_componente.NexoNFe()->GetURLConsultaNFCe(ide.cUF, ide.tpAmb, m_nfe.infNFe.Versao);
    valor(u"consulte"_s, u"Consulte pela Chave de Acesso em "_s + url);
}

void TfrmNexoDANFCeFortesFrA4::preencherConsumidor()
{
    const TDest &d = m_nfe.Dest;
    QString texto;
    // A foreign identity takes precedence over CNPJCPF when both are filled, and is printed as it
    // stands, while CNPJCPF is formatted. Blanks count as empty.
    if (d.idEstrangeiro.trimmed().isEmpty() && d.CNPJCPF.trimmed().isEmpty())
        texto = u"CONSUMIDOR NÃO IDENTIFICADO"_s;
    else if (!d.idEstrangeiro.trimmed().isEmpty())
        texto = u"CNPJ/CPF/ID Estrangeiro -"_s + d.idEstrangeiro + u' ' + d.xNome;
    else
        texto = u"CNPJ/CPF/ID Estrangeiro -"_s + FormatarCNPJCPF(d.CNPJCPF) + u' ' + d.xNome;
    QStringList partes;
    // Empty parts are dropped and the rest trimmed: "Rua A", "10", "" and "Centro" become "Rua A
    // 10 Centro". The address goes on its own line, even under an unidentified consumer.
    for (const QString &p : {d.EnderDest.xLgr, d.EnderDest.nro, d.EnderDest.xCpl, d.EnderDest.xBairro, d.EnderDest.xMun})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    if (!partes.isEmpty())
        texto += u'\n' + partes.join(u' ');
    valor(u"consumidor"_s, texto);
}

void TfrmNexoDANFCeFortesFrA4::preencherRodape()
{
    // The code printed is the note's own qrCode, as on the roll receipt; a note without one gets
    // the code the component builds for it.
    QString qr = m_nfe.infNFeSupl.qrCode.trimmed();
    if (qr.isEmpty() && m_componente.NexoNFe() != nullptr) {
        const TDest &d = m_nfe.Dest;
        // The access key is passed without the "NFe" prefix carried by the ID, and the recipient
        // is the foreign identity if there is one, otherwise CNPJCPF.
        qr = m_componente.NexoNFe()->GetURLQRCode(
            m_nfe.Ide.cUF, m_nfe.Ide.tpAmb, QString(m_nfe.infNFe.ID).remove(u"NFe"_s),
            d.idEstrangeiro.isEmpty() ? d.CNPJCPF : d.idEstrangeiro, m_nfe.Ide.dEmi, m_nfe.Total.ICMSTot.vNF,
            m_nfe.Total.ICMSTot.vICMS, m_nfe.signature.DigestValue, m_nfe.infNFe.Versao);
    }
    valor(u"qrcode"_s, qr);
    valor(u"protocolo"_s, u"Protocolo de Autorização: "_s + m_nfe.procNFe.nProt + u' '
                              + dataHoraA4(NoRelogioDaEmissao(m_nfe.Ide.dEmi, m_nfe.procNFe.dhRecbto)));
    const QString sistema = m_componente.Sistema.trimmed();
    valor(u"sistema"_s, sistema.isEmpty() ? u"Projeto Nexo"_s : sistema);
}

}  // namespace kivo

/*
 * Lays out and fills the portrait page of one event in two stages. Desenhar creates the bands and
 * their named, still empty controls; the hook it installs then runs before printing, choosing
 * bands by event type, filling in the texts and placing the watermark. The stages meet only
 * through control names, so a name changed in one must change in the other. The event supplies the
 * key and its own data, its answer the status and protocol, and the note, when there is one, the
 * two party blocks.
 */
#include "nfe/printouts/TfrlDANFeEventoRLRetrato.h"

#include "dfe/tabelas/TpEvento.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/printouts/TfrlDANFeRL.h"
#include "nfe/transmission/TEventoNFe.h"
#include "platform/Clock.h"
#include "platform/money/NumberFormat.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// An invalid date prints as blank.
QString dataHoraRetratoEvento(const QDateTime &d) { return d.isValid() ? d.toString(u"dd/MM/yyyy hh:mm:ss"_s) : QString(); }

// Gives "Rua A, 10 Sala 2"; the complement is added only when it holds more than blanks.
QString enderecoEvento(const TEnder &e)
{
    QString t = e.xLgr + u", "_s + e.nro;
    if (!e.xCpl.trimmed().isEmpty())
        t += u' ' + e.xCpl;
    return t;
}

}  // namespace

void TfrlDANFeEventoRLRetrato::valor(const QString &nome, const QString &texto) { m_desenho.valor(nome, texto); }

void TfrlDANFeEventoRLRetrato::mostrar(const QString &nome, bool visivel) { m_desenho.mostrar(nome, visivel); }

void TfrlDANFeEventoRLRetrato::Desenhar()
{
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    DesenhoRL &d = m_desenho;
    // Margins come before contentWidth is read, because the widths and positions of the whole page
    // are worked out from L.
    TfrlDANFeRL::AjustarMargem(m_report, danfe);
    const double L = m_report.contentWidth();
    // Height of one boxed field; band heights below are counted in rows of it.
    const int h = 28;

    auto &cab = m_report.addBand(ReportBandKind::PageHeader, u"rlbCabecalho"_s, 86);
    // The first control of the first band: everything else is drawn over it.
    auto &marca = cab.add(std::make_unique<ReportImage>(u"rliMarcaDagua"_s));
    // Lies well below the 86-high header that owns it. The top of 250 is provisional:
    // PosicionarMarcaDagua moves it for the event types it knows.
    marca.setGeometry((L - 300) / 2, 250, 300, 300);
    marca.setVisible(false);
    auto &logo = cab.add(std::make_unique<ReportImage>(u"rliLogo"_s));
    logo.setGeometry(2, 2, 80, 80);
    const bool temLogo = logo.loadFromFileOrData(danfe.Logo);
    logo.setVisible(temLogo);
    // With a logo the text starts at 88, clear of the picture that ends at 82; without one it
    // starts at 8. The width stops 4 short of the right edge in both cases.
    const double tx = temLogo ? 88 : 8, tw = L - tx - 4;
    d.moldura(cab, 0, 0, L, 84);
    d.rotulo(cab, u"rllTituloEvento"_s, tx, 8, tw, 20, u"NOME DO EVENTO"_s, 14, true, Qt::AlignHCenter | Qt::AlignTop, 40);
    d.rotulo(cab, {}, tx, 34, tw, 12, u"Não possui valor fiscal. Simples representação do evento indicado abaixo."_s,
             9, false, Qt::AlignHCenter | Qt::AlignTop, 40);
    d.rotulo(cab, {}, tx, 50, tw, 12, u"CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."_s, 9, false,
             Qt::AlignHCenter | Qt::AlignTop, 40);

    // 116 high: 12 of title, one row of 28, then the key row, made taller by the bar code beside
    // it.
    auto &nota = m_report.addBand(ReportBandKind::Title, u"rlbNFe"_s, 12 + 2 * h + 48);
    d.rotulo(nota, {}, 0, 0, L, 12, u"NOTA FISCAL ELETRÔNICA"_s, 7, true, Qt::AlignLeft, TagRL::Titulo);
    const double w4 = L / 4;
    d.campo(nota, u"rllModelo"_s, 0, 12, w4, h, u"MODELO"_s, QString()).setTag(70);
    d.campo(nota, u"rllSerie"_s, w4, 12, w4, h, u"SÉRIE"_s, QString()).setTag(70);
    d.campo(nota, u"rllNumNF"_s, 2 * w4, 12, w4, h, u"NÚMERO"_s, QString()).setTag(70);
    d.campo(nota, u"rllMesAno"_s, 3 * w4, 12, w4, h, u"MÊS / ANO DA EMISSÃO"_s, QString()).setTag(70);
    d.campo(nota, u"rllChave"_s, 0, 12 + h, L / 2, h, u"CHAVE DE ACESSO"_s, QString()).setTag(70);
    // The frame starts at 40 and is 74 high, so it ends at 114, inside the band.
    d.moldura(nota, L / 2, 12 + h, L / 2, h + 46);
    d.codigo128(nota, u"rlbCodigoBarras"_s, L / 2 + 10, 12 + h + 4, L / 2 - 20, 40, QString());

    auto &ev = m_report.addBand(ReportBandKind::Title, u"rlbEvento"_s, 12 + 3 * h + 4);
    d.rotulo(ev, u"rllNomeEvento"_s, 0, 0, L, 12, QString(), 7, true, Qt::AlignLeft, TagRL::Titulo);
    // the homologation text needs more room than the body's code
    d.campo(ev, u"rllOrgao"_s, 0, 12, w4 / 2, h, u"ORGAO"_s, QString()).setTag(70);
    // The two fields take 1/2 and 3/2 of a quarter, so the next one still starts at 2 * w4, in
    // line with the rows below.
    d.campo(ev, u"rllTipoAmbiente"_s, w4 / 2, 12, w4 * 3 / 2, h, u"AMBIENTE"_s, QString()).setTag(70);
    d.campo(ev, u"rllEmissaoEvento"_s, 2 * w4, 12, w4, h, u"DATA / HORA DO EVENTO"_s, QString()).setTag(70);
    d.campo(ev, u"rllTipoEvento"_s, 3 * w4, 12, w4, h, u"EVENTO"_s, QString()).setTag(70);
    d.campo(ev, u"rllDescricao"_s, 0, 12 + h, 2 * w4, h, u"DESCRIÇÃO DO EVENTO"_s, QString()).setTag(70);
    d.campo(ev, u"rllSequencia"_s, 2 * w4, 12 + h, w4, h, u"SEQUÊNCIA DO EVENTO"_s, QString()).setTag(70);
    d.campo(ev, u"rllVersao"_s, 3 * w4, 12 + h, w4, h, u"VERSÃO DO EVENTO"_s, QString()).setTag(70);
    d.campo(ev, u"rllStatus"_s, 0, 12 + 2 * h, 2 * w4, h, u"STATUS"_s, QString()).setTag(70);
    d.campo(ev, u"rllProtocolo"_s, 2 * w4, 12 + 2 * h, w4, h, u"PROTOCOLO"_s, QString()).setTag(70);
    d.campo(ev, u"rllDataHoraRegistro"_s, 3 * w4, 12 + 2 * h, w4, h, u"DATA / HORA DO REGISTRO"_s, QString())
        .setTag(70);

    auto &just = m_report.addBand(ReportBandKind::Title, u"rlbJustificativa"_s, 60);
    // These settings work together: the memo grows with a long justification, the band expands to
    // hold it and the frame stretches with the band.
    just.setAutoExpand(true);
    d.rotulo(just, {}, 0, 2, L, 12, u"JUSTIFICATIVA"_s, 7, true, Qt::AlignLeft, TagRL::Titulo);
    d.moldura(just, 0, 14, L, 44).setStretchWithBand(true);
    d.memo(just, u"rlmJustificativa"_s, 4, 16, L - 8, 40, QString(), 8, 70).setAutoSize(true);

    // Builds a party block whose control names are a prefix plus a suffix, such as rllEmitNome.
    // PreencherEvento puts the same names together, so both lambdas must agree.
    const auto pessoa = [&](const QString &banda, const QString &p, const QString &titulo) {
        auto &b = m_report.addBand(ReportBandKind::Title, banda, 12 + 3 * h + 4);
        d.rotulo(b, {}, 0, 0, L, 12, titulo, 7, true, Qt::AlignLeft, TagRL::Titulo);
        d.campo(b, p + u"Nome"_s, 0, 12, L - 180, h, u"NOME / RAZÃO SOCIAL"_s, QString()).setTag(70);
        d.campo(b, p + u"CNPJ"_s, L - 180, 12, 180, h, u"CNPJ / CPF"_s, QString()).setTag(70);
        // Each row adds up to L: here L - 330, 180 and 150; in the next one L - 330, 140, 40 and
        // 150. Changing one width means moving its neighbours.
        d.campo(b, p + u"Endereco"_s, 0, 12 + h, L - 330, h, u"ENDEREÇO"_s, QString()).setTag(70);
        d.campo(b, p + u"Bairro"_s, L - 330, 12 + h, 180, h, u"BAIRRO / DISTRITO"_s, QString()).setTag(70);
        d.campo(b, p + u"CEP"_s, L - 150, 12 + h, 150, h, u"CEP"_s, QString()).setTag(70);
        d.campo(b, p + u"Municipio"_s, 0, 12 + 2 * h, L - 330, h, u"MUNICÍPIO"_s, QString()).setTag(70);
        d.campo(b, p + u"Fone"_s, L - 330, 12 + 2 * h, 140, h, u"FONE / FAX"_s, QString()).setTag(70);
        d.campo(b, p + u"UF"_s, L - 190, 12 + 2 * h, 40, h, u"UF"_s, QString()).setTag(70);
        d.campo(b, p + u"IE"_s, L - 150, 12 + 2 * h, 150, h, u"INSCRIÇÃO ESTADUAL"_s, QString()).setTag(70);
    };
    pessoa(u"rlbEmitente"_s, u"rllEmit"_s, u"EMITENTE"_s);
    pessoa(u"rlbDestinatario"_s, u"rllDest"_s, u"DESTINATÁRIO / REMETENTE"_s);

    // Serves more than the correction letter: EPEC, delivery, interested-party and
    // cancelled-extension events replace its title and memo with their own text.
    auto &cond = m_report.addBand(ReportBandKind::Title, u"rlbCondUso"_s, 82);
    cond.setAutoExpand(true);
    // Named so that PreencherEvento can show or hide the frame along with its title and memo.
    d.moldura(cond, 0, 4, L, 74).setName(u"rlsCondUso"_s);
    cond.findControl(u"rlsCondUso"_s)->setStretchWithBand(true);
    d.rotulo(cond, u"rllTituloCondUso"_s, 4, 6, L - 8, 12, u"CONDIÇÕES DE USO"_s, 7, true, Qt::AlignLeft, TagRL::Titulo);
    d.memo(cond, u"rlmCondUso"_s, 4, 20, L - 8, 52, QString(), 7, 70).setAutoSize(true);

    // The title of the correction heads the correction band: a title under the conditions memo
    // would stay where it is while that memo grows over it. It shows and hides with that band.
    auto &corr = m_report.addBand(ReportBandKind::Summary, u"rlbCorrecao"_s, 74);
    corr.setAutoExpand(true);
    d.rotulo(corr, u"rllTituloCorrecao"_s, 0, 2, L, 12, u"CORREÇÃO"_s, 7, true, Qt::AlignLeft, TagRL::Titulo);
    d.moldura(corr, 0, 14, L, 58).setStretchWithBand(true);
    d.memo(corr, u"rlmCorrecao"_s, 4, 16, L - 8, 54, QString(), 8, 70).setAutoSize(true);

    auto &usu = m_report.addBand(ReportBandKind::PageFooter, u"rlbUsuario"_s, 14);
    // Both footer labels start hidden and appear only when the printout has a text for them.
    d.rotulo(usu, u"rllUsuario"_s, 0, 2, L / 2, 10, QString(), 6).setVisible(false);
    d.rotulo(usu, u"rllSistema"_s, L / 2, 2, L / 2, 10, QString(), 6, false, Qt::AlignRight).setVisible(false);

    // The order matters: the watermark is centred from the heights of the visible bands, so
    // visibility and texts must be settled first. The hook captures this form, which must
    // therefore stay alive until the report has been sent out.
    m_report.beforePrint = [this](Report &) {
        AjustarLayoutEvento();
        PreencherEvento();
        PosicionarMarcaDagua();
    };
}

void TfrlDANFeEventoRLRetrato::AjustarLayoutEvento()
{
    const TTpEvento tipo = fpEventoNFe->InfEvento.tpEvento;
    // Without a note there is nothing to put in the party blocks, so both are left out.
    mostrar(u"rlbEmitente"_s, fpNFe != nullptr);
    mostrar(u"rlbDestinatario"_s, fpNFe != nullptr);
    switch (tipo) {
    case TTpEvento::teCCe:
        mostrar(u"rlbJustificativa"_s, false);
        mostrar(u"rlbCondUso"_s, true);
        mostrar(u"rllTituloCorrecao"_s, true);
        mostrar(u"rlbCorrecao"_s, true);
        break;
    case TTpEvento::teCancelamento:
    case TTpEvento::teManifDestConfirmacao:
    case TTpEvento::teManifDestCiencia:
    case TTpEvento::teManifDestDesconhecimento:
    case TTpEvento::teManifDestOperNaoRealizada:
        // The cancellation and the four manifestations share one layout, whether or not the event
        // carries a justification.
        mostrar(u"rlbJustificativa"_s, true);
        mostrar(u"rlbCondUso"_s, false);
        mostrar(u"rlbCorrecao"_s, false);
        break;
    case TTpEvento::teEPECNFe:
        mostrar(u"rlbJustificativa"_s, false);
        // EPEC borrows the conditions band for its description lines, so that band stays while the
        // correction goes.
        mostrar(u"rlbCondUso"_s, true);
        mostrar(u"rllTituloCorrecao"_s, false);
        mostrar(u"rlbCorrecao"_s, false);
        break;
    // Other event types keep the bands as Desenhar left them; PreencherEvento makes the further
    // changes some of them need.
    default:
        break;
    }
    // Applied before PosicionarMarcaDagua measures the bands, so the measuring meets the chosen
    // fonts.
    DesenhoRL::AplicarFontes(m_report, fpDANFe->Fonte);
}

void TfrlDANFeEventoRLRetrato::PosicionarMarcaDagua()
{
    // Correction letters and EPEC: centred on half the way down to the end of the correction; the
    // cancellation and the recipient's manifestations: to the end of the recipient block. A band
    // left out of the page ends where the last band printed before it ends.
    QString ate;
    switch (fpEventoNFe->InfEvento.tpEvento) {
    case TTpEvento::teCCe:
    case TTpEvento::teEPECNFe:
        ate = u"rlbCorrecao"_s;
        break;
    case TTpEvento::teCancelamento:
    case TTpEvento::teManifDestConfirmacao:
    case TTpEvento::teManifDestCiencia:
    case TTpEvento::teManifDestDesconhecimento:
    case TTpEvento::teManifDestOperNaoRealizada:
        ate = u"rlbDestinatario"_s;
        break;
    default:
        // Other types leave the watermark at the top given in Desenhar.
        return;
    }
    // The bands in the order the page holds them: the header, the titles, then the summary.
    double fim = 0;
    for (const ReportBandKind tipo : {ReportBandKind::PageHeader, ReportBandKind::Title, ReportBandKind::Summary}) {
        for (const auto &band : m_report.bands()) {
            if (band->kind() != tipo)
                continue;
            // Only visible bands add height, but the name is tested for hidden ones too, so the
            // sum still stops at a target that is left out.
            if (band->isVisible())
                fim += DesenhoRL::AlturaImpressa(m_report, *band);
            if (band->name() == ate) {
                ReportControl &marca = *m_report.findControl(u"rliMarcaDagua"_s);
                // A cancellation without a note, with bands at their drawn heights, ends at 86 +
                // 116 + 100 + 60 = 362. Half is 181, less half the picture's 300 gives a top of
                // 31.
                marca.setTop(fim / 2 - marca.height() / 2);
                return;
            }
        }
    }
}

void TfrlDANFeEventoRLRetrato::PreencherEvento()
{
    const TInfEvento &ev = fpEventoNFe->InfEvento;
    const TRetInfEvento &ret = fpEventoNFe->RetInfEvento;
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    // The note fields are read from the event's own key, so they are filled even when no note was
    // passed.
    const QString chave = SomenteNumeros(ev.chNFe);
    // Counting from zero, the key holds the year at 2, the month at 4, the model at 20, the series
    // at 22 and the nine-digit number at 25.
    valor(u"rllModelo"_s, chave.mid(20, 2));
    valor(u"rllSerie"_s, chave.mid(22, 3));
    // 000001234 prints as 000.001.234, zeros kept.
    valor(u"rllNumNF"_s, chave.mid(25, 3) + u'.' + chave.mid(28, 3) + u'.' + chave.mid(31, 3));
    // The key stores year before month, so 2507 is turned round to 07/25.
    valor(u"rllMesAno"_s, chave.mid(4, 2) + u'/' + chave.mid(2, 2));
    valor(u"rllChave"_s, ChaveAcessoEmBlocos(chave));
    m_desenho.codigoDaChave(u"rlbCodigoBarras"_s, chave);

    valor(u"rllOrgao"_s, QString::number(ev.cOrgao()));
    // Any environment other than homologation prints as production.
    valor(u"rllTipoAmbiente"_s,
          ev.tpAmb == TTipoAmbiente::taHomologacao ? u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s : u"PRODUÇÃO"_s);
    valor(u"rllEmissaoEvento"_s, dataHoraRetratoEvento(ev.dhEvento));
    valor(u"rllTipoEvento"_s, ev.TipoEvento());
    valor(u"rllDescricao"_s, ev.DescEvento());
    valor(u"rllSequencia"_s, QString::number(ev.nSeqEvento));
    valor(u"rllVersao"_s, ev.versaoEvento);
    // A code of zero is taken as no answer, and the field stays blank instead of showing "0 - ".
    valor(u"rllStatus"_s, ret.cStat != 0 ? QString::number(ret.cStat) + u" - "_s + ret.xMotivo : QString());
    valor(u"rllProtocolo"_s, ret.nProt);
    // A date can be valid and still only mark an empty value, so one before 1900, such as
    // 30/12/1899, prints blank.
    valor(u"rllDataHoraRegistro"_s,
          ret.dhRegEvento.isValid() && ret.dhRegEvento.date() >= QDate(1900, 1, 1) ? dataHoraRetratoEvento(ret.dhRegEvento) : QString());

    if (fpNFe) {
        const auto pessoa = [this](const QString &p, const QString &nome, const QString &cnpj, const TEnder &e,
                                   const QString &ie) {
            valor(p + u"Nome"_s, nome);
            valor(p + u"CNPJ"_s, cnpj.isEmpty() ? QString() : TextoImpressao::FormatarCNPJCPF(cnpj));
            valor(p + u"Endereco"_s, enderecoEvento(e));
            valor(p + u"Bairro"_s, e.xBairro);
            // Zero means no postal code; without the test the zero fill would print 00000-000.
            valor(p + u"CEP"_s, e.CEP > 0 ? TextoImpressao::FormatarCEP(e.CEP) : QString());
            valor(p + u"Municipio"_s, e.xMun);
            valor(p + u"Fone"_s, TextoImpressao::FormatarFone(e.fone));
            valor(p + u"UF"_s, e.UF);
            valor(p + u"IE"_s, ie);
        };
        pessoa(u"rllEmit"_s, fpNFe->Emit.xNome, fpNFe->Emit.CNPJCPF, fpNFe->Emit.EnderEmit, fpNFe->Emit.IE);
        pessoa(u"rllDest"_s, fpNFe->Dest.xNome, fpNFe->Dest.CNPJCPF, fpNFe->Dest.EnderDest, fpNFe->Dest.IE);
    }

    {
        // The cast relies on Desenhar having created the control of this name as a ReportImage.
        auto &marca = static_cast<ReportImage &>(*m_report.findControl(u"rliMarcaDagua"_s));
        const QString arquivo = danfe.MarcadAgua.trimmed();
        // The tests run left to right, so loading is tried only on an existing file; if it fails
        // the watermark stays hidden.
        marca.setVisible(!arquivo.isEmpty() && QFileInfo(arquivo).isFile() && marca.loadFile(arquivo));
    }

    // Some event types below hide these controls, so each run first shows them again and does not
    // depend on the run before.
    for (const QString &n : {u"rlsCondUso"_s, u"rllTituloCondUso"_s, u"rlmCondUso"_s, u"rlmCorrecao"_s})
        mostrar(n, true);
    const TDetEvento &det = ev.detEvento;
    QString titulo = u"NOME DO EVENTO"_s;
    const auto moeda = [](const Currency &v) { return NumberFormat::money(v); };
    switch (ev.tpEvento) {
    case TTpEvento::teCCe:
        titulo = u"CARTA DE CORREÇÃO ELETRÔNICA"_s;
        valor(u"rllTituloCondUso"_s, u"CONDIÇÕES DE USO"_s);
        // Puts each condition on its own line: "com: I - a; II - b" breaks after the colon and at
        // the semicolon. The blank that followed the semicolon stays at the start of the new line.
        valor(u"rlmCondUso"_s, QString(det.xCondUso()).replace(u';', u"\r\n"_s).replace(u": I"_s, u":\r\nI"_s));
        valor(u"rlmCorrecao"_s, QString(det.xCorrecao).replace(u';', u"\r\n"_s));
        break;
    case TTpEvento::teCancelamento:
        titulo = u"CANCELAMENTO DE NF-E"_s;
        valor(u"rlmJustificativa"_s, det.xJust);
        break;
    case TTpEvento::teManifDestConfirmacao:
        titulo = u"CONFIRMAÇÃO DA OPERAÇÃO"_s;
        break;
    case TTpEvento::teManifDestCiencia:
        titulo = u"CIÊNCIA DA EMISSÃO/OPERAÇÃO"_s;
        break;
    case TTpEvento::teManifDestDesconhecimento:
        titulo = u"DESCONHECIMENTO DA OPERAÇÃO"_s;
        break;
    case TTpEvento::teManifDestOperNaoRealizada:
        titulo = u"OPERAÇÃO NÃO REALIZADA"_s;
        // Of the four manifestations, only this one writes a justification.
        valor(u"rlmJustificativa"_s, det.xJust);
        break;
    case TTpEvento::teEPECNFe:
        titulo = u"EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC"_s;
        valor(u"rllTituloCondUso"_s, u"DESCRIÇÃO"_s);
        // The labels are padded to 16 characters so that the colons line up in a fixed-pitch font.
        valor(u"rlmCondUso"_s, u"Destinatário    : "_s + det.dest.CNPJCPF + u"\r\n"_s + u"Valor da Nota   : "_s +
                                   moeda(det.vNF) + u"\r\n"_s + u"Valor do ICMS   : "_s + moeda(det.vICMS) +
                                   u"\r\n"_s + u"Valor do ICMS ST: "_s + moeda(det.vST));
        break;
    case TTpEvento::tePedProrrog1:
    case TTpEvento::tePedProrrog2:
        titulo = u"EVENTO DE PEDIDO DE PRORROGAÇÃO"_s;
        break;
    case TTpEvento::teCanPedProrrog1:
    case TTpEvento::teCanPedProrrog2:
        titulo = u"EVENTO DE CANCELAMENTO DO PEDIDO DE PRORROGAÇÃO"_s;
        // Extension cancellations have no layout of their own in AjustarLayoutEvento, so the
        // identifier of the cancelled request goes into the conditions band.
        valor(u"rllTituloCondUso"_s, u"Identificação do Pedido Cancelado"_s);
        valor(u"rlmCondUso"_s, det.idPedidoCancelado);
        break;
    case TTpEvento::teCancSubst:
        titulo = u"CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO"_s;
        // The reason and, on the next line, the key of the note that the event refers to.
        valor(u"rlmJustificativa"_s, det.xJust + u"\r\n"_s + det.chNFeRef);
        break;
    case TTpEvento::teComprEntregaNFe:
        titulo = u"EVENTO DE COMPROVANTE DE ENTREGA"_s;
        valor(u"rllTituloCondUso"_s, u"DESCRIÇÃO"_s);
        valor(u"rlmCondUso"_s, u"Destinatário: "_s + det.xNome + u"\r\n"_s + u"Data/Hora   : "_s +
                                   det.dhEntrega.toString(u"yyyy-MM-ddThh:mm:ss"_s) + u"\r\n"_s + u"Num. Doc.   : "_s +
                                   det.nDoc);
        break;
    case TTpEvento::teCancComprEntregaNFe:
        titulo = u"EVENTO DE CANCELAMENTO DO COMPROVANTE DE ENTREGA"_s;
        break;
    case TTpEvento::teAtorInteressadoNFe: {
        titulo = u"EVENTO DE ATOR INTERESSADO"_s;
        valor(u"rllTituloCondUso"_s, u"ATOR"_s);
        QStringList linhas;
        // One line for each authorised party; an empty list leaves the memo empty.
        for (const QString &d : det.autXML)
            linhas << u"CNPJ/CPF: "_s + d;
        valor(u"rlmCondUso"_s, linhas.join(u"\r\n"_s));
        break;
    }
    case TTpEvento::teInsucessoEntregaNFe:
    case TTpEvento::teCancInsucessoEntregaNFe:
        titulo = ev.tpEvento == TTpEvento::teInsucessoEntregaNFe ? u"INSUCESSO DE ENTREGA DE NFE"_s
                                                                 : u"CANCELAMENTO DE INSUCESSO DE ENTREGA DE NFE"_s;
        valor(u"rlmJustificativa"_s, det.xJustMotivo);
        // AjustarLayoutEvento does not handle these two types, so the parts they do not use are
        // hidden here. The conditions band loses its controls one by one, the correction band goes
        // as a whole.
        for (const QString &n : {u"rlsCondUso"_s, u"rllTituloCondUso"_s, u"rlmCondUso"_s, u"rllTituloCorrecao"_s})
            mostrar(n, false);
        mostrar(u"rlbCorrecao"_s, false);
        break;
    default:
        break;
    }
    // The page header and the event block show the same title; a type without a case above prints
    // the initial "NOME DO EVENTO".
    valor(u"rllTituloEvento"_s, titulo);
    valor(u"rllNomeEvento"_s, titulo);
    mostrar(u"rllSistema"_s, !danfe.Sistema.trimmed().isEmpty());
    valor(u"rllSistema"_s, danfe.Sistema);
    mostrar(u"rllUsuario"_s, !danfe.Usuario.trimmed().isEmpty());
    // The print time shares the label with the user name, so without a user neither appears. It is
    // read when the report is printed, not when it is drawn.
    valor(u"rllUsuario"_s, u"DATA / HORA DA IMPRESSÃO: "_s + Clock::now().toString(u"dd/MM/yyyy hh:mm:ss"_s) +
                               u" - "_s + danfe.Usuario);
}

}  // namespace kivo

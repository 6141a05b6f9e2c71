/*
 * Lays out and fills a simplified DANFE on continuous 90 mm paper, either in full or as a label
 * that leaves out items, invoice, instalments and taxes. Desenhar runs first: it creates the bands
 * and named controls and registers the callbacks. When the report starts, its beforePrint calls
 * PrepararFormulario, which writes the key, protocol, parties and status message into those
 * controls by name. The item bands then pull one record at a time, with FNumItem carrying the
 * current index from the record callback to the band that prints it. Control names are therefore
 * the contract between building and filling.
 */
#include "nfe/printouts/TfrlDANFeRLSimplificado.h"

#include "dfe/tabelas/CodigosTributarios.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TDFeReportFortes.h"
#include "nfe/printouts/TNexoNFeDANFeRL.h"
#include "nfe/printouts/TextoImpressao.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/ReportFonts.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString moedaSimplificado(const Currency &v) { return NumberFormat::money(v); }

// Joins the address parts on one line, skipping a blank complement or district and a number that
// is exactly "0". For example, "Rua A", "0", no complement, "Centro", "Recife", "PE" gives "Rua A,
// Centro, Recife/ PE".
QString endereco(const TEnder &e)
{
    QString t = e.xLgr;
    if (e.nro.trimmed() != u"0"_s)
        t += u", "_s + e.nro;
    if (!e.xCpl.trimmed().isEmpty())
        t += u", "_s + e.xCpl;
    if (!e.xBairro.trimmed().isEmpty())
        t += u", "_s + e.xBairro;
    return t + u", "_s + e.xMun + u"/ "_s + e.UF;
}

}  // namespace

// Stores the protocol in the shared DANFE object, not in the layout. PrepararFormulario reads it
// from there and prefers it to the one recorded in the note, unless it is blank.
void TfrlDANFeRLSimplificado::ProtocoloNFE(const QString &sProtocolo) { fpDANFe->Protocolo = sProtocolo; }

// A blank infAdProd returns the product name alone, so the item keeps its normal height. Otherwise
// the extra text follows after an empty line, and the auto-sized description memo and its
// expanding band grow to hold it.
QString TfrlDANFeRLSimplificado::TextoDescricaoItem(const QString &xProd, const QString &infAdProd)
{
    if (infAdProd.trimmed().isEmpty())
        return xProd;
    return xProd + u"\r\n\r\n InfAd: "_s + infAdProd;
}

void TfrlDANFeRLSimplificado::valor(const QString &nome, const QString &texto) { m_desenho.valor(nome, texto); }

// Builds the whole layout from top to bottom. Invoice, instalment and tax figures are written
// here, so they are fixed at this moment, while the values set by PrepararFormulario and the item
// callback are read only when the report prints.
void TfrlDANFeRLSimplificado::Desenhar()
{
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    const TNFe &nfe = *fpNFe;
    DesenhoRL &d = m_desenho;
    m_report.setPage(ReportPageSetup::continuousMm(90));
    AjustarMargem(m_report, danfe);
    // Read after the page size and margins are set, because the columns and full-width lines below
    // are measured from it.
    const double L = m_report.contentWidth();
    const bool etiqueta = danfe.Etiqueta;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;

    auto &chave = m_report.addBand(ReportBandKind::Title, u"rlb01_Chave"_s, 112);
    d.rotulo(chave, u"rllTitulo"_s, 0, 2, L, 14,
             etiqueta ? u"DANFE Simplificado - Etiqueta"_s : u"DANFE Simplificado da NF-e"_s, 10, true, centro,
             TagRL::Titulo);
    // The barcode starts with no content; PrepararFormulario supplies the key's digits before
    // printing.
    d.codigo128(chave, u"rlbCodigoBarras"_s, 4, 18, L - 8, 40, QString());
    d.rotulo(chave, {}, 0, 62, L, 10, u"CHAVE DE ACESSO"_s, 6, true, centro);
    d.rotulo(chave, u"rllChave"_s, 0, 72, L, 12, QString(), 7, false, centro, TagRL::Dado);
    d.rotulo(chave, u"rllProtocoloLegenda"_s, 0, 86, L, 10, u"Protocolo de Autorização:"_s, 6, true, centro);
    d.rotulo(chave, u"rllProtocolo"_s, 0, 97, L, 12, QString(), 7, false, centro, TagRL::Dado);
    d.linhaH(chave, 0, 110, L);

    auto &bEmit = m_report.addBand(ReportBandKind::Title, u"rlb02_Emitente"_s, 80);
    auto &logo = bEmit.add(std::make_unique<ReportImage>(u"rliLogo"_s));
    logo.setGeometry(2, 2, L - 4, 50);
    const bool temLogo = logo.loadFromFileOrData(danfe.Logo);
    logo.setVisible(temLogo);
    // The emitter text slides up when there is no logo: it starts at 2 and the band is 42 high,
    // against 55 and 95 with a logo of normal size.
    double topoMemo = temLogo ? 55 : 2;
    double alturaEmitente = topoMemo + 40;
    // The expanded logo may be resized by AjustarLogo, so the text position is taken from the
    // logo's geometry afterwards. If it keeps top 13 and height 108, the text starts at 124 and
    // needs 164, and the minimum of 188 applies.
    if (danfe.ExpandeLogoMarca && temLogo) {
        logo.setGeometry(2, 13, std::min(284.0, L - 4), 108);
        TDFeReportFortes::AjustarLogo(logo, danfe.ExpandeLogoMarcaConfig);
        topoMemo = logo.top() + logo.height() + 3;
        alturaEmitente = std::max(188.0, topoMemo + 40);
    }
    auto &m = d.memo(bEmit, u"rlmEmitente"_s, 2, topoMemo, L - 4, 36, QString(), 7, TagRL::Dado);
    m.setAlignment(centro);
    m.setAutoSize(true);
    bEmit.setAutoExpand(true);
    // Replaces the 80 given when the band was created. Auto-expansion still lets a long name or
    // address push it further.
    bEmit.setHeight(alturaEmitente);

    auto &gerais = m_report.addBand(ReportBandKind::ColumnHeader, u"rlb03_DadosGerais"_s, 50);
    d.linhaH(gerais, 0, 0, L);
    d.rotulo(gerais, u"rllEmissao"_s, 0, 2, L, 11, u"EMISSÃO NORMAL"_s, 7, true, centro);
    d.rotulo(gerais, u"rllTipo"_s, 0, 13, L, 11, QString(), 7, false, centro, TagRL::Dado);
    d.rotulo(gerais, u"rllNumero"_s, 0, 24, L, 11, QString(), 7, false, centro, TagRL::Dado);
    d.rotulo(gerais, u"rllDataEmissao"_s, 0, 35, L, 11, QString(), 7, false, centro, TagRL::Dado);

    auto &dest = m_report.addBand(ReportBandKind::ColumnHeader, u"rlb04_Destinatario"_s, 56);
    dest.setAutoExpand(true);
    d.linhaH(dest, 0, 0, L);
    d.rotulo(dest, {}, 0, 2, L, 10, u"DESTINATÁRIO"_s, 7, true, centro);
    auto &md = d.memo(dest, u"rlmDestinatario"_s, 2, 12, L - 4, 26, QString(), 7, TagRL::Dado);
    md.setAlignment(centro);
    md.setAutoSize(true);
    // Created hidden. PrepararFormulario shows it only when there is a message, and relies on it
    // existing in both layouts.
    auto &msg = d.rotulo(dest, u"rllMsgSituacao"_s, 0, 39, L, 12, QString(), 8, true, centro, TagRL::Titulo);
    msg.setVisible(false);
    msg.setMoveWithBand(true);  // stays under the recipient's lines when the address wraps

    // The full layout gets the item, total, invoice, instalment and tax bands; the label gets a
    // single total band instead. Code that looks these bands or their controls up later has to
    // cope with their absence.
    if (!etiqueta) {
        auto &cab = m_report.addBand(ReportBandKind::ColumnHeader, u"rlb05a_Cab_Itens"_s, 24);
        d.linhaH(cab, 0, 0, L);
        const double cod = danfe.LarguraCodProd;
        d.rotulo(cab, {}, 0, 2, 24, 10, u"Item"_s, 6, true);
        d.rotulo(cab, {}, 24, 2, cod, 10, u"Codigo"_s, 6, true);
        // Starts after the 24 of the item number, the configurable code column and a gap of 2, and
        // takes the rest: 24 + cod + 2 + (L - cod - 26) ends exactly at L. The same sums place
        // txtDescricao in the item band, so change both together.
        d.rotulo(cab, {}, 24 + cod + 2, 2, L - cod - 26, 10, u"Descrição do Produto"_s, 6, true);
        const QStringList t{u"Cfop"_s, u"Cst"_s, u"Qtd"_s, u"Und"_s, u"V.Unit. (R$)"_s, u"V.Item (R$)"_s};
        // Decides both the column caption and, in the item callback, whether the CSOSN or the CST
        // is printed. MEI issuers are treated like those under Simples Nacional.
        const bool simples = nfe.Emit.CRT == TCRT::crtSimplesNacional || nfe.Emit.CRT == TCRT::crtMEI;
        const double w = L / 6;
        for (int i = 0; i < 6; ++i)
            d.rotulo(cab, {}, i * w, 12, w, 10, i == 1 && simples ? u"Csosn/Cst"_s : t[i], 6, true,
                     i >= 2 ? Qt::AlignRight : Qt::AlignLeft);
        d.linhaH(cab, 0, 23, L);

        auto &sub = m_report.addBand(ReportBandKind::SubDetail, u"subItens"_s, 0);
        // Record numbers count from 1 and the item index from 0, so record 1 selects item 0.
        // Returning false ends the list: with 3 items, record 4 stops it, and with none, record 1
        // does. On that last call FNumItem is already past the end, so it must not be used to
        // index Det.
        sub.onDataRecord = [this](int n) {
            FNumItem = n - 1;
            return n <= int(fpNFe->Det.Count());
        };
        auto &l1 = sub.addBand(ReportBandKind::Detail, u"rlb05b_Desc_Itens"_s, 11);
        l1.setAutoExpand(true);
        d.rotulo(l1, u"txtItem"_s, 0, 0, 24, 10, QString(), 6, false, Qt::AlignLeft, TagRL::Item);
        d.rotulo(l1, u"txtCodigo"_s, 24, 0, cod, 10, QString(), 6, false, Qt::AlignLeft, TagRL::Item);
        auto &desc = d.memo(l1, u"txtDescricao"_s, 24 + cod + 2, 0, L - cod - 26, 10, QString(), 6, TagRL::Item);
        desc.setAutoSize(true);
        // Has no callback of its own: the one on the description band fills these controls too.
        // That band is added first so that the values are in place when this second line prints.
        auto &l2 = sub.addBand(ReportBandKind::Detail, u"rlb05b_Desc_Itens_Cont"_s, 11);
        const QStringList n{u"txtCFOP"_s, u"txtCST"_s, u"txtQuantidade"_s, u"txtUnidade"_s, u"txtValorUnitario"_s,
                            u"txtValorTotal"_s};
        for (int i = 0; i < 6; ++i)
            d.rotulo(l2, n[i], i * w, 0, w, 10, QString(), 6, false, i >= 2 ? Qt::AlignRight : Qt::AlignLeft,
                     TagRL::Item);
        // Runs during printing, after Desenhar has returned, so simples is captured by value; a
        // reference to the local would dangle. The item is looked up again through FNumItem on
        // each call.
        l1.beforePrint = [this, simples](ReportBand &, bool &) {
            const TDetCollectionItem &det = fpNFe->Det.Items(FNumItem);
            const TProd &p = det.Prod;
            // Padded to three digits, so the item at index 6 prints as "007".
            valor(u"txtItem"_s, QString::number(FNumItem + 1).rightJustified(3, u'0'));
            valor(u"txtCodigo"_s, fpDANFe->ManterCodigo(p.cEAN, p.cProd));
            valor(u"txtDescricao"_s, TextoDescricaoItem(p.xProd, det.infAdProd));
            valor(u"txtQuantidade"_s, fpDANFe->FormatarQuantidade(p.qCom.toDecimal()));
            valor(u"txtCFOP"_s, p.CFOP);
            valor(u"txtUnidade"_s, p.uCom);
            valor(u"txtValorUnitario"_s, fpDANFe->FormatarValorUnitario(p.vUnCom));
            valor(u"txtValorTotal"_s, moedaSimplificado(p.vProd));
            // The goods' origin comes first, followed by the tax situation code of the regime
            // chosen above.
            valor(u"txtCST"_s, OrigemMercadoriaParaTexto(det.Imposto.ICMS.orig) +
                                   (simples ? CSOSNIcmsParaTexto(det.Imposto.ICMS.CSOSN)
                                            : CSTIcmsParaTexto(det.Imposto.ICMS.CST)));
        };

        // one row per total, so a caption and its value share a line whatever the two font sizes
        const double linhaTotal = 14;
        auto &tot = m_report.addBand(ReportBandKind::Summary, u"rlb06a_Totais"_s, 4 + 3 * linhaTotal);
        d.linhaH(tot, 0, 0, L);
        const QStringList legendas{u"Qtde Total de Itens"_s, u"Desconto"_s, u"Valor Total"_s};
        const QStringList valores{u"rllQtdeItens"_s, u"rllTotalDesconto"_s, u"rllValorTotal"_s};
        for (int i = 0; i < 3; ++i) {
            const double y = 2 + i * linhaTotal;
            d.rotulo(tot, {}, 2, y, L / 2, linhaTotal, legendas[i], 7, false, Qt::AlignLeft | Qt::AlignVCenter);
            d.rotulo(tot, valores[i], L / 2, y, L / 2 - 2, linhaTotal, QString(), 7, false,
                     Qt::AlignRight | Qt::AlignVCenter, TagRL::Dado);
        }

        const TFat &fat = nfe.Cobr.Fat;
        // The invoice number alone decides whether an invoice exists. Without it the number and
        // amounts stay blank instead of printing as zeros.
        const bool temFatura = !fat.nFat.trimmed().isEmpty();
        bool mostraFatura = danfe.ExibeCampoFatura;
        QString tipo = u"Fatura"_s;
        // ExibeCampoFatura must be on in every case. From layout 4.0 on, an invoice number is also
        // required. In earlier layouts, payment at sight or by term shows the band even without
        // one, since the payment form itself is worth printing; other forms need the number.
        if (nfe.infNFe.Versao >= 4.0) {
            mostraFatura = mostraFatura && temFatura;
        } else if (nfe.Ide.indPag == TIndicadorPagamento::ipVista) {
            tipo = u"PAGAMENTO A VISTA"_s;
        } else if (nfe.Ide.indPag == TIndicadorPagamento::ipPrazo) {
            tipo = u"PAGAMENTO A PRAZO"_s;
        } else {
            tipo = u"OUTROS"_s;
            mostraFatura = mostraFatura && temFatura;
        }
        auto &fr = m_report.addBand(ReportBandKind::Summary, u"rlbFaturaReal"_s, 36);
        fr.setVisible(mostraFatura);
        d.linhaH(fr, 0, 0, L);
        d.rotulo(fr, {}, 0, 1, L, 10, u"FATURA"_s, 7, true, centro);
        const double fw = L / 5;
        const QStringList tf{u"PAGAMENTO"_s, u"NÚMERO"_s, u"Valor"_s, u"Desconto"_s, u"Valor Liquido"_s};
        const QStringList vf{tipo, temFatura ? fat.nFat : QString(), temFatura ? moedaSimplificado(fat.vOrig) : QString(),
                             temFatura ? moedaSimplificado(fat.vDesc) : QString(), temFatura ? moedaSimplificado(fat.vLiq) : QString()};
        for (int i = 0; i < 5; ++i) {
            const bool titulo = i == 0 || i == 3 || temFatura;
            d.rotulo(fr, {}, i * fw, 12, fw, 10, titulo ? tf[i] : QString(), 6, true);
            d.rotulo(fr, u"rllFatura"_s + QString::number(i), i * fw, 23, fw, 11, vf[i], 6, false, Qt::AlignLeft,
                     TagRL::Dado);
        }

        // At most 15 instalments are printed; further ones are left out. With none, the band has
        // height 0 and is hidden.
        const int n15 = std::min<int>(15, int(nfe.Cobr.Dup.Count()));
        // 22 pixels an instalment: the title and the column captions share the first line, so that
        // the rows under them fit the band whatever their number.
        auto &dup = m_report.addBand(ReportBandKind::Summary, u"rlbFatura"_s, 22 * n15);
        dup.setVisible(n15 > 0);
        d.linhaH(dup, 0, 0, L);
        // Created with width 0 because its width is only known once the text has been measured.
        // The 6 added to the measurement separates it from the first column, and the three columns
        // share what is left of L.
        auto &titulo = d.rotulo(dup, {}, 0, 1, 0, 9, u"DUPLICATAS"_s, 7, true);
        QFont fonteTitulo = titulo.font();
        fonteTitulo.setFamily(danfe.Fonte.Familia());  // the family the font rule gives it below
        const double larguraTitulo = std::ceil(ReportFonts::textWidth(fonteTitulo, titulo.text())) + 6;
        titulo.setWidth(larguraTitulo);
        const double c = (L - larguraTitulo) / 3;
        d.rotulo(dup, {}, larguraTitulo, 1, c, 9, u"Nº DUPLICATA"_s, 6, true);
        d.rotulo(dup, {}, larguraTitulo + c, 1, c, 9, u"VENC."_s, 6, true);
        d.rotulo(dup, {}, larguraTitulo + 2 * c, 1, c, 9, u"VALOR"_s, 6, true, Qt::AlignRight);
        for (int i = 0; i < n15; ++i) {
            const TDupCollectionItem &it = nfe.Cobr.Dup.Items(i);
            // Row i ends at 10 + 22 * i + 12 = 22 * (i + 1), so the last row ends exactly at the
            // band's height: three instalments end at 66 in a band of 66. Changing the step, the
            // offset or the row height means changing the band height as well.
            const double y = 10 + 22 * i;
            d.rotulo(dup, {}, larguraTitulo, y, c, 12, it.nDup, 7, false, Qt::AlignLeft, TagRL::Dado);
            d.rotulo(dup, {}, larguraTitulo + c, y, c, 12, it.dVenc.toString(u"dd/MM/yyyy"_s), 7, false, Qt::AlignLeft,
                     TagRL::Dado);
            d.rotulo(dup, {}, larguraTitulo + 2 * c, y, c, 12, moedaSimplificado(it.vDup), 7, false, Qt::AlignRight, TagRL::Dado);
        }

        auto &trib = m_report.addBand(ReportBandKind::Summary, u"rlb06b_Tributos"_s, 16);
        d.linhaH(trib, 0, 0, L);
        const Currency vNF = nfe.Total.ICMSTot.vNF, vTot = nfe.Total.ICMSTot.vTotTrib;
        // Share of the taxes in the note's total, to 10 decimal places before formatting: 25 of
        // 200 gives 12.5. A zero total yields 0 instead of a division by zero.
        const Decimal p = vNF.isZero() ? Decimal() : (vTot.toDecimal() * Decimal(100)).divide(vNF.toDecimal(), 10);
        d.rotulo(trib, u"rllTributos"_s, 0, 2, L, 12,
                 u"Valor aprox. dos tributos: "_s + moedaSimplificado(vTot) + u"("_s + NumberFormat::money(p) + u"%)(Fonte: IBPT)"_s,
                 6, false, centro, TagRL::Dado);
    } else {
        // The label's total is written straight into the control here, so PrepararFormulario has
        // nothing to fill for this band. The value is right-aligned because the caption's box
        // reaches past the middle, where the value's box begins.
        auto &et = m_report.addBand(ReportBandKind::Summary, u"rlb06a_Totais_Etiqueta"_s, 16);
        d.linhaH(et, 0, 0, L);
        d.rotulo(et, {}, 2, 2, L / 2 + 20, 12, u"VALOR TOTAL DA NOTA FISCAL:"_s, 7, true);
        d.rotulo(et, u"rllTotalEtiqueta"_s, L / 2, 2, L / 2 - 2, 12, moedaSimplificado(nfe.Total.ICMSTot.vNF), 7, true,
                 Qt::AlignRight, TagRL::Dado);
    }
    auto &inf = m_report.addBand(ReportBandKind::Summary, u"RLBand1"_s, 26);
    inf.setAutoExpand(true);
    d.linhaH(inf, 0, 0, L);
    auto &mi = d.memo(inf, u"rlmDadosAdicionais"_s, 2, 2, L - 4, 22,
                      u"Informações Adicionais:\r\n"_s + nfe.InfAdic.infCpl, 6, TagRL::InfAd);
    mi.setAutoSize(true);
    auto &fim = m_report.addBand(ReportBandKind::PageFooter, u"rlb05c_Lin_Itens"_s, 4);
    d.linhaH(fim, 0, 2, L);

    // Has to follow the last control added, so that all of them get the configured font, and to
    // precede the shrinking below, which must measure the final family. In the label layout the
    // three bands were not created, hence the null test on findBand.
    DesenhoRL::AplicarFontes(m_report, danfe.Fonte);
    // The narrow paper: a caption wider than its column in the form's family (Courier's letters are
    // wide) prints smaller, whole, instead of running into the next one.
    for (const QString &banda : {u"rlb05a_Cab_Itens"_s, u"rlbFaturaReal"_s, u"rlbFatura"_s})
        if (ReportBand *b = m_report.findBand(banda))
            for (const auto &c : b->controls())
                if (c->tag() == TagRL::Legenda && (c->type() == ReportControl::Type::Label))
                    static_cast<ReportLabel &>(*c).shrinkFontToFit(4);
    // Filling waits until printing starts, so a protocol passed to ProtocoloNFE after the layout
    // was built still appears.
    m_report.beforePrint = [this](Report &) { PrepararFormulario(); };
}

// Fills the controls that Desenhar left empty and replaces some default texts. Each name used here
// must match one given there.
void TfrlDANFeRLSimplificado::PrepararFormulario()
{
    const TNFe &nfe = *fpNFe;
    TNexoNFeDANFeRL &danfe = *fpDANFe;
    const QString numero = danfe.FormatarNumeroDocumento ? NumeroDocumentoComPontos(QString::number(nfe.Ide.nNF))
                                                         : QString::number(nfe.Ide.nNF);
    m_report.setTitle(u"NF-e: "_s + numero);
    // Keeps only the digits of the ID, dropping its letter prefix. The barcode and the printed
    // blocks use this same string, so they cannot disagree.
    const QString chave = SomenteNumeros(nfe.infNFe.ID);
    m_desenho.codigoDaChave(u"rlbCodigoBarras"_s, chave);
    valor(u"rllChave"_s, ChaveAcessoEmBlocos(chave));
    const int cStat = nfe.procNFe.cStat;
    const TTipoEmissao tpEmis = nfe.Ide.tpEmis;
    // Only these two emission types adapt the legend to the status. For other types, or a status
    // not listed, the authorisation legend set in Desenhar remains.
    if (tpEmis == TTipoEmissao::teNormal || tpEmis == TTipoEmissao::teSCAN) {
        if (cStat == 100)
            valor(u"rllProtocoloLegenda"_s, u"Protocolo de Autorização"_s);
        else if (cStat == 101 || cStat == 151 || cStat == 155)
            valor(u"rllProtocoloLegenda"_s, u"Protocolo de Homologação de Cancelamento"_s);
        else if (cStat == 110)
            valor(u"rllProtocoloLegenda"_s, u"Protocolo de Denegação de Uso"_s);
    }
    // A protocol set from outside is printed as it stands. Otherwise the note's own number is
    // used, followed by the receipt time when that is valid, so a missing time leaves no stray
    // text.
    QString protocolo = danfe.Protocolo;
    if (protocolo.trimmed().isEmpty()) {
        protocolo = nfe.procNFe.nProt;
        if (nfe.procNFe.dhRecbto.isValid())
            protocolo += u' ' + nfe.procNFe.dhRecbto.toString(u"dd/MM/yyyy hh:mm:ss"_s);
    }
    valor(u"rllProtocolo"_s, protocolo);

    const TEmit &e = nfe.Emit;
    valor(u"rlmEmitente"_s, danfe.ManterNomeImpresso(e.xNome, e.xFant) + u"\r\n"_s + endereco(e.EnderEmit) +
                                u"\r\n"_s + u"CNPJ: "_s + TextoImpressao::FormatarCNPJCPF(e.CNPJCPF) + u" IE: "_s + e.IE);

    // Overwrites the "EMISSÃO NORMAL" that Desenhar placed by default.
    if (tpEmis == TTipoEmissao::teContingencia || tpEmis == TTipoEmissao::teFSDA)
        valor(u"rllEmissao"_s, u"CONTINGENCIA FS-DA"_s);
    valor(u"rllTipo"_s, u"0 - ENTRADA / 1 - SAÍDA  "_s + TipoNFeParaTexto(nfe.Ide.tpNF));
    valor(u"rllNumero"_s, u"Número: "_s + numero + u" - Série: "_s + QString::number(nfe.Ide.serie).rightJustified(3, u'0'));
    valor(u"rllDataEmissao"_s, u"Emissão: "_s + nfe.Ide.dEmi.toString(u"dd/MM/yyyy hh:mm:ss"_s));

    const TDest &dd = nfe.Dest;
    // An empty document number is not sent to the formatter; the caption then prints with nothing
    // after it.
    valor(u"rlmDestinatario"_s, dd.xNome + u"\r\n"_s + endereco(dd.EnderDest) + u"\r\n"_s + u"CPF/CNPJ: "_s +
                                    (dd.CNPJCPF.isEmpty() ? QString() : TextoImpressao::FormatarCNPJCPF(dd.CNPJCPF)) +
                                    u" IE: "_s + dd.IE);
    // each later rule overwrites the message of the one before
    QString msg;
    if (nfe.Ide.tpAmb == TTipoAmbiente::taHomologacao)
        msg = u"HOMOLOGAÇÂO - SEM VALOR FISCAL"_s;
    // A status of 0 skips this block, including the Cancelada flag. With 100 and no such flag, the
    // homologation message, if set, survives; with the flag, the note is shown as cancelled. A
    // status outside the five listed prints the reason text received with it.
    if (cStat > 0) {
        if (danfe.Cancelada || cStat == 101 || cStat == 151 || cStat == 155)
            msg = u"NF-e CANCELADA"_s;
        if (cStat == 110)
            msg = u"NF-e DENEGADA"_s;
        if (cStat != 100 && cStat != 101 && cStat != 110 && cStat != 151 && cStat != 155)
            msg = nfe.procNFe.xMotivo;
    }
    if (tpEmis == TTipoEmissao::teContingencia || tpEmis == TTipoEmissao::teFSDA)
        msg = u"DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"_s;
    auto *situacao = m_report.findControl(u"rllMsgSituacao"_s);
    // Visibility follows the final message, so an ordinary authorised note shows no status line.
    situacao->setVisible(!msg.isEmpty());
    valor(u"rllMsgSituacao"_s, msg);

    // These controls exist only in the full layout, and finding one of them stands for all three
    // because they are created together.
    if (m_report.findControl(u"rllQtdeItens"_s)) {
        valor(u"rllQtdeItens"_s, QString::number(nfe.Det.Count()));
        valor(u"rllTotalDesconto"_s, moedaSimplificado(nfe.Total.ICMSTot.vDesc));
        valor(u"rllValorTotal"_s, moedaSimplificado(nfe.Total.ICMSTot.vNF));
    }
}

}  // namespace kivo

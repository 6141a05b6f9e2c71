/*
 * Lays out sale, summary and cancellation receipts for a narrow paper roll as a stack of report
 * bands, then prints, previews or exports the result. Each public print method first calls its
 * base class version, then GerarRelatorio, which reads the layout, documents and stream from the
 * shared object state. GerarRelatorio sets the page and margins before montarVenda or
 * montarCancelamento adds a band, because the blocks take their widths from the report. Both
 * builders start with cabecalho, stack their blocks through Pilha and end with fimDoExtratoFortes.
 * The stream variants hold a guard that forces the PDF filter while they run.
 */
#include "sat/printouts/TNexoSATExtratoFortes.h"

#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "nfe/printouts/TextoImpressao.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportBarcode.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportQrCode.h"
#include "sat/ENexoSATErro.h"
#include "sat/TCFe.h"
#include "sat/TCFeCanc.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace Qt::StringLiterals;

namespace kivo {

using namespace TextoImpressao;

namespace {

bool positivoFortes(const Currency &valor) { return valor > Currency(); }

// Pads the serial number to nine digits and groups them in threes: 1234567 becomes 001234567 and
// then 001.234.567.
QString serieSATFortes(int serie)
{
    const QString d = QString::number(serie).rightJustified(9, u'0');
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.right(3);
}

// The spaces between the key's blocks become underscores because the result goes into Titulo,
// which also serves as the file name when no document name is set.
QString emBlocos(const QString &chave) { return ChaveAcessoEmBlocos(chave).replace(u' ', u'_'); }

// Stacks the receipt's blocks one under the other, each in a band of its own (one record: each
// detail band prints once, in order).
class Pilha {
public:
    // Keeps a reference to the report, so the report must outlive the stack. The width is taken
    // once, so the margins have to be final by then.
    Pilha(Report &report, double largura) : m_report(report), m_largura(largura) {}

    void texto(const QString &t, double pixels = 9, bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft,
               const QString &familia = u"Arial"_s)
    {
        // The height set at the end is only that of one line. Auto-expansion of the band and
        // auto-size of the memo together let longer text, or text with line breaks, push the
        // following bands down.
        ReportBand &banda = m_report.addBand(ReportBandKind::Detail, {}, 2);
        banda.setAutoExpand(true);
        auto &memo = banda.add(std::make_unique<ReportMemo>(QString(), t));
        QFont fonte(familia);
        fonte.setPixelSize(int(pixels));
        fonte.setBold(negrito);
        memo.setFont(fonte);
        memo.setAlignment(alinhamento);
        memo.setAutoSize(true);
        memo.setGeometry(0, 0, m_largura, pixels + 4);
        banda.setHeight(pixels + 4);
    }
    // One line whose font is lowered a pixel at a time until it fits the width, not below 6.
    void linhaAjustada(const QString &t, double pixels, bool negrito)
    {
        QFont fonte(u"Arial"_s);
        fonte.setBold(negrito);
        // Starting from 9, the sizes 9, 8 and 7 are measured in turn. If none fits, the loop ends
        // at 6, which is used without being measured. The chosen size then goes to texto, which
        // draws the line centred.
        int tamanho = int(pixels);
        for (; tamanho > 6; --tamanho) {
            fonte.setPixelSize(tamanho);
            if (ReportFonts::textWidth(fonte, t) <= m_largura)
                break;
        }
        texto(t, tamanho, negrito, Qt::AlignHCenter);
    }
    // Label and value on one line, the value to the right.
    void par(const QString &rotulo, const QString &valor, double pixels = 9, bool negrito = false)
    {
        // The label takes 65% of the width and the value the remaining 35%, so the two memos meet
        // without overlapping. The band does not expand, unlike the one in texto.
        ReportBand &banda = m_report.addBand(ReportBandKind::Detail, {}, pixels + 4);
        QFont fonte(u"Arial"_s);
        fonte.setPixelSize(int(pixels));
        fonte.setBold(negrito);
        auto &esquerda = banda.add(std::make_unique<ReportMemo>(QString(), rotulo));
        esquerda.setFont(fonte);
        esquerda.setGeometry(0, 0, m_largura * 0.65, pixels + 4);
        auto &direita = banda.add(std::make_unique<ReportMemo>(QString(), valor));
        direita.setFont(fonte);
        direita.setAlignment(Qt::AlignRight);
        direita.setGeometry(m_largura * 0.65, 0, m_largura * 0.35, pixels + 4);
    }
    // An empty band, so the gap is just the band's height.
    void espaco(double altura = 6) { m_report.addBand(ReportBandKind::Detail, {}, altura); }
    // An item: its number and value in labels at the edges, its text in the memo between them,
    // which grows with the text. The memo's width is what the text rules measure.
    void item(const QString &numero, const QString &t, const QString &valor)
    {
        // The same font has to be used here and in caracteresNoItem, otherwise the character count
        // computed there would not match what the memo really holds.
        const QFont fonte = fonteItem();
        ReportBand &banda = m_report.addBand(ReportBandKind::Detail, {}, 13);
        banda.setAutoExpand(true);
        auto &n = banda.add(std::make_unique<ReportLabel>(QString(), numero));
        n.setFont(fonte);
        n.setGeometry(0, 0, LarguraNumero, 13);
        auto &memo = banda.add(std::make_unique<ReportMemo>(QString(), t));
        memo.setFont(fonte);
        memo.setAutoSize(true);
        memo.setGeometry(LarguraNumero, 0, larguraTextoItem(), 13);
        auto &v = banda.add(std::make_unique<ReportLabel>(QString(), valor));
        v.setFont(fonte);
        v.setAlignment(Qt::AlignRight);
        v.setGeometry(m_largura - LarguraValor, 0, LarguraValor, 13);
    }
    void regra(Qt::PenStyle estilo = Qt::SolidLine)
    {
        // The line sits 2 units down in a band 5 high, which leaves a little air above and below
        // it.
        ReportBand &banda = m_report.addBand(ReportBandKind::Detail, {}, 5);
        auto &linha = banda.add(std::make_unique<ReportLine>(QString(), ReportLine::Orientation::Horizontal));
        linha.setPenStyle(estilo);
        linha.setGeometry(0, 2, m_largura, 1);
    }
    // What is left between the two edge labels: with a width of 280 it is 280 - 18 - 58 = 204.
    // item places its memo with this value and the column count is derived from it, so they stay
    // in step.
    double larguraTextoItem() const { return m_largura - LarguraNumero - LarguraValor; }
    // Static, so that the text can be measured without a Pilha at hand.
    static QFont fonteItem()
    {
        QFont fonte(u"Arial"_s);
        fonte.setPixelSize(9);
        return fonte;
    }
    void barras(const QString &dados)
    {
        // Leaves 10 units free on each side of the bars and 2 above and below them.
        ReportBand &banda = m_report.addBand(ReportBandKind::Detail, {}, 34);
        auto &b = banda.add(std::make_unique<ReportBarcode>());
        b.setText(dados);
        b.setModuleWidth(1);
        b.setGeometry(10, 2, m_largura - 20, 30);
    }
    void qrcode(const QString &dados, double lado, const QString &lateral)
    {
        ReportBand &banda = m_report.addBand(ReportBandKind::Detail, {}, lado + 4);
        auto &qr = banda.add(std::make_unique<ReportQrCode>());
        qr.setText(dados);
        // Without a byte-order mark: a scanner would hand the mark on as part of the text.
        qr.setByteOrderMark(false);
        qr.setQuietZone(1);
        // Without side text the code is centred; with it, the code moves to the left edge and the
        // text takes the rest after a gap of 4. For a width of 280 and a side of 140, the code
        // starts at 70 in the first case; in the second the text starts at 144 and is 136 wide.
        if (lateral.isEmpty()) {
            qr.setGeometry((m_largura - lado) / 2, 2, lado, lado);
            return;
        }
        qr.setGeometry(0, 2, lado, lado);
        auto &texto = banda.add(std::make_unique<ReportMemo>(QString(), lateral));
        QFont fonte(u"Arial"_s);
        fonte.setPixelSize(7);
        texto.setFont(fonte);
        texto.setGeometry(lado + 4, 2, m_largura - lado - 4, lado);
    }

private:
    static constexpr double LarguraNumero = 18;
    static constexpr double LarguraValor = 58;
    Report &m_report;
    double m_largura;
};

// The consumer beside the QR code: document and name, the name alone, or the unidentified consumer.
QString consumidorLateral(const TCFe &cupom, bool imprimeNaoInformado)
{
    // With both document and name the result reads "document - name". An empty document leaves the
    // name alone, and the unidentified wording is used just when both are empty and the flag asks
    // for it.
    const QString doc = cupom.Dest.CNPJCPF.trimmed();
    QString consumidor = cupom.Dest.xNome.trimmed();
    if (!doc.isEmpty())
        consumidor = FormatarCNPJCPF(doc) + (consumidor.isEmpty() ? QString() : u" - "_s + consumidor);
    else if (consumidor.isEmpty() && imprimeNaoInformado)
        consumidor = u"CONSUMIDOR NÃO IDENTIFICADO"_s;
    // Nothing to name means no heading either. The blank line at the end separates the consumer
    // from the serial number that the callers append.
    return consumidor.isEmpty() ? QString() : u"Consumidor\n"_s + consumidor + u"\n\n"_s;
}

// The end of every receipt: a rule, the app message, e.Sistema and e.Site, the end space and its dotted rule.
void fimDoExtratoFortes(Pilha &p, const TNexoSATExtratoFortes &e)
{
    p.regra();
    // In the side layout the builders put this message in the text beside the QR code, so it is
    // left out here.
    if (!e.ImprimeQRCodeLateral && !e.MsgAppQRCode.isEmpty())
        p.texto(e.MsgAppQRCode, 7, false, Qt::AlignHCenter);
    if (!e.Sistema.isEmpty())
        p.texto(e.Sistema, 8, false, Qt::AlignHCenter, u"Courier New"_s);
    if (!e.Site.isEmpty())
        p.texto(e.Site, 8, false, Qt::AlignHCenter, u"Courier New"_s);
    if (e.EspacoFinal > 0)
        p.espaco(e.EspacoFinal);
    // Drawn after the end space, so the dotted rule marks the bottom of the receipt, blank part
    // included.
    p.regra(Qt::DotLine);
}

// A stream always receives PDF: the filter is PDF for the call and what it was afterwards,
// also when the print fails.
class FiltroPDFNoFluxo {
public:
    // m_antes copies the filter while the members are initialised, before the body overwrites it.
    // The guard refers to the caller's own field, so it must not outlive that object.
    explicit FiltroPDFNoFluxo(TNexoSATExtratoFiltro &filtro) : m_filtro(filtro), m_antes(filtro)
    {
        m_filtro = TNexoSATExtratoFiltro::fiPDF;
    }
    ~FiltroPDFNoFluxo() { m_filtro = m_antes; }
    // Not copyable: a second guard would restore the filter a second time, possibly over a newer
    // value.
    FiltroPDFNoFluxo(const FiltroPDFNoFluxo &) = delete;
    FiltroPDFNoFluxo &operator=(const FiltroPDFNoFluxo &) = delete;

private:
    TNexoSATExtratoFiltro &m_filtro;
    TNexoSATExtratoFiltro m_antes;
};

// How many characters the item memo holds: the count of asterisks narrower than it, less one.
int caracteresNoItem(double largura)
{
    const QFont fonte = Pilha::fonteItem();
    // The loop stops at the largest count that is strictly narrower than the memo. With asterisks
    // 4 wide and a memo of 204, 50 of them take 200 and 51 take 204, so n is 50 and the result 49.
    // The last qMax keeps a very narrow memo from giving a negative count.
    int n = 0;
    while (ReportFonts::textWidth(fonte, QString(n + 1, u'*')) < largura)
        ++n;
    return qMax(n - 1, 0);
}

}  // namespace

TNexoSATExtratoFortes::TNexoSATExtratoFortes(QObject *AOwner) : TNexoSATExtratoClass(AOwner)
{
    // These fields belong to the base class, so they are assigned in the body rather than
    // initialised. GerarRelatorio hands them to the report on each print.
    MargemInferior = 4.0;
    MargemSuperior = 2.0;
    MargemEsquerda = 2.0;
    MargemDireita = 2.0;
}

// The document that the current layout needs must already be set, because its key is read here.
// The result names the report, the preview and the PDF's metadata, and is the fallback for the
// output file name.
QString TNexoSATExtratoFortes::Titulo() const
{
    if (LayOut() == TNexoSATExtratoLayOut::lCancelamento)
        return u"CFeCan-"_s + emBlocos(CFeCanc()->infCFe.ID);
    return u"CFe-"_s + emBlocos(CFe()->infCFe.ID);
}

// A null image stands for "no logo", and cabecalho then lays out the text alone. That covers a
// hidden logo as well as one that could not be loaded from either source.
QImage TNexoSATExtratoFortes::ImagemLogo() const
{
    if (!LogoVisible)
        return {};
    // The file named in Logo first; a file that is missing or does not load gives way to PictureLogo.
    QImage imagem;
    const QString arquivo = Logo.trimmed();
    if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile())
        imagem.load(arquivo);
    if (imagem.isNull() && !PictureLogo.isEmpty())
        imagem.loadFromData(PictureLogo);
    return imagem;
}

// Logo and issuer lines share one band because they may stand side by side, which separate bands
// could not do. The tax registrations follow in a band of their own.
void TNexoSATExtratoFortes::cabecalho(Report &report, const TCFe &cupom) const
{
    const double largura = report.contentWidth();
    const cfe::TEmit &emitente = cupom.Emit;
    const cfe::TenderEmit &e = emitente.EnderEmit;
    struct Linha {
        QString texto;
        int pixels;
        bool negrito;
    };
    QList<Linha> linhas;
    // The trade name is optional and gets the large bold type; when it is blank the receipt starts
    // with the registered name.
    if (!emitente.xFant.trimmed().isEmpty())
        linhas << Linha{emitente.xFant.trimmed(), 16, true};
    linhas << Linha{emitente.xNome, 9, false};
    // The comma goes with the number, so an address without one shows no stray comma. The state
    // abbreviation is derived from the receipt's state code, not from the address.
    linhas << Linha{e.xLgr + (e.nro.isEmpty() ? QString() : u", "_s + e.nro) + u' ' + e.xBairro + u' ' + e.xMun + u'-'
                        + CodigoUFParaSigla(cupom.ide.cUF),
                    9, false};

    const QImage imagem = ImagemLogo();
    // The height starts at zero and is set at the end, once the picture and all the text lines
    // have been measured.
    ReportBand &banda = report.addBand(ReportBandKind::Detail, {}, 0);
    double xTexto = 0;
    double yTexto = 0;
    double alturaLogo = 0;
    if (!imagem.isNull()) {
        auto &figura = banda.add(std::make_unique<ReportImage>(u"rliLogo"_s));
        figura.setGeometry(0, 0, LogoWidth, LogoHeigth);
        figura.setImage(imagem);
        figura.setStretch(LogoStretch);
        figura.setCenter(LogoCenter);
        figura.setAutoSize(LogoAutoSize);
        // A picture larger than the paper would run off it: it is drawn as large as the paper allows.
        const double limite = ImprimeLogoLateral ? largura / 2 : largura;
        // The width is read back from the picture after its sizing options are set, not from
        // LogoWidth. Scaling keeps the proportions: a 400 by 100 picture on 280 of paper becomes
        // 280 by 70, and in the side layout, where the limit is 140, it becomes 140 by 35.
        if (figura.width() > limite) {
            figura.setScaled(true);
            figura.setGeometry(0, 0, limite, figura.height() * limite / figura.width());
        }
        // A side logo shifts the text to the right and leaves it at the top; otherwise the logo is
        // centred and the text starts 2 units below it.
        if (ImprimeLogoLateral) {
            xTexto = figura.width() + 4;
        } else {
            figura.setLeft((largura - figura.width()) / 2);
            yTexto = figura.height() + 2;
        }
        alturaLogo = figura.height();
    }
    // A side layout without a picture counts as centred, since there is nothing to stand beside.
    const bool centrado = imagem.isNull() || !ImprimeLogoLateral;
    double y = yTexto;
    for (const Linha &l : linhas) {
        auto &memo = banda.add(std::make_unique<ReportMemo>(QString(), l.texto));
        QFont fonte(u"Arial"_s);
        fonte.setPixelSize(l.pixels);
        fonte.setBold(l.negrito);
        memo.setFont(fonte);
        memo.setAlignment(centrado ? Qt::AlignHCenter : Qt::AlignLeft);
        // This height is provisional. Once font and width are in place, autoSizeFor gives the
        // height the text really takes, and y moves on by that much, so a long name cannot run
        // into the address.
        memo.setGeometry(xTexto, y, largura - xTexto, l.pixels + 4);
        memo.setHeight(memo.autoSizeFor(l.texto).height());
        y += memo.height();
    }
    // The taller of the two columns decides: a logo 80 high beside text 45 high gives a band of
    // 82.
    banda.setHeight(std::max(y, alturaLogo) + 2);

    Pilha p(report, largura);
    QString documentos = u"CNPJ:"_s + emitente.CNPJ;
    if (!emitente.IE.trimmed().isEmpty())
        documentos += u" IE:"_s + emitente.IE.trimmed();
    if (!emitente.IM.trimmed().isEmpty())
        documentos += u" IM:"_s + emitente.IM.trimmed();
    // Everything stays on one line, with the type reduced if needed, because the optional
    // registrations can make it considerably longer.
    p.linhaAjustada(documentos, 9, false);
}

// The blocks print in the order in which they are added here. The summary leaves out the item list
// and the footnote about item taxes; the other blocks are the same for both layouts.
void TNexoSATExtratoFortes::montarVenda(Report &report, bool resumido)
{
    const TCFe &cupom = *CFe();
    const double largura = report.contentWidth();
    Pilha p(report, largura);
    const cfe::TEmit &emitente = cupom.Emit;
    cabecalho(report, cupom);
    const bool teste = cupom.ide.tpAmb == TTipoAmbiente::taHomologacao;
    // In the test environment the number is replaced by zeros and the banner below is added, so
    // the paper cannot pass for a real sale.
    p.linhaAjustada(u"EXTRATO N° "_s + (teste ? u"000000"_s : Zeros(cupom.ide.nCFe, 6)) + u" do CUPOM FISCAL ELETRÔNICO - SAT"_s,
                    9, true);
    if (teste) {
        p.texto(u"= T E S T E ="_s, 11, true, Qt::AlignHCenter);
        for (int i = 0; i < 3; ++i)
            p.texto(QString(48, u'>'), 9, false, Qt::AlignHCenter);
    }
    const QString doc = cupom.Dest.CNPJCPF.trimmed();
    // In the side layout the consumer goes beside the QR code instead. An empty document prints
    // the unidentified wording, but only when ImprimeCPFNaoInformado asks for it.
    if (!ImprimeQRCodeLateral && (!doc.isEmpty() || ImprimeCPFNaoInformado)) {
        p.regra(Qt::DotLine);
        p.texto(u"CPF/CNPJ Consumidor: "_s + (doc.isEmpty() ? u"CONSUMIDOR NÃO IDENTIFICADO"_s : FormatarCNPJCPF(doc)));
        if (!cupom.Dest.xNome.trimmed().isEmpty())
            p.texto(u"Razão Social/Nome: "_s + cupom.Dest.xNome);
        p.regra(Qt::DotLine);
    }
    if (!resumido) {
        p.texto(u"#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"_s, 8);
        // Measured once, before the loop, because every item has the same text width.
        const int n = caracteresNoItem(p.larguraTextoItem());
        for (qsizetype i = 0; i < cupom.Det.size(); ++i) {
            const cfe::TDetCollectionItem &item = cupom.Det[i];
            const cfe::TProd &pr = item.Prod;
            // The EAN code replaces the product code only when it is asked for and filled in, so
            // an item without one still shows its own code.
            const QString codigo = ImprimeCodigoEan && !pr.cEAN.trimmed().isEmpty() ? pr.cEAN.trimmed() : pr.cProd.trimmed();
            // Fuel prices always show three decimals; other prices go through the common unit
            // price format.
            const QString unitario = pr.EhCombustivel ? NumberFormat::format(u",0.000", Decimal::fromDouble(pr.vUnCom))
                                                      : FormatarValorUnitario(Decimal::fromDouble(pr.vUnCom));
            // Left empty when there is no tax, so that no pair of empty brackets is printed.
            const QString tributos = positivoFortes(item.Imposto.vItem12741) ? u" ("_s + Moeda(item.Imposto.vItem12741) + u") "_s
                                                                       : QString();
            const QString quantidade = FormatarQuantidade(Decimal::fromDouble(pr.qCom), false);
            const QString unidade = pr.uCom.trimmed();
            const QString descricao = pr.xProd.trimmed();
            QString texto;
            if (ImprimeEmUmaLinha) {
                const QString linha = codigo + u" [DesProd] "_s + quantidade + u' ' + unidade + u" X "_s + unitario
                                      + tributos;
                // The description gets whatever the fixed parts leave of the n columns; 9 is the
                // length of the marker [DesProd], which gives up its place. With n = 45 and "789
                // [DesProd] 2 UN X 5,00", 25 long, the description gets 45 - 25 + 9 = 29, which
                // makes 45 in all. If the fixed parts already exceed the line, the room is zero,
                // not negative.
                const int espaco = qMax(0, n - int(linha.size()) + 9);
                texto = QString(linha).replace(u"[DesProd]"_s, PadR(descricao, espaco));
            } else {
                // The longer form puts code and description first, with semicolons in the
                // additional text turned into line breaks. Quantity, price and tax follow on a
                // line of their own, where the bars mark the places at which Espalhar spreads the
                // parts over n columns.
                texto = codigo + u' ' + descricao;
                if (!item.infAdProd.trimmed().isEmpty())
                    texto += u'-' + QString(item.infAdProd).replace(u';', u'\n');
                texto += u'\n' + Espalhar(quantidade + u'|' + unidade + u" X "_s + unitario + u'|' + tributos + u"||"_s, n);
            }
            p.item(Zeros(item.nItem, 3), texto, Moeda(pr.vProd));
            bool linhas = false;
            // Prints a line under the item and remembers that it did, so the gap after the item
            // appears only when there was such a line. With two items and a discount on the first,
            // the gap follows the first one.
            const auto linha = [&](const QString &rotulo, const QString &valor) {
                p.par(rotulo, valor, 8);
                linhas = true;
            };
            if (ImprimeDescAcrescItem) {
                if (positivoFortes(pr.vDesc))
                    linha(u"desconto sobre item"_s, Moeda(pr.vDesc, u'-'));
                if (positivoFortes(pr.vOutro))
                    linha(u"acréscimo sobre item"_s, Moeda(pr.vOutro, u'+'));
                if (positivoFortes(pr.vRatDesc))
                    linha(u"rateio de desconto sobre subtotal"_s, Moeda(pr.vRatDesc, u'-'));
                if (positivoFortes(pr.vRatAcr))
                    linha(u"rateio de acréscimo sobre subtotal"_s, Moeda(pr.vRatAcr, u'+'));
            }
            // The deduction and its tax base print as a pair, and do not depend on
            // ImprimeDescAcrescItem as the lines above do.
            const cfe::TISSQN &iss = item.Imposto.ISSQN;
            if (positivoFortes(iss.vDeducISSQN)) {
                linha(u"Dedução para ISSQN"_s, Moeda(iss.vDeducISSQN, u'-'));
                linha(u"Base de cálculo ISSQN"_s, Moeda(iss.vBC));
            }
            // the next item stands apart from these lines; the last is followed by the gap below
            if (linhas && i + 1 < cupom.Det.size())
                p.espaco();
        }
        p.espaco();
    }
    const cfe::TTotal &t = cupom.Total;
    // Item surcharges less item discounts: 2.00 and 5.00 give -3.00, which prints below as 3.00
    // with a minus sign. The gross total appears only if something stands between it and the final
    // total.
    const Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
    if (!d.isZero() || !t.DescAcrEntr.vDescSubtot.isZero() || !t.DescAcrEntr.vAcresSubtot.isZero())
        p.par(u"Total Bruto de Itens"_s, Moeda(t.ICMSTot.vProd));
    if (!d.isZero())
        p.par(u"Total de descontos / acréscimos sobre item"_s, Moeda(d < Currency() ? -d : d, d < Currency() ? u'-' : u'+'));
    if (positivoFortes(t.DescAcrEntr.vDescSubtot))
        p.par(u"Desconto sobre subtotal"_s, Moeda(t.DescAcrEntr.vDescSubtot, u'-'));
    if (positivoFortes(t.DescAcrEntr.vAcresSubtot))
        p.par(u"Acréscimo sobre subtotal"_s, Moeda(t.DescAcrEntr.vAcresSubtot, u'+'));
    p.par(u"TOTAL R$"_s, Moeda(t.vCFe), 13, true);
    p.espaco();
    // Payments print one per line in the order of the collection; change follows only when some
    // was given.
    for (const cfe::TMPCollectionItem &mp : cupom.Pagto)
        p.par(CodigoMPParaDescricao(mp.cMP), Moeda(mp.vMP));
    if (positivoFortes(cupom.Pagto.vTroco))
        p.par(u"Troco R$"_s, Moeda(cupom.Pagto.vTroco), 13);
    if (emitente.cRegTrib == TRegTrib::RTSimplesNacional)
        p.texto(u"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"_s);
    for (const cfe::TobsFiscoCollectionItem &obs : cupom.obsFisco)
        p.texto(obs.xCampo + u'-' + obs.xTexto);
    const cfe::TEntrega &entrega = cupom.Entrega;
    // Joining the fields tests them all at once. The state is not part of the test, and it is
    // printed only along with the city.
    if (!(entrega.xLgr + entrega.nro + entrega.xCpl + entrega.xBairro + entrega.xMun).trimmed().isEmpty()) {
        QString endereco = u"ENDEREÇO DE ENTREGA: "_s + entrega.xLgr.trimmed();
        if (!entrega.nro.trimmed().isEmpty())
            endereco += u", "_s + entrega.nro.trimmed();
        for (const QString &parte : {entrega.xCpl, entrega.xBairro})
            if (!parte.trimmed().isEmpty())
                endereco += u' ' + parte.trimmed();
        if (!entrega.xMun.trimmed().isEmpty())
            endereco += u' ' + entrega.xMun.trimmed() + u'-' + entrega.UF.trimmed();
        p.texto(endereco);
    }
    const QString cpl = cupom.InfAdic.infCpl;
    if (!cpl.isEmpty() || (ImprimeMsgOlhoNoImposto && positivoFortes(t.vCFeLei12741))) {
        p.texto(u"OBSERVAÇÕES DO CONTRIBUINTE"_s, 9, true, Qt::AlignLeft, u"Courier New"_s);
        if (!cpl.isEmpty())
            p.texto(QString(cpl).replace(u';', u'\n'));
        if (positivoFortes(t.vCFeLei12741))
            p.par(u"Valor aproximado dos Tributos deste Cupom\n(Conforme Lei Fed. 12.741/2012)"_s, Moeda(t.vCFeLei12741), 9, true);
        // This explains the asterisk in the item heading, so it is pointless in the summary, which
        // has no items. In the side layout the same note ends the text beside the QR code.
        if (!resumido && !ImprimeQRCodeLateral)
            p.texto(u"* Valor Aproximado dos Tributos dos Itens"_s, 7);
    }
    const QString dataHora = cupom.ide.dhEmi().toString(u"dd/MM/yyyy - hh:mm:ss"_s);
    if (!ImprimeQRCodeLateral)
        p.texto(u"SAT N°: "_s + serieSATFortes(cupom.ide.nserieSAT) + u"   "_s + dataHora, 11, true, Qt::AlignHCenter);
    p.texto(ChaveAcessoEmBlocos(cupom.infCFe.ID), 9, false, Qt::AlignHCenter);
    // The 44-digit key is split into two bar codes of 22 digits each, so that each half has the
    // full width of the paper.
    p.barras(cupom.infCFe.ID.left(22));
    p.barras(cupom.infCFe.ID.mid(22, 22));
    if (ImprimeQRCode) {
        const QString qr = CalcularConteudoQRCode(cupom.infCFe.ID, cupom.ide.dhEmi(), t.vCFe, doc, cupom.ide.assinaturaQRCODE);
        QString lateral;
        if (ImprimeQRCodeLateral) {
            lateral = consumidorLateral(cupom, ImprimeCPFNaoInformado) + u"N° Série SAT "_s
                      + serieSATFortes(cupom.ide.nserieSAT) + u'\n' + dataHora + u"\n\n"_s + MsgAppQRCode
                      + u"\n\n* Valor Aproximado dos Tributos dos Itens"_s;
        }
        // The code takes half the width, which leaves the other half for the side text.
        p.qrcode(qr, largura / 2, lateral);
    }
    fimDoExtratoFortes(p, *this);
}

// Needs both the sale and its cancellation to be set. The header, consumer and total come from the
// sale, while the receipt number is the cancellation's own.
void TNexoSATExtratoFortes::montarCancelamento(Report &report)
{
    const TCFe &cupom = *CFe();
    const TCFeCanc &canc = *CFeCanc();
    const double largura = report.contentWidth();
    Pilha p(report, largura);
    cabecalho(report, cupom);
    const bool teste = cupom.ide.tpAmb == TTipoAmbiente::taHomologacao;
    p.linhaAjustada(u"EXTRATO N° "_s + (teste ? u"000000"_s : QString::number(canc.ide.nCFe))
                        + u" do CUPOM FISCAL ELETRÔNICO - SAT"_s,
                    9, true);
    p.texto(u"CANCELAMENTO"_s, 9, true, Qt::AlignHCenter);
    if (teste) {
        p.texto(u"= T E S T E ="_s, 11, true, Qt::AlignHCenter);
        for (int i = 0; i < 3; ++i)
            p.texto(QString(48, u'>'), 9, false, Qt::AlignHCenter);
    }
    p.texto(u"DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"_s, 9, true);
    const QString doc = cupom.Dest.CNPJCPF.trimmed();
    if (!ImprimeQRCodeLateral && (!doc.isEmpty() || ImprimeCPFNaoInformado))
        p.texto(u"CPF/CNPJ Consumidor: "_s + (doc.isEmpty() ? u"CONSUMIDOR NÃO IDENTIFICADO"_s : FormatarCNPJCPF(doc)));
    p.par(u"TOTAL R$   "_s, Moeda(cupom.Total.vCFe), 9, true);
    // consumidor: the side text of the sale's QR code names the consumer and carries the app message.
    const auto documento = [&](const QString &id, const QDateTime &dh, int serie, const Currency &total, const QString &dest,
                               const QString &assinatura, const QString &consumidor, const QString &mensagem) {
        // Runs once for the sale and once for its cancellation, so the two blocks show serial
        // number, key, bar codes and QR code in the same order, each from its own document.
        const QString dataHora = dh.toString(u"dd/MM/yyyy - hh:mm:ss"_s);
        if (!ImprimeQRCodeLateral)
            p.texto(u"SAT N°: "_s + serieSATFortes(serie) + u"   "_s + dataHora, 9, true, Qt::AlignHCenter);
        p.texto(ChaveAcessoEmBlocos(id), 9, false, Qt::AlignHCenter);
        p.barras(id.left(22));
        p.barras(id.mid(22, 22));
        if (ImprimeQRCode) {
            QString lateral;
            if (ImprimeQRCodeLateral) {
                lateral = consumidor + u"N° Série SAT "_s + serieSATFortes(serie) + u'\n' + dataHora;
                // The blank line belongs to the message, so a block without one ends at the date
                // and time.
                if (!mensagem.isEmpty())
                    lateral += u"\n\n"_s + mensagem;
            }
            p.qrcode(CalcularConteudoQRCode(id, dh, total, dest, assinatura), largura / 2, lateral);
        }
    };
    documento(cupom.infCFe.ID, cupom.ide.dhEmi(), cupom.ide.nserieSAT, cupom.Total.vCFe, cupom.Dest.CNPJCPF,
              cupom.ide.assinaturaQRCODE, consumidorLateral(cupom, ImprimeCPFNaoInformado), MsgAppQRCode);
    p.regra(Qt::DotLine);
    p.texto(u"DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"_s, 9, true);
    // The empty consumer and message keep those texts from being repeated beside the
    // cancellation's QR code.
    documento(canc.infCFe.ID, canc.ide.dhEmi(), canc.ide.nserieSAT, canc.Total.vCFe, canc.Dest.CNPJCPF,
              canc.ide.assinaturaQRCODE, QString(), QString());
    fimDoExtratoFortes(p, *this);
}

void TNexoSATExtratoFortes::GerarRelatorio()
{
    // The stream serves this print only, whatever happens to it.
    QIODevice *stream = Stream();
    // Cleared before anything below can throw, so a failed print cannot leave its stream behind
    // for the next one. From here on only the local pointer is used.
    setStream(nullptr);
    Report report;
    // LarguraBobina is in pixels at 96 per inch, which is about 3.78 per millimetre: 302 gives
    // 79.9 and is rounded to 80 mm.
    const double larguraMm = std::round(LarguraBobina / (96.0 / 25.4));
    // Without continuous paper the page has a fixed length of 300 mm for a cancellation and 400 mm
    // for the other layouts.
    report.setPage(FormularioContinuo ? ReportPageSetup::continuousMm(larguraMm)
                                      : ReportPageSetup::customMm(larguraMm, LayOut() == TNexoSATExtratoLayOut::lCancelamento ? 300 : 400));
    // Must come before the builders run, because they ask for contentWidth at once and place
    // everything by it.
    report.setMargins(MargemSuperior, MargemInferior, MargemEsquerda, MargemDireita);
    report.setTitle(Titulo());
    if (LayOut() == TNexoSATExtratoLayOut::lCancelamento)
        montarCancelamento(report);
    else
        montarVenda(report, LayOut() == TNexoSATExtratoLayOut::lResumido);

    // A stream takes precedence over the printer even when no filter is chosen.
    if (Filtro == TNexoSATExtratoFiltro::fiNenhum && !stream) {
        // The terminal's printer with its copies, never whatever the system's default is.
        if (MostraPreview) {
            report.preview(nullptr, Titulo());
            return;
        }
        PrintOptions opcoes;
        opcoes.printerName = Impressora.trimmed();
        // A copy count of zero or less still prints one copy.
        opcoes.copies = qMax(NumCopias(), 1);
        opcoes.showDialog = MostraSetup;
        report.print(opcoes);
        return;
    }
    if (Filtro == TNexoSATExtratoFiltro::fiSVG || Filtro == TNexoSATExtratoFiltro::fiPNG)
        return;
    if (stream) {
        // A closed stream would take nothing and the print would look done.
        if (!stream->isWritable())
            throw ENexoSATErro(u"AStream precisa estar definido"_s);
        report.exportPdf(stream, {Titulo(), Sistema, {}});
        return;
    }
    // A bare name has "." as its path and goes into the PathPDF folder; a name with a folder is
    // used where it points. PathPDF is joined directly, so it has to bring its own separator.
    QString arquivo = NomeDocumento().isEmpty() ? Titulo() : NomeDocumento();
    if (QFileInfo(arquivo).path() == u"."_s)
        arquivo = PathPDF() + arquivo;
    // The folder is created first, so that the export can open its file there.
    QDir().mkpath(QFileInfo(arquivo).path());
    const QString extensao = Filtro == TNexoSATExtratoFiltro::fiHTML ? u".html"_s : u".pdf"_s;
    // Whatever follows the last dot gives way to the extension of the format: venda.tmp becomes
    // venda.pdf, or venda.html for HTML.
    arquivo = QFileInfo(arquivo).path() + u'/' + QFileInfo(arquivo).completeBaseName() + extensao;
    if (Filtro == TNexoSATExtratoFiltro::fiHTML)
        report.exportHtml(arquivo);
    else
        report.exportPdf(arquivo, {Titulo(), Sistema, {}});
    // Set after the export, so an export that throws does not leave its name here. The HTML file
    // is recorded in the same place; prints, previews and streams leave the value as it was.
    setArquivoPDF(arquivo);
}

void TNexoSATExtratoFortes::ImprimirExtrato(TCFe *ACFe)
{
    // The base call has to come first, because GerarRelatorio takes the layout and the documents
    // from the object and nothing in this class sets them.
    TNexoSATExtratoClass::ImprimirExtrato(ACFe);
    GerarRelatorio();
}

void TNexoSATExtratoFortes::ImprimirExtratoResumido(TCFe *ACFe)
{
    TNexoSATExtratoClass::ImprimirExtratoResumido(ACFe);
    GerarRelatorio();
}

void TNexoSATExtratoFortes::ImprimirExtratoCancelamento(TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    TNexoSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    GerarRelatorio();
}

void TNexoSATExtratoFortes::ImprimirExtrato(QIODevice &AStream, TCFe *ACFe)
{
    // Declared before the base call, so the filter is put back on every way out, including an
    // exception from either call. With the filter on PDF, GerarRelatorio reaches its stream branch
    // whatever filter was set before.
    const FiltroPDFNoFluxo pdf(Filtro);
    TNexoSATExtratoClass::ImprimirExtrato(AStream, ACFe);
    GerarRelatorio();
}

void TNexoSATExtratoFortes::ImprimirExtratoResumido(QIODevice &AStream, TCFe *ACFe)
{
    const FiltroPDFNoFluxo pdf(Filtro);
    TNexoSATExtratoClass::ImprimirExtratoResumido(AStream, ACFe);
    GerarRelatorio();
}

void TNexoSATExtratoFortes::ImprimirExtratoCancelamento(QIODevice &AStream, TCFe *ACFe, TCFeCanc *ACFeCanc)
{
    // The cancellation goes to the stream in the same way: the guard covers both calls, and the
    // filter is back to its former value when the method returns.
    const FiltroPDFNoFluxo pdf(Filtro);
    TNexoSATExtratoClass::ImprimirExtratoCancelamento(AStream, ACFe, ACFeCanc);
    GerarRelatorio();
}

}  // namespace kivo

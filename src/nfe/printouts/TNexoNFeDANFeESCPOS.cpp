/*
 * Composes receipts for a POS printer as lists of tagged text lines: the NFC-e, its events, number
 * invalidations and free reports. The Imprimir methods pick the note and the event, a Montar
 * method builds the whole list, and imprimir puts that list in the printer's buffer and prints it.
 * In the Montar methods the issuer's header comes from cabecalho and the closing cut or feed from
 * rodape, with the blocks appended between them in print order. Column counts come from the
 * printer, so one must be associated even to compose. Free text of the note goes through
 * literalDANFCe, while the tags around it are added by the code here.
 */
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"

#include "nfe/model/FusoHorario.h"

#include "nfe/model/TNFe.h"
#include "nfe/printouts/InutilizacaoImpressa.h"
#include "nfe/printouts/TextoImpressao.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TinutNFe.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QLocale>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

using namespace TextoImpressao;

namespace {

// Dates as a Brazilian workstation shows them, whatever this machine's locale.
// In the offset the document gives it (the state's clock), whatever this machine's zone.
QString dataHoraBobina(const QDateTime &valor) { return valor.toString(u"dd/MM/yyyy HH:mm:ss"_s); }

// A moment of the note (its authorisation, an event) in the clock of its issue: a receipt printing
// two clocks shows a note authorised hours before or after it was issued.
QString dataHoraDaNota(const TNFe &nfe, const QDateTime &valor)
{
    // An invalid moment gives an empty text, so a caller that does not test it prints its label
    // with nothing after it.
    return valor.isValid() ? dataHoraBobina(NoRelogioDaEmissao(nfe.Ide.dEmi, valor)) : QString();
}

// QString::replace edits in place, so a copy is taken and the argument stays as it was.
QString comQuebras(const QString &texto) { return QString(texto).replace(u';', u"\r\n"_s); }

// A text of the document, the settings or a service, printed as it stands: never a tag.
QString literalDANFCe(const QString &texto) { return TNexoPosPrinter::TextoLiteral(texto); }

// Bytes a QR code holds in byte mode at error level L, versions 1 to 40: the mode and level the
// receipt's code is printed in (a web address is never alphanumeric-only).
constexpr int capacidadeBytesL[40] = {
    17,   32,   53,   78,   106,  134,  154,  192,  230,  271,  321,  367,  425,  458,
    520,  586,  644,  718,  792,  858,  929,  1003, 1091, 1171, 1273, 1367, 1465, 1528,
    1628, 1732, 1840, 1952, 2068, 2188, 2303, 2431, 2563, 2699, 2809, 2953,
};

// Height (and width) in dots of the printed QR code; 0 when it holds more than any version.
int alturaQRCode(const QString &conteudo, int modulo)
{
    // Counts UTF-8 bytes rather than characters, since an accented letter takes two. The first
    // version that fits wins: 150 bytes pass 134 and fit 154, version 7, so 17 + 4 * 7 = 45
    // modules, and 180 dots with a module of 4.
    const qsizetype bytes = conteudo.toUtf8().size();
    for (int v = 0; v < 40; ++v)
        if (bytes <= capacidadeBytesL[v])
            return (17 + 4 * (v + 1)) * qBound(1, modulo, 16);
    return 0;
}

// Page-mode regions: the left half of the roll holds the logo or the QR code, the rest the text.
constexpr int larguraMetade = 270;
// Together with larguraMetade this asks for 595 dots; larguraRegiaoTexto trims it on narrower
// paper.
constexpr int larguraTexto = 325;

}  // namespace

// Const, yet it hands out a mutable printer: the composing methods read column counts through it
// and imprimir writes the buffer. Some callers ignore the result and call it just for the
// exception, to stop before anything has been changed.
TNexoPosPrinter &TNexoNFeDANFeESCPOS::impressora() const
{
    if (m_posPrinter.isNull())
        throw std::runtime_error("Componente PosPrinter não associado");
    return *m_posPrinter;
}

// A note passed by the caller wins; without one the first note of the component is used, which
// needs the component to be assigned.
TNFe &TNexoNFeDANFeESCPOS::documento(TNFe *NFE) const
{
    if (NFE != nullptr)
        return *NFE;
    if (NexoNFe() == nullptr)
        throw ENexoNFeException(u"Componente NexoNFe não atribuído"_s);
    return NexoNFe()->NotasFiscais().Items(0).NFe();
}

// Must follow the same switch as condensado(): if the width were taken from one font and the tag
// from the other, lines would break at the wrong column.
int TNexoNFeDANFeESCPOS::largura() const
{
    return SuportaCondensado ? impressora().ColunasFonteCondensada() : impressora().ColunasFonteNormal();
}

// Without condensed support the prefix is empty, so callers can put it before a line
// unconditionally.
QString TNexoNFeDANFeESCPOS::condensado() const { return SuportaCondensado ? u"<c>"_s : QString(); }

void TNexoNFeDANFeESCPOS::ImprimirDANFE(TNFe *NFE)
{
    // A cancelled note leaves here before the printer is activated, because ImprimirDANFECancelado
    // makes its own checks and activation.
    if (Cancelada) {
        ImprimirDANFECancelado(NFE);
        return;
    }
    TNexoPosPrinter &pos = impressora();
    // Printer and note are both resolved before Ativar, so a missing one throws while the printer
    // is still untouched.
    TNFe &nfe = documento(NFE);
    pos.Ativar();
    imprimir(MontarDANFCe(nfe));
}

void TNexoNFeDANFeESCPOS::imprimir(const QStringList &linhas, bool pulaLinha, int copias)
{
    // The buffer gets this receipt only: a receipt that failed halfway leaves nothing behind.
    TNexoPosPrinter &pos = impressora();
    pos.Buffer() = linhas;
    // A negative count, not zero, stands for NumCopias(); a zero is handed on as it is.
    pos.Imprimir(QString(), pulaLinha, true, true, copias < 0 ? NumCopias() : copias);
}

// The text region begins at dot 270, so paper of 576 dots leaves 306 of the wanted 325, while 640
// dots would give the full 325.
int TNexoNFeDANFeESCPOS::larguraRegiaoTexto() const
{
    // A region past the paper's edge would lose its ends of lines.
    return qMin(larguraTexto, impressora().LarguraPontos() - larguraMetade);
}

bool TNexoNFeDANFeESCPOS::ModoPaginaDisponivel() const
{
    // Three conditions together: condensed print, at least 48 columns, and a printer that does not
    // list the <mp> tag as unsupported. Both side-by-side layouts, logo and QR code, depend on
    // this answer.
    const TNexoPosPrinter &pos = impressora();
    return SuportaCondensado && pos.Colunas() > 47 && !pos.TagsNaoSuportadas().contains(u"<mp>"_s);
}

void TNexoNFeDANFeESCPOS::ImprimirDANFEResumido(TNFe *NFE)
{
    // Throws when no printer is set, before ImprimeItens is altered.
    impressora();
    const bool anterior = ImprimeItens;
    ImprimeItens = false;
    // The destructor puts ImprimeItens back even when ImprimirDANFE throws; otherwise one failed
    // summary would leave later receipts without their items.
    struct Restaura {
        bool &alvo;
        bool valor;
        ~Restaura() { alvo = valor; }
    } restaura{ImprimeItens, anterior};
    ImprimirDANFE(NFE);
}

// The fill character also chooses the layout. A null one means the narrow column beside the QR
// code, with texts broken at half the width; any other means the full width, and is used to pad
// the pending notice. The result is empty when neither notice applies, which callers test before
// adding it.
QString TNexoNFeDANFeESCPOS::avisos(const TNFe &nfe, QChar f) const
{
    const TNexoPosPrinter &pos = impressora();
    const int W = largura();
    const QString C = condensado();
    QStringList linhas;
    if (nfe.Ide.tpAmb == TTipoAmbiente::taHomologacao)
        linhas << u"</ce>"_s + C + u"<n>"_s
                      + Quebrar(u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s, f.isNull() ? W / 2 : W)
                      + u"</n>"_s;
    // The contingency notice lasts only until the note has a protocol: the same note reprinted
    // after authorisation no longer carries it.
    if (nfe.Ide.tpEmis != TTipoEmissao::teNormal && nfe.procNFe.nProt.trimmed().isEmpty()) {
        const QString texto = u"EMITIDA EM CONTINGÊNCIA"_s;
        // The break width has to match the font that will print the text: half the normal columns
        // beside the QR code, all of them on a roll under 46 columns, and the expanded font's own
        // count on wider ones.
        if (f.isNull())
            linhas << u"</ce></fn><n>"_s + Quebrar(texto, pos.ColunasFonteNormal() / 2) + u"</n>"_s;
        else if (pos.ColunasFonteNormal() < 46)
            linhas << u"</ce></fn><n>"_s + Quebrar(texto, pos.ColunasFonteNormal()) + u"</n>"_s;
        else
            linhas << u"</ce></fn><e><n>"_s + Quebrar(texto, pos.ColunasFonteExpandida()) + u"</n></e>"_s;
        if (f.isNull())
            linhas << u"</ce>"_s + C + u"<n>Pendente de autorização</n>"_s;
        else
            linhas << C + u"<n>"_s + PadC(u" Pendente de autorização "_s, W, f) + u"</n>"_s;
    }
    return linhas.join(u"\r\n"_s);
}

// Gives the consumer block broken at w columns, so the same text serves the full width and the
// half beside the QR code.
QString TNexoNFeDANFeESCPOS::consumidor(const TNFe &nfe, int w) const
{
    const QString C = condensado();
    const TDest &dest = nfe.Dest;
    QString rotulo;
    // A foreign identifier takes precedence over CNPJCPF. With neither, the method returns at once
    // and no name or address is printed. The length test counts on bare digits: 11 are labelled
    // CPF and 14 CNPJ.
    if (!dest.idEstrangeiro.trimmed().isEmpty())
        rotulo = u"CONSUMIDOR - Id. Estrangeiro "_s + literalDANFCe(dest.idEstrangeiro.trimmed());
    else if (dest.CNPJCPF.trimmed().isEmpty())
        return C + u"CONSUMIDOR NÃO IDENTIFICADO"_s;
    else if (dest.CNPJCPF.trimmed().size() < 12)
        rotulo = u"CONSUMIDOR - CPF "_s + FormatarCNPJCPF(dest.CNPJCPF);
    else
        rotulo = u"CONSUMIDOR - CNPJ "_s + FormatarCNPJCPF(dest.CNPJCPF);
    QStringList linhas{u"</ce>"_s + C + u"<n>"_s + Quebrar(rotulo, w) + u"</n> "_s};
    if (!dest.xNome.trimmed().isEmpty())
        linhas << Quebrar(literalDANFCe(dest.xNome.trimmed()), w);
    const TEnder &e = dest.EnderDest;
    QStringList partes;
    // The house number is dropped when there is no street, and blank parts are skipped so that no
    // double spaces appear: no street, number 12, Recife and PE give "Recife PE".
    for (const QString &p : {e.xLgr, e.xLgr.trimmed().isEmpty() ? QString() : e.nro, e.xCpl, e.xBairro, e.xMun, e.UF})
        if (!p.trimmed().isEmpty())
            partes << literalDANFCe(p.trimmed());
    if (!partes.isEmpty())
        linhas << C + Quebrar(partes.join(u' '), w);
    return linhas.join(u"\r\n"_s);
}

// The separator sets the shape: a space keeps label and value on one line over the full width, a
// line break stacks them in the narrow column beside the QR code.
QString TNexoNFeDANFeESCPOS::identificacao(const TNFe &nfe, int w, const QString &sep) const
{
    const QString C = condensado();
    const QString numero = FormatarNumeroDocumento ? Zeros(nfe.Ide.nNF, 9) : QString::number(nfe.Ide.nNF);
    const QString protocolo = literalDANFCe(nfe.procNFe.nProt.trimmed());
    QString linha = u"NFC-e nº "_s + numero + u" Série "_s + Zeros(nfe.Ide.serie, 3) + sep + dataHoraBobina(nfe.Ide.dEmi)
                    + u"</n>"_s;
    // Which copy this is gets printed only while there is no protocol. It follows the closing
    // </n>, so it stays outside the emphasis opened further down.
    if (protocolo.isEmpty())
        linha += sep + (ViaConsumidor ? u"Via Consumidor"_s : u"Via Empresa"_s);
    QString texto = u"</ce>"_s + C + u"<n>"_s + Quebrar(linha, w) + u"\r\n"_s;
    // An offline note still without a protocol skips both authorisation lines; other notes get the
    // protocol label, and the date only when it is valid.
    if (!(nfe.Ide.tpEmis == TTipoEmissao::teOffLine && protocolo.isEmpty())) {
        texto += C + Quebrar(u"<n>Protocolo de Autorização:</n>"_s + sep + protocolo, w) + u"\r\n"_s;
        if (nfe.procNFe.dhRecbto.isValid())
            texto += C + Quebrar(u"<n>Data de Autorização</n>"_s + sep + dataHoraDaNota(nfe, nfe.procNFe.dhRecbto), w)
                     + u"\r\n"_s;
    }
    return texto + u"</fn>"_s;
}

QString TNexoNFeDANFeESCPOS::conteudoQRCode(const TNFe &nfe) const
{
    // The address stored in the note wins, so the printed code matches the document. It is built
    // from the note's data only when that field is blank and a component is assigned; with
    // neither, the result is empty.
    const QString qr = nfe.infNFeSupl.qrCode.trimmed();
    if (!qr.isEmpty() || NexoNFe() == nullptr)
        return qr;
    const QString dest = nfe.Dest.idEstrangeiro.isEmpty() ? nfe.Dest.CNPJCPF : nfe.Dest.idEstrangeiro;
    return NexoNFe()->GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.ID, dest, nfe.Ide.dEmi, nfe.Total.ICMSTot.vNF,
                                   nfe.Total.ICMSTot.vICMS, nfe.signature.DigestValue, nfe.infNFe.Versao);
}

// Appends the issuer's block in one of two layouts: logo and text side by side in page mode, or
// one below the other. The first returns early, so exactly one of them reaches the list.
void TNexoNFeDANFeESCPOS::cabecalho(const TNFe &nfe, QStringList &b) const
{
    const TNexoPosPrinter &pos = impressora();
    const int W = largura();
    const QString C = condensado();
    const TEmit &emitente = nfe.Emit;
    const TEnder &end = emitente.EnderEmit;
    const QString ie = FormatarIE(emitente.IE, end.UF);
    // A Logo that passes the printer's check is sent as a bitmap; otherwise the printer's own
    // </logo> tag takes its place.
    const QString logo = pos.ValidaLogoBmp(Logo) ? u"<bmp>"_s + Logo.trimmed() + u"</bmp>"_s : u"</lf></logo>"_s;
    const bool fantasia = ImprimeNomeFantasia && !emitente.xFant.trimmed().isEmpty();

    if (ModoPaginaDisponivel() && ImprimeLogoLateral) {
        const int H = W / 2;
        // Each part is made literal on its own, not the finished address, because the <n> tags put
        // around the phone must still act as tags.
        QString endereco = literalDANFCe(end.xLgr.trimmed());
        if (!end.nro.trimmed().isEmpty())
            endereco += u", "_s + literalDANFCe(end.nro.trimmed());
        endereco += u' ';
        if (!end.xCpl.trimmed().isEmpty())
            endereco += literalDANFCe(end.xCpl.trimmed()) + u' ';
        if (!end.xBairro.trimmed().isEmpty())
            endereco += literalDANFCe(end.xBairro.trimmed()) + u' ';
        endereco += literalDANFCe(end.xMun.trimmed()) + u'-' + literalDANFCe(end.UF.trimmed()) + u' ';
        if (!end.fone.trimmed().isEmpty())
            endereco += u"<n>"_s + FormatarFone(end.fone) + u"</n>"_s;
        QString T = C;
        if (fantasia)
            T += Quebrar(u"<n>"_s + literalDANFCe(emitente.xFant.trimmed()) + u" </n>"_s, H);
        T += Quebrar(u"<n>"_s + literalDANFCe(emitente.xNome) + u"</n>"_s + u" CNPJ:"_s + FormatarCNPJCPF(emitente.CNPJCPF) + u" IE:"_s
                         + ie,
                     H)
             + u"\r\n"_s;
        T += Quebrar(endereco.trimmed(), H);
        // The line count of the broken text sets the height, with a floor of 250 dots. Both
        // regions use this height and start at 0 vertically, which is what places them side by
        // side.
        const int altura = qMax(pos.CalcularAlturaTexto(int(T.split(u"\r\n"_s).size())), 250);
        // Opens the page mode that the text region closes with </mp>; the three entries have to
        // stay together and in this order.
        b << u"</zera><mp>"_s + pos.ConfigurarRegiaoModoPagina(0, 0, altura, larguraMetade);
        b << logo;
        b << pos.ConfigurarRegiaoModoPagina(larguraMetade, 0, altura, larguraRegiaoTexto()) + T + u"</mp>"_s;
        return;
    }

    b << u"</zera></ce>"_s + logo;
    if (fantasia)
        b << u"</ce>"_s + C + u"<n>"_s + literalDANFCe(emitente.xFant.trimmed()) + u"</n>"_s;
    b << u"</ce>"_s + C
             + Quebrar(u"CNPJ: "_s + FormatarCNPJCPF(emitente.CNPJCPF) + u" <n>"_s + literalDANFCe(emitente.xNome) + u"</n>"_s, W);
    b << C
             + Quebrar(literalDANFCe(end.xLgr.trimmed() + u", "_s + end.nro.trimmed() + u" "_s + end.xCpl.trimmed() + u" "_s
                             + end.xBairro.trimmed() + u" "_s + end.xMun.trimmed() + u"-"_s + end.UF.trimmed() + u" "_s)
                           + FormatarCEP(end.CEP),
                       W);
    // Without a phone the line holds the state registration alone, and the Fone label is left out
    // too.
    if (end.fone.trimmed().isEmpty())
        b << u"</ce></fn>"_s + C + u"I.E.: "_s + ie;
    else
        b << u"</ce></fn>"_s + C + Quebrar(u"Fone:<n>"_s + FormatarFone(end.fone) + u"</n> I.E.:"_s + ie, W);
}

// Joins the tax authority's text and the message of the protocol. The result is empty when both
// are blank, so the caller can leave out the block and its blank line.
QString TNexoNFeDANFeESCPOS::informacoesFiscais(const TNFe &nfe) const
{
    const QString C = condensado();
    QStringList fiscal;
    if (!nfe.InfAdic.infAdFisco.trimmed().isEmpty())
        fiscal << C + comQuebras(literalDANFCe(nfe.InfAdic.infAdFisco.trimmed()));
    if (!nfe.procNFe.xMsg.trimmed().isEmpty())
        fiscal << C + literalDANFCe(nfe.procNFe.xMsg.trimmed());
    return fiscal.join(u"\r\n"_s);
}

// The type and error level fixed here belong with capacidadeBytesL: alturaQRCode estimates the
// size from that table, so a change of level has to be made in both places.
QString TNexoNFeDANFeESCPOS::qrCode(const QString &conteudo) const
{
    return u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>"_s
           + QString::number(impressora().ConfigQRCode().LarguraModulo) + u"</qrcode_largura><qrcode>"_s + conteudo
           + u"</qrcode>"_s;
}

// The QR code block of the event receipt: always stacked, with no page mode, and with protocol and
// authorisation date below the code.
void TNexoNFeDANFeESCPOS::qrCodeComTextos(const TNFe &nfe, QStringList &b) const
{
    const QString C = condensado();
    b << u"</fn></linha_simples>"_s;
    b << u"</ce>Consulta via leitor de QR Code"_s;
    b << qrCode(conteudoQRCode(nfe));
    b << C + u"Protocolo de Autorização"_s;
    b << C + literalDANFCe(nfe.procNFe.nProt.trimmed()) + u' '
             + dataHoraDaNota(nfe, nfe.procNFe.dhRecbto) + u"</fn>"_s;
    b << u"</linha_simples>"_s;
}

// Has to be the last block of a receipt, since it ends with the cut; a line added after it would
// come out on the next piece of paper.
void TNexoNFeDANFeESCPOS::rodape(QStringList &b) const
{
    const int W = largura();
    const QString C = condensado();
    if (!Sistema.isEmpty())
        b << u"</ce>"_s + C + Quebrar(literalDANFCe(Sistema), W);
    if (!Site.isEmpty())
        b << u"</ce>"_s + C + Quebrar(literalDANFCe(Site), W);
    b << (impressora().CortaPapel() ? u"</corte>"_s : u"</pular_linhas>"_s);
}

// Builds the full NFC-e receipt without printing it. The blocks run header, notices, items,
// totals, payments, consultation, consumer with QR code, observations, taxes and footer, and each
// optional one tests its own data or setting before it adds a line.
QStringList TNexoNFeDANFeESCPOS::MontarDANFCe(const TNFe &nfe)
{
    const TNexoPosPrinter &pos = impressora();
    const int W = largura();
    const QString C = condensado();
    QStringList b;

    cabecalho(nfe, b);

    // Title and notices.
    b << u"</ce>"_s + C + u"<n>"_s + Quebrar(u"Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"_s, W)
             + u"</n>"_s;
    // Notices are printed twice, here under the title with "=" as fill and again near the QR code,
    // so they show at both ends of a long receipt.
    if (const QString a = avisos(nfe, u'='); !a.trimmed().isEmpty())
        b << a;

    // Items.
    if (ImprimeItens) {
        b << u"</ae>"_s + C + Espalhar(u"#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"_s, W);
        for (int i = 0; i < int(nfe.Det.Count()); ++i) {
            const TDetCollectionItem &det = nfe.Det.Items(i);
            const TProd &p = det.Prod;
            const QString N = Zeros(i + 1, 3);
            // Code, description and unit are made literal before they join the row, as they are
            // free text of the note.
            const QString K = literalDANFCe(ManterCodigo(p.cEAN, p.cProd));
            QString D = literalDANFCe(ManterXProd(nfe, i));
            const QString Q = FormatarQuantidade(p.qCom.toDecimal(), false);
            const QString U = literalDANFCe(p.uCom.trimmed());
            const QString V = FormatarValorUnitario(p.vUnCom);
            const QString T = Moeda(p.vProd);
            if (ImprimeEmUmaLinha()) {
                // The placeholder holds the description's place until the width of everything else
                // is known, for only then can the remaining room be worked out.
                QString linha = N + u' ' + K + u' ' + u"[DesProd]"_s + u' ' + Q + u' ' + U + u" X "_s + V + u' ' + T;
                QString resto;
                // Only the first line of the description goes into the row. The rest is kept aside
                // and added below it, or the values would end up after the last line of the
                // description.
                if (const int q = int(D.indexOf(u"\r\n"_s)); q >= 0) {
                    resto = D.mid(q + 2);
                    D = D.left(q);
                }
                // Taken before the placeholder is replaced: it is the column where the description
                // begins, and the indent of its continuation.
                const int p0 = int(linha.indexOf(u"[DesProd]"_s));
                // Long codes or values leave no room: the description is left out, not the values.
                const int espaco = qMax(0, W - int(linha.size()) + 9);
                linha.replace(u"[DesProd]"_s, PadR(D, espaco));
                if (!resto.isEmpty())
                    linha += u"\r\n"_s + QString(p0, u' ') + resto;
                b << u"</ae>"_s + C + linha;
            } else {
                b << u"</ae>"_s + C + N + u' ' + K + u' ' + D;
                // From 48 columns up, quantity, unit and unit price have fixed widths, 15 + 1 + 6
                // + 3 + 13 = 38 columns, so they line up from item to item. Narrower rolls have no
                // room for that padding.
                const QString segunda = W < 48 ? Q + u'|' + U + u" X "_s + V + u'|' + T
                                               : PadR(Q, 15) + u' ' + PadR(U, 6) + u" X "_s + PadR(V, 13) + u'|' + T;
                b << u"</ae>"_s + C + Espalhar(segunda, W);
            }
            if (ImprimeDescAcrescItem) {
                const Currency liquido = CalcularValorLiquidoItem(nfe, i);
                const Currency desconto = CalcularValorDescontoItem(nfe, i);
                // Insurance and other expenses share the Acréscimo line, while freight has a line
                // of its own.
                const Currency outros = p.vSeg + p.vOutro;
                const Currency frete = p.vFrete;
                // The net value is shown once, on the last adjustment line of the item. With a
                // discount of 5.00, freight of 3.00 and nothing else, the discount line leaves it
                // out and the freight line carries it; any Acréscimo takes it over from both.
                if (desconto > Currency())
                    b << u"</ae>"_s + C
                             + Espalhar(u"Desconto "_s + PadL(Moeda(desconto, u'-'), 15)
                                            + ((frete + outros).isZero() ? u"|"_s + Moeda(liquido) : QString()),
                                        W);
                if (frete > Currency())
                    b << u"</ae>"_s + C
                             + Espalhar(u"Frete "_s + PadL(Moeda(frete, u'+'), 15)
                                            + (outros.isZero() ? u"|"_s + Moeda(liquido) : QString()),
                                        W);
                if (outros > Currency())
                    b << u"</ae>"_s + C
                             + Espalhar(u"Acréscimo "_s + PadL(Moeda(outros, u'+'), 15) + u"|"_s + Moeda(liquido), W);
            }
            if (ExibeInforAdicProduto == TinfAdcProd::infSeparadamente && !det.infAdProd.trimmed().isEmpty())
                b << C + literalDANFCe(det.infAdProd);
        }
    }

    // Totals.
    const auto &tot = nfe.Total.ICMSTot;
    const QString S = ImprimeDescAcrescItem ? u" total"_s : QString();
    // Decides which total is emphasised. Without adjustments Valor total is the amount due and
    // gets the emphasis; with a discount or any addition it prints plain and Valor a Pagar is
    // emphasised instead.
    const bool ajustado = tot.vDesc > Currency() || tot.vOutro + tot.vFrete + tot.vSeg > Currency();
    // Expanded characters take two columns, so the text is spread over half the width: 32 of 64.
    // Under 46 columns the half would be too tight, and the line stays in the normal size.
    const auto enfatizado = [&](const QString &texto) {
        return W >= 46 ? u"</ae>"_s + C + u"<e>"_s + Espalhar(texto, W / 2) + u"</e>"_s
                       : u"</ae>"_s + C + Espalhar(texto, W);
    };
    b << C + Espalhar(u"Qtde. total de itens|"_s + Zeros(nfe.Det.Count(), 3), W);
    // Services are totalled apart from products in the note, so both are added to give the full
    // value.
    const QString valorTotal = u"Valor total R$|"_s + Moeda(tot.vProd + nfe.Total.ISSQNtot.vServ);
    b << (ajustado ? C + Espalhar(valorTotal, W) : enfatizado(valorTotal));
    if (const Currency d = CalcularValorDescontoTotal(nfe); d > Currency())
        b << C + Espalhar(u"Desconto"_s + S + u"|"_s + Moeda(d, u'-'), W);
    if (tot.vOutro + tot.vSeg > Currency())
        b << C + Espalhar(u"Acréscimo"_s + S + u"|"_s + Moeda(tot.vOutro + tot.vSeg, u'+'), W);
    if (tot.vFrete > Currency())
        b << C + Espalhar(u"Frete"_s + S + u"|"_s + Moeda(tot.vFrete, u'+'), W);
    if (ajustado)
        b << enfatizado(u"Valor a Pagar R$|"_s + Moeda(tot.vNF));

    // Payments.
    b << C + Espalhar(u"FORMA DE PAGAMENTO | VALOR PAGO R$"_s, W);
    for (const TpagCollectionItem &pag : nfe.pag)
        b << C + Espalhar(literalDANFCe(ManterDescricaoPagamentos(pag)) + u"|"_s + Moeda(pag.vPag), W);
    // Change recorded in the note wins when it is above zero; otherwise the vTroco set on this
    // object is used, and the line is left out if that is not positive either.
    const Currency troco = nfe.pag.vTroco > Currency() ? nfe.pag.vTroco : vTroco;
    if (troco > Currency())
        b << C + Espalhar(u"Troco R$|"_s + Moeda(troco), W);

    // Consultation.
    b << u"</ce>"_s + C + u"<n>Consulte pela Chave de Acesso em</n>"_s;
    // The consultation address follows the same preference as the QR code: the note's own field
    // first, then the one the component gives for the state and environment.
    QString url = nfe.infNFeSupl.urlChave;
    if (url.isEmpty() && NexoNFe() != nullptr)
        url = NexoNFe()->GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
    b << u"</ce>"_s + C + Quebrar(literalDANFCe(url), W);
    b << u"</ce>"_s + C + Quebrar(EmBlocos(nfe.infNFe.ID), W);

    // Consumer, identification, fiscal information and notices: beside the QR code when the
    // printer has page mode and the code fits its half of the paper, else one below the other.
    const QString qr = conteudoQRCode(nfe);
    int alturaQR = 0;
    if (ModoPaginaDisponivel() && ImprimeQRCodeLateral) {
        // The alphanumeric estimate is short of the real code for a web address: the larger one.
        alturaQR = qMax(pos.CalcularAlturaQRCodeAlfaNumM(qr), alturaQRCode(qr, pos.ConfigQRCode().LarguraModulo));
    }
    // Zero means the side layout was not tried or no size is known. With a module of 4, a version
    // 12 code measures 65 * 4 = 260 dots and fits the 270 of its half; version 13 measures 276 and
    // goes to the stacked layout.
    if (alturaQR > 0 && alturaQR <= larguraMetade) {
        const int H = W / 2;
        // The same helpers as in the stacked layout, called with half the columns, line breaks as
        // separator and a null fill, so that every text stays inside the right-hand region.
        QStringList partes{consumidor(nfe, H), identificacao(nfe, H, u"\r\n"_s), informacoesFiscais(nfe),
                           avisos(nfe, QChar())};
        // Empty parts would leave blank lines, which would also be counted in the region's height
        // below.
        partes.removeAll(QString());
        const QString T = u"\r\n"_s + partes.join(u"\r\n"_s);
        // The region must hold the taller of text and code, or the end of the longer one would be
        // lost.
        const int altura = qMax(pos.CalcularAlturaTexto(int(T.split(u"\r\n"_s).size())), alturaQR);
        // The code is as wide as it is high: centred in its half.
        const int esquerda = (larguraMetade - alturaQR) / 2;
        b << u" "_s;
        b << u"<mp>"_s + pos.ConfigurarRegiaoModoPagina(esquerda, 0, altura, larguraMetade - esquerda) + qrCode(qr);
        b << pos.ConfigurarRegiaoModoPagina(larguraMetade, 0, altura, larguraRegiaoTexto()) + T + u"</mp>"_s;
    } else {
        b << consumidor(nfe, W);
        b << identificacao(nfe, W, u" "_s);
        if (const QString fiscal = informacoesFiscais(nfe); !fiscal.trimmed().isEmpty())
            b << fiscal;
        if (const QString a = avisos(nfe, u' '); !a.trimmed().isEmpty())
            b << a;
        b << qrCode(qr);
    }

    // Observations and approximate taxes.
    if (ImprimeInfContr)
        for (const auto &obs : nfe.InfAdic.obsCont)
            b << C + literalDANFCe(obs.xCampo.trimmed()) + u": "_s + comQuebras(literalDANFCe(obs.xTexto.trimmed()));
    // Printed whatever ImprimeInfContr says: that setting governs only the named observations
    // above.
    if (!nfe.InfAdic.infCpl.trimmed().isEmpty())
        b << C + comQuebras(literalDANFCe(nfe.InfAdic.infCpl));
    if (!Parcelas.trimmed().isEmpty())
        b << C + Quebrar(literalDANFCe(u"Parcelas:"_s + Parcelas), W);
    // The split by Federal, Estadual and Municipal comes from this object's fields, the single
    // total from the note. When the split is asked for but those fields add up to zero, the total
    // is printed instead, provided it is above zero.
    if (ImprimeTributos != TTributos::trbNenhum) {
        const Currency tributos = vTribFed + vTribEst + vTribMun;
        if (ImprimeTributos == TTributos::trbSeparadamente && tributos > Currency())
            b << C
                     + Quebrar(u"Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                               u"Municipal R$ %4"_s.arg(Moeda(tributos), Moeda(vTribFed), Moeda(vTribEst),
                                                        Moeda(vTribMun)),
                               W);
        else if (tot.vTotTrib > Currency())
            b << C + Quebrar(u"Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1"_s.arg(Moeda(tot.vTotTrib)), W);
    }

    rodape(b);
    return b;
}

namespace {

// Strips the "NFe" prefix from the ID so that it can be compared with the bare key of an event.
QString chaveDe(const TNFe &nfe) { return QString(nfe.infNFe.ID).remove(u"NFe"_s); }

// The key sent with the event comes first; the one in the reply serves when the request's is
// blank.
QString chaveDoEvento(const TInfEventoCollectionItem &evento)
{
    return evento.InfEvento.chNFe.trimmed().isEmpty() ? evento.RetInfEvento.chNFe.trimmed()
                                                      : evento.InfEvento.chNFe.trimmed();
}

}  // namespace

// Events and cancelled notes share one path, so a change to it affects both receipts.
void TNexoNFeDANFeESCPOS::ImprimirEVENTO(TNFe *NFE) { ImprimirDANFECancelado(NFE); }

// Picks the note, then the event that belongs to it, and prints both. The events come from the
// component's batch, so the component is needed even when the caller passes the note.
void TNexoNFeDANFeESCPOS::ImprimirDANFECancelado(TNFe *NFE)
{
    TNexoNFe *nexo = NexoNFe();
    const TEventoNFe *lote = nexo == nullptr ? nullptr : &nexo->EventoNFe();
    TNFe *nfe = NFE;
    if (nfe == nullptr) {
        if (nexo == nullptr)
            throw std::runtime_error("Componente NexoNFe não atribuído");
        TNotasFiscais &notas = nexo->NotasFiscais();
        if (notas.Count() == 0)
            throw std::runtime_error("XML da NFe não informado, obrigatório para o modelo ESCPOS");
        // The note of the batch's first event, found by its key: the batch's order says nothing.
        nfe = &notas.Items(0).NFe();
        // With an empty batch the first note stays selected. Otherwise that choice is dropped and
        // the note is searched by key; no match throws, since printing another note's data beside
        // this event would be false.
        if (lote != nullptr && lote->Evento.Count() > 0) {
            const QString chave = chaveDoEvento(lote->Evento.Items(0));
            nfe = nullptr;
            for (int i = 0; i < notas.Count() && nfe == nullptr; ++i)
                if (chaveDe(notas.Items(i).NFe()) == chave)
                    nfe = &notas.Items(i).NFe();
            if (nfe == nullptr)
                throw std::runtime_error("XML da NFe não informado, obrigatório para o modelo ESCPOS");
        }
    }
    if (lote == nullptr)
        throw std::runtime_error("Arquivo de Evento não informado!");
    TNexoPosPrinter &pos = impressora();

    // Takes the first event of the batch with this note's key and ignores further ones. None found
    // leaves the pointer null, and the receipt is then printed without its event block.
    const TInfEventoCollectionItem *evento = nullptr;
    for (int i = 0; i < int(lote->Evento.Count()) && evento == nullptr; ++i)
        if (chaveDoEvento(lote->Evento.Items(i)) == chaveDe(*nfe))
            evento = &lote->Evento.Items(i);
    pos.Ativar();
    imprimir(MontarEvento(*nfe, evento));
}

// A null event is accepted: header, consumer, QR code and footer remain, while the event data and
// the justification are left out.
QStringList TNexoNFeDANFeESCPOS::MontarEvento(const TNFe &nfe, const TInfEventoCollectionItem *evento)
{
    const QString C = condensado();
    QStringList b;
    cabecalho(nfe, b);
    if (evento != nullptr) {
        const TInfEvento &inf = evento->InfEvento;
        // What was asked comes from the request, such as type, sequence and moment; environment,
        // status, protocol and registration come from the reply.
        const TRetInfEvento &ret = evento->RetInfEvento;
        const QString numero = FormatarNumeroDocumento ? Zeros(nfe.Ide.nNF, 9) : QString::number(nfe.Ide.nNF);
        b << u"</fn></ce><n>Nota Fiscal para Consumidor Final</n>"_s;
        b << u"Número: "_s + numero + u" Série: "_s + Zeros(nfe.Ide.serie, 3);
        b << u"Emissão: "_s + dataHoraBobina(nfe.Ide.dEmi) + u"</n>"_s;
        if (nfe.Total.ICMSTot.vNF > Currency())
            b << u"Valor Documento: R$ "_s + Moeda(nfe.Total.ICMSTot.vNF) + u"</n>"_s;
        b << u" "_s;
        b << C + u"CHAVE ACESSO"_s;
        b << EmBlocos(nfe.infNFe.ID);
        b << u"</linha_simples>"_s;
        b << u"</fn><n>EVENTO</n>"_s;
        // Labels are padded to 11 columns because the longest, such as "Descrição:", has 10; the
        // values then line up one column after it.
        b << u"</fn></ae>"_s + PadR(u"Evento:"_s, 11) + inf.TipoEvento();
        b << PadR(u"Descrição:"_s, 11) + inf.DescEvento();
        b << PadR(u"Orgão:"_s, 11) + QString::number(inf.cOrgao());
        b << PadR(u"Ambiente:"_s, 11)
                 + (ret.tpAmb == TTipoAmbiente::taProducao ? u"PRODUCAO"_s : u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s);
        b << PadR(u"Emissão:"_s, 11) + dataHoraDaNota(nfe, inf.dhEvento);
        b << PadR(u"Sequencia:"_s, 11) + QString::number(inf.nSeqEvento);
        b << PadR(u"Versão:"_s, 11) + literalDANFCe(inf.versaoEvento);
        b << PadR(u"Status:"_s, 11) + literalDANFCe(ret.xMotivo);
        b << PadR(u"Protocolo:"_s, 11) + literalDANFCe(ret.nProt);
        b << PadR(u"Registro:"_s, 11) + dataHoraDaNota(nfe, ret.dhRegEvento);
        b << u"</linha_simples>"_s;
    }
    b << consumidor(nfe, largura());
    if (evento != nullptr) {
        const TDetEvento &det = evento->InfEvento.detEvento;
        // At most one of the two blocks is printed, and a justification takes precedence over a
        // correction.
        if (!det.xJust.isEmpty()) {
            b << u"</linha_simples>"_s << u"</fn></ce><n>JUSTIFICATIVA</n>"_s << u"</fn></ae>"_s + literalDANFCe(det.xJust);
        } else if (!det.xCorrecao.isEmpty()) {
            b << u"</linha_simples>"_s << u"</fn></ce><n>CORREÇÃO</n>"_s << u"</fn></ae>"_s + literalDANFCe(det.xCorrecao);
        }
    }
    qrCodeComTextos(nfe, b);
    rodape(b);
    return b;
}

void TNexoNFeDANFeESCPOS::ImprimirINUTILIZACAO(TNFe *ANFe)
{
    TNexoNFe *nexo = NexoNFe();
    const TNFe *nfe = ANFe;
    // The note is used only for the issuer's header. When none is passed the component is
    // required, even with InutNFe set, but an empty list of notes is accepted and merely leaves
    // the header out.
    if (nfe == nullptr) {
        if (nexo == nullptr)
            throw std::runtime_error("Componente NexoNFe não atribuído");
        if (nexo->NotasFiscais().Count() > 0)
            nfe = &nexo->NotasFiscais().Items(0).NFe();
    }
    // Data set by the caller wins over the component's and is printed without being merged with
    // it.
    if (InutNFe != nullptr) {
        impressora();
        imprimir(MontarInutilizacao(nfe, *InutNFe));
        return;
    }
    // None set: the component's own, as its Inutilizar answered it.
    if (nexo == nullptr || nexo->InutNFe().ID.isEmpty())
        throw std::runtime_error("Objeto de inutilização não atribuído.");
    const TinutNFe &doComponente = nexo->InutNFe();
    const TRetInutNFe &ret = doComponente.RetInutNFe();
    InutilizacaoImpressa inut;
    // The reply is preferred and the request fills its gaps, zero meaning absent: a reply with
    // nNFIni 0 prints the first number that was requested.
    inut.cUF = ret.cUF ? ret.cUF : doComponente.cUF;
    inut.tpAmb = ret.tpAmb;
    inut.ano = ret.ano ? ret.ano : doComponente.ano;
    inut.Modelo = ret.Modelo ? ret.Modelo : doComponente.modelo;
    inut.Serie = ret.Serie ? ret.Serie : doComponente.serie;
    inut.nNFIni = ret.nNFIni ? ret.nNFIni : doComponente.nNFIni;
    inut.nNFFin = ret.nNFFin ? ret.nNFFin : doComponente.nNFFin;
    // Status, reason, protocol and date exist only as an answer, so there is no request value to
    // fall back on.
    inut.cStat = ret.cStat;
    inut.xMotivo = ret.xMotivo;
    inut.nProt = ret.nProt;
    inut.dhRecbto = ret.dhRecbto;
    inut.xJust = ret.xJust.isEmpty() ? doComponente.xJust : ret.xJust;
    impressora();
    imprimir(MontarInutilizacao(nfe, inut));
}

// Accepts a null note and then goes without the header block. The data arrives already merged, so
// this method does not look at the component.
QStringList TNexoNFeDANFeESCPOS::MontarInutilizacao(const TNFe *nfe, const InutilizacaoImpressa &inut)
{
    const QString C = condensado();
    QStringList b;
    b << u"</ce>"_s + C + u"<n>"_s + Quebrar(u"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"_s, largura()) + u"</n>"_s;
    b << u"</ae> Não possui valor fiscal, simples representação do fato indicado abaixo."_s;
    b << u"CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA"_s;
    b << u"</linha_simples>"_s;
    if (nfe != nullptr) {
        cabecalho(*nfe, b);
        b << u"</linha_simples>"_s;
    }
    b << u"</fn></ce><n>INUTILIZAÇÃO</n>"_s;
    // The longest label, "NUM. INUTILIZADA:", has 17 characters, so 18 columns leave one blank
    // before each value.
    b << u"</fn></ae>"_s + PadR(u"ÓRGÃO:"_s, 18) + QString::number(inut.cUF);
    b << PadR(u"AMBIENTE:"_s, 18)
             + (inut.tpAmb == TTipoAmbiente::taProducao ? u"PRODUÇÃO"_s : u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s);
    b << PadR(u"ANO:"_s, 18) + QString::number(inut.ano);
    b << PadR(u"MODELO:"_s, 18) + QString::number(inut.Modelo);
    b << PadR(u"SERIE:"_s, 18) + QString::number(inut.Serie);
    b << PadR(u"NUM. INUTILIZADA:"_s, 18) + QString::number(inut.nNFIni) + u" a "_s + QString::number(inut.nNFFin);
    b << PadR(u"STATUS:"_s, 18) + QString::number(inut.cStat) + u" - "_s + literalDANFCe(inut.xMotivo);
    // The date keeps the offset it came with: there may be no note here, and so no issue clock to
    // convert it to.
    b << PadR(u"NÚM. PROTOCOLO:"_s, 18) + literalDANFCe(inut.nProt) + u' ' + dataHoraBobina(inut.dhRecbto);
    b << u"</linha_simples>"_s;
    if (!inut.xJust.isEmpty())
        b << u"</fn></ce><n>JUSTIFICATIVA</n>"_s << u"</fn></ae>"_s + literalDANFCe(inut.xJust) << u"</linha_simples>"_s;
    rodape(b);
    return b;
}

// Prints lines supplied by the caller. They are not made literal, so tags in them reach the
// printer as tags; free text has to be made literal before it is passed in. A negative AVias
// prints NumCopias() copies.
void TNexoNFeDANFeESCPOS::ImprimirRelatorio(const QStringList &ATexto, int AVias, bool ACortaPapel, bool ALogo)
{
    impressora();
    QStringList b{u"</zera>"_s + (ALogo ? u"</ce></logo>"_s : QString()) + u"</ae>"_s};
    b << ATexto;
    // Does not use rodape: here the parameter decides about the cut, not the printer's setting,
    // and no Sistema or Site lines are added.
    b << (ACortaPapel ? u"</corte>"_s : u"</pular_linhas>"_s);
    imprimir(b, true, AVias);
}

}  // namespace kivo

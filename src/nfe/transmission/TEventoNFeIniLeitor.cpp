/*
 * Turns INI content into the events of a batch. Texts and files differ only in their entry check;
 * both then go through one loop that empties the batch and reads event sections in number order
 * until one has no key. Each event gets its common fields first, and the type found there decides
 * which further keys are read. The numbered list sections and the recipient section are not tied
 * to an event number, so two events of the same type in one text receive the same list entries.
 */
#include "nfe/transmission/TEventoNFeIniLeitor.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/texto/ValoresIni.h"
#include "nfe/model/IdentificadoresNFe.h"
#include "nfe/transmission/TEventoNFe.h"

#include <QFileInfo>

#include <functional>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Drops punctuation, so "123.456.789-09" becomes "12345678909"; a text without digits, such as
// "FIM", becomes empty, which is what ends a list in LerLista.
QString SomenteDigitos(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

// Reads the numbered sections of a list from the first number on, until the one whose ending key
// (absent, "FIM" or without digits) closes it.
void LerLista(const SecoesIniLidas &ini, const QString &prefixo, int largura, QStringView chaveFinal,
              const std::function<void(const QString &secao, const QString &digitosFinal)> &lerEntrada)
{
    // The numbers must run without a gap: with itemPedido001 and itemPedido003 present, the
    // missing 002 ends the list and 003 is not read.
    for (int m = 1;; ++m) {
        const QString secao = prefixo + ValoresIni::Contador(m, largura);
        const QString digitos = SomenteDigitos(ini.Texto(secao, {chaveFinal}, u"FIM"_s));
        // Only the presence of digits counts, not their value: a quantity of "0" still gives an
        // entry, and the list goes on.
        if (digitos.isEmpty())
            return;
        lerEntrada(secao, digitos);
    }
}

// Both types take cOrgaoAutor with a default of their own; see the end of LerDetalhesPorTipo.
bool EhInsucessoEntrega(TTpEvento tipo)
{
    return tipo == TTpEvento::teInsucessoEntregaNFe || tipo == TTpEvento::teCancInsucessoEntregaNFe;
}

}  // namespace

void TEventoNFeIniLeitor::LerTexto(TEventoNFe &lote, const QString &textoIni, bool CCe) const
{
    // Tested before Ler clears the batch, so a refused text leaves the earlier events in place. A
    // text that passes but has no EVENTO001 section gives an empty batch, not an error.
    if (!(textoIni.contains(u'[') && textoIni.contains(u']') && textoIni.contains(u'=')))
        throw ENexoDFeException(u"String INI informada não é válida."_s);
    Ler(lote, SecoesIniLidas(IniFile::fromText(textoIni)), CCe);
}

void TEventoNFeIniLeitor::LerArquivo(TEventoNFe &lote, const QString &caminho, bool CCe) const
{
    // A directory is refused as well as a missing path, again before the batch is touched. The
    // character test of LerTexto does not apply to files.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        throw ENexoDFeException(u"Arquivo: "_s + caminho + u" não encontrado."_s);
    Ler(lote, SecoesIniLidas(IniFile(caminho)), CCe);
}

void TEventoNFeIniLeitor::Ler(TEventoNFe &lote, const SecoesIniLidas &ini, bool CCe) const
{
    lote.Evento.Clear();
    // The number under EVENTO wins; the one under CCE serves only as its default, and 0 is left
    // when neither section has it.
    lote.idLote = ini.Inteiro(u"EVENTO"_s, {u"idLote"}, ini.Inteiro(u"CCE"_s, {u"idLote"}, 0));
    for (int n = 1;; ++n) {
        const QString secao = u"EVENTO"_s + ValoresIni::Contador(n, 3);
        // A section that is absent, one without chNFe, one with an empty chNFe and one that says
        // FIM all end the batch, so events after a gap in the numbering are not read.
        const QString chave = ini.Texto(secao, {u"chNFe"}, u"FIM"_s);
        if (chave.isEmpty() || chave == u"FIM"_s)
            return;
        // Filled aside so that an event stopped by a bad value never reaches the batch half read.
        TInfEvento evento;
        evento.chNFe = chave;
        LerEvento(evento, ini, secao, CCe);
        lote.Evento.New().InfEvento = evento;
    }
}

void TEventoNFeIniLeitor::LerEvento(TInfEvento &evento, const SecoesIniLidas &ini, const QString &secao,
                                    bool CCe) const
{
    evento.setcOrgao(ini.Inteiro(secao, {u"cOrgao"}, 0));
    evento.CNPJ = ini.Texto(secao, {u"CNPJ"});
    evento.dhEvento = ini.DataHora(secao, {u"dhEvento"});
    // Must be set before LerDetalhesPorTipo, which branches on it. With CCe the tpEvento key is
    // not even looked up.
    evento.tpEvento = CCe ? TTpEvento::teCCe : ini.Codigo(TextoParaTpEventoNFe, secao, {u"tpEvento"});
    evento.nSeqEvento = ini.Inteiro(secao, {u"nSeqEvento"}, 1);
    evento.versaoEvento = ini.Texto(secao, {u"versaoEvento"}, u"1.00"_s);
    TDetEvento &det = evento.detEvento;
    det.cOrgaoAutor = ini.Inteiro(secao, {u"cOrgaoAutor"}, 0);
    det.verAplic = ini.Texto(secao, {u"verAplic"}, u"1.0"_s);
    LerDetalhesPorTipo(evento, ini, secao);
}

void TEventoNFeIniLeitor::LerDetalhesPorTipo(TInfEvento &evento, const SecoesIniLidas &ini,
                                             const QString &secao) const
{
    using enum TTpEvento;
    TDetEvento &det = evento.detEvento;
    const auto texto = [&ini, &secao](QStringView chave) { return ini.Texto(secao, {chave}); };
    // Called only in the branches whose type reads an author; for the other types det.tpAutor
    // keeps its initial value. A missing key counts as code "1".
    const auto tpAutor = [&] { det.tpAutor = ini.Codigo(TextoParaTipoAutor, secao, {u"tpAutor"}, u"1"_s); };

    if (evento.tpEvento == teEPECNFe) {
        tpAutor();
        det.dhEmi = ini.DataHora(secao, {u"dhEmi"});
        det.tpNF = ini.Codigo(TextoParaTipoNFe, secao, {u"tpNF"}, u"1"_s);
        det.IE = texto(u"IE");
        det.vNF = ini.Moeda(secao, {u"vNF"});
        det.vICMS = ini.Moeda(secao, {u"vICMS"});
        det.vST = ini.Moeda(secao, {u"vST"});
        // DEST has no number, so every EPEC of the text gets the same recipient.
        det.dest.UF = ini.Texto(u"DEST"_s, {u"DestUF"});
        det.dest.CNPJCPF = ini.Texto(u"DEST"_s, {u"DestCNPJCPF"});
        det.dest.IE = ini.Texto(u"DEST"_s, {u"DestIE"});
        // Leaves before the shared texts below, so an EPEC takes neither a justification nor a
        // condition of use from the INI.
        return;
    }

    det.xCorrecao = texto(u"xCorrecao");
    // Runs for every type but EPEC. A missing key arrives as empty text, which the setter replaces
    // by the standard condition of use.
    det.setxCondUso(texto(u"xCondUso"));
    det.nProt = texto(u"nProt");
    det.xJust = texto(u"xJust");
    det.chNFeRef = texto(u"chNFeRef");
    det.nProtEvento = texto(u"nProtEvento");

    switch (evento.tpEvento) {
    case tePedProrrog1:
    case tePedProrrog2:
        // Every request of the text takes the same items.
        LerLista(ini, u"itemPedido"_s, 3, u"qtdeItem", [&](const QString &s, const QString &) {
            // Reads from s, the section of the list entry; the texto helper would read from the
            // section of the event instead.
            det.itemPedido.append({ini.Inteiro(s, {u"numItem"}, 0), ini.Numero(s, {u"qtdeItem"})});
        });
        break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
        det.idPedidoCancelado = texto(u"idPedidoCancelado");
        break;
    case teComprEntregaNFe:
        tpAutor();
        det.dhEntrega = ini.DataHora(secao, {u"dhEntrega"});
        det.nDoc = texto(u"nDoc");
        det.xNome = texto(u"xNome");
        det.latGPS = ini.Numero(secao, {u"latGPS"});
        det.longGPS = ini.Numero(secao, {u"longGPS"});
        det.hashComprovante = texto(u"hashComprovante");
        det.dhHashComprovante = ini.DataHora(secao, {u"dhHashComprovante"});
        break;
    case teCancComprEntregaNFe:
        tpAutor();
        break;
    case teAtorInteressadoNFe:
        tpAutor();
        det.tpAutorizacao = ini.Codigo(TextoParaAutorizacao, secao, {u"tpAutorizacao"});
        // Keeps the digits LerLista has already extracted, so a document typed with dots and
        // dashes is stored without them.
        LerLista(ini, u"autXML"_s, 2, u"CNPJCPF",
                 [&](const QString &, const QString &digitos) { det.autXML.append(digitos); });
        break;
    case teInsucessoEntregaNFe:
        det.dhTentativaEntrega = ini.DataHora(secao, {u"dhTentativaEntrega"});
        det.nTentativa = ini.Inteiro(secao, {u"nTentativa"}, 1);
        det.tpMotivo = ini.Codigo(TextoParaTpMotivo, secao, {u"tpMotivo"}, u"1"_s);
        det.xJustMotivo = texto(u"xJustMotivo");
        det.latGPS = ini.Numero(secao, {u"latGPS"});
        det.longGPS = ini.Numero(secao, {u"longGPS"});
        det.hashTentativaEntrega = texto(u"hashTentativaEntrega");
        det.dhHashTentativaEntrega = ini.DataHora(secao, {u"dhHashTentativaEntrega"});
        det.UF = texto(u"UF");
        break;
    case teConcFinanceira:
        // The digits of vPag only tell whether the entry exists. The amount is read again with
        // Moeda, because "12,50" reduced to digits would be "1250".
        LerLista(ini, u"dePag"_s, 3, u"vPag", [&](const QString &s, const QString &) {
            TDetPagEvento pag;
            pag.indPag = ini.Codigo(TextoParaIndicadorPagamento, s, {u"indPag"});
            pag.tPag = ini.Codigo(TextoParaFormaPagamento, s, {u"tPag"}, u"01"_s);
            pag.xPag = ini.Texto(s, {u"xPag"});
            pag.vPag = ini.Moeda(s, {u"vPag"});
            pag.dPag = ini.DataHora(s, {u"dPag"});
            pag.CNPJPag = ini.Texto(s, {u"CNPJPag"});
            pag.UFPag = ini.Texto(s, {u"UFPag"});
            pag.CNPJIF = ini.Texto(s, {u"CNPJIF"});
            pag.tBand = ini.Codigo(TextoParaBandeiraCartao, s, {u"tBand"});
            pag.cAut = ini.Texto(s, {u"cAut"});
            pag.CNPJReceb = ini.Texto(s, {u"CNPJReceb"});
            pag.UFReceb = ini.Texto(s, {u"UFReceb"});
            det.detPag.append(pag);
        });
        break;
    default:
        break;
    }
    // Stands after the switch because it serves two types, one of which has no case above. It
    // replaces the value LerEvento read with a default of 0: without the key the result is 92,
    // with it the informed number stays.
    if (EhInsucessoEntrega(evento.tpEvento))
        det.cOrgaoAutor = ini.Inteiro(secao, {u"cOrgaoAutor"}, 92);
}

}  // namespace kivo

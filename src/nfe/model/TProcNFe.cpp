/*
 * Joins a signed NFe and its protocol into nfeProc, written through Gerador. GerarXML fills
 * XML_NFe and XML_prot from files or fields when both are empty, and gathers problems as alerts
 * instead of throwing. An empty alert list is the condition for writing, so whatever adds an alert
 * on the way stops the output. The text of the protocol comes from helpers shared with TProcDFe,
 * except for a receipt answer, which is searched here for the entry with the document's key.
 */
#include "nfe/model/TProcNFe.h"

#include "dfe/tabelas/Conversao.h"
#include "dfe/texto/TLeitor.h"
#include "dfe/texto/TextoXML.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TProcDFe.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString NamespaceNFe = u"http://www.portalfiscal.inf.br/nfe"_s;

QString LerTexto(const QString &caminho)
{
    TLeitor leitor;
    leitor.CarregarArquivo(caminho);
    return leitor.Arquivo;
}

}  // namespace

// The copy constructor and operator= both go through here, so a field missing from this list would
// be lost in every copy.
void TProcNFe::Assign(const TProcNFe &Source)
{
    if (&Source == this)
        return;
    PathNFe = Source.PathNFe;
    PathRetConsReciNFe = Source.PathRetConsReciNFe;
    PathRetConsSitNFe = Source.PathRetConsSitNFe;
    Id = Source.Id;
    tpAmb = Source.tpAmb;
    verAplic = Source.verAplic;
    chNFe = Source.chNFe;
    dhRecbto = Source.dhRecbto;
    nProt = Source.nProt;
    digVal = Source.digVal;
    cStat = Source.cStat;
    xMotivo = Source.xMotivo;
    Versao = Source.Versao;
    cMsg = Source.cMsg;
    xMsg = Source.xMsg;
    XML_NFe = Source.XML_NFe;
    XML_prot = Source.XML_prot;
}

QString TProcNFe::ProtocoloDosCampos() const
{
    const QString uf = verAplic.startsWith(u"SV"_s) ? u"SV"_s : CodigoUFParaSigla(chNFe.left(2).toInt());
    QString recebimento = dhRecbto.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    // The versions are compared as text: "4.00" and "3.10" get the offset, while "2.00" keeps the
    // bare date and time.
    if (Versao >= u"3.10"_s)
        recebimento += OffsetNoFuso(FusoHorarioDocumentos(), uf, dhRecbto);
    // The prefix is added only when absent, so "135" and "ID135" both give the Id "ID135".
    const QString id = nProt.contains(u"ID"_s) ? nProt : u"ID"_s + nProt;
    return TextoProtocolo({u"NFe"_s, Versao, id, TipoAmbienteParaTexto(tpAmb), verAplic, chNFe, recebimento, nProt,
                           digVal, cStat, xMotivo, cMsg, xMsg});
}

QString TProcNFe::ProtocoloDaSituacao(const QString &texto) const
{
    return ProtocoloDaRespostaSituacao(texto, Versao, u"NFe"_s);
}

QString TProcNFe::ProtocoloDoRecibo(const QString &texto)
{
    TLeitor leitor;
    leitor.Arquivo = texto;
    // Remembers how many alerts GerarXML had already raised, so that a match can remove just those
    // added by this loop.
    const qsizetype alertasAntes = Gerador.ListaDeAlertas.size();
    // Walks the protNFe entries by position until one comes back empty. If the first of two
    // belongs to another key, n = 1 adds an alert, then n = 2 matches, sets nProt and cuts the
    // list back to alertasAntes. Without a match the alerts stay and GerarXML returns false.
    for (int n = 1;; ++n) {
        const QString protocolo = leitor.rExtrai(1, u"protNFe"_s, QString(), n);
        if (protocolo.isEmpty())
            return {};
        const QString chave = leitor.rCampo(TTipoCampo::tcStr, u"chNFe"_s).toString();
        const QString numero = leitor.rCampo(TTipoCampo::tcStr, u"nProt"_s).toString();
        // Only the protocol of this document's key is taken, whatever nProt held before.
        if (!chNFe.trimmed().isEmpty() && chave == chNFe && !numero.trimmed().isEmpty()) {
            nProt = numero;
            // The alerts of the protocols passed over go; those about the document file stay.
            while (Gerador.ListaDeAlertas.size() > alertasAntes)
                Gerador.ListaDeAlertas.removeLast();
            return protocolo;
        }
        Gerador.wAlerta(u"XR01"_s, u"PROTOCOLO/NFe"_s, u"Numero do protocolo"_s, u"Nenhum valor informado"_s);
    }
}

bool TProcNFe::GerarXML()
{
    // Alerts of an earlier run must go first, since the list alone decides below whether the
    // document is written.
    Gerador.ListaDeAlertas.clear();
    if (XML_NFe.isEmpty() && XML_prot.isEmpty()) {
        QString documento;
        if (QFileInfo::exists(PathNFe) && QFileInfo(PathNFe).isFile())
            documento = LerTexto(PathNFe);
        else
            Gerador.wAlerta(u"XR04"_s, u"NFE"_s, u"NFE"_s, u"Arquivo não encontrado"_s);
        // The key is replaced by the one in the file, before the protocol is made, because the
        // receipt search and the fields path depend on it.
        chNFe = TextoEntre(documento, u"Id=\"NFe"_s, u"\""_s);
        if (chNFe.trimmed().isEmpty())
            Gerador.wAlerta(u"XR01"_s, u"ID/NFE"_s, u"Numero da chave da NFe"_s, u"Nenhum valor informado"_s);

        QString protocolo;
        // When both answer paths are set no branch runs and no alert is raised here; the empty
        // protocol is reported by the general check below.
        const bool recibo = !PathRetConsReciNFe.isEmpty();
        const bool situacao = !PathRetConsSitNFe.isEmpty();
        if (!recibo && !situacao) {
            if (!chNFe.isEmpty() || !nProt.isEmpty())
                protocolo = ProtocoloDosCampos();
            else
                Gerador.wAlerta(u"XR06"_s, u"RECIBO/SITUAÇÃO"_s, u"RECIBO/SITUAÇÃO"_s, u"Arquivo não encontrado"_s);
        } else if (recibo && !situacao) {
            if (QFileInfo(PathRetConsReciNFe).isFile())
                protocolo = ProtocoloDoRecibo(LerTexto(PathRetConsReciNFe));
            else
                Gerador.wAlerta(u"XR06"_s, u"PROTOCOLO"_s, u"PROTOCOLO"_s, u"Arquivo não encontrado"_s);
        } else if (situacao && !recibo) {
            if (QFileInfo(PathRetConsSitNFe).isFile())
                protocolo = ProtocoloDaSituacao(LerTexto(PathRetConsSitNFe));
            else
                Gerador.wAlerta(u"XR06"_s, u"SITUAÇÃO"_s, u"SITUAÇÃO"_s, u"Arquivo não encontrado"_s);
        }
        XML_NFe = documento;
        XML_prot = protocolo;
    }

    const QString corpo = TextoEntre(XML_NFe, u"<NFe xmlns"_s, u"</NFe>"_s);
    // This general alert is added only when no earlier one explains the failure, for example when
    // a receipt holds no protNFe at all.
    if (Gerador.ListaDeAlertas.isEmpty() && (XML_NFe.isEmpty() || XML_prot.isEmpty() || corpo.isEmpty()))
        Gerador.wAlerta(u"XR07"_s, u"NFEPROC"_s, u"Documento processado"_s,
                        u"É preciso o XML da NF-e assinada e o do protocolo"_s);
    if (!Gerador.ListaDeAlertas.isEmpty())
        return false;

    // Cleared only once nothing can refuse the document any more, which is how a failed call keeps
    // the former output.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(u"?xml version=\"1.0\" encoding=\"UTF-8\"?"_s);
    Gerador.wGrupo(u"nfeProc versao=\""_s + Versao + u"\" xmlns=\""_s + NamespaceNFe + u'"');
    // The marks dropped by TextoEntre are put back around corpo. The signed text has to pass
    // unchanged, as an edit inside it would break the signature.
    Gerador.wTexto(u"<NFe xmlns"_s + corpo + u"</NFe>"_s);
    Gerador.wTexto(XML_prot);
    Gerador.wGrupo(u"/nfeProc"_s);
    return true;
}

}  // namespace kivo

/*
 * Builds the text of a processed document, with the document's XML and its protocol side by side
 * under one root. GerarXML drives the work: it loads the document, cuts the key out of it, then
 * gets the protocol from the fields, a receipt answer or a situation answer. Both texts are kept
 * in XML_DFe and XML_prot before they are joined. The free functions cut and assemble XML as plain
 * strings, and only the receipt path goes through an XML tree. The key has to be read first,
 * because the fields and receipt paths both use chDFe.
 */
#include "nfe/model/TProcDFe.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/texto/TLeitor.h"
#include "dfe/texto/TextoXML.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/FusoHorario.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kivo {

// The search for b starts after the end of a, so an earlier b is passed over. In "k=12;" with a
// "k=" and b ";", inicio is 0, de is 2 and fim is 4, which gives "12".
QString TextoEntre(const QString &texto, const QString &a, const QString &b)
{
    const qsizetype inicio = texto.indexOf(a);
    if (inicio < 0)
        return {};
    const qsizetype de = inicio + a.size();
    const qsizetype fim = texto.indexOf(b, de);
    return fim < 0 ? QString() : texto.mid(de, fim - de);
}

// The opening tag is matched whole, so an element that carries attributes is not found. The result
// keeps both tags: for nProt holding 12 at position 0, fim is 9 and the length is 9 + 8 - 0 = 17.
QString ElementoDoTexto(const QString &tag, const QString &texto)
{
    const QString abre = u'<' + tag + u'>';
    const QString fecha = u"</"_s + tag + u'>';
    const qsizetype inicio = texto.indexOf(abre);
    if (inicio < 0)
        return {};
    const qsizetype fim = texto.indexOf(fecha, inicio + abre.size());
    if (fim < 0)
        return {};
    return texto.mid(inicio, fim + fecha.size() - inicio);
}

namespace {

QString Escapar(const QString &texto)
{
    return PrepararTextoXML(false, texto, false, false);
}

}  // namespace

QString TextoProtocolo(const TCamposProtocolo &c)
{
    QString xml = u"<prot"_s + c.tag + u" versao=\""_s + c.versao + u"\"><infProt Id=\""_s + Escapar(c.id) + u"\">"_s
                  + u"<tpAmb>"_s + c.tpAmb + u"</tpAmb>"_s
                  + u"<verAplic>"_s + Escapar(c.verAplic) + u"</verAplic>"_s
                  + u"<ch"_s + c.tag + u'>' + Escapar(c.chave) + u"</ch"_s + c.tag + u'>'
                  + u"<dhRecbto>"_s + c.dhRecbto + u"</dhRecbto>"_s
                  + u"<nProt>"_s + Escapar(c.nProt) + u"</nProt>"_s
                  + u"<digVal>"_s + Escapar(c.digVal) + u"</digVal>"_s
                  + u"<cStat>"_s + QString::number(c.cStat) + u"</cStat>"_s
                  + u"<xMotivo>"_s + Escapar(c.xMotivo) + u"</xMotivo>"_s;
    // A message without a code still writes cMsg, as 0, so xMsg does not appear without it. A code
    // such as 5 without a message writes cMsg alone.
    if (c.cMsg > 0 || !c.xMsg.isEmpty())
        xml += u"<cMsg>"_s + QString::number(c.cMsg) + u"</cMsg>"_s;
    if (!c.xMsg.isEmpty())
        xml += u"<xMsg>"_s + Escapar(c.xMsg) + u"</xMsg>"_s;
    return xml + u"</infProt></prot"_s + c.tag + u'>';
}

// Elements are copied with their tags as the answer holds them, so they are not escaped again.
// Only dhRecbto and nProt come from the chosen block; the others are the first match in the whole
// answer.
QString ProtocoloDaRespostaSituacao(const QString &texto, const QString &versao, const QString &tag)
{
    const QString situacao = TextoEntre(texto, u"<cStat>"_s, u"</cStat>"_s).trimmed();
    const bool cancelada = situacao == u"101" || situacao == u"151" || situacao == u"155";
    // The opening marks leave out the closing bracket so that a tag with an Id attribute matches
    // too. What remains of that tag at the head of bloco does not matter, since bloco is only
    // searched for elements inside it.
    const QString bloco = cancelada ? TextoEntre(texto, u"<infCanc"_s, u"</infCanc>"_s)
                                    : TextoEntre(texto, u"<infProt"_s, u"</infProt>"_s);
    // Missing cMsg / xMsg are left out rather than written empty, which the protocol schema refuses.
    return u"<prot"_s + tag + u" versao=\""_s + versao + u"\"><infProt Id=\"ID"_s
           + TextoEntre(bloco, u"<nProt>"_s, u"</nProt>"_s) + u"\">"_s + ElementoDoTexto(u"tpAmb"_s, texto)
           + ElementoDoTexto(u"verAplic"_s, texto) + ElementoDoTexto(u"ch"_s + tag, texto)
           + ElementoDoTexto(u"dhRecbto"_s, bloco) + ElementoDoTexto(u"nProt"_s, bloco)
           + ElementoDoTexto(u"digVal"_s, texto) + ElementoDoTexto(u"cStat"_s, texto)
           + ElementoDoTexto(u"xMotivo"_s, texto) + ElementoDoTexto(u"cMsg"_s, texto)
           + ElementoDoTexto(u"xMsg"_s, texto) + u"</infProt></prot"_s + tag + u'>';
}

namespace {

QString LerArquivo(const QString &caminho)
{
    // isFile is false for a directory as well as for a missing path, so both raise before the
    // reader is used.
    if (!QFileInfo(caminho).isFile())
        throw ENexoDFeException(u"Arquivo não encontrado"_s);
    TLeitor leitor;
    leitor.CarregarArquivo(caminho);
    return leitor.Arquivo;
}

}  // namespace

TProcDFe::TProcDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupo)
    : m_versao(AVersao), m_namespace(ANameSpace), m_tag(AtagGrupo)
{
}

// The version, namespace and tag given to the constructor are not copied: the target keeps its
// own. A new public field has to be added to this list.
void TProcDFe::Assign(const TProcDFe &Source)
{
    if (&Source == this)
        return;
    PathDFe = Source.PathDFe;
    PathRetConsReciDFe = Source.PathRetConsReciDFe;
    PathRetConsSitDFe = Source.PathRetConsSitDFe;
    Id = Source.Id;
    tpAmb = Source.tpAmb;
    verAplic = Source.verAplic;
    chDFe = Source.chDFe;
    dhRecbto = Source.dhRecbto;
    nProt = Source.nProt;
    digVal = Source.digVal;
    cStat = Source.cStat;
    xMotivo = Source.xMotivo;
    cMsg = Source.cMsg;
    xMsg = Source.xMsg;
    XML_DFe = Source.XML_DFe;
    XML_prot = Source.XML_prot;
}

QString TProcDFe::ProtocoloDosCampos() const
{
    // The place chosen here decides the offset added to dhRecbto. It is SV when verAplic starts
    // that way, otherwise the state found from the first two digits of the key, such as 35.
    const QString uf = verAplic.startsWith(u"SV"_s) ? u"SV"_s : CodigoUFParaSigla(chDFe.left(2).toInt());
    const QString recebimento =
        DataHoraComOffset(dhRecbto, OffsetNoFuso(FusoHorarioDocumentos(), uf, dhRecbto));
    return TextoProtocolo({m_tag, m_versao, u"ID"_s + nProt, NexoTipoAmbienteParaTexto(tpAmb), verAplic, chDFe,
                           recebimento, nProt, digVal, cStat, xMotivo, cMsg, xMsg});
}

QString TProcDFe::ProtocoloDoRecibo(const QString &texto) const
{
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(texto);
        if (!documento.Root())
            return {};
        // Only the protocol of this document's key is taken.
        for (TNexoXmlNode *prot : documento.Root()->Childrens().FindAllAnyNs(u"prot"_s + m_tag)) {
            const QString xml = prot->OuterXml();
            TLeitor leitor;
            leitor.Arquivo = xml;
            leitor.Grupo = xml;
            const QString chave = leitor.rCampo(TTipoCampo::tcStr, u"ch"_s + m_tag).toString();
            const QString numero = leitor.rCampo(TTipoCampo::tcStr, u"nProt"_s).toString();
            // With an empty chDFe nothing matches, so a protocol is not taken by chance. An entry
            // with the right key but a blank number is passed over and the search goes on.
            if (!chDFe.isEmpty() && chave == chDFe && !numero.trimmed().isEmpty())
                return xml;
        }
    } catch (const std::exception &) {
        // A malformed answer leaves the protocol empty.
    }
    return {};
}

QString TProcDFe::GerarXML()
{
    // nProt is reduced to its digits for good, so "ID135" becomes "135". ProtocoloDosCampos then
    // puts the ID prefix back for the Id attribute only.
    QString nProtDigitos;
    for (const QChar c : nProt)
        if (c.isDigit())
            nProtDigitos += c;
    nProt = nProtDigitos;

    // The files are read only while both texts are empty. Once either is filled, by the caller or
    // by an earlier run, the paths are ignored, so clear both before pointing to another document.
    if (XML_DFe.isEmpty() && XML_prot.isEmpty()) {
        const QString documento = LerArquivo(PathDFe);
        chDFe = TextoEntre(documento, u"Id=\""_s + m_tag, u"\""_s);
        if (chDFe.trimmed().isEmpty())
            throw ENexoDFeException(u"Numero da chave da DFe:Nenhum valor informado"_s);
        // With both answer paths set, no branch below applies: protocolo stays empty and the
        // method returns an empty text.
        const bool recibo = !PathRetConsReciDFe.isEmpty();
        const bool situacao = !PathRetConsSitDFe.isEmpty();
        QString protocolo;
        if (!recibo && !situacao)
            protocolo = ProtocoloDosCampos();
        else if (recibo && !situacao)
            protocolo = ProtocoloDoRecibo(LerArquivo(PathRetConsReciDFe));
        else if (situacao && !recibo)
            protocolo = ProtocoloDaRespostaSituacao(LerArquivo(PathRetConsSitDFe), m_versao, m_tag);
        // Stored after the steps that may throw, so a failed read leaves both texts empty and the
        // next call reads the files again.
        XML_DFe = documento;
        XML_prot = protocolo;
    }

    // The mark stops before the namespace value, so xmlns must be the first attribute of the
    // document's element. TextoEntre drops both marks and the return below puts them back, leaving
    // the text between them unchanged. For tag NFe the root becomes nfeProc.
    const QString abre = u'<' + m_tag + u" xmlns"_s;
    const QString corpo = TextoEntre(XML_DFe, abre, u"</"_s + m_tag + u'>');
    if (corpo.isEmpty() || XML_prot.isEmpty())
        return {};
    const QString raiz = m_tag.toLower() + u"Proc"_s;
    return u'<' + raiz + u' ' + m_namespace + u" versao=\""_s + m_versao + u"\">"_s + abre + corpo + u"</"_s + m_tag
           + u'>' + XML_prot + u"</"_s + raiz + u'>';
}

}  // namespace kivo

/*
 * Builds the number-range inutilisation request as a single line of XML and reads saved requests
 * back into the same fields. Writing derives ID from the other fields, so they must be filled
 * before GerarXML runs, and ObterNomeArquivo needs the ID that either writing or reading leaves
 * behind. Reading from a file reduces to reading from a string, which takes the request first and
 * then offers the same text to a TRetInutNFe, so that one file can supply both request and answer.
 */
#include "nfe/transmission/TinutNFe.h"

#include "dfe/tabelas/Conversao.h"
#include "dfe/texto/TextoDosBytes.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXMLAttributeList.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/TNFeWComum.h"
#include "nfe/transmission/LeituraRetorno.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString namespaceNFe = u"http://www.portalfiscal.inf.br/nfe"_s;

QString zeros(qint64 valor, int digitos) { return QString::number(valor).rightJustified(digitos, u'0'); }

}  // namespace

QString TinutNFe::GerarXML()
{
    const QString documento = SomenteNumeros(CNPJ);
    // MT takes a CPF in the request; its id keeps the width of a CNPJ.
    const bool cpfMT = cUF == 51 && documento.size() == 11;
    // With cUF 35, ano 2024, a 14-digit CNPJ, modelo 55, serie 1 and numbers 1 to 10, this gives
    // ID, 35, 24, the CNPJ, 55, 001, 000000001 and 000000010, 43 characters in all.
    ID = u"ID"_s + zeros(cUF, 2) + zeros(ano, 4).right(2) + (cpfMT ? u"000"_s + documento : documento)
         + zeros(modelo, 2) + zeros(serie, 3) + zeros(nNFIni, 9) + zeros(nNFFin, 9);
    // The object itself is changed: 2024 becomes 24. A second call still yields the same ID,
    // because zeros(24, 4) is 0024 and its last two digits are again 24.
    if (ano > 2000)
        ano -= 2000;
    const auto campo = [](const QString &tag, const QString &valor) {
        return u'<' + tag + u'>' + EscaparXml(valor) + u"</"_s + tag + u'>';
    };
    return u"<inutNFe xmlns=\""_s + namespaceNFe + u"\" versao=\""_s + EscaparXml(Versao) + u"\"><infInut Id=\""_s + ID
           + u"\">"_s + campo(u"tpAmb"_s, TipoAmbienteParaTexto(tpAmb)) + u"<xServ>INUTILIZAR</xServ>"_s
           + campo(u"cUF"_s, QString::number(cUF)) + campo(u"ano"_s, zeros(ano, 2))
           + campo(cpfMT ? u"CPF"_s : u"CNPJ"_s, documento) + campo(u"mod"_s, QString::number(modelo))
           + campo(u"serie"_s, QString::number(serie)) + campo(u"nNFIni"_s, QString::number(nNFIni))
           + campo(u"nNFFin"_s, QString::number(nNFFin)) + campo(u"xJust"_s, xJust) + u"</infInut></inutNFe>"_s;
}

bool TinutNFe::LerXML(const QString &CaminhoArquivo)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    return LerXMLFromString(TextoDosBytes(arquivo.readAll()));
}

bool TinutNFe::LerXMLFromString(const QString &AXML)
{
    try {
        TNexoXmlDocument documento;
        documento.LoadFromXml(AXML);
        const TNexoXmlNode *raiz = documento.Root();
        if (raiz == nullptr)
            return false;
        // Set only once the text has parsed and has a root, so a failed load keeps the earlier
        // XML.
        XML = AXML;
        // A bare request is its own root; inside a procInutNFe the request is a child. It becomes
        // null when that child is absent, which is why both look-ups below test it.
        const TNexoXmlNode *pedido = raiz;
        if (raiz->LocalName().compare(u"procinutnfe"_s, Qt::CaseInsensitive) == 0) {
            Versao = ConteudoAtributo(raiz->Attributes().Items(u"versao"_s));
            pedido = raiz->Childrens().FindAnyNs(u"inutNFe"_s);
        }
        if (const TNexoXmlNode *inf = pedido ? pedido->Childrens().FindAnyNs(u"infInut"_s) : nullptr) {
            ID = ConteudoAtributo(inf->Attributes().Items(u"Id"_s));
            tpAmb = AmbienteDoTexto(TextoDoFilho(inf, u"tpAmb"_s));
            cUF = InteiroDoFilho(inf, u"cUF"_s);
            ano = InteiroDoFilho(inf, u"ano"_s);
            CNPJ = LerCNPJouCPF(inf);
            modelo = InteiroDoFilho(inf, u"mod"_s);
            serie = InteiroDoFilho(inf, u"serie"_s);
            nNFIni = InteiroDoFilho(inf, u"nNFIni"_s);
            nNFFin = InteiroDoFilho(inf, u"nNFFin"_s);
            xJust = TextoDoFilho(inf, u"xJust"_s);
        }
        if (const TNexoXmlNode *assinatura = pedido ? pedido->Childrens().Find(u"Signature"_s) : nullptr)
            LerAssinatura(assinatura, signature);

        TRetInutNFe retorno;
        retorno.XmlRetorno = AXML;
        // The stored answer is replaced only when this text holds a readable one. If ID is still
        // empty, the request gave none, and ID and tpAmb come from the answer instead.
        if (retorno.LerXml()) {
            if (ID.isEmpty()) {
                ID = retorno.Id;
                tpAmb = retorno.tpAmb;
            }
            m_retInutNFe = retorno;
            if (m_retInutNFe.xJust.isEmpty())
                m_retInutNFe.xJust = xJust;
        }
        return true;
    } catch (...) {
        return false;
    }
}

QString TinutNFe::ObterNomeArquivo() const { return SomenteNumeros(ID) + u"-ped-inu.xml"_s; }

}  // namespace kivo

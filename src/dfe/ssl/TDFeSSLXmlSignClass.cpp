/*
 * Holds the text-level half of XML signing and refuses the engine-level half. The three virtual
 * operations throw until a provider overrides them, while the other methods work on the XML as a
 * string, without parsing it. A provider can insert the empty template with
 * AdicionarModeloAssinatura, let its engine fill it, then pass the result through
 * AjustarXMLAssinado; ObterDigestDoXML serves the way back, from a signed text to its digest.
 */
#include "dfe/ssl/TDFeSSLXmlSignClass.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/UtilDFe.h"
#include "dfe/ssl/TDFeSSL.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString TDFeSSLXmlSignClass::Assinar(const QString &, const QString &, const QString &, const QString &,
                                     const QString &, const QString &, const QString &, const QString &)
{
    throw ENexoDFeException(NomeClasse() + u".Assinar, não implementado"_s);
}

bool TDFeSSLXmlSignClass::Validar(const QString &, const QString &, QString &MsgErro)
{
    MsgErro.clear();
    throw ENexoDFeException(u"\"Validar\" não suportado em: "_s + NomeClasse());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const QString &, QString &MsgErro, const QString &, const QString &,
                                              const QString &, const QString &, const QString &)
{
    MsgErro.clear();
    throw ENexoDFeException(u"\"ValidarAssinatura\" não suportado em: "_s + NomeClasse());
}

TSSLDgst TDFeSSLXmlSignClass::ObterDigestDoXML(const QString &xml)
{
    // Answers, in lower case, what stands between the given namespace and the closing quote, or an
    // empty string. An Algorithm ending in "xmldsig#rsa-sha1" gives "rsa-sha1". The match is
    // literal, so the element must be unprefixed with Algorithm as its first attribute.
    auto algoritmo = [&xml](const QString &namespaceAlgoritmos) {
        const QString abertura = u"<SignatureMethod Algorithm=\""_s + namespaceAlgoritmos;
        const qsizetype inicio = xml.indexOf(abertura);
        if (inicio < 0)
            return QString();
        const qsizetype de = inicio + abertura.size();
        const qsizetype ate = xml.indexOf(u'"', de);
        return ate < 0 ? QString() : xml.mid(de, ate - de).toLower();
    };
    // The SHA-1 name belongs to the first namespace and the SHA-256 and SHA-512 names to the
    // second, hence two attempts.
    QString nome = algoritmo(u"http://www.w3.org/2000/09/xmldsig#"_s);
    if (nome.isEmpty())
        nome = algoritmo(u"http://www.w3.org/2001/04/xmldsig-more#"_s);
    if (nome.isEmpty())
        throw ENexoDFeException(u"Não foi possivel recuperar o \"Digest Algorithm\" do XML"_s);
    if (nome == u"rsa-sha1")
        return TSSLDgst::dgstSHA1;
    if (nome == u"rsa-sha256")
        return TSSLDgst::dgstSHA256;
    if (nome == u"rsa-sha512")
        return TSSLDgst::dgstSHA512;
    throw ENexoDFeException(u"Digest Algorithm, \""_s + nome + u"\" não suportado"_s);
}

QString TDFeSSLXmlSignClass::AdicionarModeloAssinatura(const QString &ConteudoXML, bool AddX509Data,
                                                      const QString &docElement, const QString &IdSignature,
                                                      const QString &IdAttr, const QString &IdSignatureValue) const
{
    const QString URI = ObterURIReferencia(ConteudoXML, docElement, IdAttr);
    const QString modelo = MontarModeloAssinatura(URI, AddX509Data, IdSignature, IdSignatureValue, FpDFeSSL->SSLDgst());
    const QString fim = u"</"_s + docElement + u'>';
    // Taking the last end tag skips inner elements of the same name, so the template lands as the
    // final child of the outermost one.
    const qsizetype pos = ConteudoXML.lastIndexOf(fim);
    if (pos < 0)
        throw ENexoDFeException(u"Não encontrei final do elemento: "_s + fim);
    return QString(ConteudoXML).insert(pos, modelo);
}

QString TDFeSSLXmlSignClass::AjustarXMLAssinado(const QString &ConteudoXML, const QString &X509DER)
{
    QString xml = ConteudoXML;
    const qsizetype de = xml.indexOf(u"<?"_s);
    const qsizetype ate = de >= 0 ? xml.indexOf(u"?>"_s, de) : -1;
    if (de >= 0 && ate > de) {
        const QString declaracao = xml.mid(de, ate - de + 2).toLower();
        const qsizetype enc = declaracao.indexOf(u"encoding"_s);
        // The declaration survives only if "utf-8" follows "encoding" in it; one that names no
        // encoding is removed.
        if (enc < 0 || declaracao.indexOf(u"utf-8"_s, enc) < 0)
            xml.remove(de, ate - de + 2);
    }
    xml.remove(u'\n');
    xml.remove(u'\r');
    // An empty KeyInfo comes back from a serialiser as "<KeyInfo/>".
    xml.replace(u"<KeyInfo/>"_s, u"<KeyInfo></KeyInfo>"_s);

    // Every later edit starts at or after this position, so the index stays valid while the text
    // behind it changes length.
    const qsizetype valor = xml.lastIndexOf(u"<SignatureValue"_s);
    if (valor < 0)
        return xml;
    if (!X509DER.isEmpty()) {
        const qsizetype x509 = xml.indexOf(u"<X509Data>"_s, valor);
        const qsizetype fimX509 = xml.lastIndexOf(u"</X509Data>"_s);
        if (x509 >= 0 && fimX509 > x509) {
            // 10 is the length of "<X509Data>": the tags stay and all between them is replaced,
            // however many certificates the engine wrote.
            const qsizetype inicio = x509 + 10;
            xml.replace(inicio, fimX509 - inicio, u"<X509Certificate>"_s + X509DER + u"</X509Certificate>"_s);
        } else {
            const qsizetype info = xml.indexOf(u"<KeyInfo>"_s, valor);
            const qsizetype fimInfo = xml.lastIndexOf(u"</KeyInfo>"_s);
            if (info >= 0 && fimInfo > info) {
                // 9 is the length of "<KeyInfo>"; here the X509Data wrapper is missing and has to
                // be written too.
                const qsizetype inicio = info + 9;
                xml.replace(inicio, fimInfo - inicio,
                            u"<X509Data><X509Certificate>"_s + X509DER + u"</X509Certificate></X509Data>"_s);
            }
        }
    } else {
        // With no certificate given, the last one written is kept: of three, the cut from the
        // first start tag to the third drops two. With a single one both positions are equal and
        // nothing is cut.
        const qsizetype primeiro = xml.indexOf(u"<X509Certificate>"_s, valor);
        const qsizetype ultimo = xml.lastIndexOf(u"<X509Certificate>"_s);
        if (primeiro >= 0 && ultimo > primeiro)
            xml.remove(primeiro, ultimo - primeiro);
    }
    const qsizetype fimInfo = xml.indexOf(u"</KeyInfo>"_s, valor);
    if (fimInfo > valor) {
        // SignedInfo lies before this stretch, so removing blanks here cannot alter what was
        // signed. It also glues tag names to their Id attribute, which the two replacements undo.
        QString trecho = xml.mid(valor, fimInfo - valor);
        trecho.remove(u' ');
        // The element names keep their blank before attributes.
        trecho.replace(u"<SignatureValueId="_s, u"<SignatureValue Id="_s);
        trecho.replace(u"<KeyInfoId="_s, u"<KeyInfo Id="_s);
        xml.replace(valor, fimInfo - valor, trecho);
    }
    return xml;
}

}  // namespace kivo

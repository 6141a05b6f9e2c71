/*
 * Checks the building blocks of XML signatures as text: the writer of the Signature element, the
 * unsigned template, the search for the reference Id, the extraction of a document element with
 * its namespace, and the CSRT digest. No document is signed here; digest and signature values are
 * sample texts, while the certificate is a real one that OpenSSL creates during the run.
 * Whole-text comparisons fix the exact spelling, and libxml2 serves as an independent check that
 * the output is well formed.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/TSignature.h"
#include "dfe/assinatura/UtilDFe.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <libxml/parser.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// What the writer must give with no values set. The comparison is textual, so the space before
// "/>" and the open and close pairs for empty values are part of the expectation.
const QString assinaturaVazia =
    u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    u"<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
    u"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
    u"<Reference URI=\"\"><Transforms>"
    u"<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
    u"<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
    u"</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
    u"<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
    u"<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>"_s;

bool xmlBemFormado(const QString &xml)
{
    const QByteArray bytes = xml.toUtf8();
    // The length is that of the UTF-8 bytes, not of the QString, since the two differ as soon as
    // an accent appears. The options keep the parser off the network and quiet, so a malformed
    // text shows only as a null document.
    xmlDocPtr documento = xmlReadMemory(bytes.constData(), int(bytes.size()), "x.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = documento != nullptr;
    // libxml2 accepts null here, so the failed case needs no branch.
    xmlFreeDoc(documento);
    return ok;
}

// A self-signed 2048-bit RSA certificate, DER in Base64, as a signer puts it in KeyInfo.
QString certificadoReal()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(EVP_RSA_gen(2048), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificado(X509_new(), X509_free);
    // The field counts from zero, so 2 means X.509 version 3.
    X509_set_version(certificado.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificado.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificado.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificado.get()), 365L * 24 * 3600);
    X509_set_pubkey(certificado.get(), chave.get());
    X509_NAME *nome = X509_get_subject_name(certificado.get());
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("LOJA TESTE LTDA:11222333000181"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("ICP-Brasil"), -1, -1, 0);
    // The issuer equals the subject, which makes the certificate self-signed. Names, dates and key
    // must be in place before the signing call, because the signature covers them.
    X509_set_issuer_name(certificado.get(), nome);
    X509_sign(certificado.get(), chave.get(), EVP_sha256());
    // Starting from null makes i2d_X509 allocate the buffer itself. It is released with
    // OPENSSL_free once QByteArray has taken its own copy.
    unsigned char *der = nullptr;
    const int tamanho = i2d_X509(certificado.get(), &der);
    const QByteArray bytes(reinterpret_cast<const char *>(der), tamanho);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

TEST(TSignature, EmptyElement)
{
    TSignature assinatura;
    EXPECT_TRUE(assinatura.GerarXML());
    EXPECT_EQ(assinatura.Gerador.ArquivoFormatoXML, assinaturaVazia);
    // Missing values raise no alert: an empty signature counts as valid output.
    EXPECT_TRUE(assinatura.Gerador.ListaDeAlertas.isEmpty());
    EXPECT_TRUE(xmlBemFormado(assinatura.Gerador.ArquivoFormatoXML));
}

TEST(TSignature, FilledElementWithARealCertificate)
{
    TSignature assinatura;
    assinatura.URI = u"#NFe35240511222333000181650010000001231100000017"_s;
    assinatura.DigestValue = u"aWv6LeEM4X6u4+qBI2OYZ8grigw="_s;
    // 344 is the Base64 length of a 2048-bit RSA signature: 256 bytes make 86 groups of three, and
    // each group takes 4 characters.
    assinatura.SignatureValue = QString(344, u'A');
    assinatura.X509Certificate = certificadoReal();
    // Makes sure the certificate is long enough to matter. A DigestValue of 1000 characters is
    // refused below, so the certificate must not fall under that same limit.
    ASSERT_GT(assinatura.X509Certificate.size(), 999);

    EXPECT_TRUE(assinatura.GerarXML());
    const QString xml = assinatura.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u"<Reference URI=\"#NFe35240511222333000181650010000001231100000017\">"_s));
    EXPECT_TRUE(xml.contains(u"<DigestValue>aWv6LeEM4X6u4+qBI2OYZ8grigw=</DigestValue>"_s));
    EXPECT_TRUE(xml.contains(u"<X509Certificate>"_s + assinatura.X509Certificate + u"</X509Certificate>"_s));
    EXPECT_TRUE(xmlBemFormado(xml));

    // A second run answers for itself only.
    assinatura.DigestValue = QString(1000, u'D');
    EXPECT_FALSE(assinatura.GerarXML());
    ASSERT_EQ(assinatura.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(assinatura.Gerador.ListaDeAlertas.first().contains(u"ID:XS17/DigestValue(Digest Value) - Tamanho maior que o máximo permitido"_s));
    EXPECT_TRUE(assinatura.Gerador.ArquivoFormatoXML.contains(QString(1000, u'D')));
    assinatura.DigestValue = u"x"_s;
    EXPECT_TRUE(assinatura.GerarXML());
}

TEST(TSignature, IndentedElementAndCopies)
{
    TSignature assinatura;
    assinatura.Gerador.Opcoes.IdentarXML = true;
    EXPECT_TRUE(assinatura.GerarXML());
    const QStringList linhas = assinatura.Gerador.ArquivoFormatoXML.split(u"\r\n"_s, Qt::SkipEmptyParts);
    // Thirteen lines from Signature to the end of SignedInfo, one for SignatureValue, five for
    // KeyInfo with its content, and the closing tag. SignatureValue is therefore at index 13.
    EXPECT_EQ(linhas.size(), 20);
    EXPECT_EQ(linhas.first(), u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"_s);
    EXPECT_EQ(linhas.last(), u"</Signature>"_s);
    EXPECT_EQ(linhas.at(1), u"   <SignedInfo>"_s);
    EXPECT_EQ(linhas.at(13), u"   <SignatureValue></SignatureValue>"_s);

    TSignature origem;
    origem.URI = u"#a"_s;
    origem.DigestValue = u"b"_s;
    origem.SignatureValue = u"c"_s;
    origem.X509Certificate = u"d"_s;
    // Stands for output left over in the writer. Both Assign and the copy constructor must carry
    // over the four values but not this text.
    origem.Gerador.ArquivoFormatoXML = u"estado do escritor"_s;
    TSignature copia;
    copia.Assign(origem);
    EXPECT_EQ(copia.URI, u"#a"_s);
    EXPECT_EQ(copia.DigestValue, u"b"_s);
    EXPECT_EQ(copia.SignatureValue, u"c"_s);
    EXPECT_EQ(copia.X509Certificate, u"d"_s);
    EXPECT_EQ(copia.Gerador.ArquivoFormatoXML, QString());
    const TSignature outra(origem);
    EXPECT_EQ(outra.X509Certificate, u"d"_s);
    EXPECT_EQ(outra.Gerador.ArquivoFormatoXML, QString());
    copia.Clear();
    EXPECT_TRUE(copia.URI.isEmpty() && copia.DigestValue.isEmpty() && copia.SignatureValue.isEmpty()
                && copia.X509Certificate.isEmpty());
}

TEST(UtilDFe, XmlContemAssinatura)
{
    // The search ignores letter case and allows attributes after the name; "signed" below shares
    // the first letters and must not match.
    EXPECT_TRUE(XmlContemAssinatura(u"<NFe><SIGNATURE xmlns=\"x\"/></NFe>"_s));
    EXPECT_TRUE(XmlContemAssinatura(assinaturaVazia));
    EXPECT_FALSE(XmlContemAssinatura(u"<NFe><signed/></NFe>"_s));
}

TEST(UtilDFe, MontarModeloAssinatura)
{
    const QString chave = u"35240511222333000181650010000001231100000017"_s;
    // The Id is passed without "#", which the template adds. With false as the second argument
    // KeyInfo stays empty, without the X509Data elements.
    const QString modelo = MontarModeloAssinatura(u"NFe"_s + chave, false);
    EXPECT_EQ(modelo,
              u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              u"<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
              u"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
              u"<Reference URI=\"#NFe35240511222333000181650010000001231100000017\"><Transforms>"
              u"<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
              u"<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
              u"</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
              u"<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
              u"<KeyInfo></KeyInfo></Signature>"_s);
    EXPECT_TRUE(xmlBemFormado(modelo));

    // An empty Id gives an empty URI and not a lone "#". The two attribute texts are put directly
    // after the tag names, so each has to bring its own leading space.
    const QString vazio = MontarModeloAssinatura(QString(), true, u" Id=\"Ass1\""_s, u" Id=\"Val1\""_s);
    EXPECT_TRUE(vazio.contains(u"<Reference URI=\"\">"_s));
    EXPECT_TRUE(vazio.startsWith(u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Ass1\">"_s));
    EXPECT_TRUE(vazio.contains(u"<SignatureValue Id=\"Val1\"></SignatureValue>"_s));
    EXPECT_TRUE(vazio.contains(u"<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>"_s));

    // The digest choice must change both the signature method and the digest method, or the two
    // would disagree.
    const QString sha256 = MontarModeloAssinatura(u"a"_s, true, QString(), QString(), TSSLDgst::dgstSHA256);
    EXPECT_TRUE(sha256.contains(u"Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\""_s));
    EXPECT_TRUE(sha256.contains(u"Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\""_s));
    const QString sha512 = MontarModeloAssinatura(u"a"_s, true, QString(), QString(), TSSLDgst::dgstSHA512);
    EXPECT_TRUE(sha512.contains(u"#rsa-sha512\""_s) && sha512.contains(u"xmlenc#sha512\""_s));
    // MD5 is not offered in the template and falls back to the SHA-1 identifiers.
    const QString md5 = MontarModeloAssinatura(u"a"_s, true, QString(), QString(), TSSLDgst::dgstMD5);
    EXPECT_TRUE(md5.contains(u"xmldsig#rsa-sha1\""_s) && md5.contains(u"xmldsig#sha1\""_s));
}

TEST(UtilDFe, ObterURIReferencia)
{
    const QString nfe = u"<NFe><infNFe versao=\"4.00\" Id=\"NFe3524\"><ide/></infNFe></NFe>"_s;
    EXPECT_EQ(ObterURIReferencia(nfe, u"infNFe"_s), u"NFe3524"_s);
    // Without an element name the Id is still found. An element or attribute that isn't there
    // gives an empty text, while an attribute with broken quotes raises, as the last two cases
    // show.
    EXPECT_EQ(ObterURIReferencia(nfe, QString()), u"NFe3524"_s);
    EXPECT_EQ(ObterURIReferencia(nfe, u"infEvento"_s), QString());
    EXPECT_EQ(ObterURIReferencia(nfe, u"infNFe"_s, u"Chave"_s), QString());
    EXPECT_EQ(ObterURIReferencia(u"<evento><infEvento Id='ID1101113524'/></evento>"_s, u"infEvento"_s), u"ID1101113524"_s);
    EXPECT_EQ(ObterURIReferencia(u"<a><b/><infNFe Id=\"second\"/></a>"_s, u"infNFe"_s), u"second"_s);
    try {
        ObterURIReferencia(u"<infNFe Id=NFe1>"_s, u"infNFe"_s);
        // Reached only when nothing was raised; without it a missing exception would pass
        // unnoticed.
        FAIL() << "devia recusar";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Não encontrei inicio do URI: aspas inicial"_s);
    }
    try {
        // Here the opening quote exists and the closing one doesn't, so the message names the
        // other end.
        ObterURIReferencia(u"<infNFe Id=\"NFe1>"_s, u"infNFe"_s);
        FAIL() << "devia recusar";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Não encontrei inicio do URI: aspas final"_s);
    }
}

TEST(UtilDFe, GarantirNamespaceDFe)
{
    const QString declaracao = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;
    const QString ns = u"http://www.portalfiscal.inf.br/nfe"_s;
    // The wrapper and its protNFe are cut away, the declaration is kept in front, and the
    // namespace is added to the element.
    EXPECT_EQ(GarantirNamespaceDFe(declaracao + u"<nfeProc><NFe><infNFe Id=\"a\"/></NFe><protNFe/></nfeProc>"_s, u"NFe"_s, ns),
              declaracao + u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"a\"/></NFe>"_s);
    // An element that already declares a default namespace keeps it, even when it differs from the
    // one asked for.
    EXPECT_EQ(GarantirNamespaceDFe(u"<NFe xmlns=\"urn:outro\"><a/></NFe>"_s, u"NFe"_s, ns),
              u"<NFe xmlns=\"urn:outro\"><a/></NFe>"_s);
    EXPECT_EQ(GarantirNamespaceDFe(u"<x:nfe xmlns:x=\"urn:x\"><x:a/></x:nfe>"_s, u"NFe"_s, ns),
              u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><x:a/></NFe>"_s);
    // NFeProc begins with the wanted name but is another element, so the match must cover the
    // whole name. A missing closing tag and an empty input also give an empty text instead of
    // raising.
    EXPECT_EQ(GarantirNamespaceDFe(u"<NFeProc><a/></NFeProc>"_s, u"NFe"_s, ns), QString());
    EXPECT_EQ(GarantirNamespaceDFe(u"<NFe><a/>"_s, u"NFe"_s, ns), QString());
    EXPECT_EQ(GarantirNamespaceDFe(QString(), u"NFe"_s, ns), QString());
}

TEST(UtilDFe, CalcularResumoCSRT)
{
    EXPECT_EQ(CalcularResumoCSRT(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s, u"41180678393592000146558900000006041028190697"_s),
              u"aWv6LeEM4X6u4+qBI2OYZ8grigw="_s);
    // Empty input still has a digest: the 20 bytes of SHA-1 take 28 characters in Base64.
    EXPECT_EQ(CalcularResumoCSRT(QString(), QString()).size(), 28);
    // Windows-1252 bytes, not UTF-8: "ç" is the single byte E7.
    EXPECT_EQ(CalcularResumoCSRT(u"ç"_s, QString()), QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xE7"), QCryptographicHash::Sha1).toBase64()));
}

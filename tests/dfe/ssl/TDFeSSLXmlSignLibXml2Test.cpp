/*
 * Signs a sample NFe through the SSL facade and checks the result twice, with the facade's own
 * verifier and with xmlsec1. The fixture gives each test a fresh facade already configured with
 * the A1 certificate, plus a temporary directory that also holds the schemas written by the
 * validation tests. Signing and verifying both use the facade's one certificate slot, so a
 * verification leaves it unloaded and the next signature loads it again. The remaining tests cover
 * schema validation, including a schema that changes between calls, and a document that declares
 * an external entity.
 */
#include "CertificadosTeste.h"
#include "XmlsecTeste.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/ssl/TDFeSSL.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

// Shared by the tests as the unsigned input. It is const, so a test that needs a variant works on
// a copy or on the signed result.
const QString kNFe = teste::nfeParaAssinar();

class AssinaturaLibXml2Test : public ::testing::Test {
protected:
    // Sets where the certificate comes from but does not load it; the first operation that needs
    // the certificate does. The directory is asserted because xmlsecVerifica and the schema tests
    // write there.
    void SetUp() override
    {
        const teste::ArquivoCertificado a1 = teste::certificado(teste::Certificado::A1);
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        ssl.setArquivoPFX(a1.arquivo);
        ssl.setSenha(a1.senha);
        ASSERT_TRUE(pasta.isValid());
    }

    // Verified by xmlsec1, the independent XML-DSig engine: the key is the certificate in KeyInfo.
    bool xmlsecVerifica(const QString &xml) { return teste::xmlsecVerifica(xml, pasta.path(), saidaXmlsec); }

    TDFeSSL ssl;
    QTemporaryDir pasta;
    // Output of the last xmlsec1 run, kept so that a failed expectation can print the reason.
    QString saidaXmlsec;
};

TEST_F(AssinaturaLibXml2Test, SignedNFeKeepsItsDeclarationAndVerifiesWithXmlsec)
{
    // The second argument names the document element that receives the signature, the third the
    // element that is signed. The result shows both: the Signature ends up last inside NFe, while
    // its Reference points at the Id of infNFe.
    const QString assinado = ssl.Assinar(kNFe, u"NFe"_s, u"infNFe"_s);
    EXPECT_TRUE(assinado.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"_s)) << assinado.left(80).toStdString();
    EXPECT_FALSE(assinado.contains(u'\n'));
    EXPECT_FALSE(assinado.contains(u'\r'));
    EXPECT_TRUE(assinado.endsWith(u"</Signature></NFe>"_s));
    EXPECT_TRUE(assinado.contains(u"<Reference URI=\"#NFe35240112345678000195650010000000011000000019\">"_s));
    EXPECT_TRUE(assinado.contains(u"xmldsig#rsa-sha1"_s));
    // The accented letters must come out as characters; numeric references in their place would
    // fail this check.
    EXPECT_TRUE(assinado.contains(u"A\u00C7\u00DACAR"_s));
    EXPECT_TRUE(xmlsecVerifica(assinado)) << saidaXmlsec.toStdString();

    QString msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, u"infNFe"_s)) << msg.toStdString();
    EXPECT_FALSE(ssl.CertificadoLido());  // it held the signer's public certificate; now unloaded

    // Signing again replaces the signature and loads the taxpayer's certificate once more.
    const QString deNovo = ssl.Assinar(assinado, u"NFe"_s, u"infNFe"_s);
    // The space after the name keeps SignatureValue and the other longer element names out of the
    // count.
    EXPECT_EQ(deNovo.count(u"<Signature "_s), 1);
    EXPECT_TRUE(xmlsecVerifica(deNovo)) << saidaXmlsec.toStdString();
}

TEST_F(AssinaturaLibXml2Test, ChangedDocumentFailsBothVerifiers)
{
    QString alterado = ssl.Assinar(kNFe, u"NFe"_s, u"infNFe"_s);
    // The price lies inside the signed infNFe, so its digest no longer matches while the signature
    // value itself is untouched. That is why the message below speaks of DigestValue.
    alterado.replace(u"<vProd>10.00</vProd>"_s, u"<vProd>1.00</vProd>"_s);
    EXPECT_FALSE(xmlsecVerifica(alterado));
    QString msg;
    EXPECT_FALSE(ssl.VerificarAssinatura(alterado, msg, u"infNFe"_s));
    EXPECT_EQ(msg, u"DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"_s);

    QString assinaturaTrocada = ssl.Assinar(kNFe, u"NFe"_s, u"infNFe"_s);
    // The tag <SignatureValue> has 16 characters, so valor is the index of the first base64
    // character of the signature.
    const qsizetype valor = assinaturaTrocada.indexOf(u"<SignatureValue>"_s) + 16;
    // Swapping A for B, or another letter for A, keeps the text valid base64 of the same length.
    // The document content and its digest still agree, so the failure must come from checking the
    // signature itself.
    assinaturaTrocada[valor] = assinaturaTrocada[valor] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(xmlsecVerifica(assinaturaTrocada));
    EXPECT_FALSE(ssl.VerificarAssinatura(assinaturaTrocada, msg, u"infNFe"_s));
}

TEST_F(AssinaturaLibXml2Test, Sha256SignatureNamesItsAlgorithms)
{
    // One setting moves both algorithms: the signature method becomes rsa-sha256 and the digest
    // method sha256, as the two expectations below confirm.
    ssl.setSSLDgst(TSSLDgst::dgstSHA256);
    const QString assinado = ssl.Assinar(kNFe, u"NFe"_s, u"infNFe"_s);
    EXPECT_TRUE(assinado.contains(u"xmldsig-more#rsa-sha256"_s));
    EXPECT_TRUE(assinado.contains(u"xmlenc#sha256"_s));
    EXPECT_TRUE(xmlsecVerifica(assinado)) << saidaXmlsec.toStdString();
    ssl.setSSLDgst(TSSLDgst::dgstSHA1);  // the verifier reads the algorithm from the document
    QString msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, u"infNFe"_s)) << msg.toStdString();
}

TEST_F(AssinaturaLibXml2Test, OtherDeclarationIsDroppedAndTheMsXmlValueUsesThisSigner)
{
    ssl.setSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    QString latin = kNFe;
    // With the encoding changed to ISO-8859-1 the output starts directly at <NFe, whereas the
    // UTF-8 declaration in the first test is carried over.
    latin.replace(u"encoding=\"UTF-8\""_s, u"encoding=\"ISO-8859-1\""_s);
    const QString assinado = ssl.Assinar(latin, u"NFe"_s, u"infNFe"_s);
    EXPECT_TRUE(assinado.startsWith(u"<NFe "_s)) << assinado.left(60).toStdString();
    EXPECT_TRUE(xmlsecVerifica(assinado)) << saidaXmlsec.toStdString();
}

TEST_F(AssinaturaLibXml2Test, SchemaValidation)
{
    const QString xsd = pasta.filePath(u"nota.xsd"_s);
    QFile f(xsd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t" xmlns="urn:t" elementFormDefault="qualified">
<xs:element name="nota"><xs:complexType><xs:sequence><xs:element name="valor" type="xs:decimal"/></xs:sequence></xs:complexType></xs:element>
</xs:schema>)");
    // Closing flushes the schema to disk, which must happen before Validar reads the file by its
    // path.
    f.close();
    QString msg;
    EXPECT_TRUE(ssl.Validar(u"<nota xmlns=\"urn:t\"><valor>1.5</valor></nota>"_s, xsd, msg)) << msg.toStdString();
    // The schema wants a decimal: 1.5 passes and x does not. The message must name the offending
    // element.
    EXPECT_FALSE(ssl.Validar(u"<nota xmlns=\"urn:t\"><valor>x</valor></nota>"_s, xsd, msg));
    EXPECT_TRUE(msg.contains(u"valor"_s)) << msg.toStdString();
    // Text that is not well-formed XML is reported through the return value and msg, like a schema
    // violation. A schema path that is empty or missing raises an exception instead, as the two
    // blocks below check.
    EXPECT_FALSE(ssl.Validar(u"<nota"_s, xsd, msg));
    EXPECT_TRUE(msg.startsWith(u"Erro: Falha ao interpretar o XML \"xmlParseDoc\""_s)) << msg.toStdString();

    try {
        ssl.Validar(u"<a/>"_s, QString(), msg);
        ADD_FAILURE() << "empty schema accepted";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Arquivo de Schema não especificado"_s);
    }
    try {
        ssl.Validar(u"<a/>"_s, u"/nao/existe.xsd"_s, msg);
        ADD_FAILURE() << "missing schema accepted";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Arquivo \r\n/nao/existe.xsd\r\nNão encontrado"_s);
    }
}

// Schemas are compiled once per process; one replaced on disk while the program runs, or made
// invalid, is read again.
TEST_F(AssinaturaLibXml2Test, SchemaReplacedOnDiskIsReadAgain)
{
    const QString xsd = pasta.filePath(u"troca.xsd"_s);
    // The lambda returns nothing because ASSERT_TRUE needs a void function. The file is closed
    // when f goes out of scope, so the new schema is on disk before the next Validar.
    const auto escrever = [&](const QByteArray &tipo) {
        QFile f(xsd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t" xmlns="urn:t" elementFormDefault="qualified">
<xs:element name="nota"><xs:complexType><xs:sequence><xs:element name="valor" type=")" + tipo + R"("/></xs:sequence></xs:complexType></xs:element>
</xs:schema>)");
    };
    const QString texto = u"<nota xmlns=\"urn:t\"><valor>abc</valor></nota>"_s;
    QString msg;
    escrever("xs:string");
    EXPECT_TRUE(ssl.Validar(texto, xsd, msg)) << msg.toStdString();
    // The same call again, with the schema unchanged on disk, must give the same answer.
    EXPECT_TRUE(ssl.Validar(texto, xsd, msg)) << msg.toStdString();
    // The text abc is a valid xs:string but not a valid xs:decimal, so a verdict still based on
    // the previous schema would show up as a pass here.
    escrever("xs:decimal");
    EXPECT_FALSE(ssl.Validar(texto, xsd, msg));
    // A type that does not exist makes the schema itself invalid. The earlier good version must
    // not answer in its place.
    escrever("xs:naoexiste");
    EXPECT_FALSE(ssl.Validar(texto, xsd, msg));
    EXPECT_TRUE(msg.startsWith(u"Erro: Schema inválido"_s)) << msg.toStdString();
}

TEST_F(AssinaturaLibXml2Test, EntitiesInTheDocumentAreNotExpanded)
{
    // The entity refers to a local file whose text normally contains "root:", so finding that text
    // in the signed output would mean the reference had been resolved.
    const QString xxe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                        "<NFe><infNFe Id=\"NFe1\"><x>&e;</x></infNFe></NFe>"_s;
    QString assinado;
    try {
        assinado = ssl.Assinar(xxe, u"NFe"_s, u"infNFe"_s);
    } catch (const ENexoDFeException &) {
        return;  // refusing the document is as good
    }
    EXPECT_FALSE(assinado.contains(u"root:"_s));
}

}  // namespace
}  // namespace kivo

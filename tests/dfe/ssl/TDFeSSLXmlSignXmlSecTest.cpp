/*
 * Runs the two signers, chosen by xsMsXml and xsLibXml2, against each other. Each signs the same
 * NFe with three digests, and each result must be accepted by xmlsec1 and by both verifiers, then
 * refused by both once the content changes. Signing and verifying use separate facade objects, so
 * a verifier depends on what the document carries and not on state left by the signer. The last
 * test calls the step that tidies a signed document directly, on short handmade text.
 */
#include "CertificadosTeste.h"
#include "XmlsecTeste.h"

#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TDFeSSLXmlSignClass.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

const QString kNFeXmlSec = teste::nfeParaAssinar();

// Each signer's output is checked by xmlsec1, by its own verifier and by the other signer's.
class DoisAssinadoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a1 = teste::certificado(teste::Certificado::A1);
    }

    // Gives a facade everything it needs to sign or verify. It takes the facade as a parameter
    // because a test may have a signer and a verifier alive at the same time, both set up from the
    // same PFX.
    void preparar(TDFeSSL &ssl, TSSLXmlSignLib assinador, TSSLDgst digest)
    {
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.setSSLXmlSignLib(assinador);
        ssl.setSSLDgst(digest);
        ssl.setArquivoPFX(a1.arquivo);
        ssl.setSenha(a1.senha);
    }

    // The PFX path and password, fetched in SetUp and applied by preparar to each facade.
    teste::ArquivoCertificado a1;
    QTemporaryDir pasta;
};

TEST_F(DoisAssinadoresTest, EachSignatureVerifiesWithXmlsecAndWithTheOtherSigner)
{
    struct Caso {
        TSSLDgst digest;
        const char *algoritmo;
    };
    const Caso digests[] = {{TSSLDgst::dgstSHA1, "xmldsig#rsa-sha1"},
                            {TSSLDgst::dgstSHA256, "xmldsig-more#rsa-sha256"},
                            {TSSLDgst::dgstSHA512, "xmldsig-more#rsa-sha512"}};
    const TSSLXmlSignLib assinadores[] = {TSSLXmlSignLib::xsMsXml, TSSLXmlSignLib::xsLibXml2};
    // Two signers and three digests give six signed documents. Each is then checked by two
    // verifiers, which makes twelve verifications and twelve refusals of a changed copy.
    for (const TSSLXmlSignLib assinador : assinadores) {
        for (const Caso &caso : digests) {
            SCOPED_TRACE(int(assinador));
            SCOPED_TRACE(caso.algoritmo);
            TDFeSSL ssl;
            preparar(ssl, assinador, caso.digest);
            const QString assinado = ssl.Assinar(kNFeXmlSec, u"NFe"_s, u"infNFe"_s);
            EXPECT_TRUE(assinado.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"_s));
            EXPECT_FALSE(assinado.contains(u'\n') || assinado.contains(u'\r'));
            EXPECT_TRUE(assinado.endsWith(u"</Signature></NFe>"_s));
            // One certificate is expected, even where the PFX or the signing engine could supply a
            // chain.
            EXPECT_EQ(assinado.count(u"<X509Certificate>"_s), 1);
            EXPECT_TRUE(assinado.contains(u"<Reference URI=\"#NFe35240112345678000195650010000000011000000019\">"_s));
            EXPECT_TRUE(assinado.contains(QString::fromLatin1(caso.algoritmo)));
            // The ampersand must stay escaped and the accented letters must stay characters, since
            // another spelling would alter the text of the document.
            EXPECT_TRUE(assinado.contains(u"LOJA &amp; CIA \u00C7\u00C3O"_s));
            QString saida;
            EXPECT_TRUE(teste::xmlsecVerifica(assinado, pasta.path(), saida)) << saida.toStdString();

            const TSSLXmlSignLib outro =
                assinador == TSSLXmlSignLib::xsMsXml ? TSSLXmlSignLib::xsLibXml2 : TSSLXmlSignLib::xsMsXml;
            for (const TSSLXmlSignLib verificador : {assinador, outro}) {
                // A new facade for each verifier, so nothing loaded while signing can help it
                // accept the document.
                TDFeSSL ver;
                preparar(ver, verificador, caso.digest);
                QString msg;
                EXPECT_TRUE(ver.VerificarAssinatura(assinado, msg, u"infNFe"_s)) << msg.toStdString();
                QString alterado = assinado;
                // A change of one letter inside the signed element, with the length unchanged,
                // must be enough for a refusal.
                alterado.replace(u"<natOp>VENDA</natOp>"_s, u"<natOp>VENDO</natOp>"_s);
                EXPECT_FALSE(ver.VerificarAssinatura(alterado, msg, u"infNFe"_s));
                // The wording is not compared here, just that a refusal gives some reason.
                EXPECT_FALSE(msg.isEmpty());
            }
        }
    }
}

TEST_F(DoisAssinadoresTest, XmlsecSignerReplacesAnOldSignatureAndReportsBadInput)
{
    TDFeSSL ssl;
    preparar(ssl, TSSLXmlSignLib::xsMsXml, TSSLDgst::dgstSHA1);
    const QString uma = ssl.Assinar(kNFeXmlSec, u"NFe"_s, u"infNFe"_s);
    // The input already carries a signature. The old one has to be taken out before the digest is
    // computed and the new one inserted, or the result would hold two.
    const QString duas = ssl.Assinar(uma, u"NFe"_s, u"infNFe"_s);
    EXPECT_EQ(duas.count(u"<Signature "_s), 1);
    QString saida;
    EXPECT_TRUE(teste::xmlsecVerifica(duas, pasta.path(), saida)) << saida.toStdString();

    // The document is closed by </NFex>, so the search for </NFe>, the place where the signature
    // goes, finds nothing and signing stops with this message.
    EXPECT_EQ(teste::mensagemDe([&] { ssl.Assinar(u"<NFe><infNFe Id=\"NFe1\"/></NFex>"_s, u"NFe"_s, u"infNFe"_s); }),
              u"Não encontrei final do elemento: </NFe>"_s);

    QString msg;
    EXPECT_FALSE(ssl.VerificarAssinatura(u"<NFe><infNFe Id=\"NFe1\"/></NFe>"_s, msg, u"infNFe"_s));
    EXPECT_EQ(msg, u"Não foi possível ler o nó de Assinatura (.//ds:Signature)"_s);
    QString semCertificado = uma;
    // The dot of the pattern does not match a line break, so this removal relies on the signed
    // text being a single line. Without KeyInfo the verifier has no public key to check the
    // signature with.
    semCertificado.remove(QRegularExpression(u"<KeyInfo>.*</KeyInfo>"_s));
    EXPECT_FALSE(ssl.VerificarAssinatura(semCertificado, msg, u"infNFe"_s));
    EXPECT_EQ(msg, u"Erro ao ler <X509Data> da Assinatura"_s);
}

TEST(AjustarXMLAssinado, KeepsOnlyTheSignersCertificateAndNoBreaks)
{
    // A signature as an engine might leave it: a line break inside the base64 value, breaks and a
    // space between the elements, and a chain certificate ahead of the signer's own.
    const QString assinatura = u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/>"
                               "<SignatureValue>AB\nCD</SignatureValue><KeyInfo>\n <X509Data>"
                               "<X509Certificate>CADEIA</X509Certificate>\n<X509Certificate>MEU</X509Certificate>"
                               "</X509Data></KeyInfo></Signature>"_s;
    struct Caso {
        const char *nome;
        QString entrada, certificado, esperado;
    };
    // The tail shared by all three results: AB and CD are joined, the whitespace between elements
    // is gone and MEU is the one certificate left.
    const QString fim = u"<SignatureValue>ABCD</SignatureValue><KeyInfo><X509Data><X509Certificate>MEU"
                        "</X509Certificate></X509Data></KeyInfo></Signature></NFe>"_s;
    const QString inicio = u"<NFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/>"_s;
    // In the first case MEU is passed in, so CADEIA goes, and the UTF-8 declaration stays. In the
    // second the certificate is empty, so the last one listed, again MEU, is kept, while a
    // declaration without an encoding is dropped together with the break after it. In the third
    // KeyInfo is empty, and the X509Data element is built around the certificate given.
    const Caso casos[] = {
        {"certificate given", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe>"_s + assinatura + u"</NFe>"_s,
         u"MEU"_s, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + inicio + fim},
        {"last certificate kept", u"<?xml version=\"1.0\"?>\n<NFe>"_s + assinatura + u"</NFe>"_s, QString(),
         inicio + fim},
        {"no X509Data", u"<NFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/><SignatureValue>"
                        "ABCD</SignatureValue><KeyInfo></KeyInfo></Signature></NFe>"_s,
         u"MEU"_s, inicio + fim},
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado(caso.entrada, caso.certificado), caso.esperado) << caso.nome;
}

}  // namespace
}  // namespace kivo

/*
 * Tests TDFeSSL with the OpenSSL provider: loading PFX files, the holder's data, digests,
 * signatures and HMACs, and the messages of its refusals. Most tests set a source and a password
 * and then ask for a value, which loads the certificate when it is first needed. Others cover the
 * rules of the facade itself: which sources exclude each other, how the cache of a downloaded
 * certificate ages, and how names are taken from a distinguished name. Expected failures are
 * compared by their message text.
 */
#include "CertificadosTeste.h"

#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TDFeSSLCryptClass.h"
#include "platform/Clock.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using teste::mensagemDe;

// Each test gets a fresh TDFeSSL, so neither a certificate nor a password carries over to the next
// one.
class TDFeOpenSSLTest : public ::testing::Test {
protected:
    // The certificate under its own password, or under the one given.
    void usar(teste::Certificado qual, const QString &senha = {})
    {
        // Only sets the source and the password. Nothing is loaded here, so a wrong password shows
        // up at the first use that needs the certificate.
        const teste::ArquivoCertificado c = teste::certificado(qual);
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.setArquivoPFX(c.arquivo);
        // An empty argument stands for the certificate's own password, so an empty password cannot
        // be tried through this helper.
        ssl.setSenha(senha.isEmpty() ? c.senha : senha);
    }

    TDFeSSL ssl;
};

TEST_F(TDFeOpenSSLTest, ModernAndLegacyRc2PfxFilesLoad)
{
    // The older form is encrypted with RC2-40, which OpenSSL 3 keeps in its legacy provider, so it
    // can fail where the modern form loads.
    for (const teste::Certificado qual : {teste::Certificado::A1, teste::Certificado::A1Legado}) {
        const teste::ArquivoCertificado c = teste::certificado(qual);
        SCOPED_TRACE(c.arquivo.toStdString());
        TDFeSSL local;
        local.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        local.setArquivoPFX(c.arquivo);
        local.setSenha(c.senha);
        local.CarregarCertificado();
        EXPECT_TRUE(local.CertificadoLido());
        // After a load from the file the bytes are the source and the file name is gone.
        EXPECT_TRUE(local.ArquivoPFX().isEmpty());
        EXPECT_FALSE(local.DadosPFX().isEmpty());
        const TDadosCertificado &d = local.DadosCertificado();
        EXPECT_FALSE(d.NumeroSerie.isEmpty());
        EXPECT_EQ(d.NumeroSerie, d.NumeroSerie.toUpper());
        // A SHA-1 thumbprint: 20 bytes written as 40 hexadecimal digits.
        EXPECT_EQ(d.ThumbPrint.size(), 40);
        EXPECT_TRUE(d.SubjectName().contains(u"CN="_s));
        EXPECT_EQ(d.Tipo, TSSLTipoCertificado::tpcA1);
        EXPECT_TRUE(d.DataInicioValidade < d.DataVenc);
        EXPECT_FALSE(QByteArray::fromBase64(d.DERBase64.toLatin1()).isEmpty());
    }
}

TEST_F(TDFeOpenSSLTest, CnpjAndCpfComeFromTheCertificate)
{
    usar(teste::Certificado::Cnpj);
    EXPECT_EQ(ssl.CertCNPJ(), u"06157250000116"_s);  // loaded on demand

    // A second object, so that the CPF cannot be left over from the company's certificate.
    TDFeSSL pessoa;
    const teste::ArquivoCertificado cpf = teste::certificado(teste::Certificado::Cpf);
    pessoa.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    pessoa.setArquivoPFX(cpf.arquivo);
    pessoa.setSenha(cpf.senha);
    EXPECT_EQ(pessoa.CertCNPJ(), u"90483926086"_s);
}

// The first eight characters of a CNPJ name the company and the next four the branch, and only the
// former must agree with the certificate, here 06157250. The document may come with or without
// punctuation.
TEST_F(TDFeOpenSSLTest, CnpjOfTheDocumentIsComparedByCompanyRoot)
{
    usar(teste::Certificado::Cnpj);
    EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(u"06.157.250/0002-05"_s));  // another branch
    EXPECT_NO_THROW(ssl.ValidarCNPJCertificado(u"12345678909"_s));         // a CPF is not compared
    EXPECT_EQ(mensagemDe([&] { ssl.ValidarCNPJCertificado(u"11222333000181"_s); }),
              u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s);
    // The root is the same but the last check digit is 7 instead of 6: the number itself is
    // checked before it is compared.
    EXPECT_TRUE(mensagemDe([&] { ssl.ValidarCNPJCertificado(u"06157250000117"_s); })
                    .startsWith(u"Erro CNPJ Documento: "_s));
    // An alphanumeric CNPJ is compared too, not skipped for holding fewer than 14 digits.
    EXPECT_EQ(mensagemDe([&] { ssl.ValidarCNPJCertificado(u"12.ABC.34D/0001-66"_s); }),
              u"O CNPJ do Documento é diferente do CNPJ do Certificado Digital"_s);
}

TEST_F(TDFeOpenSSLTest, WrongPasswordFailsWithTheLibraryError)
{
    usar(teste::Certificado::A1, u"errada"_s);
    const QString mensagem = mensagemDe([&] { ssl.CarregarCertificado(); });
    // Only the fixed start is compared, since the library's own error text follows it.
    EXPECT_TRUE(mensagem.startsWith(u"Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\nError: "_s))
        << mensagem.toStdString();
    EXPECT_FALSE(ssl.CertificadoLido());
    // A failed load must leave no data of a certificate behind.
    EXPECT_TRUE(ssl.DadosCertificado().NumeroSerie.isEmpty());
}

TEST_F(TDFeOpenSSLTest, ExpiredCertificateLoadsWithItsPastExpiry)
{
    usar(teste::Certificado::Vencido);
    ssl.CarregarCertificado();
    // Loading does not refuse an expired certificate; it reports the date and leaves the judgement
    // to the caller.
    EXPECT_EQ(ssl.CertDataVenc().date().year(), 2010);
    EXPECT_LT(ssl.CertDataVenc(), QDateTime::currentDateTime());
}

TEST_F(TDFeOpenSSLTest, DigestsSignaturesAndHmac)
{
    usar(teste::Certificado::A1);
    // The published SHA-1 digest of "abc".
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1).toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstRMD160).toHex(), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
    // The expected value has a leading zero byte, 21 bytes against the 20 of the digest, and must
    // still be accepted.
    EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA1, QByteArray::fromHex("00a9993e364706816aba3e25717850c26c9cd0d89d")));
    // With true the digest is signed with the certificate's private key, and the check below needs
    // the same flag. One changed letter, "abd", must make that check fail.
    const QByteArray assinatura = ssl.CalcHash("abc", TSSLDgst::dgstSHA256, true);
    EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA256, assinatura, true));
    EXPECT_FALSE(ssl.ValidarHash("abd", TSSLDgst::dgstSHA256, assinatura, true));
    // RFC 4231, test case 2.
    EXPECT_EQ(ssl.CalcHMAC("what do ya want for nothing?", "Jefe", TSSLDgst::dgstSHA256).toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // RFC 2202, test case 6: a key longer than the block.
    EXPECT_EQ(ssl.CalcHMAC("Test Using Larger Than Block-Size Key - Hash Key First", QByteArray(80, '\xAA'),
                           TSSLDgst::dgstSHA1).toHex(),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
    // OpenSSL 3 offers no digest under the name "sha", so the request fails and the message names
    // it.
    const QString sha = mensagemDe([&] { ssl.CalcHash("abc", TSSLDgst::dgstSHA); });
    EXPECT_TRUE(sha.startsWith(u"Erro ao carregar Digest: sha\r\n"_s)) << sha.toStdString();
}

// The output forms and the sources of a digest: bytes, a stream read from its start, a file, the
// lines of a list.
TEST_F(TDFeOpenSSLTest, HashOutputFormsAndSources)
{
    usar(teste::Certificado::A1);
    // One 20-byte digest in three forms: 40 upper-case hexadecimal digits, 28 Base64 characters,
    // and the raw bytes.
    const struct {
        TSSLHashOutput modo;
        QByteArray esperado;
    } saidas[] = {
        {TSSLHashOutput::outHexa, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {TSSLHashOutput::outBase64, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
        {TSSLHashOutput::outBinary, QByteArray::fromHex("a9993e364706816aba3e25717850c26c9cd0d89d")},
    };
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(u"abc.txt"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("abc");
    // Closed so that the three bytes are on disk before the file is hashed by name.
    arquivo.close();
    for (const auto &s : saidas) {
        SCOPED_TRACE(int(s.modo));
        QBuffer lido;
        lido.setData("abc");
        lido.open(QIODevice::ReadOnly);
        lido.readAll();  // at its end: the digest is of the whole stream all the same
        EXPECT_EQ(ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA1, s.modo), s.esperado);
        EXPECT_EQ(ssl.CalcHash(&lido, TSSLDgst::dgstSHA1, s.modo), s.esperado);
        EXPECT_EQ(ssl.CalcHashArquivo(arquivo.fileName(), TSSLDgst::dgstSHA1, s.modo), s.esperado);
    }
    // Each line gets its own CR LF, the last one included, so this list hashes seven bytes and not
    // "abc". No output form is given on the left, which must then mean hexadecimal.
    EXPECT_EQ(ssl.CalcHash(QStringList{u"ab"_s, u"c"_s}, TSSLDgst::dgstSHA256),
              ssl.CalcHash(QByteArray("ab\r\nc\r\n"), TSSLDgst::dgstSHA256, TSSLHashOutput::outHexa));
    // A signature in Base64 is the raw signature encoded.
    const QByteArray assinatura = ssl.CalcHash(QByteArray("abc"), TSSLDgst::dgstSHA256, TSSLHashOutput::outBase64, true);
    EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA256, QByteArray::fromBase64(assinatura), true));

    // Never opened, unlike vazio: an unreadable stream and an empty one have different messages.
    QBuffer fechado;
    QBuffer vazio;
    vazio.open(QIODevice::ReadOnly);
    // The cast picks the stream overload, which a bare nullptr would not settle.
    EXPECT_EQ(mensagemDe([&] { ssl.CalcHash(static_cast<QIODevice *>(nullptr), TSSLDgst::dgstSHA1); }),
              u"Stream inválido"_s);
    EXPECT_EQ(mensagemDe([&] { ssl.CalcHash(&fechado, TSSLDgst::dgstSHA1); }), u"Stream inválido"_s);
    EXPECT_EQ(mensagemDe([&] { ssl.CalcHash(&vazio, TSSLDgst::dgstSHA1); }), u"Stream vazio"_s);
    EXPECT_EQ(mensagemDe([&] { ssl.CalcHash(QStringList(), TSSLDgst::dgstSHA1); }), u"Stream vazio"_s);
    // Only the start is compared; the folder is temporary, so its path changes with each run.
    EXPECT_TRUE(mensagemDe([&] { ssl.CalcHashArquivo(pasta.filePath(u"nenhum"_s), TSSLDgst::dgstSHA1); })
                    .startsWith(u"Arquivo: "_s));
}

// A digest or a signature checked over the same sources it is computed from: a stream from its start
// wherever it stands, and a list's lines each followed by CR LF.
TEST_F(TDFeOpenSSLTest, HashChecksOverStreamsAndLists)
{
    usar(teste::Certificado::A1);
    const QStringList linhas{u"Ação"_s, u"c"_s};
    // The accented letters make the encoding matter: the list has to be hashed as UTF-8 to give
    // the same bytes as this text.
    const QByteArray texto = QStringLiteral("Ação\r\nc\r\n").toUtf8();
    // The same checks run on a plain digest and on a signature, with the flag given to both the
    // computation and the check.
    for (const bool assinado : {false, true}) {
        SCOPED_TRACE(assinado ? "signature" : "digest");
        const QByteArray hash = ssl.CalcHash(texto, TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, assinado);
        QBuffer lido;
        lido.setData(texto);
        lido.open(QIODevice::ReadOnly);
        lido.readAll();
        EXPECT_TRUE(ssl.ValidarHash(&lido, TSSLDgst::dgstSHA256, hash, assinado));
        EXPECT_TRUE(ssl.ValidarHash(linhas, TSSLDgst::dgstSHA256, hash, assinado));
        // Without the line ends, or with one character changed, the same hash does not check.
        EXPECT_FALSE(ssl.ValidarHash(QStringList{u"Ação"_s + u"c"_s}, TSSLDgst::dgstSHA256, hash, assinado));
        QBuffer outro;
        outro.setData(QStringLiteral("Açao\r\nc\r\n").toUtf8());
        // Not read beforehand, so the mismatch can only come from the plain "a" that replaces the
        // "ã".
        outro.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ssl.ValidarHash(&outro, TSSLDgst::dgstSHA256, hash, assinado));
    }

    // A valid digest, so that in the stream and list cases the refusal can only be due to the
    // source.
    const QByteArray hash = ssl.CalcHash(texto, TSSLDgst::dgstSHA1, TSSLHashOutput::outBinary);
    QBuffer fechado;
    QBuffer vazio;
    vazio.open(QIODevice::ReadOnly);
    const struct {
        const char *caso;
        std::function<void()> chamar;
        QString mensagem;
    } erros[] = {
        {"no stream", [&] { ssl.ValidarHash(static_cast<QIODevice *>(nullptr), TSSLDgst::dgstSHA1, hash); },
         u"Stream inválido"_s},
        {"closed stream", [&] { ssl.ValidarHash(&fechado, TSSLDgst::dgstSHA1, hash); }, u"Stream inválido"_s},
        {"empty stream", [&] { ssl.ValidarHash(&vazio, TSSLDgst::dgstSHA1, hash); }, u"Stream vazio"_s},
        {"empty list", [&] { ssl.ValidarHash(QStringList(), TSSLDgst::dgstSHA1, hash); }, u"Stream vazio"_s},
        {"empty hash", [&] { ssl.ValidarHash(linhas, TSSLDgst::dgstSHA1, QByteArray()); }, u"Hash vazio"_s},
    };
    for (const auto &e : erros)
        EXPECT_EQ(mensagemDe(e.chamar), e.mensagem) << e.caso;
}

// With no library chosen, the base provider answers and names itself in its refusals. With OpenSSL
// chosen, the same call names TDFeOpenSSL, so the class in the text is the one that was really
// asked.
TEST(TDFeSSLCryptClassTest, RefusalsNameTheProviderClass)
{
    TDFeSSL ssl;
    // Any bytes will do: they give the load a source, so that it gets as far as the provider.
    // Without a source it would stop earlier, at the message expected further down.
    ssl.setDadosPFX("x");
    struct Caso { std::function<void()> acao; QString texto; };
    const std::vector<Caso> base = {
        {[&] { ssl.CalcHash("a", TSSLDgst::dgstSHA1); }, u"\"CalcHash\" não suportado em: TDFeSSLCryptClass"_s},
        {[&] { ssl.SelecionarCertificado(); }, u"\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"_s},
        {[&] { ssl.CarregarCertificado(); }, u"\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass"_s},
    };
    for (const Caso &caso : base)
        EXPECT_EQ(mensagemDe(caso.acao), caso.texto);

    ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    EXPECT_EQ(mensagemDe([&] { ssl.SelecionarCertificado(); }), u"\"SelecionarCertificado\" não suportado em: TDFeOpenSSL"_s);
    // The serial is stored as AB12, without the space and in upper case, and setting it drops the
    // PFX bytes given before.
    ssl.setNumeroSerie(u"ab 12"_s);
    EXPECT_EQ(ssl.NumeroSerie(), u"AB12"_s);
    EXPECT_TRUE(ssl.DadosPFX().isEmpty());
    EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }),
              u"\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL"_s);
    // Clearing the serial leaves no source at all, which is an error of its own.
    ssl.setNumeroSerie(QString());
    EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }),
              u"DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"_s);
    EXPECT_EQ(mensagemDe([&] { ssl.setSSLCryptLib(TSSLCryptLib::cryCapicom); }),
              u"Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}"_s);
    // A refused choice leaves the library that was in use.
    EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
}

// Setting the bytes clears the address and the file, whereas a file set after an address leaves
// the address in place.
TEST(TDFeSSLTest, SourcesExcludeEachOtherAndThePasswordReadsBack)
{
    TDFeSSL ssl;
    ssl.setURLPFX(u"https://h/c.pfx"_s);
    ssl.setArquivoPFX(u"/tmp/cache.pfx"_s);
    EXPECT_EQ(ssl.URLPFX(), u"https://h/c.pfx"_s);  // the file is the address's cache
    ssl.setDadosPFX("bytes");
    EXPECT_TRUE(ssl.URLPFX().isEmpty());
    EXPECT_TRUE(ssl.ArquivoPFX().isEmpty());
    ssl.setSenha(u"senha çé"_s);
    // The password comes back as UTF-8 bytes, so accented letters must survive the way in and out.
    EXPECT_EQ(ssl.Senha(), u"senha çé"_s.toUtf8());
}

// The cache of a certificate kept at an address serves until 15 days before it expires, and after
// that only on the day it was written; both are judged at the program's clock. The address is plain
// http, which is refused before any request, so a refusal shows that the cache was passed over.
TEST(TDFeSSLTest, CertificateCacheIsJudgedAtTheClocksTime)
{
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl missing";
    QTemporaryDir pasta;
    // Valid for 20 days from now; moving the clock forward leaves 20, 17 or 10 days in the cases
    // below.
    ASSERT_TRUE(teste::rodar(openssl,
                             {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"c.key"_s,
                              u"-out"_s, u"c.pem"_s, u"-days"_s, u"20"_s, u"-subj"_s, u"/CN=LOJA TESTE:11222333000181"_s},
                             pasta.path()));
    ASSERT_TRUE(teste::rodar(openssl,
                             {u"pkcs12"_s, u"-export"_s, u"-in"_s, u"c.pem"_s, u"-inkey"_s, u"c.key"_s, u"-out"_s,
                              u"c.pfx"_s, u"-passout"_s, u"pass:1234"_s},
                             pasta.path()));
    const QString cache = pasta.filePath(u"c.pfx"_s);
    const QString url = u"http://127.0.0.1/c.pfx"_s;
    const QString recusa = u"Certificado obtido de "_s + url + u" é inválido"_s;

    // The expected text is held by reference, so servido and recusa must outlive the table.
    struct Caso {
        int diasAdiante;       // the clock, from now
        bool escritoNoDia;     // the cache file was written on the clock's day
        const QString &esperado;
    };
    // The text mensagemDe() gives when nothing was thrown, meaning that the cache file was loaded.
    const QString servido = u"(sem falha)"_s;
    const Caso casos[] = {
        {0, false, servido},  // 20 days left: served whenever it was written
        {3, false, servido},  // 17 days left
        {10, false, recusa},  // 10 days left, written on another day: fetched again
        {10, true, servido},  // 10 days left, written that day
    };
    // The destructor gives the real clock back even when an ASSERT leaves the test early; a fixed
    // clock would reach into the tests that follow.
    struct RelogioSolto {
        ~RelogioSolto() { Clock::reset(); }
    } relogioSolto;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.diasAdiante);
        const QDateTime relogio = QDateTime::currentDateTime().addDays(caso.diasAdiante);
        Clock::setFixed(relogio);
        QFile arquivo(cache);
        // The file must be open for its time to be set, and ReadWrite does not cut it, so the PFX
        // inside stays whole.
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        // Either the clock's own day or three days before it, which is never the same day.
        arquivo.setFileTime(caso.escritoNoDia ? relogio : relogio.addDays(-3), QFileDevice::FileModificationTime);
        arquivo.close();
        // A new object for each case, so that a certificate loaded before cannot hide a refusal.
        TDFeSSL ssl;
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.setSenha(u"1234"_s);
        ssl.setURLPFX(url);
        ssl.setArquivoPFX(cache);
        EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }).toStdString(), caso.esperado.toStdString());
    }
}

struct CasoNome {
    const char *subject;
    const char *razao;
    const char *cnpj;
};

// Setting the subject splits its CN at the colon into name and number, and setting the issuer
// yields the authority's name.
TEST(TDadosCertificadoTest, NamesDerivedFromTheDistinguishedNames)
{
    // The number is kept only when its check digits hold, yet the name is cut at the colon either
    // way: ...0182 gives LOJA TESTE and no CNPJ. The CN ends at the next comma or, as in the last
    // case, at the end of the text.
    const CasoNome casos[] = {
        {"C=BR, O=ICP-Brasil, CN=LOJA TESTE:11222333000181", "LOJA TESTE", "11222333000181"},
        {"C=BR, CN=LOJA TESTE:11222333000182, OU=x", "LOJA TESTE", ""},  // check digits fail
        {"C=BR, CN=LOJA NOVA:12ABC34D000166, OU=x", "LOJA NOVA", "12ABC34D000166"},  // alphanumeric CNPJ
        {"C=BR, CN=FULANO DE TAL, OU=x", "FULANO DE TAL", ""},
        {"CN=SEM VIRGULA", "SEM VIRGULA", ""},
    };
    for (const CasoNome &caso : casos) {
        TDadosCertificado d;
        d.setSubjectName(QString::fromUtf8(caso.subject));
        EXPECT_EQ(d.RazaoSocial, QString::fromUtf8(caso.razao)) << caso.subject;
        EXPECT_EQ(d.CNPJ, QString::fromUtf8(caso.cnpj)) << caso.subject;
    }
    TDadosCertificado d;
    d.setIssuerName(u"C=BR, CN=AC SOLUTI Multipla RFB v5, O=ICP-Brasil"_s);
    // The ending " RFB v5" is dropped from the authority's name; a CN without it, as in the next
    // case, is kept whole.
    EXPECT_EQ(d.Certificadora, u"AC SOLUTI Multipla"_s);
    d.setIssuerName(u"C=BR, CN=AC X, O=Y"_s);
    EXPECT_EQ(d.Certificadora, u"AC X"_s);
}

}  // namespace
}  // namespace kivo

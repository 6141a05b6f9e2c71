/*
 * Tests the store provider, TDFeLinuxStore, with certificates from a PKCS#11 token and from a
 * folder of PFX files. The suite builds one SoftHSM2 token and shares it, while each test has its
 * own TDFeSSL and its own empty store folder. When the token cannot be made, the reason is kept
 * and the tests are skipped with it. Logins belong to the process and not to one TDFeSSL object,
 * so each test unloads its certificate at the end.
 */
#include "CertificadosTeste.h"
#include "XmlsecTeste.h"

#include "dfe/ssl/TDFeLinuxStore.h"
#include "dfe/ssl/TDFeSSL.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libp11.h>
#include <sys/stat.h>
#include <openssl/err.h>
#include <openssl/pem.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

// A fixed path: where the library is installed elsewhere, the tests are skipped.
const QString moduloSoftHsm = u"/usr/lib/softhsm/libsofthsm2.so"_s;
// The Id attribute is what a signature of infNFe refers to, and "Loja Token" is the text that a
// test alters after signing.
const QString nfe = u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
                    "Id=\"NFe35250111222333000181650010000000011000000010\"><ide><cUF>35</cUF></ide>"
                    "<emit><xNome>Loja Token</xNome></emit></infNFe></NFe>"_s;

using teste::mensagemDe;

// A SoftHSM2 token made for the run, holding an RSA key (imported by softhsm2-util) and its
// certificate (stored through libp11), serial 1A2B3C, CNPJ in the subject.
class LinuxStoreTest : public ::testing::Test {
protected:
    // Google Test runs this once, before the first test. A skip belongs to a single test, so the
    // outcome goes into falha, and SetUp() acts on it each time.
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        falha = prepararToken();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder with the token and the keys.
        delete pasta;
        pasta = nullptr;
    }

    // Returns an empty text when the token is ready, or else the reason for the skip. The steps
    // build on each other: the configuration comes before the first SoftHSM call, the key and
    // certificate files before the import, and the initialised token before the certificate is
    // stored on it.
    static QString prepararToken()
    {
        const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
        const QString softhsm = QStandardPaths::findExecutable(u"softhsm2-util"_s);
        if (openssl.isEmpty() || softhsm.isEmpty() || !QFile::exists(moduloSoftHsm))
            return u"openssl or softhsm2 missing (apt-get install softhsm2)"_s;
        QDir(pasta->path()).mkdir(u"tokens"_s);
        QFile conf(pasta->filePath(u"softhsm2.conf"_s));
        conf.open(QIODevice::WriteOnly);
        conf.write(("directories.tokendir = " + pasta->filePath(u"tokens"_s).toUtf8()
                    + "\nobjectstore.backend = file\nlog.level = ERROR\n"));
        conf.close();
        // Both readers depend on this variable: softhsm2-util inherits it as a child process, and
        // the module loaded into this process reads it too. They therefore see the same token, and
        // tokens set up on the machine stay out of the test.
        qputenv("SOFTHSM2_CONF", conf.fileName().toUtf8());
        const auto rodar = [&](const QString &programa, const QStringList &args) {
            return teste::rodar(programa, args, pasta->path());
        };
        // A server for 127.0.0.1 whose certificate is its own authority, for the TLS test.
        QFile ext(pasta->filePath(u"srv.ext"_s));
        ext.open(QIODevice::WriteOnly);
        // The [dn] section is empty because -subj gives the name, and -extensions picks [ext]. The
        // IP entry is what a client matches against the address 127.0.0.1.
        ext.write("[req]\ndistinguished_name=dn\n[dn]\n[ext]\nsubjectAltName=IP:127.0.0.1\nbasicConstraints=CA:TRUE\n");
        ext.close();
        if (!rodar(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s,
                             u"-nodes"_s, u"-keyout"_s, u"srv.key"_s, u"-out"_s, u"srv.pem"_s, u"-days"_s, u"3"_s,
                             u"-subj"_s, u"/CN=127.0.0.1"_s, u"-config"_s, u"srv.ext"_s, u"-extensions"_s, u"ext"_s}))
            return u"the server certificate could not be made"_s;
        // The serial 0x1A2B3C is the one the tests search for, and the CN has the form name:CNPJ
        // from which both values are read. The key goes to the token under id 01, which the
        // certificate must share.
        if (!rodar(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"chave.pem"_s,
                             u"-out"_s, u"cert.pem"_s, u"-days"_s, u"3"_s, u"-set_serial"_s, u"0x1A2B3C"_s, u"-subj"_s,
                             u"/CN=LOJA TOKEN:11222333000181"_s})
            || !rodar(softhsm, {u"--init-token"_s, u"--free"_s, u"--label"_s, u"KIVO"_s, u"--pin"_s, u"1234"_s,
                                u"--so-pin"_s, u"4321"_s})
            || !rodar(softhsm, {u"--import"_s, pasta->filePath(u"chave.pem"_s), u"--token"_s, u"KIVO"_s, u"--label"_s,
                                u"loja"_s, u"--id"_s, u"01"_s, u"--pin"_s, u"1234"_s}))
            return u"the token could not be made"_s;
        return guardarCertificado();
    }

    // Writes cert.pem to the token and returns an empty text on success. The text starts as a
    // failure and is cleared only after the last step, so a step that fails leaves a message
    // behind.
    static QString guardarCertificado()
    {
        FILE *f = fopen(pasta->filePath(u"cert.pem"_s).toLocal8Bit().constData(), "r");
        // A file that cannot be opened gives a null certificate, which the condition below catches
        // before the token is touched.
        X509 *cert = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
        if (f)
            fclose(f);
        PKCS11_CTX *ctx = PKCS11_CTX_new();
        PKCS11_SLOT *leitores = nullptr;
        unsigned int n = 0;
        QString erro = u"the certificate could not be stored on the token"_s;
        if (cert && PKCS11_CTX_load(ctx, moduloSoftHsm.toLocal8Bit().constData()) == 0
            && PKCS11_enumerate_slots(ctx, &leitores, &n) == 0) {
            PKCS11_SLOT *slot = nullptr;
            // The slot list can also hold a slot whose token was never initialised, so the first
            // initialised one is taken; without one, slot stays null.
            for (unsigned int i = 0; i < n && !slot; ++i)
                if (leitores[i].token && leitores[i].token->initialized)
                    slot = leitores + i;
            // The same id and label as in the key import: PKCS#11 pairs a certificate with its
            // private key by the id.
            unsigned char id[] = {0x01};
            char rotulo[] = "loja";
            // The 1 opens a read-write session and the 0 logs in as the user, not as the security
            // officer; storing an object needs the write access.
            if (slot && PKCS11_open_session(slot, 1) == 0 && PKCS11_login(slot, 0, "1234") == 0
                && PKCS11_store_certificate(slot->token, cert, rotulo, id, sizeof id, nullptr) == 0)
                erro.clear();
            else
                erro += u": "_s + QString::number(ERR_peek_last_error(), 16) + (slot ? u" slot"_s : u" no slot"_s);
            // The login holds for the whole process, so without this the tests would start on a
            // token that is already open. It comes before the release because slot points into
            // leitores.
            if (slot)
                PKCS11_logout(slot);
            PKCS11_release_all_slots(ctx, leitores, n);
            PKCS11_CTX_unload(ctx);
        }
        PKCS11_CTX_free(ctx);
        X509_free(cert);
        return erro;
    }

    // A skip here keeps the test body from running. The settings only choose the libraries, the
    // module and the store folder; nothing is loaded yet.
    void SetUp() override
    {
        if (!falha.isEmpty())
            GTEST_SKIP() << falha.toStdString();
        // On this platform this choice gives the TDFeLinuxStore provider, as the cast in the store
        // folder test relies on.
        ssl.setSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        ssl.setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        ssl.setModuloPKCS11(moduloSoftHsm);
        ssl.setPastaStore(loja.path());
    }
    // Logs the token out, so that the next test has to present its PIN again.
    void TearDown() override { ssl.DescarregarCertificado(); }

    QTemporaryDir loja;  // the store folder, empty unless a test imports into it

    static inline QTemporaryDir *pasta = nullptr;
    static inline QString falha;
    // Declared after loja and therefore destroyed before it, while the store folder still exists.
    TDFeSSL ssl;
};

// Loads the token's certificate by its serial, signs with the key inside the token, and lets
// xmlsec verify the result against the exported certificate, so the signature is checked by a
// program other than the signer.
TEST_F(LinuxStoreTest, TokenKeyFoundBySerialSignsWhatXmlsecVerifies)
{
    // Typed in lower case with spaces; it must still match 1A2B3C.
    ssl.setNumeroSerie(u"1a 2b 3c"_s);
    ssl.setSenha(u"1234"_s);
    ssl.CarregarCertificado();
    EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(ssl.CertNumeroSerie(), u"1A2B3C"_s);
    EXPECT_EQ(ssl.CertCNPJ(), u"11222333000181"_s);
    EXPECT_EQ(ssl.CertRazaoSocial(), u"LOJA TOKEN"_s);
    // The provider remembers, for the whole process, which serials have already had their PIN
    // accepted.
    EXPECT_EQ(TDFeLinuxStore::SeriesComPIN(), QStringList{u"1A2B3C"_s});

    const QString assinado = ssl.Assinar(nfe, u"NFe"_s, u"infNFe"_s);
    QString saida;
    EXPECT_TRUE(teste::xmlsecVerifica(assinado, pasta->path(), saida, pasta->filePath(u"cert.pem"_s)))
        << saida.toStdString();
    QString alterado = assinado;
    // One letter changes inside the signed element, which must break its digest and shows that the
    // check above is able to fail.
    alterado.replace(u"Loja Token"_s, u"Loja Tokem"_s);
    EXPECT_FALSE(teste::xmlsecVerifica(alterado, pasta->path(), saida, pasta->filePath(u"cert.pem"_s)));
    // The xmlsec signer cannot use a key it cannot see, and says so.
    ssl.setSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
    EXPECT_EQ(mensagemDe([&] { ssl.Assinar(nfe, u"NFe"_s, u"infNFe"_s); }),
              u"Falha ao obter a Chave Privada do Certificado para Assinatura."_s);

    // A second load of the same certificate hands no PIN: a wrong one now changes nothing.
    TDFeSSL outro;
    outro.setSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    outro.setModuloPKCS11(moduloSoftHsm);
    outro.setNumeroSerie(u"1A2B3C"_s);
    outro.setSenha(u"9999"_s);
    // Had 9999 reached the token, the load would have ended in the wrong-PIN message expected in
    // RefusalsAndFailures.
    EXPECT_NO_THROW(outro.CarregarCertificado());
    // Unloaded through the second object although ssl still holds the same certificate: the login
    // they share ends for both.
    outro.DescarregarCertificado();
    // Unloading logs the token out and forgets the serial.
    EXPECT_TRUE(TDFeLinuxStore::SeriesComPIN().isEmpty());
}

// The token's key answers the TLS handshake: the client certificate of a card or token.
TEST_F(LinuxStoreTest, TokenCertificateIsTheTlsClientCertificate)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        GTEST_SKIP() << "python3 missing";
    QProcess servidor;
    // The peer's error output goes to a file, apart from the line on standard output that carries
    // the port.
    servidor.setStandardErrorFile(pasta->filePath(u"servidor.log"_s));
    const int porta = teste::iniciarServidorTls(
        servidor, {pasta->filePath(u"srv.pem"_s), pasta->filePath(u"srv.key"_s), pasta->filePath(u"cert.pem"_s)});
    ASSERT_NE(porta, 0);
    ssl.setSSLHttpLib(TSSLHttpLib::httpWinHttp);
    // The server's certificate is self-signed, so the same file serves as the authority it is
    // checked against.
    ssl.setArquivoCA(pasta->filePath(u"srv.pem"_s));
    ssl.setNumeroSerie(u"1A2B3C"_s);
    ssl.setSenha(u"1234"_s);
    QString resposta;
    EXPECT_NO_THROW(resposta = ssl.Enviar(u"<env/>"_s, u"https://127.0.0.1:%1/status"_s.arg(porta), u"urn:a"_s));
    // The peer answers with the subject of the client certificate it was shown, so finding the
    // token's CN proves that the handshake presented it.
    EXPECT_TRUE(resposta.contains(u"cliente=\"LOJA TOKEN:11222333000181\""_s)) << resposta.toStdString();
    servidor.kill();
    // kill() does not wait, so this lets the process end before its QProcess is destroyed.
    servidor.waitForFinished();
}

TEST_F(LinuxStoreTest, RefusalsAndFailures)
{
    struct Caso {
        const char *nome;
        QString serie, senha, erro;
        // True when the refusal must also wipe the password held by ssl.
        bool senhaApagada;
    };
    // Only the wrong PIN is wiped: cards lock after a few wrong tries, so it must not be presented
    // again by a later load. An unknown serial says nothing about the PIN, which is kept.
    const Caso casos[] = {
        {"unknown serial", u"FF00"_s, u"1234"_s, u"Certificado Série: \"FF00\", não encontrado!"_s, false},
        {"wrong PIN", u"1A2B3C"_s, u"0000"_s, u"O cartão não pode ser acessado porque o PIN errado foi apresentado."_s,
         true},
        {"no PIN", u"1A2B3C"_s, QString(), u"PIN do Certificado Série: \"1A2B3C\" não informado"_s, false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ssl.setNumeroSerie(caso.serie);
        ssl.setSenha(caso.senha);
        EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }), caso.erro);
        EXPECT_FALSE(ssl.CertificadoLido());
        // The second condition covers the case without a PIN, where the password was empty from
        // the start.
        EXPECT_EQ(ssl.Senha().isEmpty(), caso.senhaApagada || caso.senha.isEmpty());
    }
    // No refused load may leave its serial marked as having had its PIN accepted.
    EXPECT_TRUE(TDFeLinuxStore::SeriesComPIN().isEmpty());

    ssl.setModuloPKCS11(u"/nao/existe/modulo.so"_s);
    ssl.setNumeroSerie(u"1A2B3C"_s);
    EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }),
              u"Falha ao carregar o módulo PKCS#11: /nao/existe/modulo.so"_s);

    // The store provider has no RIPEMD-160, and it takes dgstSHA as another name for SHA-1,
    // whereas the OpenSSL provider refuses dgstSHA.
    EXPECT_EQ(mensagemDe([&] { ssl.CalcHash("abc", TSSLDgst::dgstRMD160); }),
              u"Digest dgstRMD160 não suportado em TDFeLinuxStore"_s);
    EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA).toHex(), ssl.CalcHash("abc", TSSLDgst::dgstSHA1).toHex());
}

// Imports a PFX into the store folder, checks the file's permissions, then loads it by its serial
// from different store locations, and last lists it together with the token's certificate.
TEST_F(LinuxStoreTest, StoreFolderHoldsPfxFilesFoundBySerial)
{
    const teste::ArquivoCertificado a1 = teste::certificado(teste::Certificado::A1);
    const QByteArray senha = a1.senha.toUtf8();
    QFile f(a1.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pfx = f.readAll();
    // A reference cast throws std::bad_cast when another provider is in use, so the test cannot go
    // on with the wrong class.
    auto &store = dynamic_cast<TDFeLinuxStore &>(ssl.SSLCryptClass());
    // A wrong password and bytes that are no PFX must be told apart, each with its own message.
    EXPECT_EQ(mensagemDe([&] { store.ImportarPFX(pfx, "errada"); }),
              u"PFXDataToCertContextWinApi: Senha informada está errada"_s);
    EXPECT_EQ(mensagemDe([&] { store.ImportarPFX("nada", senha); }),
              u"PFXDataToCertContextWinApi: DadosPFX informado não são válidos"_s);
    // The returned serial is also the file's name in the store and the key for the searches below.
    const QString serie = store.ImportarPFX(pfx, senha);
    // This local name hides the fixture's pasta: here it is the user's store, not the token's
    // folder.
    const QString pasta = loja.path() + u"/CurrentUser/My/"_s;
    const auto modo = [](const QString &caminho) {
        struct stat st = {};
        // Only the permission bits are kept; a path that cannot be read gives -1, which matches no
        // expected mode.
        return ::stat(caminho.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(modo(pasta + serie + u".pfx"_s), 0600);  // the key's file is the owner's alone
    EXPECT_EQ(modo(pasta), 0700);

    struct Caso {
        const char *nome;
        TSSLStoreLocation local;
        QString senha, erro;  // erro empty: loads, A1
    };
    // The import went to the current user's store. The smart card location reads that same store
    // and finds the file, while the machine's store is separate and reports the serial as not
    // found.
    const Caso casos[] = {
        {"current user", TSSLStoreLocation::slCurrentUser, a1.senha, QString()},
        {"smart card is the user's", TSSLStoreLocation::slSmartCard, a1.senha, QString()},
        {"wrong password", TSSLStoreLocation::slCurrentUser, u"errada"_s,
         u"PFXDataToCertContextWinApi: Senha informada está errada"_s},
        {"machine store is another", TSSLStoreLocation::slLocalMachine, a1.senha,
         u"Certificado Série: \""_s + serie + u"\", não encontrado!"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ssl.setStoreLocation(caso.local);
        ssl.setNumeroSerie(serie);
        ssl.setSenha(caso.senha);
        if (caso.erro.isEmpty()) {
            ssl.CarregarCertificado();
            EXPECT_EQ(ssl.CertNumeroSerie(), serie);
            EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA1);
            // Unloaded so that the next case has to read the file again with its own password.
            ssl.DescarregarCertificado();
        } else {
            EXPECT_EQ(mensagemDe([&] { ssl.CarregarCertificado(); }), caso.erro);
        }
    }

    // The list holds the folder's certificate (without its password) and the token's.
    ssl.setStoreLocation(TSSLStoreLocation::slCurrentUser);
    ssl.LerCertificadosStore();
    // One from the folder and one from the token, in that order; the positions below rely on it.
    ASSERT_EQ(store.ListaCertificados().size(), 2);
    EXPECT_EQ(store.ListaCertificados().at(0).NumeroSerie, serie);
    EXPECT_EQ(store.ListaCertificados().at(0).Tipo, TSSLTipoCertificado::tpcA1);
    EXPECT_EQ(store.ListaCertificados().at(1).NumeroSerie, u"1A2B3C"_s);
}

// The operator chooses among the store's certificates through the facade's window; the choice is
// loaded by its serial.
TEST_F(LinuxStoreTest, OperatorChoosesAmongTheStoresCertificates)
{
    // Without a handler there is no window to choose in, and the call is refused in the provider's
    // name.
    EXPECT_EQ(mensagemDe([&] { ssl.SelecionarCertificado(); }),
              u"\"SelecionarCertificado\" não suportado em: TDFeLinuxStore"_s);

    QList<TDadosCertificado> mostrados;
    int escolha = -1;
    // Stands in for the window: it keeps the list it is shown and returns an index into it. The
    // captures are by reference, so changing escolha changes the next answer; -1 means that
    // nothing was chosen.
    ssl.OnSelecionarCertificado = [&](const QList<TDadosCertificado> &lista) {
        mostrados = lista;
        return escolha;
    };
    ssl.setSenha(u"1234"_s);
    EXPECT_EQ(ssl.SelecionarCertificado(), QString());  // given up: nothing loaded
    // The store folder is empty in this test, so only the token's certificate is offered.
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(mostrados.first().RazaoSocial, u"LOJA TOKEN"_s);
    EXPECT_FALSE(ssl.CertificadoLido());

    escolha = 0;
    // The chosen serial is returned and also set on ssl, and the load uses the PIN given above.
    EXPECT_EQ(ssl.SelecionarCertificado(), u"1A2B3C"_s);
    EXPECT_EQ(ssl.NumeroSerie(), u"1A2B3C"_s);
    EXPECT_TRUE(ssl.CertificadoLido());
    EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA3);
}

TEST_F(LinuxStoreTest, ListsTheTokensCertificatesAndStillLoadsPfxFiles)
{
    // The facade offers the list the provider filled.
    EXPECT_TRUE(ssl.ListaCertificados().isEmpty());
    ssl.LerCertificadosStore();
    // Just the token's certificate, since nothing was imported into the store folder.
    ASSERT_EQ(ssl.ListaCertificados().size(), 1);
    EXPECT_EQ(ssl.ListaCertificados().first().NumeroSerie, u"1A2B3C"_s);
    EXPECT_EQ(ssl.ListaCertificados().first().Tipo, TSSLTipoCertificado::tpcA3);
    EXPECT_EQ(ssl.ListaCertificados().first().CNPJ, u"11222333000181"_s);

    const teste::ArquivoCertificado a1 = teste::certificado(teste::Certificado::A1);
    // A PFX file given by name goes past the store and the token, so the type changes from A3 to
    // A1 under the same provider.
    ssl.setArquivoPFX(a1.arquivo);
    ssl.setSenha(a1.senha);
    ssl.CarregarCertificado();
    EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA1);
}

}  // namespace
}  // namespace kivo

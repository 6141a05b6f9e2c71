#include "settings/atualizacao/InstalacaoAtualizacao.h"
#include "settings/atualizacao/PacoteAtualizacao.h"
#include "settings/atualizacao/TFormAtualizacao.h"
#include "settings/atualizacao/TUtils.h"
#include "settings/atualizacao/TXPAdAutoUpdate.h"

#include "app/GuiTestApp.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpError.h"
#include "platform/http/LoopbackHttpsServer.h"
#include "platform/ini/IniFile.h"
#include "settings/atualizacao/LoopbackFtpServer.h"
#include "settings/atualizacao/PacoteTeste.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

using test::LoopbackFtpServer;
using test::PacoteTeste;

TEST(TUtilsTest, VersionsCompareAsWholeNumbersWithoutWrapping)
{
    const struct {
        const char *versao;
        qint64 numero;
    } casos[] = {
        {"0.0.0.9", 9}, {"0.0.1.0", 10}, {"1.0.2.7", 1027}, {"3.2.7.68", 32768}, {"9.9.9.9.9.9", 999999}, {"", 0}, {"1.a.0", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.versao);
        EXPECT_EQ(TUtils::numeroVersao(QString::fromLatin1(c.versao)), c.numero);
    }
    // 32768 and more wrapped to negatives in 16 bits, so an older package could look newer.
    EXPECT_GT(TUtils::numeroVersao(u"3.2.7.68"_s), TUtils::numeroVersao(u"3.2.7.67"_s));
    // 1 means the second version is newer, here 10 against 9; -1 means the first one is.
    EXPECT_EQ(TUtils::CompareVersion(u"0.0.0.9"_s, u"0.0.1.0"_s), 1);
    EXPECT_EQ(TUtils::CompareVersion(u"1.0.0.0"_s, u"1.0.0.0"_s), 0);
    EXPECT_EQ(TUtils::CompareVersion(u"1.0.0.1"_s, u"1.0.0.0"_s), -1);
    // A 9 rolls over to 0 and carries to the left. The first part has nowhere to carry to, so it
    // grows to two digits.
    EXPECT_EQ(TUtils::IncVersion(u"1.0.9.9"_s), u"1.1.0.0"_s);
    EXPECT_EQ(TUtils::IncVersion(u"9.9.9.9"_s), u"10.0.0.0"_s);
    EXPECT_EQ(TUtils::IncVersion(u"1.2.3.4"_s), u"1.2.3.5"_s);
}

TEST(PacoteAtualizacaoTest, OnlyRelativeNamesInsideTheFolderAreSafe)
{
    // Two dots are refused only as a whole path step; inside a longer name, as in a..b, they pass.
    for (const char *nome : {"KivoPDV", "lib/libx.so", "pasta/", "a..b/c", "..tambem-nome"}) {
        SCOPED_TRACE(nome);
        EXPECT_TRUE(PacoteAtualizacao::nomeSeguro(QString::fromLatin1(nome)));
    }
    // Backslashes have to count as separators and C: as a root even on platforms where both are
    // plain characters. a/../../fora goes one step down and two up, so it ends outside.
    for (const char *nome : {"", "../fora", "a/../../fora", "/etc/passwd", "\\windows\\x", "C:/x", "a\\..\\..\\x", ".."}) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(PacoteAtualizacao::nomeSeguro(QString::fromLatin1(nome)));
    }
}

TEST(FtpClientTest, PlainFtpIsRefusedBeyondThisMachine)
{
    EXPECT_TRUE(FtpClient::isLoopback(u"127.0.0.1"_s));
    EXPECT_TRUE(FtpClient::isLoopback(u"127.8.0.3"_s));
    EXPECT_TRUE(FtpClient::isLoopback(u"localhost"_s));
    EXPECT_TRUE(FtpClient::isLoopback(u"::1"_s));
    // The host has to match as a whole: the second name begins with the loopback address but can
    // resolve anywhere, and the last one merely contains it.
    for (const char *host : {"192.0.2.10", "127.0.0.1.example.com", "ftp.example.com", "1127.0.0.1"})
        EXPECT_FALSE(FtpClient::isLoopback(QString::fromLatin1(host))) << host;
    FtpClient::Settings s;
    s.host = u"192.0.2.10"_s;  // documentation range: never reached, the refusal comes first
    s.tls = false;
    try {
        FtpClient(s).connect();
        FAIL() << "plain FTP to another host was accepted";
    } catch (const FtpError &e) {
        EXPECT_EQ(e.kind(), FtpError::Kind::Refused);
    }
}

// A program folder with the running version and an FTP folder with a newer one.
class AtualizacaoFtpTest : public test::GuiTest {
protected:
    void SetUp() override
    {
        test::GuiTest::SetUp();
        // GTEST_SKIP leaves only the function it stands in, so a skip in the base SetUp() has to
        // be noticed here.
        if (IsSkipped())
            return;
        if (LoopbackFtpServer::interpretador().isEmpty())
            GTEST_SKIP() << "python3-pyftpdlib is needed for the FTP server of these tests";
        ASSERT_TRUE(pacotes.ok()) << "openssl is needed to sign the packages";
        QDir().mkpath(programa());
        QDir().mkpath(servidor());
        escreve(programa() + u"/KivoPDV"_s, "#!/bin/sh\necho versao-1\n");
        // A file newly written by QFile has no execute bit, and roda() starts this script as a
        // program.
        QFile::setPermissions(programa() + u"/KivoPDV"_s, QFile::permissions(programa() + u"/KivoPDV"_s) | QFile::ExeOwner);
        escreve(programa() + u"/versionLocal.ini"_s, PacoteTeste::versaoIni(u"1.0.0.1"_s));
        escreve(programa() + u"/leiame.txt"_s, "versao 1\n");
        escreve(servidor() + u"/versionFTP.ini"_s, PacoteTeste::versaoIni(u"1.0.0.2"_s));
        // The system picks the port, so the server has to be up before porta() can go into the
        // updater's settings.
        ftp = std::make_unique<LoopbackFtpServer>(servidor());
        ASSERT_TRUE(ftp->available());
        atualizacao.setPastaPrograma(programa());
        atualizacao.setChavePublica(pacotes.chavePublica());
        atualizacao.sNomeSistema = u"KivoPDV"_s;
        atualizacao.MethodVersion = TMethodVersion::mvINI;
        atualizacao.Config.FTP.Server = u"127.0.0.1"_s;
        atualizacao.Config.FTP.Port = ftp->porta();
        atualizacao.Config.FTP.User = QString::fromLatin1(LoopbackFtpServer::usuario);
        atualizacao.Config.FTP.Password = QString::fromLatin1(LoopbackFtpServer::senha);
        atualizacao.Config.FTP.Timeout = 20000;
    }

    QString programa() const { return pasta.filePath(u"programa"_s); }
    QString servidor() const { return pasta.filePath(u"servidor"_s); }

    // Replaces an existing file, which is how a test changes the announced version. A failed
    // ASSERT leaves only this helper; the caller runs on with the failure recorded.
    static void escreve(const QString &arquivo, const QByteArray &dados)
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }

    // The order counts: BadPackagesAreRefusedWithNothingChanged removes the first entry to lose
    // the program and rewrites entry 1 to change the version.
    QList<PacoteTeste::Entrada> versao2() const
    {
        return {{u"KivoPDV"_s, "#!/bin/sh\necho versao-2\n"},
                {u"versionLocal.ini"_s, PacoteTeste::versaoIni(u"1.0.0.2"_s)},
                {u"leiame.txt"_s, "versao 2\n"},
                {u"relatorios/pedido.xml"_s, "<relatorio/>"}};
    }

    // Every file under the folder with its contents.
    static QMap<QString, QByteArray> conteudo(const QString &raiz)
    {
        // The map sorts by relative path, so snapshots compare equal whatever order the folder is
        // walked in. Hidden files are included so that leftovers show up; empty folders are not
        // recorded.
        QMap<QString, QByteArray> arquivos;
        QDirIterator it(raiz, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            arquivos.insert(QDir(raiz).relativeFilePath(arquivo), f.readAll());
        }
        return arquivos;
    }

    // Runs an update to its end; the error text ("" on success).
    QString atualiza()
    {
        // The spy has to exist before Upgrade() so that no signal is missed; wait() then runs the
        // event loop that brings the worker's signals to this thread. A failed start or a timeout
        // returns its own text, so neither can pass for the empty text of success.
        QSignalSpy fim(&atualizacao, &TXPAdAutoUpdate::finished);
        if (!atualizacao.Upgrade())
            return u"não iniciou"_s;
        if (!fim.wait(30000))
            return u"não terminou"_s;
        return fim.first().first().toString();
    }

    QString roda(const QString &programa)
    {
        QProcess p;
        p.start(programa, {});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Members are built top down and destroyed bottom up: the folder exists before the keys are
    // written into it, and the server is killed before its folder is deleted. The keys lie beside
    // programa and servidor, so they are neither served nor part of a snapshot.
    QTemporaryDir pasta;
    PacoteTeste pacotes{pasta.path()};
    std::unique_ptr<LoopbackFtpServer> ftp;
    TXPAdAutoUpdate atualizacao;
    ScriptedDialogService dialogos;
};

TEST_F(AtualizacaoFtpTest, ASignedNewerPackageIsInstalledAndTheVersionFileFollows)
{
    ASSERT_TRUE(pacotes.monta(servidor() + u"/update.zip"_s, versao2()));
    QStringList eventos;
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnBeforeUpdate, [&] { eventos << u"BeforeUpdate"_s; });
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnBeforeDownload, [&](qint64 l, qint64 r) {
        eventos << u"BeforeDownload %1 %2"_s.arg(l).arg(r);
    });
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnAfterDownload, [&](bool ok) { eventos << u"AfterDownload %1"_s.arg(ok); });
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnBeforeDecompress, [&](int n) { eventos << u"BeforeDecompress %1"_s.arg(n); });
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnAfterDecompress, [&](int n, const QString &z) {
        eventos << u"AfterDecompress %1 %2"_s.arg(n).arg(z);
    });
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnAfterUpdate, [&] { eventos << u"AfterUpdate"_s; });
    // A lambda connected without a context object runs on the thread that emits, so the thread id
    // seen inside it tells where the signal was raised.
    const Qt::HANDLE principal = QThread::currentThreadId();
    bool foraDaPrincipal = false;
    QObject::connect(&atualizacao, &TXPAdAutoUpdate::OnWork, [&](qint64, qint64) {
        foraDaPrincipal = foraDaPrincipal || QThread::currentThreadId() != principal;
    });
    dialogos.answerOk();

    EXPECT_EQ(atualiza(), QString());

    EXPECT_EQ(dialogos.texts(), QStringList{u"Sistema atualizado com sucesso!"_s});
    // The 4 counts the entries of versao2(), and AfterDownload 1 is the bool true as arg() prints
    // it.
    EXPECT_EQ(eventos, (QStringList{u"BeforeUpdate"_s, u"BeforeDownload 1001 1002"_s, u"AfterDownload 1"_s,
                                    u"BeforeDecompress 4"_s, u"AfterDecompress 4 update.zip"_s, u"AfterUpdate"_s}));
    EXPECT_FALSE(foraDaPrincipal) << "an event of the worker was raised on its own thread";
    EXPECT_EQ(roda(programa() + u"/KivoPDV"_s), u"versao-2"_s);
    EXPECT_EQ(roda(programa() + u"/KivoPDV_old"_s), u"versao-1"_s);
    EXPECT_EQ(IniFile(programa() + u"/versionLocal.ini"_s).readString(u"version"_s, u"number"_s, {}), u"1.0.0.2"_s);
    EXPECT_EQ(conteudo(programa()).value(u"relatorios/pedido.xml"_s), "<relatorio/>");
    EXPECT_EQ(conteudo(programa()).value(u"leiame.txt"_s), "versao 2\n");
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u"\n"_s).toStdString();
}

TEST_F(AtualizacaoFtpTest, EqualVersionsEndWithTheLatestVersionMessageAndStillRaiseAfterUpdate)
{
    // Both sides now give 1001. No update.zip is on the server, so an attempted download could not
    // end with the empty text expected below.
    escreve(servidor() + u"/versionFTP.ini"_s, PacoteTeste::versaoIni(u"1.0.0.1"_s));
    QSignalSpy depois(&atualizacao, &TXPAdAutoUpdate::OnAfterUpdate);
    dialogos.answerOk();
    const auto antes = conteudo(programa());

    EXPECT_EQ(atualiza(), QString());

    EXPECT_EQ(depois.count(), 1);
    EXPECT_EQ(dialogos.texts(), QStringList{u"O sistema está na ultima versão!"_s});
    auto agora = conteudo(programa());
    // The fetched version file stays in the program folder, and the first snapshot was taken
    // before it arrived.
    agora.remove(u"versionFTP.ini"_s);
    EXPECT_EQ(agora, antes);
}

// Each bad package is refused after download and before anything is moved: the program folder
// ends as it was (the fetched version file aside) and nothing appears outside it.
TEST_F(AtualizacaoFtpTest, BadPackagesAreRefusedWithNothingChanged)
{
    const QString zip = servidor() + u"/update.zip"_s;
    QDir().mkpath(pasta.filePath(u"outra"_s));
    // The key files have fixed names, so a second pair in the same folder would overwrite the one
    // the updater trusts.
    PacoteTeste intrusa(pasta.filePath(u"outra"_s));
    ASSERT_TRUE(intrusa.ok());
    // motivo is a fragment the error text has to contain, which ties each refusal to its intended
    // reason. From the zip-slip case on, the signature is valid, so the contents have to cause the
    // refusal.
    const struct {
        const char *caso;
        std::function<bool()> prepara;
        const char *motivo;
    } casos[] = {
        {"signed with another key", [&] { return intrusa.monta(zip, versao2()); }, "assinatura"},
        {"changed after signing",
         [&] {
             if (!pacotes.monta(zip, versao2()))
                 return false;
             QFile f(zip);
             f.open(QIODevice::Append);
             f.write("x");
             return true;
         },
         "assinatura"},
        {"no signature", [&] { return pacotes.monta(zip, versao2(), false); }, ".sig"},
        {"zip-slip entry",
         [&] {
             auto e = versao2();
             e.append({u"../fora.txt"_s, "escapou"});
             return pacotes.monta(zip, e);
         },
         "fora da pasta"},
        {"absolute entry",
         [&] {
             auto e = versao2();
             e.append({pasta.filePath(u"absoluto.txt"_s), "escapou"});
             return pacotes.monta(zip, e);
         },
         "fora da pasta"},
        {"link entry",
         [&] {
             auto e = versao2();
             // The name alone would pass; the third field makes the entry a symbolic link to
             // /etc/passwd, and that has to be refused.
             e.append({u"atalho"_s, "/etc/passwd", true});
             return pacotes.monta(zip, e);
         },
         "fora da pasta"},
        {"older package behind a newer version file",
         [&] {
             auto e = versao2();
             // The server still announces 1002, so the download starts, but the package itself
             // holds 1000, below the installed 1001.
             e[1].conteudo = PacoteTeste::versaoIni(u"1.0.0.0"_s);
             return pacotes.monta(zip, e);
         },
         "não é mais nova"},
        {"no program in it",
         [&] {
             auto e = versao2();
             e.removeFirst();
             return pacotes.monta(zip, e);
         },
         "não traz o programa"},
    };
    // Taken once for all cases, so a change left behind by one also fails the cases after it.
    const auto antes = conteudo(programa());
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A signature left by the previous case would stay beside the new zip, and the unsigned
        // case would no longer be unsigned.
        QFile::remove(zip + u".sig"_s);
        ASSERT_TRUE(c.prepara());
        ScriptedDialogService falhas;
        falhas.answerOk();
        QSignalSpy depois(&atualizacao, &TXPAdAutoUpdate::OnAfterUpdate);

        const QString erro = atualiza();

        EXPECT_TRUE(erro.startsWith(u"Falha na atualização do aplicativo."_s)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo))) << erro.toStdString();
        EXPECT_EQ(falhas.texts(), QStringList{erro});
        EXPECT_EQ(depois.count(), 0);
        auto agora = conteudo(programa());
        agora.remove(u"versionFTP.ini"_s);
        EXPECT_EQ(agora, antes);
        // Seen from programa, ../fora.txt is this path.
        EXPECT_FALSE(QFile::exists(pasta.filePath(u"fora.txt"_s)));
        EXPECT_FALSE(QFile::exists(pasta.filePath(u"absoluto.txt"_s)));
    }
}

// A file of the package meets a file where it needs a folder: found after the running program
// was moved aside, so everything goes back and the old program still runs.
TEST_F(AtualizacaoFtpTest, AFailureMidInstallPutsTheOldProgramBack)
{
    escreve(programa() + u"/relatorios"_s, "um arquivo onde o pacote quer uma pasta");
    ASSERT_TRUE(pacotes.monta(servidor() + u"/update.zip"_s, versao2()));
    dialogos.answerOk();
    // Taken after the obstacle is written, so that it belongs to the state to restore. A leftover
    // KivoPDV_old would also fail the comparison, as this snapshot has none.
    const auto antes = conteudo(programa());

    const QString erro = atualiza();

    EXPECT_TRUE(erro.startsWith(u"Falha na atualização do aplicativo."_s)) << erro.toStdString();
    EXPECT_EQ(roda(programa() + u"/KivoPDV"_s), u"versao-1"_s);
    auto agora = conteudo(programa());
    agora.remove(u"versionFTP.ini"_s);
    EXPECT_EQ(agora, antes);
}

TEST_F(AtualizacaoFtpTest, AnUnreachableServerStartsNoWorker)
{
    ftp.reset();  // the port is free again: nobody answers
    dialogos.answerOk();
    QSignalSpy fim(&atualizacao, &TXPAdAutoUpdate::finished);

    // The failure is already known when Upgrade() returns, so the caller gets false and a dialog,
    // and no finished signal follows.
    EXPECT_FALSE(atualizacao.Upgrade());

    EXPECT_FALSE(atualizacao.emAndamento());
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts().first().startsWith(u"Servidor não encontrado."_s));
    EXPECT_EQ(fim.count(), 0);
}

TEST_F(AtualizacaoFtpTest, WithoutFolderOrNameNothingStarts)
{
    atualizacao.sNomeSistema.clear();
    dialogos.answerOk();
    EXPECT_FALSE(atualizacao.Upgrade());
    EXPECT_EQ(dialogos.texts(), QStringList{u"Nome da aplicação não informada!"_s});
}

TEST_F(AtualizacaoFtpTest, TheSearchFindsANewerVersionWithItsSize)
{
    ASSERT_TRUE(pacotes.monta(servidor() + u"/update.zip"_s, versao2()));
    QSignalSpy achou(&atualizacao, &TXPAdAutoUpdate::OnFound);
    // OnFound has been raised by the time the call returns, so no event loop is needed. It carries
    // the offered version as a number and the size of the zip in bytes.
    atualizacao.SearchUpdate();
    ASSERT_EQ(achou.count(), 1);
    EXPECT_EQ(achou.first().at(0).toLongLong(), 1002);
    EXPECT_EQ(achou.first().at(1).toLongLong(), QFileInfo(servidor() + u"/update.zip"_s).size());
    EXPECT_TRUE(dialogos.texts().isEmpty());
}

// The same package over HTTPS, from a server whose certificate the test made and trusts.
TEST_F(AtualizacaoFtpTest, ASignedPackageOverHttpsIsInstalled)
{
    test::LoopbackHttpsServer https(servidor());
    ASSERT_TRUE(https.available()) << "openssl and python3 are needed for the HTTPS server";
    ASSERT_TRUE(pacotes.monta(servidor() + u"/update.zip"_s, versao2()));
    atualizacao.MethodDownload = TMethodDownload::mdHTTP;
    atualizacao.Config.HTTP.Server = u"127.0.0.1"_s;
    atualizacao.Config.HTTP.setSSL(true);
    atualizacao.Config.HTTP.Port = https.porta();
    atualizacao.Config.CaFile = https.certificado();
    dialogos.answerOk();

    EXPECT_EQ(atualiza(), QString());

    EXPECT_EQ(dialogos.texts(), QStringList{u"Sistema atualizado com sucesso!"_s});
    EXPECT_EQ(roda(programa() + u"/KivoPDV"_s), u"versao-2"_s);
}

TEST(TFormAtualizacaoTest, ShowsBothVersionsAndTheNotesAndOnlyTheButtonsAnswer)
{
    // A plain TEST has no GUI fixture behind it, and a widget cannot be built without an
    // application.
    ASSERT_TRUE(test::ensureGuiApplication());
    TFormAtualizacao form;
    form.sVersao = u"7"_s;
    form.sWebAno = u"2025"_s;
    form.sWebVersao = u"3"_s;
    form.sMensagem = u"PIX mais rápido"_s;
    form.show();
    // The form supplies 2024 itself, as the test sets only the 7; the offered version is sWebAno
    // and sWebVersao joined by a dot.
    EXPECT_EQ(form.lblVersoes->text(), u"VERSÃO ATUAL 2024.7 VERSÃO DISPONIVEL 2025.3"_s);
    EXPECT_TRUE(form.memMensagem->toPlainText().startsWith(u"ALGUMAS DAS MELHORIAS DO KIVO PDV"_s));
    EXPECT_TRUE(form.memMensagem->toPlainText().endsWith(u"PIX mais rápido"_s));
    // Escape closes a plain QDialog, but this form has to stay open until a button gives the
    // answer.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.btnAtualizar->click();
    EXPECT_EQ(form.iAtualizar, 1);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace kivo

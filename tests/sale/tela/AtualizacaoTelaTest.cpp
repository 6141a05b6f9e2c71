/*
 * Runs the update from the sale screen end to end: the offer, the download from a local FTP
 * server, the signature check and the switch of the program on disk. The fixture prepares the
 * program, the ini, the published version and the server before it creates the screen, and gives
 * the updater the public key of its own package maker. Tests put a package into the served folder,
 * press the button through clica() and then compare files, the stored version and the button. The
 * program is a small text file, so its content tells which version is in place.
 */
#include "TelaTeste.h"

#include "platform/ini/IniFile.h"
#include "sale/caixa/CaixaPDV.h"
#include "settings/atualizacao/LoopbackFtpServer.h"
#include "settings/atualizacao/PacoteTeste.h"
#include "settings/atualizacao/TFormAtualizacao.h"
#include "settings/atualizacao/TXPAdAutoUpdate.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

// The sale screen of a terminal on version 7 whose back office published version 8 ("2026",
// with its notes) and whose update server is a loopback FTP server holding the package.
class AtualizacaoTelaTest : public TelaFixture {
protected:
    // A skip or a failed assertion here keeps the test body from running, so a machine without the
    // Python FTP module reports a skip, not a failure. The ini and the VERSAO row are written
    // before criaTela().
    void SetUp() override
    {
        if (LoopbackFtpServer::interpretador().isEmpty())
            GTEST_SKIP() << "python3-pyftpdlib is needed for the update server";
        ASSERT_TRUE(pacotes.ok()) << "openssl is needed to sign the packages";
        ASSERT_TRUE(QDir(servidor.path()).mkpath(u"update"_s));
        ftp = std::make_unique<LoopbackFtpServer>(servidor.path());
        ASSERT_TRUE(ftp->available());
        // Stands in for the installed program; the package brings the same name with the content
        // versao-8.
        escreve(executavel(), "versao-7");
        IniFile ini(dados->configIni());
        ini.writeInteger(u"KIVO PDV"_s, u"VERSAO"_s, 7);
        ini.writeString(u"ATUALIZACAO"_s, u"SERVIDOR"_s, u"127.0.0.1"_s);
        ini.writeInteger(u"ATUALIZACAO"_s, u"PORTA"_s, ftp->porta());
        ini.writeString(u"ATUALIZACAO"_s, u"USUARIO"_s, QString::fromLatin1(LoopbackFtpServer::usuario));
        ini.writeString(u"ATUALIZACAO"_s, u"SENHA"_s, QString::fromLatin1(LoopbackFtpServer::senha));
        ini.save();
        executa(u"INSERT INTO VERSAO (CODIGO, NOME_SISTEMA, ANO, VERSAO_SERVIDOR, MENSAGEM) "
                "VALUES (1, 'KIVO PDV', '2026', 8, 'PIX mais rápido')"_s);
        criaTela();
        ASSERT_TRUE(tela->liberado());
        // The cash is opened before the screen is shown, so the closed-cash message, for which no
        // answer is queued, does not come up.
        CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, u"100,00"_s);
        mostra();
        // Must be the key of the `pacotes` member: packages it signs are accepted, and one signed
        // by another PacoteTeste is refused.
        tela->XPAd->setChavePublica(pacotes.chavePublica());
    }

    QString executavel() const { return pasta.filePath(TFormPrincipal::NomeSistema()); }
    QString pacote() const { return servidor.filePath(u"update/KivoPDV.zip"_s); }
    QList<PacoteTeste::Entrada> versao8() const
    {
        return {{TFormPrincipal::NomeSistema(), "versao-8"}, {u"versionLocal.ini"_s, PacoteTeste::versaoIni(u"8"_s)}};
    }
    static void escreve(const QString &arquivo, const QByteArray &conteudo)
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // A file that cannot be opened reads as empty, so tests for absence use QFile::exists()
    // instead.
    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Builds a new IniFile on each call, so the value comes from what was saved and not from an
    // object the test still holds.
    int versaoGravada() const { return IniFile(dados->configIni()).readInteger(u"KIVO PDV"_s, u"VERSAO"_s, 0); }

    // Clicks the update button, answers the question with `atualizar` and returns the update's
    // outcome (empty: installed), or "-" when no update started.
    QString clica(bool atualizar)
    {
        QSignalSpy fim(tela->XPAd, &TXPAdAutoUpdate::finished);
        QString versoes, notas;
        // The handler runs while the question is open, inside the click() below. It copies the
        // texts out because the dialog may be gone by the time they are checked.
        quandoModal<TFormAtualizacao>([&, atualizar](TFormAtualizacao *d) {
            versoes = d->lblVersoes->text();
            notas = d->memMensagem->toPlainText();
            (atualizar ? d->btnAtualizar : d->btnFechar)->click();
        });
        tela->SpeedButtonAtualizar->click();
        // 7 is the VERSAO written to the ini, and 2026.8 joins ANO and VERSAO_SERVIDOR of the
        // published row. If no dialog opened, `versoes` is still empty and this fails too.
        EXPECT_EQ(versoes, u"VERSÃO ATUAL 2024.7 VERSÃO DISPONIVEL 2026.8"_s);
        EXPECT_TRUE(notas.endsWith(u"PIX mais rápido"_s)) << notas.toStdString();
        if (!atualizar)
            return u"-"_s;
        // Gives the update up to 30 seconds. The text returned on a timeout is neither empty nor
        // an error message of the program, so it cannot pass for either outcome.
        if (!fim.wait(30000))
            return u"no end"_s;
        // Lets work queued behind the signal run before the caller looks at the files and the
        // button.
        QCoreApplication::processEvents();
        return fim.first().at(0).toString();
    }

    // Order matters: `pacotes` is initialised from the path of `servidor`, and members are
    // destroyed in reverse, so the FTP server goes before the folder it serves.
    QTemporaryDir servidor;
    PacoteTeste pacotes{servidor.path()};
    std::unique_ptr<LoopbackFtpServer> ftp;
};

TEST_F(AtualizacaoTelaTest, TheButtonOffersTheNewVersionAndASignedPackageReplacesTheProgram)
{
    ASSERT_TRUE(tela->SpeedButtonAtualizar->isVisible());
    ASSERT_TRUE(pacotes.monta(pacote(), versao8()));

    // Closing the question starts nothing.
    EXPECT_EQ(clica(false), u"-"_s);
    EXPECT_EQ(le(executavel()), "versao-7");

    // Marks where this update's messages begin, so that mid(antes) leaves out those shown earlier.
    const int antes = int(dialogos.texts().size());
    // Both answers are queued before the click: one for the notice at the start, one for the
    // message of success.
    dialogos.answerOk().answerOk();
    EXPECT_EQ(clica(true), QString());
    EXPECT_EQ(le(executavel()), "versao-8");
    // The switch keeps the replaced program beside the new one under the suffix _old; the next
    // start removes it, as checked at the end.
    EXPECT_EQ(le(executavel() + u"_old"_s), "versao-7");
    EXPECT_EQ(versaoGravada(), 8);
    EXPECT_FALSE(tela->SpeedButtonAtualizar->isVisible());
    const QStringList mensagens = dialogos.texts().mid(antes);
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens.at(0).startsWith(u"ATUALIZAÇÃO EM ANDAMENTO!"_s));
    EXPECT_EQ(mensagens.at(1), u"Sistema atualizado com sucesso!"_s);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();

    // The next start clears what the switch left behind.
    tela.reset();
    sessao.vNomeTela.clear();
    criaTela(false);
    EXPECT_FALSE(QFile::exists(executavel() + u"_old"_s));
}

TEST_F(AtualizacaoTelaTest, APackageSignedWithAnotherKeyChangesNothing)
{
    QTemporaryDir chaves;
    // Same entries and same place as the accepted package; only the signing key differs, since
    // this maker works in its own folder while the screen still holds the key of `pacotes`.
    PacoteTeste outro(chaves.path());
    ASSERT_TRUE(outro.ok());
    ASSERT_TRUE(outro.monta(pacote(), versao8()));
    dialogos.answerOk().answerOk();

    const QString erro = clica(true);
    EXPECT_TRUE(erro.startsWith(u"Falha na atualização do aplicativo."_s)) << erro.toStdString();
    EXPECT_EQ(le(executavel()), "versao-7");
    // No _old file means the refusal came without leaving a switched program behind.
    EXPECT_FALSE(QFile::exists(executavel() + u"_old"_s));
    EXPECT_EQ(versaoGravada(), 7);
    EXPECT_TRUE(tela->SpeedButtonAtualizar->isVisible());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// The offer needs a server and a published version above the installed one.
TEST_F(AtualizacaoTelaTest, TheButtonShowsOnlyForANewerVersionWithAServerSet)
{
    // The comparison is strict: published 8 over installed 7 shows the button, while 8 over 8 and
    // 6 over 7 do not.
    const struct {
        const char *caso;
        int publicada;
        int instalada;
        const char *servidor;
        bool mostra;
    } casos[] = {
        {"newer", 8, 7, "127.0.0.1", true},
        {"same", 8, 8, "127.0.0.1", false},
        {"older", 6, 7, "127.0.0.1", false},
        {"no server", 8, 7, "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case sets the published version, the installed one and the server again, so none
        // depends on the case before it. VerificaAtualizacao() picks the new values up without a
        // new screen.
        executa(u"UPDATE VERSAO SET VERSAO_SERVIDOR = :V"_s, {{u"V"_s, c.publicada}});
        IniFile ini(dados->configIni());
        ini.writeInteger(u"KIVO PDV"_s, u"VERSAO"_s, c.instalada);
        ini.writeString(u"ATUALIZACAO"_s, u"SERVIDOR"_s, QString::fromLatin1(c.servidor));
        ini.save();
        tela->VerificaAtualizacao();
        EXPECT_EQ(tela->SpeedButtonAtualizar->isVisible(), c.mostra);
    }
    // With no published row there is nothing to compare, and the button must stay hidden.
    executa(u"DELETE FROM VERSAO"_s);
    tela->VerificaAtualizacao();
    EXPECT_FALSE(tela->SpeedButtonAtualizar->isVisible());
}

}  // namespace

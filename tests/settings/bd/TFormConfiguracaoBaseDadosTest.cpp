/*
 * Drives the database settings form against a real INI file in a temporary folder and checks what
 * it loads, what it saves and how it fails. A test first writes Config.ini, or leaves it absent,
 * builds the form on that path and calls FormShow, which fills the fields. Answers for the dialogs
 * are queued before the action that raises them. Saved values are then read back from the file
 * with a new reader, not from the form, so the checks cover what reached the disk.
 */
#include "settings/bd/TFormConfiguracaoBaseDados.h"

#include "app/ConfiguracaoBD.h"
#include "app/GuiTestApp.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/ini/IniFile.h"
#include "platform/money/ConversionError.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// Each test gets its own fixture, so its own folder and its own list of dialogs; nothing saved by
// one test is seen by another.
class TFormConfiguracaoBaseDadosTest : public test::GuiTest {
protected:
    QString ini() const { return pasta.filePath(u"Config.ini"_s); }
    // ASSERT_TRUE can stand here because the function returns void; on failure it leaves this
    // helper, not the calling test.
    void escreve(const QByteArray &texto)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The marker default tells a key that is missing from one saved with an empty value.
    QString bd(const char *chave) const { return IniFile(ini()).readString(u"BD"_s, QString::fromLatin1(chave), u"<ausente>"_s); }

    QTemporaryDir pasta;
    // The form is not handed this object: it takes just the two paths, and the tests read the
    // dialogs it raised from here.
    ScriptedDialogService dialogos;
};

TEST_F(TFormConfiguracaoBaseDadosTest, AStationFileIsShownAndSavedUnchangedAndReadByTheProgram)
{
    escreve("[PDV]\nPAINEL ESQUERDO=700\n[BD]\nCONEXAO=/dados/KIVO.FDB\nSERVIDOR=10.1.1.5\nUSUARIO=CAIXA\nSENHA=s3nh@\n"
            "PORTA=3051\nTIPO CONEXAO=TCPIP\n");
    TFormConfiguracaoBaseDados form(ini(), pasta.path());
    form.FormShow();
    form.show();
    EXPECT_EQ(form.edtCaminho->text(), u"/dados/KIVO.FDB"_s);
    EXPECT_EQ(form.edtServidor->text(), u"10.1.1.5"_s);
    EXPECT_EQ(form.edtUsuario->text(), u"CAIXA"_s);
    EXPECT_EQ(form.edtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edtPorta->value(), 3051);
    EXPECT_TRUE(form.rbEstacao->isChecked());

    // One answer for each of the two saves that follow, by F5 and by the button.
    dialogos.answerOk().answerOk();
    QTest::keyClick(form.edtServidor, Qt::Key_F5);  // the form sees F5 before the field
    form.btnGravar->click();                         // twice: same file, confirmed each time
    EXPECT_EQ(dialogos.texts(), QStringList(2, u"Configurações alteradas com sucesso!\r\nFeche o sistema e abra novamente."_s));
    EXPECT_EQ(dialogos.shown().first().caption, u"Orvek Dazezere®"_s);
    EXPECT_EQ(bd("TIPO CONEXAO"), u"TCPIP"_s);
    EXPECT_EQ(bd("PORTA"), u"3051"_s);
    EXPECT_EQ(IniFile(ini()).readString(u"PDV"_s, u"PAINEL ESQUERDO"_s, {}), u"700"_s);  // other sections kept
    // Read once more through ConfiguracaoBD, which turns the text TCPIP into the protocol value
    // and 3051 into a number.
    const ConnectionSettings lidas = ConfiguracaoBD::ler(ini());
    EXPECT_EQ(lidas.protocol, ConnectionSettings::Protocol::TCPIP);
    EXPECT_EQ(lidas.server, u"10.1.1.5"_s);
    EXPECT_EQ(lidas.port, 3051);
    EXPECT_EQ(lidas.password, u"s3nh@"_s);
    EXPECT_TRUE(dialogos.problems().isEmpty());
}

TEST_F(TFormConfiguracaoBaseDadosTest, DefaultsWhenAbsentAndTheServerChoiceIsWrittenAsLocal)
{
    // No file was written in this test, so the values FormShow puts in the fields are the
    // defaults.
    TFormConfiguracaoBaseDados form(ini(), pasta.path());
    // Stands in for the file picker, so no window waits for a user. It also checks that the search
    // starts in the BD folder under the form's second argument.
    form.escolheArquivo = [&](QWidget *, const QString &inicio, const QString &filtro) {
        EXPECT_EQ(inicio, QDir(pasta.path()).filePath(u"BD"_s));
        EXPECT_TRUE(filtro.contains(u"*.fdb"_s));
        return u"/outra/BASE.FDB"_s;
    };
    form.FormShow();
    form.show();
    EXPECT_EQ(form.edtServidor->text(), ConfiguracaoBD::servidorPadrao());
    EXPECT_EQ(form.edtUsuario->text(), u"SYSDBA"_s);
    EXPECT_EQ(form.edtPorta->value(), 3050);
    EXPECT_TRUE(form.rbServidor->isChecked());
    form.btnCaminho->click();
    EXPECT_EQ(form.edtCaminho->text(), u"/outra/BASE.FDB"_s);
    form.escolheArquivo = [](QWidget *, const QString &, const QString &) { return QString(); };
    form.btnCaminho->click();  // cancelled: the path stays
    EXPECT_EQ(form.edtCaminho->text(), u"/outra/BASE.FDB"_s);
    // Different from the default 3050, so finding 3055 in the file proves the field's own value
    // was saved.
    form.edtPorta->setValue(3055);

    dialogos.answerOk();
    form.btnGravar->click();
    EXPECT_EQ(bd("TIPO CONEXAO"), u"Local"_s);
    EXPECT_EQ(bd("CONEXAO"), u"/outra/BASE.FDB"_s);
    EXPECT_EQ(bd("PORTA"), u"3055"_s);
}

TEST_F(TFormConfiguracaoBaseDadosTest, AFailedWriteIsNotReportedAsSuccess)
{
    escreve("[BD]\nPORTA=3050\n");
    TFormConfiguracaoBaseDados form(ini(), pasta.path());
    form.FormShow();
    form.show();
    form.edtServidor->setText(u"linha1\nlinha2"_s);  // a value that cannot be one INI line
    dialogos.answerOk();
    // Called directly, not by a click, because the test needs its return value.
    EXPECT_FALSE(form.btnGravarClick());
    // An ASSERT, since first() on an empty list below would not be valid.
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().first().kind, ScriptedDialogService::Kind::Error);
    // The file written above had no SERVIDOR key, so the marker shows that the refused value left
    // no trace.
    EXPECT_EQ(bd("SERVIDOR"), u"<ausente>"_s);

    // A folder where the file should be: nothing can be written.
    TFormConfiguracaoBaseDados semArquivo(pasta.path(), pasta.path());
    // Here the INI path is the folder itself.
    semArquivo.FormShow();
    dialogos.answerOk();
    EXPECT_FALSE(semArquivo.btnGravarClick());
    EXPECT_EQ(dialogos.shown().last().kind, ScriptedDialogService::Kind::Error);
}

TEST_F(TFormConfiguracaoBaseDadosTest, ANonNumericPortFailsToShow)
{
    escreve("[BD]\nPORTA=30x0\n");
    TFormConfiguracaoBaseDados form(ini(), pasta.path());
    // The error leaves FormShow itself: text such as 30x0 is not replaced by the default port.
    EXPECT_THROW(form.FormShow(), ConversionError);
}

}  // namespace
}  // namespace kivo

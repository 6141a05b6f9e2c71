#include "app/TFormTerminais.h"

#include "DadosTeste.h"
#include "GuiTestApp.h"
#include "ModalHelper.h"
#include "app/ConfiguracaoTerminal.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

class TFormTerminaisTest : public test::DadosTest {
protected:
    TFormTerminaisTest()
    {
        test::ensureGuiApplication();
        executa(u"INSERT INTO VENDAS_TERMINAIS (NOME, MODELO, PORTA, VELOCIDADE, TIPOIMPRESSORA) "
                "VALUES ('PDV-TESTE', 'EPSON', '/dev/ttyUSB0', 9600, '2')"_s);
    }
    QComboBox *combo(TFormTerminais &f, const char *c) { return static_cast<QComboBox *>(f.campo(QString::fromLatin1(c))); }
    QLineEdit *edit(TFormTerminais &f, const char *c) { return static_cast<QLineEdit *>(f.campo(QString::fromLatin1(c))); }
    QCheckBox *marca(TFormTerminais &f, const char *c) { return static_cast<QCheckBox *>(f.campo(QString::fromLatin1(c))); }
    QVariant coluna(const char *c)
    {
        return valor(u"SELECT %1 FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s.arg(QString::fromLatin1(c)));
    }

    ScriptedDialogService dialogos;
};

TEST_F(TFormTerminaisTest, EveryTabIsSavedAndReadBackAndTheLayoutKeysToo)
{
    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    EXPECT_EQ(combo(form, "PORTA")->currentText(), u"/dev/ttyUSB0"_s);
    EXPECT_TRUE(combo(form, "PORTA")->findText(u"/dev/usb/lp0"_s) >= 0);
    EXPECT_EQ(form.edtPainelEsquerdo->value(), 680);
    EXPECT_EQ(form.edtAlturaItens->value(), 9);

    combo(form, "MODELO")->setCurrentText(u"BEMATECH"_s);
    combo(form, "PORTA")->setEditText(u"/dev/ttyACM0"_s);  // typed: its case is kept
    edit(form, "MARGEM_ESQUERDA")->setText(u"1,5"_s);
    edit(form, "MARGEM_SUPERIOR")->setText(u"0,3"_s);
    combo(form, "FLAG")->setCurrentText(u"PE"_s);
    marca(form, "USAGAVETA")->setChecked(true);
    combo(form, "TIPOIMPRESSORA")->setCurrentText(u"Papel A4"_s);
    combo(form, "BALANCA_MARCA")->setCurrentText(u"balToledo"_s);
    combo(form, "BALANCA_HANDSHAKING")->setCurrentText(u"RTS/CTS"_s);
    combo(form, "TIPO_SAT_DLL")->setCurrentText(u"satDinamico_cdecl"_s);
    combo(form, "TEF_GERENCIADOR")->setCurrentText(u"PayGo"_s);
    edit(form, "TEF_LOG")->setText(u"tef.log"_s);
    edit(form, "CHAVE_PIX")->setText(u"pix@loja.com.br"_s);
    combo(form, "TIPO_CHAVE")->setCurrentText(u"EMAIL"_s);
    form.edtPainelDireito->setValue(700);
    form.edtTamanhoBotoes->setValue(200);
    dialogos.answerOk();
    QTest::keyClick(form.campo(u"NVIAS"_s), Qt::Key_F10);

    EXPECT_EQ(dialogos.texts(), QStringList{u"Configurações alteradas com sucesso!"_s});
    EXPECT_EQ(coluna("MODELO").toString(), u"BEMATECH"_s);
    EXPECT_EQ(coluna("PORTA").toString(), u"/dev/ttyACM0"_s);
    EXPECT_EQ(FieldValue::toDecimal(coluna("MARGEM_ESQUERDA")), *Decimal::parse(u"1.5"_s));
    EXPECT_EQ(FieldValue::toDecimal(coluna("MARGEM_SUPERIOR")), *Decimal::parse(u"0.3"_s));
    EXPECT_EQ(coluna("FLAG").toString(), u"P"_s);
    EXPECT_EQ(coluna("USAGAVETA").toString(), u"S"_s);
    EXPECT_EQ(coluna("TIPOIMPRESSORA").toString(), u"1"_s);
    EXPECT_EQ(coluna("BALANCA_MARCA").toString(), u"2"_s);
    EXPECT_EQ(FieldValue::toInt(coluna("BALANCA_HANDSHAKING")), 2);
    EXPECT_EQ(FieldValue::toInt(coluna("TEF_GERENCIADOR")), 17);
    EXPECT_EQ(texto(u"SELECT CHAVE_PIX FROM CONFIGURA_PIX"_s), u"pix@loja.com.br"_s);
    const IniFile ini(dados->configIni());
    EXPECT_EQ(ini.readString(u"PDV"_s, u"PAINEL DIREITO"_s, {}), u"700"_s);
    EXPECT_EQ(ini.readString(u"PDV"_s, u"TAMANHO BOTOES"_s, {}), u"200"_s);

    TFormTerminais outra(nullptr, dados.get());
    outra.FormShow();
    EXPECT_EQ(combo(outra, "PORTA")->currentText(), u"/dev/ttyACM0"_s);
    EXPECT_TRUE(edit(outra, "MARGEM_ESQUERDA")->text().startsWith(u"1,5"_s)) << edit(outra, "MARGEM_ESQUERDA")->text().toStdString();
    EXPECT_EQ(combo(outra, "FLAG")->currentText(), u"PE"_s);
    EXPECT_EQ(combo(outra, "BALANCA_MARCA")->currentText(), u"balToledo"_s);
    EXPECT_EQ(combo(outra, "TEF_GERENCIADOR")->currentText(), u"PayGo"_s);
    EXPECT_EQ(combo(outra, "TIPO_CHAVE")->currentText(), u"EMAIL"_s);
    EXPECT_EQ(outra.edtPainelDireito->value(), 700);
    EXPECT_TRUE(dialogos.problems().isEmpty());
}

TEST_F(TFormTerminaisTest, EscDiscardsWhatWasTypedAndAnEmptySpeedSavesNothing)
{
    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    combo(form, "MODELO")->setCurrentText(u"DARUMA"_s);
    QTest::keyClick(form.campo(u"SERIE"_s), Qt::Key_Escape);
    EXPECT_EQ(coluna("MODELO").toString(), u"EPSON"_s);
    EXPECT_EQ(form.result(), QDialog::Rejected);

    form.FormShow();
    combo(form, "VELOCIDADE")->setCurrentIndex(0);
    combo(form, "MODELO")->setCurrentText(u"DARUMA"_s);
    dialogos.answerOk();
    EXPECT_FALSE(form.btnGravarClick());
    EXPECT_EQ(dialogos.texts(), QStringList{u"Selecione campo velocidade de impressão!"_s});
    EXPECT_EQ(coluna("MODELO").toString(), u"EPSON"_s);
}

TEST_F(TFormTerminaisTest, DeleteAsksFirstAndTheTefLogOpensInTheProgramsOwnViewer)
{
    QFile log(QDir(dados->pastaPrograma()).filePath(u"tef.log"_s));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("TRANSACAO APROVADA\n");
    log.close();
    executa(u"UPDATE VENDAS_TERMINAIS SET TEF_LOG = 'tef.log'"_s);
    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    QString visto;
    test::whenModalShown([&visto](QWidget *janela) {
        visto = janela->findChild<QPlainTextEdit *>(u"memLog"_s)->toPlainText();
        janela->close();
    });
    form.btnLogTef->click();
    EXPECT_EQ(visto, u"TRANSACAO APROVADA\n"_s);

    dialogos.answerNo().answerYes();
    QTest::keyClick(form.campo(u"SERIE"_s), Qt::Key_F4);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s), 1);
    form.btnExcluir->click();
    EXPECT_EQ(dialogos.texts(), QStringList(2, u"Deseja realmente excluir terminal?"_s));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s), 0);
}

}  // namespace
}  // namespace kivo

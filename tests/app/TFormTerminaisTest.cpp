/*
 * Exercises the terminal settings form from loading to saving, cancelling and deleting, and its
 * behaviour as a window. FormShow loads the terminal's row of VENDAS_TERMINAIS and the layout keys
 * of the ini file; F10 writes them back, each to its own place. Tests reach the fields through
 * campo, by column name, and then compare the table, the ini file and the dialogs shown. Most use
 * scripted answers, which must be queued before the key or click that asks; the last test uses
 * real message boxes.
 */
#include "app/TFormTerminais.h"

#include "DadosTeste.h"
#include "GuiTestApp.h"
#include "ModalHelper.h"
#include "app/ConfiguracaoTerminal.h"
#include "platform/dialogs/QtDialogService.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/ini/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// Gives each test a terminal named PDV-TESTE, the row that the form loads without being told a
// name.
class TFormTerminaisTest : public test::DadosTest {
protected:
    TFormTerminaisTest()
    {
        // Qt needs its application object before any widget is created, so this comes before a
        // test can build a form.
        test::ensureGuiApplication();
        executa(u"INSERT INTO VENDAS_TERMINAIS (NOME, MODELO, PORTA, VELOCIDADE, TIPOIMPRESSORA) "
                "VALUES ('PDV-TESTE', 'EPSON', '/dev/ttyUSB0', 9600, '2')"_s);
    }
    // These casts are unchecked, so the helper has to match the field: use combo for a combo box,
    // edit for a line edit and marca for a check box.
    QComboBox *combo(TFormTerminais &f, const char *c) { return static_cast<QComboBox *>(f.campo(QString::fromLatin1(c))); }
    QLineEdit *edit(TFormTerminais &f, const char *c) { return static_cast<QLineEdit *>(f.campo(QString::fromLatin1(c))); }
    QCheckBox *marca(TFormTerminais &f, const char *c) { return static_cast<QCheckBox *>(f.campo(QString::fromLatin1(c))); }
    QVariant coluna(const char *c)
    {
        // A column name can't be bound as a parameter, so it is put into the SQL text; pass fixed
        // column names here.
        return valor(u"SELECT %1 FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s.arg(QString::fromLatin1(c)));
    }

    // Answers are used up in the order they were queued, and the texts shown are kept for the
    // tests to compare.
    ScriptedDialogService dialogos;
};

TEST_F(TFormTerminaisTest, EveryTabIsSavedAndReadBackAndTheLayoutKeysToo)
{
    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    EXPECT_EQ(combo(form, "PORTA")->currentText(), u"/dev/ttyUSB0"_s);
    // The port list offers usual devices besides the one stored in the row.
    EXPECT_TRUE(combo(form, "PORTA")->findText(u"/dev/usb/lp0"_s) >= 0);
    EXPECT_EQ(form.edtPainelEsquerdo->value(), 680);
    EXPECT_EQ(form.edtAlturaItens->value(), 9);

    combo(form, "MODELO")->setCurrentText(u"BEMATECH"_s);
    combo(form, "PORTA")->setEditText(u"/dev/ttyACM0"_s);  // typed: its case is kept
    // Margins are typed with a decimal comma; the table must receive 1.5 and 0.3.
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
    // Saving ends with a message, so its answer has to be waiting before F10 is pressed.
    dialogos.answerOk();
    // The key goes to an ordinary field, not to the save button, to show that it works from where
    // the operator is typing.
    QTest::keyClick(form.campo(u"NVIAS"_s), Qt::Key_F10);

    EXPECT_EQ(dialogos.texts(), QStringList{u"Configurações alteradas com sucesso!"_s});
    EXPECT_EQ(coluna("MODELO").toString(), u"BEMATECH"_s);
    EXPECT_EQ(coluna("PORTA").toString(), u"/dev/ttyACM0"_s);
    EXPECT_EQ(FieldValue::toDecimal(coluna("MARGEM_ESQUERDA")), *Decimal::parse(u"1.5"_s));
    EXPECT_EQ(FieldValue::toDecimal(coluna("MARGEM_SUPERIOR")), *Decimal::parse(u"0.3"_s));
    // What the combo shows isn't what is stored: PE becomes P, Papel A4 becomes '1', balToledo
    // becomes '2', RTS/CTS becomes 2 and PayGo becomes 17. The second form below checks the way
    // back for several of them, so both directions must change together.
    EXPECT_EQ(coluna("FLAG").toString(), u"P"_s);
    EXPECT_EQ(coluna("USAGAVETA").toString(), u"S"_s);
    EXPECT_EQ(coluna("TIPOIMPRESSORA").toString(), u"1"_s);
    EXPECT_EQ(coluna("BALANCA_MARCA").toString(), u"2"_s);
    EXPECT_EQ(FieldValue::toInt(coluna("BALANCA_HANDSHAKING")), 2);
    EXPECT_EQ(FieldValue::toInt(coluna("TEF_GERENCIADOR")), 17);
    // The PIX key lives in a table of its own, not in the terminal's row, though it is edited on
    // the same form.
    EXPECT_EQ(texto(u"SELECT CHAVE_PIX FROM CONFIGURA_PIX"_s), u"pix@loja.com.br"_s);
    const IniFile ini(dados->configIni());
    // The layout sizes belong to the [PDV] section of the ini file and not to the database.
    EXPECT_EQ(ini.readString(u"PDV"_s, u"PAINEL DIREITO"_s, {}), u"700"_s);
    EXPECT_EQ(ini.readString(u"PDV"_s, u"TAMANHO BOTOES"_s, {}), u"200"_s);

    // A fresh form has to take everything from the table and the ini file; reusing the first could
    // show values merely left in its fields.
    TFormTerminais outra(nullptr, dados.get());
    outra.FormShow();
    EXPECT_EQ(combo(outra, "PORTA")->currentText(), u"/dev/ttyACM0"_s);
    // The text may carry more decimals, such as 1,50, so just its beginning is compared.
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
    // The first entry of the speed list is the empty one, which must block the save.
    combo(form, "VELOCIDADE")->setCurrentIndex(0);
    combo(form, "MODELO")->setCurrentText(u"DARUMA"_s);
    dialogos.answerOk();
    // The handler is called directly because its result matters: false means the save was refused,
    // and the row must still hold EPSON.
    EXPECT_FALSE(form.btnGravarClick());
    EXPECT_EQ(dialogos.texts(), QStringList{u"Selecione campo velocidade de impressão!"_s});
    EXPECT_EQ(coluna("MODELO").toString(), u"EPSON"_s);
}

TEST_F(TFormTerminaisTest, DeleteAsksFirstAndTheTefLogOpensInTheProgramsOwnViewer)
{
    // The log goes into the program's folder, and the terminal stores the bare name 'tef.log', so
    // the form has to resolve it against that folder.
    QFile log(QDir(dados->pastaPrograma()).filePath(u"tef.log"_s));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("TRANSACAO APROVADA\n");
    log.close();
    executa(u"UPDATE VENDAS_TERMINAIS SET TEF_LOG = 'tef.log'"_s);
    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    QString visto;
    // The viewer is modal, so click returns after this callback has closed it; the text is copied
    // out while the viewer still exists.
    test::whenModalShown([&visto](QWidget *janela) {
        visto = janela->findChild<QPlainTextEdit *>(u"memLog"_s)->toPlainText();
        janela->close();
    });
    form.btnLogTef->click();
    EXPECT_EQ(visto, u"TRANSACAO APROVADA\n"_s);

    // No answers the F3 key, yes answers the button, in that order. The count is therefore 1 after
    // the first question and 0 after the second.
    dialogos.answerNo().answerYes();
    QTest::keyClick(form.campo(u"SERIE"_s), Qt::Key_F3);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s), 1);
    form.btnExcluir->click();
    EXPECT_EQ(dialogos.texts(), QStringList(2, u"Deseja realmente excluir terminal?"_s));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s), 0);
}

TEST_F(TFormTerminaisTest, SavingWritesOnlyTheLayoutKeysTheOperatorChanged)
{
    // The sale screen's own defaults differ from this form's: a key the operator never touched
    // must not be written with the form's default.
    struct Caso {
        const char *nome;
        bool mudaAltura;
        const char *esperado;  // [PDV] afterwards
    };
    const Caso casos[] = {
        {"nothing changed", false, "PAINEL ESQUERDO=500"},
        {"the item rows changed", true, "PAINEL ESQUERDO=500|ALTURA ITENS=7"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile ini(dados->configIni());
        // Truncating puts the file back to the same start in each round, so nothing saved by one
        // case reaches the next.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The CRLF line ends are part of the test, since these bytes are later compared with the
        // file as a whole.
        const QByteArray antes = "[BD]\r\nCONEXAO=/dados/KIVO.FDB\r\n[PDV]\r\nPAINEL ESQUERDO=500\r\n";
        ini.write(antes);
        ini.close();

        TFormTerminais form(nullptr, dados.get());
        form.FormShow();
        EXPECT_EQ(form.edtPainelEsquerdo->value(), 500);
        EXPECT_EQ(form.edtPainelDireito->value(), 680);  // the form's default, shown
        // A table field is changed too, so the first case shows a save that really happened and
        // still left the ini file alone.
        combo(form, "MODELO")->setCurrentText(u"DARUMA"_s);
        if (c.mudaAltura)
            form.edtAlturaItens->setValue(7);
        dialogos.answerOk();
        QTest::keyClick(form.campo(u"NVIAS"_s), Qt::Key_F10);
        EXPECT_EQ(coluna("MODELO").toString(), u"DARUMA"_s);

        const IniFile depois(dados->configIni());
        QStringList pdv;
        // The keys are read in a fixed order, and "-" stands for an absent key, so the joined text
        // shows which keys exist: "PAINEL ESQUERDO=500|ALTURA ITENS=7" means the other two were
        // not written.
        for (const char *chave : {"PAINEL ESQUERDO", "PAINEL DIREITO", "ALTURA ITENS", "TAMANHO BOTOES"}) {
            const QString valor = depois.readString(u"PDV"_s, QString::fromLatin1(chave), u"-"_s);
            if (valor != u"-"_s)
                pdv << QString::fromLatin1(chave) + u'=' + valor;
        }
        EXPECT_EQ(pdv.join(u'|'), QString::fromLatin1(c.esperado));
        // Writing one layout key must not lose the other sections, above all the database
        // connection.
        EXPECT_EQ(depois.readString(u"BD"_s, u"CONEXAO"_s, {}), u"/dados/KIVO.FDB"_s);
        // Comparing the raw bytes also catches a rewrite that kept the values but changed line
        // ends or order.
        if (!c.mudaAltura) {
            ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
            EXPECT_EQ(ini.readAll(), antes);  // not even rewritten
            ini.close();
        }
    }
    EXPECT_TRUE(dialogos.problems().isEmpty());
}

TEST_F(TFormTerminaisTest, TheWindowFitsTheScreenAndTabKeepsTheFieldInView)
{
    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    form.show();
    QApplication::setActiveWindow(&form);
    // Pending show, layout and focus events have to be handled before sizes and positions mean
    // anything.
    QCoreApplication::processEvents();
    const QRect tela = form.screen()->availableGeometry();
    // frameGeometry includes the title bar, so the whole window has to fit, not just its contents.
    EXPECT_LE(form.frameGeometry().height(), tela.height());
    EXPECT_TRUE(tela.contains(form.geometry())) << form.geometry().height() << " in " << tela.height();
    // The buttons stay in the window whatever the tab scrolls to.
    for (QPushButton *b : {form.btnGravar, form.btnCancelar, form.btnExcluir})
        EXPECT_TRUE(form.rect().contains(QRect(b->mapTo(&form, QPoint(0, 0)), b->size()))) << b->text().toStdString();

    // By Tab from the first field to the printer type and on to the end of the tab: each field
    // with the focus is within the visible part of its tab.
    auto *rolagem = qobject_cast<QScrollArea *>(form.abas->currentWidget());
    ASSERT_NE(rolagem, nullptr);
    form.campo(u"NVIAS"_s)->setFocus(Qt::TabFocusReason);
    bool viuTipo = false;
    QWidget *ultimo = nullptr;
    // The walk ends when the focus leaves the tab or is nowhere, or when the check inside finds
    // that it no longer moves; 60 steps is the upper bound that keeps it from running forever.
    for (int i = 0; i < 60 && QApplication::focusWidget() && rolagem->widget()->isAncestorOf(QApplication::focusWidget()); ++i) {
        QWidget *foco = QApplication::focusWidget();
        if (foco == ultimo)
            break;
        ultimo = foco;
        // Positions are taken relative to the viewport, where scrolling shows: a field scrolled
        // out above has a negative y and fails the check.
        const QRect naJanela(foco->mapTo(rolagem->viewport(), QPoint(0, 0)), foco->size());
        EXPECT_TRUE(rolagem->viewport()->rect().contains(naJanela)) << foco->objectName().toStdString();
        viuTipo = viuTipo || foco == form.campo(u"TIPOIMPRESSORA"_s);
        QTest::keyClick(foco, Qt::Key_Tab);
    }
    // Without this, a walk that ended after a few fields would pass without having reached the
    // printer type.
    EXPECT_TRUE(viuTipo);
    EXPECT_GT(rolagem->verticalScrollBar()->maximum(), 0) << "the tab is taller than the window here";
}

// Each button's caption names its key, and the key does what the button does: "EXCLUIR | F3"
// asks on the real question box with NÃO preselected (Enter keeps the terminal, SIM deletes it);
// F4, named by no caption, does nothing; "CANCELAR | ESC" and "GRAVAR | F10" close the form.
TEST_F(TFormTerminaisTest, EachKeyACaptionNamesDoesWhatItsButtonDoes)
{
    // Replaces the scripted service with the real one, because the preselected button and the
    // answer to Enter exist just in a real box.
    QtDialogService caixas;
    DialogService *antes = DialogService::setInstance(&caixas);
    // The destructor puts the former service back however the test ends. volta is declared after
    // caixas and so destroyed before it, which means the instance never points at a dead object.
    struct Volta {
        DialogService *s;
        ~Volta() { DialogService::setInstance(s); }
    } volta{antes};
    // Takes the key from the caption: "EXCLUIR | F3" gives "F3" and then Key_F3. The caption must
    // name a key after the bar, since the first key of the sequence is read without a check.
    const auto teclaDa = [](const QPushButton *b) {
        const QString nome = b->text().section(u"| "_s, 1).trimmed();
        return nome == u"ESC"_s ? int(Qt::Key_Escape) : QKeySequence::fromString(nome)[0].key();
    };
    const auto terminais = [this] { return inteiro(u"SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-TESTE'"_s); };

    TFormTerminais form(nullptr, dados.get());
    form.FormShow();
    form.show();
    // This pointer is used again after later FormShow calls, so the form must refill its fields
    // and not rebuild them.
    QWidget *campo = form.campo(u"SERIE"_s);
    EXPECT_EQ(form.btnExcluir->text(), u"EXCLUIR | F3"_s);
    EXPECT_EQ(teclaDa(form.btnExcluir), int(Qt::Key_F3));

    // F4: no question, nothing deleted.
    bool perguntou = false;
    // A question box would keep keyClick from returning. The timer still runs inside the box's own
    // event loop, notes the question and closes it, so a wrong answer fails the test instead of
    // hanging it.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&perguntou] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            perguntou = true;
            m->close();
        }
    });
    vigia.start(100);
    QTest::keyClick(campo, Qt::Key_F4);
    // Leaves time for about three ticks, in case a question were to appear after the key was
    // handled.
    QTest::qWait(300);
    // Left running, the timer would also close the boxes that the rest of the test needs.
    vigia.stop();
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(terminais(), 1);
    EXPECT_TRUE(form.isVisible());

    // The other two captions close the form by their keys.
    for (QPushButton *b : {form.btnCancelar, form.btnGravar}) {
        SCOPED_TRACE(b->text().toStdString());
        // The key of the previous round closed the form, so it is loaded and shown again.
        form.FormShow();
        form.show();
        const int tecla = teclaDa(b);
        // Saving shows a message that has to be dismissed; cancelling shows none, so a callback is
        // registered for this button alone.
        if (b == form.btnGravar) {
            EXPECT_EQ(tecla, int(Qt::Key_F10));
            test::whenModalShown([](QWidget *janela) { QTest::keyClick(janela, Qt::Key_Return); });  // "alteradas com sucesso"
        } else {
            EXPECT_EQ(tecla, int(Qt::Key_Escape));
        }
        QTest::keyClick(form.campo(u"NVIAS"_s), Qt::Key(tecla));
        EXPECT_FALSE(form.isVisible());
    }

    // The caption's key, answered by Enter and then by SIM.
    struct Resposta {
        const char *como;
        // The number of PDV-TESTE rows expected after the answer.
        qint64 restam;
    };
    form.FormShow();
    form.show();
    // Enter has to come first: it keeps the terminal, so there is still one to delete when SIM is
    // pressed.
    for (const Resposta &r : {Resposta{"Enter", 1}, Resposta{"SIM", 0}}) {
        SCOPED_TRACE(r.como);
        QString padrao, texto;
        test::whenModalShown([&padrao, &texto, &r](QWidget *janela) {
            auto *caixa = qobject_cast<QMessageBox *>(janela);
            ASSERT_NE(caixa, nullptr) << janela->metaObject()->className();
            texto = caixa->text();
            // Without a default button the text stays empty and the comparison with NÃO fails,
            // instead of a null pointer being followed.
            padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
            if (QByteArray(r.como) == "Enter")
                QTest::keyClick(caixa, Qt::Key_Return);
            else
                caixa->button(QMessageBox::Yes)->click();
        });
        // Returns once the box has been answered, so texto and padrao are filled when they are
        // compared.
        QTest::keyClick(campo, Qt::Key(teclaDa(form.btnExcluir)));
        EXPECT_EQ(texto, u"Deseja realmente excluir terminal?"_s);
        EXPECT_EQ(padrao, u"NÃO"_s);
        EXPECT_EQ(terminais(), r.restam);
    }
}

}  // namespace
}  // namespace kivo

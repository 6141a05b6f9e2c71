/*
 * Exercises the library picker and the SAT test button of the terminal settings form by clicking
 * them as a user would. The test button reaches TDMSat::TestaTerminal through the callback set by
 * the fixture, and the resulting message is caught by ScriptedDialogService. The file dialog is a
 * real modal one, so quandoArquivo operates it from a timer. Expected dialogs have to be prepared
 * before the click, because the click does not return until they are closed.
 */
#include "app/GuiTestApp.h"
#include "app/TDados.h"
#include "app/TFormTerminais.h"
#include "fiscal/sat/TDMSat.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace kivo;

namespace {

// Fixes the computer name so that it matches the NOME of the terminal row the fixture inserts,
// whatever machine runs the tests.
class DadosTerminal : public TDados {
public:
    QString Getcomputer() const override { return u"PDV-SAT"_s; }
};

// Runs `acao` on the file dialog once it is up.
void quandoArquivo(std::function<void(QFileDialog *)> acao, int tentativas = 400)
{
    // The modal dialog runs its own event loop inside click(), and the timer fires there. Each
    // miss schedules another look 5 ms later; with 400 retries that is about 2 seconds before the
    // test is failed.
    QTimer::singleShot(5, [acao, tentativas] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            acao(d);
        else if (tentativas > 0)
            quandoArquivo(acao, tentativas - 1);
        else
            ADD_FAILURE() << "the file dialog did not appear";
    });
}

// The terminal settings form of the demo shop's terminal PDV-SAT (SAT settings not saved yet), its
// "TESTAR SAT" wired to the fiscal library's SAT component as the program does, against the
// SAT emulator library.
class TFormTerminaisSatTest : public test::GuiTest {
protected:
    TFormTerminaisSatTest() : db(test::TestDatabase::Template::Demo)
    {
        // The program folder, the connection and the terminal row have to be ready before the form
        // is created and shown.
        dados.setPastaPrograma(programa.path());
        dados.Conexao.open(db.settings());
        db.exec(u"INSERT INTO VENDAS_TERMINAIS (NOME, MODELO, VELOCIDADE, TIPO_SAT_DLL, CAMINHO_SAT_DLL) "
                "VALUES ('PDV-SAT', 'EPSON', 9600, 'satNenhum', 'SAT.DLL')"_s);
        form = std::make_unique<TFormTerminais>(nullptr, &dados);
        form->setTestaSat([this](const QVariantMap &terminal) { return TDMSat::TestaTerminal(dados, 1, terminal); });
        form->FormShow();
    }

    QLineEdit *caminho() const { return static_cast<QLineEdit *>(form->campo(u"CAMINHO_SAT_DLL"_s)); }
    QComboBox *tipo() const { return static_cast<QComboBox *>(form->campo(u"TIPO_SAT_DLL"_s)); }
    QString testa()
    {
        // The OK is queued first, since the message opens and is answered during the click. With
        // no message at all the result is an empty string.
        dialogos.answerOk();
        form->btnTestarSat->click();
        return dialogos.texts().isEmpty() ? QString() : dialogos.texts().last();
    }

    // The form keeps a pointer to dados, and its callback uses the fixture. Being declared last,
    // it is destroyed first.
    test::TestDatabase db;
    QTemporaryDir programa;
    DadosTerminal dados;
    ScriptedDialogService dialogos;
    std::unique_ptr<TFormTerminais> form;
};

TEST_F(TFormTerminaisSatTest, TheLibraryChosenInTheDialogStartsTheSat)
{
    quandoArquivo([](QFileDialog *d) {
        EXPECT_EQ(d->windowTitle(), u"Selecione DLL"_s);
        d->reject();
    });
    form->btnProcurarDLL->click();
    EXPECT_EQ(caminho()->text(), u"SAT.DLL"_s);  // a cancelled dialog changes nothing

    quandoArquivo([](QFileDialog *d) {
        d->selectFile(QStringLiteral(KIVO_SAT_EMULADOR));
        // QFileDialog declares accept() as protected, so it is called through QDialog, where it is
        // public. The call is virtual and still runs the file dialog's own version.
        static_cast<QDialog *>(d)->accept();  // the file dialog checks the file as on OK
    });
    form->btnProcurarDLL->click();
    EXPECT_EQ(caminho()->text(), QFileInfo(QStringLiteral(KIVO_SAT_EMULADOR)).absoluteFilePath());
    // The inserted row says satNenhum, so a model has to be chosen as well before the test can
    // succeed.
    tipo()->setCurrentText(u"satDinamico_cdecl"_s);

    EXPECT_EQ(testa(), u"SAT/MFE Inicializado"_s);
    // Tested from the screen: nothing is saved until GRAVAR.
    EXPECT_EQ(FieldValue::toString(db.scalar(u"SELECT CAMINHO_SAT_DLL FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-SAT'"_s)),
              u"SAT.DLL"_s);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TFormTerminaisSatTest, ASatThatCannotStartSaysWhy)
{
    // An existing file with the wrong content gets past the check for a missing file and fails at
    // the loading step.
    QFile texto(programa.filePath(u"sat.so"_s));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("not a library");
    texto.close();
    const struct {
        const char *caso;
        QString tipo;
        QString caminho;
        QString motivo;
    } casos[] = {
        {"no model", u"satNenhum"_s, QStringLiteral(KIVO_SAT_EMULADOR), u"Modelo de SAT não definido"_s},
        {"relative name", u"satDinamico_cdecl"_s, u"SAT.DLL"_s, u"informe o caminho completo"_s},
        {"not a library", u"satDinamico_cdecl"_s, texto.fileName(), u"Erro ao carregar a função"_s},
        {"missing file", u"satDinamico_stdcall"_s, programa.filePath(u"nada.so"_s), u"Arquivo não encontrado"_s},
    };
    // All cases run on the same form, and each sets both fields, so none depends on the one
    // before. The first pairs a valid library with no model, which leaves the model as the sole
    // reason to refuse.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        tipo()->setCurrentText(c.tipo);
        caminho()->setText(c.caminho);
        const QString mensagem = testa();
        // The message has a fixed first line, then the reason. The reason is looked for anywhere
        // in the text, as it may come with further detail.
        EXPECT_TRUE(mensagem.startsWith(u"SAT/MFE não Inicializado\r\n"_s)) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(c.motivo)) << mensagem.toStdString();
    }
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

}  // namespace

/*
 * Exercises the smaller dialogs of the sale side by themselves, mostly by keys, and checks what
 * each hands back to its opener. For a modal dialog the handler given to quandoModal is queued
 * first; exec() then blocks until that handler has pressed the closing key, and the results are
 * read from the dialog object, which outlives the call. Dialogs differ in what closing means: some
 * report a cancel, while the salesperson list returns its current row either way. Checks on stored
 * data read the database again and not the dialog.
 */
#include "TelaTeste.h"

#include "sale/tela/TFormAlterarPreco.h"
#include "sale/tela/TFormConsultaVendedor.h"
#include "sale/tela/TFormObservacao.h"
#include "sale/tela/TFormPesquisaPrincipal.h"
#include "sale/tela/TFormSerial.h"
#include "sale/tela/TFormSobre.h"
#include "sale/tela/TFormSplash.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace kivo;
using namespace kivo::test;

namespace {

// The dialogs on the demo shop, without the sale screen.
class DialogosTest : public TelaFixture {};

TEST_F(DialogosTest, PriceDialogHandsBackTheTypedPriceOnlyWhenConfirmed)
{
    struct Caso {
        const char *nome;
        Qt::Key tecla;
        bool confirmado;
    };
    // A new dialog for each key, so the confirmation of one case cannot carry over into the next.
    for (const Caso &c : {Caso{"F10 confirms", Qt::Key_F10, true}, Caso{"Esc cancels", Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.nome);
        TFormAlterarPreco dialogo;
        dialogo.setProduto(QStringLiteral("CAFÉ"), QStringLiteral("18,90"));
        quandoModal<TFormAlterarPreco>([c](TFormAlterarPreco *w) {
            // The price comes selected: typing replaces it.
            QTest::keyClicks(w->edtPreco, QStringLiteral("17,50"));
            QTest::keyClick(w, c.tecla);
        });
        dialogo.exec();
        // The typed price is handed back even after Esc; only `confirmado` tells whether it may be
        // used, so an opener has to test that flag first.
        EXPECT_EQ(dialogo.preco(), QStringLiteral("17,50"));
        EXPECT_EQ(dialogo.confirmado, c.confirmado);
    }
    TFormAlterarPreco dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Alterar Preço do Produto"));
    EXPECT_EQ(dialogo.btnConfirmar->text(), QStringLiteral("CONFIRMAR  | F10"));
    EXPECT_EQ(dialogo.btnCancelar->text(), QStringLiteral("CANCELAR | ESC"));
}

TEST_F(DialogosTest, PriceDialogCannotBeClosedButByItsButtons)
{
    TFormAlterarPreco dialogo;
    dialogo.show();
    // close() is refused and returns false, leaving the dialog visible; the cancel button still
    // gets it off the screen.
    EXPECT_FALSE(dialogo.close());
    EXPECT_TRUE(dialogo.isVisible());
    dialogo.btnCancelar->click();
    EXPECT_FALSE(dialogo.isVisible());
}

TEST_F(DialogosTest, SerialDialogWaitsForTheOperator)
{
    TFormSerial serial;
    QString titulo;
    quandoModal<TFormSerial>([&](TFormSerial *w) {
        titulo = w->windowTitle();
        // Still open after the event loop ran: it waits for Enter.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        QTest::keyClicks(w->edtSerial, QStringLiteral("BT2026000102"));
        QTest::keyClick(w->edtSerial, Qt::Key_Return);
    });
    // exec() returns only after the handler above has typed the number and pressed Enter.
    EXPECT_EQ(serial.exec(), QDialog::Accepted);
    EXPECT_EQ(serial.serial(), QStringLiteral("BT2026000102"));
    EXPECT_EQ(titulo, QStringLiteral("Serial"));

    TFormSerial cancelado;
    // Esc ends with Rejected, which is how an opener tells a cancel from a confirmed number.
    quandoModal<TFormSerial>([](TFormSerial *w) { QTest::keyClick(w->edtSerial, Qt::Key_Escape); });
    EXPECT_EQ(cancelado.exec(), QDialog::Rejected);
}

TEST_F(DialogosTest, NoteIsStoredByF5AndDiscardedByEsc)
{
    // A sale made only for this test, with a note already in it, so that a discarded edit and a
    // stored one leave different texts.
    executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, OBSERVACOES) VALUES (900, 1, 'X', 'ANTES')"));
    const QString nota = QStringLiteral("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = 900");
    {
        // The dialog loads the stored note when it is built, before exec() runs.
        TFormObservacao dialogo(*dados, 900);
        EXPECT_EQ(dialogo.mmoObservacao->toPlainText(), QStringLiteral("ANTES"));
        quandoModal<TFormObservacao>([](TFormObservacao *w) {
            w->mmoObservacao->selectAll();
            QTest::keyClicks(w->mmoObservacao, QStringLiteral("ENTREGAR APÓS 18H"));
            QTest::keyClick(w->mmoObservacao, Qt::Key_Escape);
        });
        dialogo.exec();
    }
    // Read from the table: the typed text was in the editor, but Esc left the stored note as it
    // was.
    EXPECT_EQ(FieldValue::toString(valor(nota)), QStringLiteral("ANTES"));
    {
        TFormObservacao dialogo(*dados, 900);
        quandoModal<TFormObservacao>([](TFormObservacao *w) {
            w->mmoObservacao->selectAll();
            QTest::keyClicks(w->mmoObservacao, QStringLiteral("ENTREGAR APÓS 18H"));
            QTest::keyClick(w->mmoObservacao, Qt::Key_F5);
        });
        EXPECT_EQ(dialogo.exec(), QDialog::Accepted);
    }
    EXPECT_EQ(FieldValue::toString(valor(nota)), QStringLiteral("ENTREGAR APÓS 18H"));
    // Saving a note nobody changed closes the dialog and keeps the note.
    TFormObservacao igual(*dados, 900);
    // F5 with the text untouched must still end in Accepted, so an unchanged note is not taken for
    // a failed save.
    quandoModal<TFormObservacao>([](TFormObservacao *w) { QTest::keyClick(w->mmoObservacao, Qt::Key_F5); });
    EXPECT_EQ(igual.exec(), QDialog::Accepted);
    EXPECT_EQ(FieldValue::toString(valor(nota)), QStringLiteral("ENTREGAR APÓS 18H"));
}

TEST_F(DialogosTest, SalespersonListHandsBackTheRowUnderTheCursorHoweverItCloses)
{
    // Preset 1 starts on the second row and stays there. Preset 2 starts on the first row, and one
    // arrow-down moves it to salesperson 1.
    struct Caso {
        const char *nome;
        int preset;
        int descer;  // arrow-down presses in the name field
        Qt::Key fecha;
        int esperado;
    };
    // By name: "JOÃO PAULO ARAÚJO" (2) comes before "VENDEDOR BALCÃO" (1).
    for (const Caso &c : {Caso{"Esc keeps the sale's salesperson", 1, 0, Qt::Key_Escape, 1},
                          Caso{"Esc after moving takes the row moved to", 2, 1, Qt::Key_Escape, 1},
                          Caso{"Enter chooses", 1, 0, Qt::Key_Return, 1}}) {
        SCOPED_TRACE(c.nome);
        TFormConsultaVendedor dialogo(*dados);
        dialogo.idVendedor = c.preset;
        quandoModal<TFormConsultaVendedor>([c](TFormConsultaVendedor *w) {
            for (int i = 0; i < c.descer; ++i)
                QTest::keyClick(w->edtNome, Qt::Key_Down);
            QTest::keyClick(w->edtNome, c.fecha);
        });
        dialogo.exec();
        // The result is the row under the cursor, not the preset: in the second case 2 becomes 1
        // although Esc closed the list. An opener cannot tell Esc from Enter by this value.
        EXPECT_EQ(dialogo.idVendedor, c.esperado);
        EXPECT_EQ(dialogo.vNome, c.esperado == 1 ? QStringLiteral("VENDEDOR BALCÃO") : QStringLiteral("JOÃO PAULO ARAÚJO"));
    }
}

// The product search's filters: which products each finds (demo shop, PESQUISA_POR_PARTE 'S').
TEST_F(DialogosTest, ProductSearchFiltersByEachFieldWithBoundValues)
{
    struct Caso {
        const char *nome;
        // A pointer to member, so a row of the table can name the search field it fills on
        // whichever dialog object the loop has built.
        QLineEdit *TFormPesquisaPrincipal::*campo;
        const char *texto;
        QList<int> codigos;
    };
    const QList<Caso> casos = {
        {"code", &TFormPesquisaPrincipal::edtCodigo, "4", {4}},
        {"description anywhere", &TFormPesquisaPrincipal::edtDescricao, "TOMATE", {27, 17}},
        {"reference", &TFormPesquisaPrincipal::edtReferencia, "PH12", {12}},
        {"brand anywhere", &TFormPesquisaPrincipal::edtMarca, "GRÃO", {3, 1, 4, 26}},
        {"barcode", &TFormPesquisaPrincipal::edtCodBarra, "7894561000059", {5}},
        {"a quote is a value, not SQL", &TFormPesquisaPrincipal::edtDescricao, "' OR ''='", {}},
        {"inactive products are not listed", &TFormPesquisaPrincipal::edtCodBarra, "7894561000240", {}},
    };
    // Each case fills one field of a new dialog, so no filter is left over from another case.
    // Setting the text is enough to run the search; the dialog is never shown.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormPesquisaPrincipal pesquisa(*dados, *configuracoes);
        (pesquisa.*c.campo)->setText(QString::fromUtf8(c.texto));
        QList<int> achados;
        const Dataset &p = pesquisa.produtos();
        for (int i = 0; i < p.recordCount(); ++i)
            achados << FieldValue::toInt(p.valueAt(i, p.field(QStringLiteral("CODIGO")).index()));
        // Compares the order too: TOMATE gives 27 before 17, so the rows do not come sorted by
        // code.
        EXPECT_EQ(achados, c.codigos);
    }
}

TEST_F(DialogosTest, ProductSearchApplicationFindsPartsWhenSearchingByPart)
{
    executa(QStringLiteral("UPDATE PRODUTO SET APLICACAO = 'FOGAO A GAS' WHERE CODIGO = 25"));
    for (const auto &[parte, esperado] : {std::pair{"S", 1}, std::pair{"N", 0}}) {
        // 'S' finds GAS inside FOGAO A GAS, giving one product. With 'N' the same text finds none,
        // as the application does not begin with it.
        executa(QStringLiteral("UPDATE EMPRESA SET PESQUISA_POR_PARTE = :P"), {{QStringLiteral("P"), QString::fromLatin1(parte)}});
        // qryEmpresa holds the company row it read earlier; without the refresh the search would
        // still work with the old setting.
        dados->qryEmpresa.refresh();
        TFormPesquisaPrincipal pesquisa(*dados, *configuracoes);
        pesquisa.edtAplicacao->setText(QStringLiteral("GAS"));
        EXPECT_EQ(pesquisa.produtos().recordCount(), esperado) << parte;
    }
}

TEST_F(DialogosTest, ProductSearchChoosesTheBarcodeAndShowsNoStockInRed)
{
    // The handler's steps: typed letters turn into capitals, then the whole description text is
    // replaced by one that puts the product without stock on the first row, and Enter in the
    // search field chooses that row.
    TFormPesquisaPrincipal pesquisa(*dados, *configuracoes);
    quandoModal<TFormPesquisaPrincipal>([](TFormPesquisaPrincipal *w) {
        QTest::keyClicks(w->edtDescricao, QStringLiteral("choc. ao"));
        EXPECT_EQ(w->edtDescricao->text(), QStringLiteral("CHOC. AO"));
        w->edtDescricao->setText(QStringLiteral("CHOCOLATE AO"));
        // CHOCOLATE AO LEITE has no stock.
        const QModelIndex linha = w->grdProdutos->model()->index(0, 1);
        EXPECT_EQ(linha.data().toString(), QStringLiteral("CHOCOLATE AO LEITE 90G"));
        EXPECT_EQ(linha.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QTest::keyClick(w->edtDescricao, Qt::Key_Return);
    });
    pesquisa.exec();
    // Despite its name, vDescricao carries the barcode of the chosen product, not its description.
    EXPECT_EQ(pesquisa.vDescricao, QStringLiteral("7894561000110"));

    // A product without a barcode hands back nothing.
    TFormPesquisaPrincipal semCodigo(*dados, *configuracoes);
    // Product 13 is found and chosen by Enter, yet it has no barcode, so the opener gets an empty
    // text and must be ready for it.
    quandoModal<TFormPesquisaPrincipal>([](TFormPesquisaPrincipal *w) {
        QTest::keyClicks(w->edtCodigo, QStringLiteral("13"));
        QTest::keyClick(w->grdProdutos, Qt::Key_Return);
    });
    semCodigo.exec();
    EXPECT_TRUE(semCodigo.vDescricao.isEmpty());
}

TEST_F(DialogosTest, SplashShowsCompanyAndVersionAndClosesByItself)
{
    // The last argument is the display time in milliseconds; 40 keeps the test quick.
    TFormSplash splash(*dados, configuracoes->empresa(), 40);
    EXPECT_EQ(splash.LabelTexto->text(), QStringLiteral("EMPRESA: MERCADINHO KIVO - VERSÃO: ") + dados->GetBuildInfo());
    EXPECT_EQ(splash.TimerContador->interval(), 40);
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    // The lower bound is 30 and not 40, which leaves room for a timer that fires a little early.
    EXPECT_GE(relogio.elapsed(), 30);
    // Only the default interval is read here; running this splash would hold the test for five
    // seconds.
    EXPECT_EQ(TFormSplash(*dados, configuracoes->empresa()).TimerContador->interval(), 5000);
}

TEST_F(DialogosTest, AboutBoxShowsTheCompanyAndItsPunctuatedCnpj)
{
    // Stored as bare digits, so the punctuation in the label must come from the program:
    // 47851236000103 becomes 47.851.236/0001-03.
    executa(QStringLiteral("UPDATE EMPRESA SET CNPJ = '47851236000103'"));
    // Rereads the company row after the direct UPDATE, before the about box takes its values from
    // it.
    dados->qryEmpresa.refresh();
    TFormSobre sobre(*dados, configuracoes->empresa());
    EXPECT_EQ(sobre.windowTitle(), QStringLiteral("Informações do Kivo PDV"));
    EXPECT_EQ(sobre.lblEmpresa->text(), QStringLiteral("KIVO DEMONSTRAÇÃO COMÉRCIO DE ALIMENTOS LTDA"));
    EXPECT_EQ(sobre.lblCnpj->text(), QStringLiteral("CNPJ/CPF: 47.851.236/0001-03"));
    EXPECT_EQ(sobre.lblVersaoArquivo->text(), dados->GetBuildInfo());
}

}  // namespace

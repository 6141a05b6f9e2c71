// The report parameter forms on the demo shop: what each kind shows, and the PDFs they make.

#include "app/reports/TFormParametroEstoqueFiscal.h"
#include "app/reports/TFormParametros.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/reports/ReportTemplatePaths.h"

#include "app/DadosTeste.h"
#include "app/GuiTestApp.h"
#include "app/ModalHelper.h"
#include "MovimentoRelatorios.h"
#include "platform/reports/PdfTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Fixture on the demo shop's data. A test builds a form, hands its output to paraPdf, clicks print
// and reads the text back from the PDF. The members pdf and impressoes carry the result from the
// form's callback to the checks, so paraPdf has to come before the print. The two tests that leave
// it out get the form's own output, a modal preview.
class FormsRelatoriosTest : public DadosTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so nothing below it runs and the test body is skipped;
        // googletest still calls TearDown.
        if (!kivo::test::ensureGuiApplication())
            GTEST_SKIP() << "another test of this process made a non-GUI application object";
        // The movements go in before any form is built, so lists and reports see them from the
        // start.
        insereMovimentoRelatorios(db.connection());
        // The root is a static setting that outlives the test, which is why TearDown puts it back.
        ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
    }
    void TearDown() override
    {
        // One test points the root at a temporary folder that is gone by now; left as it was, the
        // next user of the templates in this process would look there.
        ReportTemplatePaths::setRoot({});
        // Whatever the scripted dialogs complain of fails the test here, also when its body did
        // not look at them.
        EXPECT_TRUE(dialogs.problems().isEmpty()) << dialogs.problems().join("; ").toStdString();
    }

    // The form's output goes to a PDF (and its first page to a picture a person can look at).
    template <class Form>
    void paraPdf(Form &form, const QString &nome)
    {
        // The callback holds this fixture and its own copy of the name, but not the form. Calling
        // paraPdf again on the same form replaces the callback, which is how one form prints under
        // two names.
        form.saida = [this, nome](Report &report) {
            // The path is set anew by each print, so texto() reads the last PDF made.
            pdf = pasta.filePath(nome + QStringLiteral(".pdf"));
            report.exportPdf(pdf, PdfInfo{report.title(), QStringLiteral("KIVO PDV"), {}});
            const QString saidaTeste = testOutputFolder(QStringLiteral("reports"));
            report.renderPage(0, 110).save(saidaTeste + QLatin1Char('/') + nome + QStringLiteral(".png"));
            // QFile::copy does not overwrite an existing file; without the removal, the folder
            // would keep the PDF of an earlier run.
            QFile::remove(saidaTeste + QLatin1Char('/') + nome + QStringLiteral(".pdf"));
            QFile::copy(pdf, saidaTeste + QLatin1Char('/') + nome + QStringLiteral(".pdf"));
            // Counted last, so 1 says that the callback ran to its end once, and 0 that it did not
            // get this far.
            ++impressoes;
        };
    }

    std::unique_ptr<TFormParametros> parametros(const char *vtipo)
    {
        // The kind is set before show(), so the form is already of that kind when it appears. It
        // is shown because isVisible() on its panels is true only when the form itself is visible.
        auto form = std::make_unique<TFormParametros>(*dados);
        form->vtipo = QString::fromLatin1(vtipo);
        form->show();
        return form;
    }

    // Chooses an entry by its exact text. ASSERT_GE needs a void function and leaves only this
    // helper: when the text is missing the failure is recorded, but the test goes on with the
    // former choice.
    static void escolhe(QComboBox *combo, const QString &texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }

    // Reads the file that pdf names at the time of the call, so it belongs after the print; a test
    // that prints twice has to call it again.
    QString texto() const { return flattened(pdfText(pdf)); }

    ScriptedDialogService dialogs;
    QString pdf;
    // Counts the prints of one test. Where several cases share a test, it has to be set back to 0
    // between them.
    int impressoes = 0;
};

// Kind 4 is the one that shows two choice panels at once, customer and seller; each of the others
// shows one.
TEST_F(FormsRelatoriosTest, EachKindShowsItsCaptionPanelsAndOrders)
{
    struct Case {
        const char *vtipo;
        QString caption;
        bool cliente, vendedor, fornecedor;
        QStringList ordens;
    };
    const std::vector<Case> cases{
        {"1", "REL. DE VENDAS P/ CLIENTE", true, false, false, {"DATA", "VALOR"}},
        {"2", "REL. DE VENDAS P/ VENDEDOR", false, true, false, {"DATA", "VALOR"}},
        {"3", "HISTÓRICO DE COMPRAS", false, false, true, {"EMISSÃO", "ENTRADA", "VALOR"}},
        {"4", "VENDAS IDENTIFICADA PELO CPF/CNPJ", true, true, false, {"DATA", "VALOR"}},
    };
    for (const Case &c : cases) {
        auto form = parametros(c.vtipo);
        EXPECT_EQ(form->windowTitle(), c.caption);
        EXPECT_EQ(form->pnlCliente->isVisible(), c.cliente) << c.vtipo;
        EXPECT_EQ(form->pnlVendedor->isVisible(), c.vendedor) << c.vtipo;
        EXPECT_EQ(form->pnlFornecedor->isVisible(), c.fornecedor) << c.vtipo;
        // The panels for period, type and order belong to all four kinds, while the situation
        // panel stays hidden in each of them.
        EXPECT_TRUE(form->pnlPeriodo->isVisible() && form->pnlTipo->isVisible() && form->pnlOrdem->isVisible());
        EXPECT_FALSE(form->pnlSituacao->isVisible());
        // The entries are gathered and compared as a whole, so an extra entry or a swapped pair
        // fails as well as a missing one.
        QStringList ordens;
        for (int i = 0; i < form->cbOrdem->count(); ++i)
            ordens << form->cbOrdem->itemText(i);
        EXPECT_EQ(ordens, c.ordens) << c.vtipo;
        EXPECT_EQ(form->btnImprimir->text(), QStringLiteral("IMPRIMIR | F6"));
        EXPECT_EQ(form->btnCancelar->text(), QStringLiteral("CANCELAR | F4"));
    }
}

// Kind 4 shows no supplier panel, yet the supplier list is checked too: it is filled although the
// user cannot see it.
TEST_F(FormsRelatoriosTest, ListsStartAtCodeZeroAndThePeriodAtTheMonth)
{
    auto form = parametros("4");
    struct Lista {
        QComboBox *combo;
        QString primeiro;
        QString outro;
    };
    for (const Lista &l : {Lista{form->cbCliente, "<todos os clientes>", "MARIA DAS GRAÇAS CONCEIÇÃO"},
                           Lista{form->cbVendedor, "<Todos os vendedores>", "JOÃO PAULO ARAÚJO"},
                           Lista{form->cbFornecedor, "<todos os fornecedores>", "DISTRIBUIDORA ALFA LTDA"}}) {
        EXPECT_EQ(l.combo->currentIndex(), 0);
        EXPECT_EQ(l.combo->currentText(), l.primeiro);
        // The entry's data, not its text, carries the code. Code 0 stands for no filter, as the
        // query tests show by passing 0 to get every customer.
        EXPECT_EQ(l.combo->currentData().toInt(), 0);
        // Position 0 belongs to the entry for all, so a real name has to be at 1 or later;
        // findText gives -1 when it is absent.
        EXPECT_GE(l.combo->findText(l.outro), 1) << l.outro.toStdString();
    }
    // This name is the other party of purchase 304 in the detailed purchase history, but it is not
    // offered as a supplier to choose.
    EXPECT_EQ(form->cbFornecedor->findText(QStringLiteral("PRESTADOR GAMA")), -1);
    // Fixed dates can be expected here only because the forms under test do not follow the
    // machine's clock: the period runs from the first of the month to 14 March 2026.
    EXPECT_EQ(form->dtInicial->date(), QDate(2026, 3, 1));
    EXPECT_EQ(form->dtFinal->date(), QDate(2026, 3, 14));
    // The period is filled in but not applied until the box is ticked; a plain print therefore
    // also lists the sale of 20/02.
    EXPECT_FALSE(form->chkPeriodo->isChecked());
}

TEST_F(FormsRelatoriosTest, SalesPerCustomerLeaveOutTheAnonymousDocuments)
{
    auto form = parametros("1");
    paraPdf(*form, QStringLiteral("vendas-por-cliente"));
    // The click handler runs the whole report before it returns, callback included, so the count
    // and the PDF can be checked on the next line.
    form->btnImprimirClick();
    ASSERT_EQ(impressoes, 1);
    const QString t = texto();
    QString falta;
    // The pieces have to appear in this order, which checks the sorting by date too. In the first
    // row 80,00 - 0,00 + 5,00 gives 85,00, and the four totals 85,00 + 100,00 + 250,50 + 495,00
    // make the 930,50 at the foot.
    EXPECT_TRUE(inOrder(t, {"MERCADINHO KIVO", "fl. 1/1", "REL. DE VENDAS P/ CLIENTE", " CLIENTE:<todos os clientes>",
                            "Data Tipo Número CPF/CNPJ Cliente Vendedor Subtotal Desconto Acréscimo Total",
                            "20/02/2026 PDV 108 385.291.746-82 MARIA DAS GRAÇAS CONCEIÇÃO VENDEDOR BALCÃO 80,00 0,00 5,00 85,00",
                            "02/03/2026 PDV 101", "05/03/2026 PDV 102 28.473.619/0001-32 PADARIA PÃO DOURADO LTDA",
                            "06/03/2026 NFE 5001", "495,00", "Vendas: 4", "930,50"},
                        &falta))
        << falta.toStdString() << "\n" << t.toStdString();
    // The blanks around 104 and 105 keep them from matching inside a longer number, such as a
    // document or an amount.
    for (const char *nunca : {"CONSUMIDOR FINAL", "CLIENTE CNPJ ANÔNIMO", "CLIENTE SEM DOCUMENTO", "00.000.000/0000-00",
                              "000.000.000-00", " 104 ", " 105 ", "5002", "5003", "5004"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(nunca))) << nunca;
    // The PDF's title is the report's own, passed on by paraPdf, and differs from the form's
    // caption, which is printed on the page.
    EXPECT_EQ(pdfInfo(pdf).value("Title"), QStringLiteral("Vendas identificadas"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormsRelatoriosTest, DetailedIdentifiedSalesShowItemsAndPaymentsOfThePeriod)
{
    auto form = parametros("4");
    paraPdf(*form, QStringLiteral("vendas-identificadas-detalhado"));
    escolhe(form->cbCliente, QStringLiteral("MARIA DAS GRAÇAS CONCEIÇÃO"));
    // Index 1 of the type list is the detailed report, the one with items and payments under each
    // sale.
    form->cbTipo->setCurrentIndex(1);
    // Without this tick the dates would not count, and the sale of 20/02 to the same customer
    // would be listed as well.
    form->chkPeriodo->setChecked(true);
    form->btnImprimirClick();
    ASSERT_EQ(impressoes, 1);
    const QString t = texto();
    QString falta;
    // The parameter line names both filters, also the seller left at all, and then the period. The
    // payments of 60,00 and 40,00 add up to the sale's total of 100,00.
    EXPECT_TRUE(inOrder(t, {" CLIENTE:MARIA DAS GRAÇAS CONCEIÇÃO VENDEDOR:<Todos os vendedores> | PERÍODO DE:01/03/2026 ATÉ 14/03/2026",
                            "02/03/2026 PDV Nº 101", "Cliente: MARIA DAS GRAÇAS CONCEIÇÃO - 385.291.746-82",
                            "Vendedor: JOÃO PAULO ARAÚJO", "Total: 100,00",
                            "1 1 CAFÉ TORRADO E MOÍDO TRADICIONAL 500G UN 2,000 18,90 37,80",
                            "2 13 QUEIJO MUSSARELA FATIADO KG KG 1,450 49,90 72,20", "Forma de pagamento Valor",
                            "DINHEIRO 60,00", "PIX 40,00", "Vendas: 1", "Total geral: 100,00"},
                        &falta))
        << falta.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CARTAO DEBITO")));
    // Sale 108 is this customer's too, but its date of 20/02 is before the period's first day.
    // Searched without blanks, the digits may not turn up in any amount or code either.
    EXPECT_FALSE(t.contains(QStringLiteral("108")));
}

TEST_F(FormsRelatoriosTest, SalesPerSellerByValue)
{
    auto form = parametros("2");
    paraPdf(*form, QStringLiteral("vendas-por-vendedor"));
    escolhe(form->cbVendedor, QStringLiteral("VENDEDOR BALCÃO"));
    escolhe(form->cbOrdem, QStringLiteral("VALOR"));
    form->btnImprimirClick();
    const QString t = texto();
    // By value means largest first: 495,00 for the NF-e 5001, 250,50 for 102 and 85,00 for 108. By
    // date the order would be the reverse.
    EXPECT_TRUE(inOrder(t, {" VENDEDOR:VENDEDOR BALCÃO", "NFE 5001", "PDV 102", "PDV 108", "Vendas: 3"})) << t.toStdString();
    // Sale 101 belongs to the other seller, so its absence shows that the choice reached the
    // query.
    EXPECT_FALSE(t.contains(QStringLiteral("PDV 101")));
}

TEST_F(FormsRelatoriosTest, PurchaseHistorySummaryAndDetail)
{
    auto form = parametros("3");
    paraPdf(*form, QStringLiteral("historico-compras"));
    // Ordered by entry, the second date of each row: 03/03, 15/03 and 28/03.
    escolhe(form->cbOrdem, QStringLiteral("ENTRADA"));
    form->btnImprimirClick();
    QString t = texto();
    QString falta;
    // The three purchases 500,00 + 900,00 + 120,00 give the total of 1.520,00. Purchase 304 is not
    // among them; the detailed report further down does list it.
    EXPECT_TRUE(inOrder(t, {"HISTÓRICO DE COMPRAS", " FORNECEDOR:<todos os fornecedores>",
                            "301 01/03/2026 03/03/2026 DISTRIBUIDORA ALFA LTDA 500,00",
                            "302 10/03/2026 15/03/2026 ATACADO BETA S/A 900,00",
                            "305 20/03/2026 28/03/2026 ATACADO BETA S/A 120,00", "Compras: 3", "Total: 1.520,00"},
                        &falta))
        << falta.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("PRESTADOR GAMA")));

    // The same form prints again, so its earlier choices stay unless changed here; the supplier is
    // still the entry for all.
    form->cbTipo->setCurrentIndex(1);
    escolhe(form->cbOrdem, QStringLiteral("VALOR"));
    form->chkPeriodo->setChecked(true);
    // A new callback gives the second report its own file name, and the first report's files stay
    // in the output folder.
    paraPdf(*form, QStringLiteral("historico-compras-detalhado"));
    form->btnImprimirClick();
    t = texto();
    // The period is held against the emission date: 302 was issued on 10/03 and is listed,
    // although it entered on 15/03, after the last day. 305, issued on 20/03, is left out. By
    // value, 302 with 900,00 goes before 301 with 500,00.
    EXPECT_TRUE(inOrder(t, {" | PERÍODO DE:01/03/2026 ATÉ 14/03/2026", "Compra 302", "ATACADO BETA S/A", "Total: 900,00",
                            "3 ARROZ BRANCO TIPO 1 5KG 50,000", "Compra 301", "DISTRIBUIDORA ALFA LTDA",
                            "3 ARROZ BRANCO TIPO 1 5KG (BLOQUEADO) 100,000", "2 LEITE UHT INTEGRAL 1L 24,000",
                            "Compra 304", "PRESTADOR GAMA"},
                        &falta))
        << falta.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Compra 305")));
}

TEST_F(FormsRelatoriosTest, FiscalStockListsTheNegativeBalance)
{
    TFormParametroEstoqueFiscal form(*dados);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parâmetros - Estoque Fiscal"));
    // The two leading blanks are part of the entry's text, here and in the code list. An exact
    // search with findText would need them too.
    EXPECT_EQ(form.cbProduto->currentText(), QStringLiteral("  <todos os produtos>"));
    EXPECT_EQ(form.cbCodigo->currentText(), QStringLiteral("  <Todos>"));
    EXPECT_EQ(form.btnCancelar->text(), QStringLiteral("CANCELAR | ESC"));
    paraPdf(form, QStringLiteral("estoque-fiscal-negativo"));
    escolhe(form.cbOpcao, QStringLiteral("Negativo"));
    form.btnImprimirClick();
    ASSERT_EQ(impressoes, 1);
    const QString t = texto();
    // The balance is entries less exits: 10,000 - 12,000 = -2,000. The count of 1 product at the
    // foot shows that the rest were filtered out.
    EXPECT_TRUE(inOrder(t, {"ESTOQUE FISCAL - RESUMIDO", "Código Referência Descrição Un Entradas Saídas Saldo",
                            "3 ARROZ BRANCO TIPO 1 5KG UN 10,000 12,000 -2,000", "Produtos: 1"}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("FEIJÃO")));
}

TEST_F(FormsRelatoriosTest, FiscalStockPerDocumentOfTheProductChosenByCode)
{
    TFormParametroEstoqueFiscal form(*dados);
    form.show();
    // Setting the index from code moves no focus, so the test itself calls sincroniza, with the
    // list that was left; the other two lists then follow that one.
    escolhe(form.cbCodigo, QStringLiteral("3"));
    form.sincroniza(form.cbCodigo);  // leaving the code list
    EXPECT_EQ(form.cbProduto->currentText(), QStringLiteral("ARROZ BRANCO TIPO 1 5KG"));
    EXPECT_EQ(form.cbReferencia->currentIndex(), -1);  // this product has no reference
    // The other direction: a reference chosen in its list brings the code list to product 1.
    escolhe(form.cbReferencia, QStringLiteral("CAF500"));
    form.sincroniza(form.cbReferencia);
    EXPECT_EQ(form.cbCodigo->currentText(), QStringLiteral("1"));
    // The reference step moved the form to product 1, so product 3 is chosen again; otherwise the
    // report below would be about the wrong product.
    escolhe(form.cbCodigo, QStringLiteral("3"));
    form.sincroniza(form.cbCodigo);

    form.cbTipo->setCurrentIndex(1);
    paraPdf(form, QStringLiteral("estoque-fiscal-detalhado"));
    form.btnImprimirClick();
    const QString t = texto();
    QString falta;
    // Five documents in order of date. The entries 6 + 4 make 10,000 and the exits 7 + 2 + 3 make
    // 12,000, the same figures that the summary shows for this product.
    EXPECT_TRUE(inOrder(t, {"ESTOQUE FISCAL - DETALHADO", "3 - ARROZ BRANCO TIPO 1 5KG", "COMPRA 301 03/03/2026 6,000 0,000",
                            "AJUSTE ENTRADA 1 04/03/2026 4,000", "NFCE/SAT 77 35260312345678000190650010000000771000000779 05/03/2026 0,000 7,000",
                            "AJUSTE SAIDA 2 06/03/2026", "NFE SAIDA 5001 35260312345678000190550010000050011000050013 06/03/2026 0,000 3,000",
                            "Movimentos: 5", "Entradas: 10,000 Saídas: 12,000"},
                        &falta))
        << falta.toStdString() << "\n" << t.toStdString();
}

TEST_F(FormsRelatoriosTest, MissingTemplateShowsTheReportMessageAndTheFormStaysOpen)
{
    // An empty folder as root means that no template can be found. The folder is deleted when the
    // test body ends, before TearDown resets the root.
    QTemporaryDir vazio;
    ReportTemplatePaths::setRoot(vazio.path());
    auto form = parametros("1");
    paraPdf(*form, QStringLiteral("nao-gerado"));
    // The answer is queued before the click because the message is shown, and has to be answered,
    // while the click handler is still running.
    dialogs.answerOk();
    form->btnImprimirClick();
    // The report stopped before its output, so the callback of paraPdf did not run.
    EXPECT_EQ(impressoes, 0);
    // The whole list is compared, so a second message would fail. The text names the template by
    // its path below the root, not by the folder that was searched.
    EXPECT_EQ(dialogs.texts(), QStringList{"Modelo de relatório não encontrado: \\Report\\A4\\VendasPDVIdentificada.fr3"});
    EXPECT_TRUE(form->isVisible());

    TFormParametroEstoqueFiscal estoque(*dados);
    estoque.show();
    paraPdf(estoque, QStringLiteral("nao-gerado"));
    dialogs.answerOk();
    estoque.btnImprimirClick();
    EXPECT_EQ(impressoes, 0);
    // The texts add up over the test and the sales form's message is still first, so the last one
    // is taken here.
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Modelo de relatório não encontrado: \\Report\\A4\\EstoqueFiscalResumido.fr3"));
}

// Each button's caption names its key: pressing that key does what the button does, and no
// other key prints or closes ("CANCELAR | F4" closes the sales form; F4 on the fiscal stock form,
// whose cancel names Esc, does nothing).
TEST_F(FormsRelatoriosTest, EachKeyACaptionNamesDoesWhatItsButtonDoes)
{
    // Reads the key from the caption, so label and behaviour are held against each other:
    // "IMPRIMIR | F6" is cut after the bar to "F6", which becomes Qt::Key_F6. "ESC" is mapped by
    // hand.
    const auto teclaDa = [](const QPushButton *b) {
        const QString nome = b->text().section(QStringLiteral("| "), 1).trimmed();
        return nome == QStringLiteral("ESC") ? int(Qt::Key_Escape) : QKeySequence::fromString(nome)[0].key();
    };
    struct Caso {
        const char *form;
        const char *botao;  // the button whose caption's key is pressed; empty: a key no caption names
        int tecla;          // for the unnamed key
        int impressoes;
        bool aberto;
    };
    // The last two rows press keys that no caption of that form names. F4 is the telling one: it
    // closes the sales form but has to leave the stock form open.
    const Caso casos[] = {
        {"vendas", "btnImprimir", 0, 1, true},  {"vendas", "btnCancelar", 0, 0, false},
        {"estoque", "btnImprimir", 0, 1, true}, {"estoque", "btnCancelar", 0, 0, false},
        {"estoque", "", Qt::Key_F4, 0, true},   {"vendas", "", Qt::Key_F3, 0, true},
    };
    // Each case builds a new form, since a cancel closes the one it is pressed on.
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.form) + " " + (*c.botao ? c.botao : "unnamed key"));
        // The two form classes are kept by their common base QDialog. The field pointer stays
        // valid after the move, because only the ownership changes hands, not the widget.
        std::unique_ptr<QDialog> form;
        QWidget *campo = nullptr;
        if (QByteArray(c.form) == "vendas") {
            auto f = parametros("2");
            // Without this the print key would open the modal preview, and the key click below
            // would wait for someone to close it.
            paraPdf(*f, QStringLiteral("tecla-vendas"));
            EXPECT_EQ(f->btnImprimir->text(), QStringLiteral("IMPRIMIR | F6"));
            EXPECT_EQ(f->btnCancelar->text(), QStringLiteral("CANCELAR | F4"));
            campo = f->cbOrdem;
            form = std::move(f);
        } else {
            auto f = std::make_unique<TFormParametroEstoqueFiscal>(*dados);
            f->show();
            paraPdf(*f, QStringLiteral("tecla-estoque"));
            EXPECT_EQ(f->btnImprimir->text(), QStringLiteral("IMPRIMIR | F6"));
            EXPECT_EQ(f->btnCancelar->text(), QStringLiteral("CANCELAR | ESC"));
            campo = f->cbOpcao;
            form = std::move(f);
        }
        // Key events follow the focus, and a widget gets it only in an active window.
        ASSERT_TRUE(showActive(form.get()));
        // The key is pressed in a list, not on the button, so the form has to react to it wherever
        // the user is.
        campo->setFocus();
        // The counter belongs to the fixture and would otherwise carry the prints of the cases
        // before.
        impressoes = 0;
        const int tecla = *c.botao ? teclaDa(form->findChild<QPushButton *>(QString::fromLatin1(c.botao))) : c.tecla;
        // The click is handled before keyClick returns, so its effect can be checked right away.
        QTest::keyClick(campo, Qt::Key(tecla));
        EXPECT_EQ(impressoes, c.impressoes);
        EXPECT_EQ(form->isVisible(), c.aberto);
        if (!c.aberto)
            EXPECT_EQ(form->result(), QDialog::Rejected);
    }
}

// Printing the previewed report by Enter offers in the print dialog the same file name as F8 does:
// one file in the folder offered, also for a title with a "/" ("VENDAS IDENTIFICADA PELO CPF/CNPJ").
TEST_F(FormsRelatoriosTest, PrintingByEnterNamesTheFileAsF8Does)
{
    auto form = parametros("4");
    ASSERT_TRUE(showActive(form.get()));
    // Filled by the handlers below while the modal windows run. They can be held by reference,
    // since the F6 click at the end returns only after the preview has closed.
    QString pelaTeclaF8, pelaImpressao, titulo;
    // Every handler is set up before the key that opens its window, because that key click stays
    // inside the window's own event loop. The steps therefore nest: F6 opens the preview, F8 the
    // save dialog, Enter the print dialog.
    whenModalShown([&](QWidget *janela) {
        auto *preview = qobject_cast<ReportPreview *>(janela);
        ASSERT_NE(preview, nullptr) << janela->metaObject()->className();
        titulo = preview->windowTitle();
        whenModalShown([&, preview](QWidget *salvar) {
            // This is the object name that Qt's own file dialog gives its name field; a native
            // dialog of the platform would have no such child.
            auto *nome = salvar->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr) << salvar->metaObject()->className();
            pelaTeclaF8 = nome->text();
            QMetaObject::invokeMethod(salvar, "reject");
            // The timer lets the save dialog's loop end before the next key reaches the preview.
            // The preview pointer is copied, as it is a local of a handler that has returned by
            // then.
            QTimer::singleShot(0, [&, preview] {
                whenModalShown([&, preview](QWidget *imprimir) {
                    auto *dialogo = qobject_cast<QPrintDialog *>(imprimir);
                    ASSERT_NE(dialogo, nullptr) << imprimir->metaObject()->className();
                    pelaImpressao = dialogo->printer()->docName();
                    dialogo->reject();
                    // Closes the preview once the print dialog is gone, which ends the wait of the
                    // F6 click.
                    QTimer::singleShot(0, [preview] { QTest::keyClick(preview->area(), Qt::Key_Escape); });
                });
                QTest::keyClick(preview->area(), Qt::Key_Return);
            });
        });
        QTest::keyClick(preview->area(), Qt::Key_F8);
    });
    QTest::keyClick(form.get(), Qt::Key_F6);
    EXPECT_EQ(titulo, QStringLiteral("VENDAS IDENTIFICADA PELO CPF/CNPJ"));
    EXPECT_EQ(pelaImpressao, pelaTeclaF8);
    // A "/" left in the name would be taken for a folder: "CPF/CNPJ.pdf" below home has the parent
    // "CPF" and not home itself, and the comparison would fail.
    EXPECT_EQ(QFileInfo(QDir::home().filePath(pelaImpressao)).absolutePath(), QDir::homePath()) << pelaImpressao.toStdString();
    EXPECT_TRUE(pelaImpressao.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormsRelatoriosTest, TheReportOpensInAPreviewThatReadsAndSavesItsPdfByKeys)
{
    struct Caso {
        const char *nome;
        const char *titulo;  // on the report's page as on the preview's caption
    };
    // The sales form hands its caption to the preview without the kind's number; the stock form's
    // title is the same for each of its reports here.
    for (const Caso &c : {Caso{"vendas", "VENDAS IDENTIFICADA PELO CPF/CNPJ"}, Caso{"estoque", "Parâmetros - Estoque Fiscal"}}) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<QDialog> form;
        if (QByteArray(c.nome) == "vendas")
            form = parametros("4");
        else {
            form = std::make_unique<TFormParametroEstoqueFiscal>(*dados);
            form->show();
        }
        ASSERT_TRUE(showActive(form.get()));
        // Each case saves under its own name, so the second cannot pass by reading the first one's
        // file.
        const QString arquivo = pasta.filePath(QString::fromLatin1(c.nome) + QStringLiteral("-previa.pdf"));
        QString titulo;
        double zoom = 0;
        // The handler copies the path but holds title and zoom by reference, to bring them back
        // out of the modal loop.
        whenModalShown([&titulo, &zoom, arquivo](QWidget *janela) {
            auto *preview = qobject_cast<ReportPreview *>(janela);
            ASSERT_NE(preview, nullptr) << janela->metaObject()->className();
            titulo = preview->windowTitle();
            zoom = preview->zoom();
            // Runs inside the save dialog's own loop, F8 having opened it.
            whenModalShown([preview, arquivo](QWidget *dialogo) {
                ASSERT_NE(qobject_cast<QFileDialog *>(dialogo), nullptr) << dialogo->metaObject()->className();
                // A full path typed into the field overrides the folder offered, so the PDF lands
                // in the test's temporary folder.
                dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(arquivo);
                // Called by name because accept is a protected slot of QFileDialog.
                QMetaObject::invokeMethod(dialogo, "accept");
                // Escape waits until the save dialog has finished, then closes the preview and
                // lets the F6 click return.
                QTimer::singleShot(0, [preview] { QTest::keyClick(preview->area(), Qt::Key_Escape); });
            });
            QTest::keyClick(preview->area(), Qt::Key_F8);
        });
        QTest::keyClick(form.get(), Qt::Key_F6);
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
        // A lower bound and not an exact figure, as the zoom may depend on the size of the screen.
        EXPECT_GE(zoom, 0.75);
        EXPECT_TRUE(flattened(pdfText(arquivo)).contains(QStringLiteral("MERCADINHO KIVO"))) << pdfText(arquivo).toStdString();
        EXPECT_TRUE(form->isVisible());  // back on the form, for another report
        // Escape closes the sales form as well, although its caption names F4; a QDialog rejects
        // on Escape by default.
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }
}

}  // namespace

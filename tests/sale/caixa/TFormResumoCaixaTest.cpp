/*
 * Tests the form that sums up a cash session and closes it: the grid and totals, the check of the
 * counted money, the printouts and the view-only mode. sessaoDoDia books a small session with
 * known figures, mostra shows the form for it, and keys or click handlers do the rest. Printouts
 * either stop at a hook that keeps the report for inspection or open the real preview, whose modal
 * loop has to be steered by a callback set beforehand. Closing lines in RESUMO_CAIXA and "CX."
 * rows in CAIXA tell whether a step closed, printed or wrote nothing.
 */
#include "CaixaTeste.h"

#include "EscPosInterpretador.h"
#include "app/ModalHelper.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/reports/ReportRenderer.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "sale/caixa/TFormResumoCaixa.h"
#include "sale/impressao/TDMImpressao.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QScrollArea>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace kivo::test {
namespace {

class ResumoCaixaTest : public CaixaTest {
protected:
    // The template root is shared by the whole process, so the destructor clears it again for the
    // tests that run later.
    ResumoCaixaTest() { ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports")); }
    ~ResumoCaixaTest() override { ReportTemplatePaths::setRoot({}); }

    // Float 100, supply 50, withdrawal 30, a cash sale of 20 paid with 50 (change 30): two
    // products, one of them on two lines.
    void sessaoDoDia()
    {
        abre(QStringLiteral("100,00"));
        CaixaPDV caixa(*dados, *configuracoes, sessao);
        caixa.LancaMovimento(CaixaPDV::Movimento::Suprimento, QStringLiteral("SUPRIMENTO DE CAIXA"), d("50"), 7);
        caixa.LancaMovimento(CaixaPDV::Movimento::SangriaCaixaGeral, QStringLiteral("SANGRIA P/ CAIXA GERAL"), d("30"), 6);
        venda(801, {{1, "50.00", "30"}});
        // venda writes only the movement and its payments, so the sale and its lines are added
        // here for the products section. The lines add up to the 20 received: 10.98 + 5.49 + 3.53.
        executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, LOTE, SITUACAO) VALUES (801, 1, :L, 'F')"), {{QStringLiteral("L"), sessao.Lote}});
        executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (1, 801, 1, 2, 2, 5.49, 10.98)"));
        executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (2, 801, 2, 2, 1, 5.49, 5.49)"));
        executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (3, 801, 3, 1, 1, 3.53, 3.53)"));
    }
    // With `previa` the printouts open in the real preview, as for the operator.
    std::unique_ptr<TFormResumoCaixa> mostra(bool vista = false, bool previa = false)
    {
        // The form is told by these fields whose session to show, and it fills itself when shown,
        // so they are set before show: nothing here asks it to load.
        auto form = std::make_unique<TFormResumoCaixa>(*dados, *configuracoes, sessao);
        form->setWindowTitle(QStringLiteral("Resumo Caixa - Usuário:") + sessao.vUsuario);
        form->FUsuario = QString::number(sessao.idUsuario);
        form->FLote = sessao.Lote;
        form->Tag = 1;
        form->VwResumo = vista;
        if (!previa)
            form->mostraRelatorio = [this](Report &r) {
            // Stands in for the preview: the pages are laid out and the report kept, but no window
            // opens. The pointer is only borrowed, and the tests read it after the handler has
            // returned, so it holds only while the form keeps its report.
            r.prepare();
            mostrados << QStringLiteral("%1 bands, %2 pages").arg(r.bands().size()).arg(r.pages().size());
            relatorio = &r;
            };
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
        return form;
    }
    static QStringList grade(const TFormResumoCaixa &form)
    {
        // One text per grid row, "description|in|out", so that content and order are compared
        // together.
        QStringList l;
        for (int r = 0; r < form.linhas()->rowCount(); ++r)
            l << form.linhas()->item(r, 0)->text() + u'|' + form.linhas()->item(r, 1)->text() + u'|' + form.linhas()->item(r, 2)->text();
        return l;
    }
    static void conta(TFormResumoCaixa &form, const QString &digitos)
    {
        form.edtDinheiro()->clear();
        QTest::keyClicks(form.edtDinheiro(), digitos);
    }
    // Counts closing lines of all sessions, so a test that opens more than one has to filter by
    // session itself.
    qint64 fechamentos() { return inteiro(QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG='B'")); }
    void problemas() { EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString(); }

    ScriptedDialogService dialogos;
    QStringList mostrados;
    Report *relatorio = nullptr;
};

TEST_F(ResumoCaixaTest, ClosingShowsTheSessionAndTheDrawersMoneyThenConfirms)
{
    sessaoDoDia();
    sessao.vConta = QStringLiteral("CAIXA 01");
    auto form = mostra();
    // The rows come in alphabetical order, not in the order they were booked. The sale shows under
    // its payment form with the change taken off, 50 - 30 = 20.
    EXPECT_EQ(grade(*form), (QStringList{QStringLiteral("ABERTURA DE CAIXA|100,00|0,00"), QStringLiteral("DINHEIRO|20,00|0,00"),
                                         QStringLiteral("SANGRIA P/ CAIXA GERAL|0,00|30,00"),
                                         QStringLiteral("SUPRIMENTO DE CAIXA|50,00|0,00")}));
    // Entries are 100 + 20 + 50 = 170 and exits 30, leaving 140. The total and the cash balance
    // agree only because nothing was paid by card.
    EXPECT_EQ(form->lblTotalEntrada()->text(), QStringLiteral("170,00"));
    EXPECT_EQ(form->lblTotalSaida()->text(), QStringLiteral("30,00"));
    EXPECT_EQ(form->lblSaldoTotal()->text(), QStringLiteral("140,00"));
    EXPECT_EQ(form->lblSaldoDinheiro()->text(), QStringLiteral("140,00"));
    EXPECT_TRUE(form->painelTotais()->isVisible());
    EXPECT_TRUE(form->btnImprimir()->isVisible());
    EXPECT_FALSE(form->btnRecibo()->isVisible());
    EXPECT_TRUE(form->btnConfirmar()->isVisible());
    EXPECT_EQ(form->lblInforme()->text(), QStringLiteral("Informe o dinheiro em Caixa:"));
    EXPECT_EQ(QApplication::focusWidget(), form->edtDinheiro());

    conta(*form, QStringLiteral("14000"));
    EXPECT_EQ(form->edtDinheiro()->text(), QStringLiteral("140,00"));
    // The count equals the balance, so F10 closes without asking. Permission is set on the form
    // and on the session alike.
    QTest::keyClick(form->edtDinheiro(), Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->vPodeFecharCaixa);
    EXPECT_TRUE(sessao.vPodeFecharCaixa);
    EXPECT_EQ(fechamentos(), 1);
    // The counted money enters the general cash, and the history keeps the count and its
    // difference from the balance, here 140 - 140 = 0,00.
    EXPECT_EQ(texto(QStringLiteral("SELECT ENTRADA || '|' || HISTORICO FROM CAIXA WHERE DOC='CX.2'")),
              QStringLiteral("140.00|FECHAMENTO DO CX:CAIXA 01-OPERADOR-14/03/2026 10:30:00 CONTADO:140,00 DIF:0,00"));
    problemas();
}

TEST_F(ResumoCaixaTest, AnEmptySessionClosesWithZeroAndBooksNothing)
{
    abre(QStringLiteral("0"));
    auto form = mostra();
    // The opening wrote a movement row of zero, yet the grid does not list it.
    EXPECT_EQ(form->linhas()->rowCount(), 0);
    EXPECT_EQ(form->lblSaldoDinheiro()->text(), QStringLiteral("0,00"));
    // Nothing is typed: the zero count agrees with the zero balance. The session still gets its
    // closing line, but an amount of zero makes no cash-book row.
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(fechamentos(), 1);
    EXPECT_EQ(contaCaixa(QStringLiteral("DOC STARTING WITH 'CX.'")), 0);
    problemas();
}

TEST_F(ResumoCaixaTest, ACountThatDisagreesWithTheDrawerIsRefusedAndNothingIsWritten)
{
    struct Caso {
        bool comDinheiro;
        const char *digitos;
        const char *mensagem;
    };
    // Both cases set zero against something: 5,00 counted in an empty drawer, and 0,00 counted in
    // one that holds 140. A count merely off by some cents is not refused this way: the print
    // tests enter 139,50 against 140,00 and still get their closing line.
    const Caso casos[] = {
        {false, "500", "Atenção! Total em dinheiro no caixa é zero!!"},
        {true, "000", "Atenção! Informe o total em dinheiro no caixa!!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The first case leaves its account open, so it is set back to closed before the second
        // opening. That one makes a new session, which is why the closing lines below are looked
        // up by LOTE.
        executa(QStringLiteral("UPDATE CONTAS SET SITUACAO='F' WHERE CODIGO=2"));
        c.comDinheiro ? sessaoDoDia() : abre(QStringLiteral("0"));
        auto form = mostra();
        conta(*form, QString::fromLatin1(c.digitos));
        dialogos.answerOk();
        QTest::keyClick(form->edtDinheiro(), Qt::Key_F10);
        // The dialog service keeps the texts of both cases, so the last one is the current case's.
        EXPECT_EQ(dialogos.texts().last(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->vPodeFecharCaixa);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG='B' AND LOTE=:L"), {{QStringLiteral("L"), sessao.Lote}}), 0);
        EXPECT_EQ(contaCaixa(QStringLiteral("DOC STARTING WITH 'CX.'")), 0);
    }
    problemas();
}

TEST_F(ResumoCaixaTest, ViewingTheSummaryNeverClosesTheCash)
{
    sessaoDoDia();
    auto form = mostra(true);
    EXPECT_EQ(form->linhas()->rowCount(), 4);
    // The casts give the list one element type; without them the different widget pointers could
    // not form a list for the loop.
    for (QWidget *w : {static_cast<QWidget *>(form->btnConfirmar()), static_cast<QWidget *>(form->btnRecibo()),
                       static_cast<QWidget *>(form->lblInforme()), static_cast<QWidget *>(form->edtDinheiro())})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(form->btnImprimir()->isVisible());  // viewing may print
    QTest::keyClick(form.get(), Qt::Key_F10);
    // The button is hidden, but its handler is called directly as well: the handler itself has to
    // refuse in view mode, not just be out of reach.
    form->btnConfirmarClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->vPodeFecharCaixa);
    EXPECT_EQ(fechamentos(), 0);
    EXPECT_EQ(contaCaixa(QStringLiteral("DOC STARTING WITH 'CX.'")), 0);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    problemas();
}

TEST_F(ResumoCaixaTest, F2OpensThePrintChooserAndTheTemplatesFollowTheCompanysSwitch)
{
    sessaoDoDia();
    sessao.vConta = QStringLiteral("CAIXA 01");
    // The session's counter, made when it opened, after three openings.
    executa(QStringLiteral("UPDATE GAVETA SET QTD_ABERTO = 3 WHERE FLAG = 1"));
    auto form = mostra();
    // Counting 139,50 instead of 140,00 keeps the counted amount (VALOR) distinguishable from the
    // balance (TOTAL) in the report.
    conta(*form, QStringLiteral("13950"));
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(form->painelImpressao()->isVisible());
    EXPECT_EQ(fechamentos(), 1);  // the closing line is written on printing too

    struct Caso {
        const char *itens;
        bool a4;
        bool produtos;  // the products section of the template
    };
    // Two independent choices in all four combinations: the company's switch decides on the
    // products section, the button decides between A4 and roll.
    const Caso casos[] = {{"N", true, false}, {"S", true, true}, {"N", false, false}, {"S", false, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.a4 ? "A4 " : "roll ") + c.itens);
        // Changed while the form is already open, so the switch has to be read at each printout
        // and not once when the form loads.
        executa(QStringLiteral("UPDATE EMPRESA SET ITENS_VENDA_FECHAR=:I"), {{QStringLiteral("I"), QString::fromLatin1(c.itens)}});
        // Each choice hides the chooser, so it is shown again before the next one. Clearing the
        // pointer keeps the previous case's report from passing for a new one.
        form->painelImpressao()->show();
        relatorio = nullptr;
        c.a4 ? form->btnA4Click() : form->btnBobinaClick();
        ASSERT_NE(relatorio, nullptr);
        EXPECT_FALSE(form->painelImpressao()->isVisible());
        EXPECT_EQ(relatorio->findBand(QStringLiteral("produtos")) != nullptr, c.produtos);
        EXPECT_EQ(relatorio->page().isContinuous(), !c.a4);
        EXPECT_EQ(relatorio->pages().size(), 1u);
        EXPECT_EQ(relatorio->variable(QStringLiteral("ENTRADAS")).toString(), QStringLiteral("170,00"));
        EXPECT_EQ(relatorio->variable(QStringLiteral("SAIDAS")).toString(), QStringLiteral("30,00"));
        EXPECT_EQ(relatorio->variable(QStringLiteral("TOTAL")).toString(), QStringLiteral("140,00"));
        EXPECT_EQ(relatorio->variable(QStringLiteral("VALOR")).toString(), QStringLiteral("139,50"));
        EXPECT_EQ(relatorio->variable(QStringLiteral("CAIXA")).toString(), QStringLiteral("CAIXA 01"));
        EXPECT_EQ(relatorio->variable(QStringLiteral("QTD_GAVETA")).toInt(), 3);
        EXPECT_EQ(relatorio->variable(QStringLiteral("PARAMETROS")).toString(),
                  QStringLiteral("DATA: 14/03/2026 | USUÁRIO: OPERADOR | CAIXA: 2"));
        EXPECT_EQ(FieldValue::toDecimal(relatorio->dataset(QStringLiteral("RESUMO"))->value(0, QStringLiteral("TTOTAL"))), d("140"));
        EXPECT_EQ(relatorio->dataset(QStringLiteral("RESUMO"))->recordCount(), 5);  // the four lines and the closing line
        ReportDataset *produtos = relatorio->dataset(QStringLiteral("PRODUTOS"));
        // The data set is filled whether or not the template has a products section. The milk was
        // sold on two lines, 2 and 1, and appears once with 3.
        ASSERT_EQ(produtos->recordCount(), 2);  // by description, quantities summed
        EXPECT_EQ(FieldValue::toString(produtos->value(1, QStringLiteral("DESCRICAO"))), QStringLiteral("LEITE UHT INTEGRAL 1L"));
        EXPECT_EQ(FieldValue::toDecimal(produtos->value(1, QStringLiteral("QUANTIDADE"))), d("3"));
        // TOTAL_VENDAS is the sum over all the products, 20, repeated on the rows; row 0 sold only
        // 3.53 by itself.
        EXPECT_EQ(FieldValue::toDecimal(produtos->value(0, QStringLiteral("TOTAL_VENDAS"))), d("20"));
    }
    const QString pdf = pasta.filePath(QStringLiteral("ResumoCaixa.pdf"));
    // This is the report of the last case, the roll with products.
    relatorio->exportPdf(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // "SAIR" only hides the chooser; a template that is missing gives an empty report.
    form->painelImpressao()->show();
    QTest::mouseClick(form->painelImpressao()->findChild<QPushButton *>(QStringLiteral("btnSair")), Qt::LeftButton);
    EXPECT_FALSE(form->painelImpressao()->isVisible());
    QTemporaryDir vazio;
    ReportTemplatePaths::setRoot(vazio.path());
    form->btnA4Click();
    EXPECT_TRUE(relatorio->bands().empty());
    // After F2 and all the printouts above there is still one closing line, so printing again must
    // not add another.
    EXPECT_EQ(fechamentos(), 1);
    problemas();
}

TEST_F(ResumoCaixaTest, ThePrintChooserIsWorkedByKeys)
{
    sessaoDoDia();
    auto form = mostra();
    conta(*form, QStringLiteral("13950"));
    QTest::keyClick(form.get(), Qt::Key_F2);
    ASSERT_TRUE(form->painelImpressao()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->painelImpressao()->findChild<QPushButton *>(QStringLiteral("btnA4")));

    // From here keys go to whichever widget has the focus, as a real keyboard would send them;
    // sending them to the form would bypass the tab order under test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->painelImpressao()->findChild<QPushButton *>(QStringLiteral("btnBobina")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_NE(relatorio, nullptr);
    EXPECT_TRUE(relatorio->page().isContinuous());  // the roll
    EXPECT_FALSE(form->painelImpressao()->isVisible());
    // Once the chooser is gone the focus must be back on the count, or the operator's next digits
    // would go nowhere.
    EXPECT_EQ(QApplication::focusWidget(), form->edtDinheiro());

    // Each choice has its key, shown underlined: Alt+B prints the roll, Alt+S leaves.
    QTest::keyClick(form.get(), Qt::Key_F2);
    for (const char *nome : {"btnA4", "btnBobina", "btnSair"}) {
        const QString texto = form->painelImpressao()->findChild<QPushButton *>(QString::fromLatin1(nome))->text();
        // In a Qt button caption the ampersand marks the following letter as its Alt key, so each
        // caption has to begin with one.
        EXPECT_TRUE(texto.startsWith(u'&')) << texto.toStdString();
    }
    relatorio = nullptr;
    QApplication::setActiveWindow(form.get());  // a key of a window's buttons acts in the active window
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    // Waits in steps of 20 ms for one second at the longest and stops as soon as the report
    // arrives.
    for (int i = 0; i < 50 && !relatorio; ++i)  // a button's own key presses it as a click shown briefly
        QTest::qWait(20);
    ASSERT_NE(relatorio, nullptr);
    EXPECT_TRUE(relatorio->page().isContinuous());
    EXPECT_FALSE(form->painelImpressao()->isVisible());
    QTest::keyClick(form.get(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    for (int i = 0; i < 50 && form->painelImpressao()->isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(form->painelImpressao()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->edtDinheiro());

    // SAIR gives the keyboard back too, and F10 then closes with the count typed.
    QTest::keyClick(form.get(), Qt::Key_F2);
    // Two tabs lead from A4 over the roll to SAIR.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(form->painelImpressao()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->edtDinheiro());
    // The amount typed before the first printout is still there after two printouts and two exits.
    EXPECT_EQ(form->edtDinheiro()->text(), QStringLiteral("139,50"));
    problemas();
}

TEST_F(ResumoCaixaTest, WithoutTheTotalsF2PrintsTheReceiptFromItsOwnLayout)
{
    sessaoDoDia();
    // With the switch off the operator must not learn what the drawer should hold: the totals and
    // both amount columns are hidden, and the receipt button replaces the print button.
    executa(QStringLiteral("UPDATE EMPRESA SET EXIBE_RESUMO_CAIXA='N'"));
    auto form = mostra();
    EXPECT_FALSE(form->painelTotais()->isVisible());
    EXPECT_TRUE(form->grid()->isColumnHidden(1));
    EXPECT_TRUE(form->grid()->isColumnHidden(2));
    EXPECT_FALSE(form->btnImprimir()->isVisible());
    EXPECT_TRUE(form->btnRecibo()->isVisible());
    conta(*form, QStringLiteral("14000"));
    // F2, and F3 as the receipt's caption names it.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3}) {
        relatorio = nullptr;
        QTest::keyClick(form.get(), key);
        EXPECT_FALSE(form->painelImpressao()->isVisible());
        ASSERT_NE(relatorio, nullptr) << key;
        EXPECT_TRUE(relatorio->page().isContinuous());
        ASSERT_NE(relatorio->findControl(QStringLiteral("lblTitulo")), nullptr);
        EXPECT_EQ(relatorio->pages().size(), 1u);
    }
    // Two receipts were made, one by each key, but the session has a single closing line.
    EXPECT_EQ(fechamentos(), 1);
    EXPECT_TRUE(form->isVisible());  // printing does not close the cash
    problemas();
}

// What the roll printer put on paper, its pictures one below the other.
static QImage papelDoRolo(const QByteArray &bytes, int larguraPontos)
{
    EscPosInterpretador::Opcoes opcoes;
    opcoes.larguraPontos = larguraPontos;
    // The heights are added up first because the sheet has to be created at its full size. Strips
    // that are not pictures are left out.
    std::vector<QImage> figuras;
    int altura = 0;
    for (const EscPosFaixa &f : EscPosInterpretador(opcoes).interpretar(bytes))
        if (f.tipo == EscPosFaixa::Figura) {
            figuras.push_back(f.imagem);
            altura += f.imagem.height();
        }
    // At least one row high: with no picture at all the image would be null and could not be
    // painted on.
    QImage papel(larguraPontos, qMax(1, altura), QImage::Format_RGB32);
    papel.fill(Qt::white);
    QPainter p(&papel);
    int y = 0;
    for (const QImage &f : figuras) {
        p.drawImage(0, y, f);
        y += f.height();
    }
    // The painter has to let go of the image before it is returned.
    p.end();
    return papel;
}

TEST_F(ResumoCaixaTest, TheRollSummaryPrintsFromItsPreviewByEnterOnTheTerminalsReceiptPrinter)
{
    struct Caso {
        const char *tipoImpressora;
        bool rolo;  // "1": the terminal prints on pages, the preview asks for a printer
    };
    sessaoDoDia();
    for (const Caso &c : {Caso{"2", true}, Caso{"1", false}}) {
        SCOPED_TRACE(c.tipoImpressora);
        executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        // The "file:" port sends the printer's bytes to this file. Each case has its own, so the
        // second cannot find what the first one wrote.
        const QString rolo = pasta.filePath(QStringLiteral("rolo-%1.prn").arg(QString::fromLatin1(c.tipoImpressora)));
        executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS) "
                               "VALUES ('PDV-DEMO', :T, 'EPSON', :P, 42)"),
                {{QStringLiteral("T"), QString::fromLatin1(c.tipoImpressora)}, {QStringLiteral("P"), QStringLiteral("file:") + rolo}});
        // This object is not handed to the form, yet its callback is expected to fire, so it has
        // to stay alive until the printing is done.
        TDMImpressao impressao(*dados);
        QStringList avisos;
        impressao.aoImprimir = [&avisos](const QString &destino) { avisos << destino; };
        auto form = mostra(false, true);
        conta(*form, QStringLiteral("14000"));
        QTest::keyClick(form.get(), Qt::Key_F2);

        std::vector<ReportPage> paginas;
        double zoom = 0;
        QString dialogoDeImpressao;
        // Set up before the key that opens the preview, since that key returns only when the modal
        // window closes. The pages and zoom are copied out because they are examined after the
        // preview has gone.
        whenModalShown([&](QWidget *janela) {
            auto *preview = qobject_cast<ReportPreview *>(janela);
            ASSERT_NE(preview, nullptr) << janela->metaObject()->className();
            paginas = preview->paginas();
            zoom = preview->zoom();
            if (!c.rolo)
                QTimer::singleShot(50, [&dialogoDeImpressao, preview] {
                    QWidget *dialogo = QApplication::activeModalWidget();
                    dialogoDeImpressao = dialogo->metaObject()->className();
                    QTest::keyClick(dialogo, Qt::Key_Escape);
                    QTest::keyClick(preview->area(), Qt::Key_Escape);
                });
            QTest::keyClick(preview->area(), Qt::Key_Return);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);  // BUBINA
        ASSERT_EQ(paginas.size(), 1u);
        EXPECT_EQ(paginas.front().kind, ReportPageSetup::Kind::Continuous);
        EXPECT_GE(zoom, 1.0);  // the narrow roll is never shrunk

        QFile capturado(rolo);
        if (c.rolo) {
            EXPECT_EQ(dialogoDeImpressao, QString());
            ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
            const QByteArray bytes = capturado.readAll();
            // The cut command ends in a zero byte, which is added as a character because a C
            // string would stop in front of it.
            EXPECT_TRUE(bytes.endsWith(QByteArray("\x1d" "V", 2) + '\0')) << "ends with the cut";
            // Dot for dot the page the preview showed, drawn across the 42 columns (504 dots).
            const QImage papel = papelDoRolo(bytes, 504);
            const ReportPage &pagina = paginas.front();
            // 42 columns of 12 dots make 504. The resolution is scaled from 96 by the ratio of 504
            // to the page's width, so a page 252 pixels wide would be drawn at 192 and come out
            // 504 dots across.
            const QImage esperado = ReportRenderer::image(pagina, 96.0 * 504 / pagina.sizePx().width())
                                        .convertToFormat(QImage::Format_Grayscale8);
            ASSERT_EQ(papel.size(), esperado.size());
            int diferentes = 0, pretos = 0;
            for (int y = 0; y < papel.height(); ++y)
                for (int x = 0; x < papel.width(); ++x) {
                    // Both pictures are reduced to black or white at the same middle grey, because
                    // the printer knows only dots while the rendered page has soft edges.
                    const bool preto = qGray(papel.pixel(x, y)) < 128;
                    pretos += preto;
                    diferentes += preto != (esperado.pixelColor(x, y).lightness() < 128);
                }
            EXPECT_EQ(diferentes, 0);
            EXPECT_GT(pretos, 2000);  // the summary's text, not a blank strip
            EXPECT_EQ(avisos, QStringList{QFileInfo(rolo).absoluteFilePath()});  // the sale screen's status line
        } else {
            EXPECT_EQ(dialogoDeImpressao, QStringLiteral("QPrintDialog"));
            // A file that was created but left empty is accepted too: what matters is that nothing
            // was sent to the receipt printer.
            EXPECT_FALSE(capturado.exists() && capturado.size() > 0);
            EXPECT_TRUE(avisos.isEmpty());
        }
        EXPECT_TRUE(form->isVisible());
        form->close();
    }
    problemas();
}

TEST_F(ResumoCaixaTest, TheSummaryViewedFromTheMenuPrintsByKeysAndClosesNothing)
{
    sessaoDoDia();
    struct Caso {
        const char *exibe;
        const char *botao;  // the one the closing would show
    };
    // In view mode the button that stays visible still follows the company's switch: printing with
    // totals for S, the receipt for N.
    for (const Caso &c : {Caso{"S", "btnImprimir"}, Caso{"N", "btnRecibo"}}) {
        SCOPED_TRACE(c.exibe);
        executa(QStringLiteral("UPDATE EMPRESA SET EXIBE_RESUMO_CAIXA=:E"), {{QStringLiteral("E"), QString::fromLatin1(c.exibe)}});
        auto form = mostra(true, true);
        EXPECT_TRUE(form->findChild<QPushButton *>(QString::fromLatin1(c.botao))->isVisible());
        EXPECT_FALSE(form->btnConfirmar()->isVisible());
        EXPECT_FALSE(form->edtDinheiro()->isVisible());

        QString titulo;
        double zoom = 0;
        bool temPaginas = false;
        // The preview is only looked at and left by Esc, so this test sends nothing to a printer.
        whenModalShown([&](QWidget *janela) {
            auto *preview = qobject_cast<ReportPreview *>(janela);
            ASSERT_NE(preview, nullptr) << janela->metaObject()->className();
            titulo = preview->windowTitle();
            zoom = preview->zoom();
            temPaginas = !preview->paginas().empty();
            QTest::keyClick(preview->area(), Qt::Key_Escape);
        });
        QTest::keyClick(form.get(), Qt::Key_F2);
        // With totals shown F2 opens the chooser, and A picks the A4 page. Without them F2 has
        // already gone through the receipt's preview, and the chooser never appears.
        if (form->painelImpressao()->isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);  // A4
        // The preview takes over the form's title, so it names the operator whose session is
        // shown.
        EXPECT_EQ(titulo, form->windowTitle());
        EXPECT_TRUE(temPaginas);
        EXPECT_GE(zoom, 0.75);  // an A4 page that reads
        EXPECT_FALSE(form->painelImpressao()->isVisible());
        EXPECT_TRUE(form->isVisible());
        // Viewing wrote no closing line and no cash-book row.
        EXPECT_EQ(fechamentos(), 0);
        EXPECT_EQ(contaCaixa(QStringLiteral("DOC STARTING WITH 'CX.'")), 0);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }
    problemas();
}

}  // namespace
}  // namespace kivo::test

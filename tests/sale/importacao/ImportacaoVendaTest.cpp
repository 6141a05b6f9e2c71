/*
 * Checks bringing earlier work into the sale on screen: a finished sale, a budget or a service
 * order. The fixture writes the source rows straight into the tables, and ImportacaoVenda then
 * either takes over an existing sale or adds the lines to the open one. Questions to the operator
 * go through the scripted dialogs, so answers are queued before the call that asks. The later
 * tests drive the same work through TFormImportar, with its list, keys and focus order.
 */
#include "sale/importacao/ImportacaoVenda.h"
#include "sale/importacao/TFormImportar.h"
#include "sale/importacao/TFormMenuImportar.h"

#include "app/GuiTestApp.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/VendaTeste.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// The demo shop with user 1's open sale on screen, and work to import made by the test.
class ImportacaoTest : public test::VendaTest {
protected:
    ImportacaoTest()
    {
        test::ensureGuiApplication();
        venda->VendaExiste();
    }

    // A sale of the given state with one line of 2 coffees (37,80).
    int novaVenda(int codigo, const char *situacao, int usuario = 1, int empresa = 1)
    {
        // FLAG_NFCE 'S', FK_CAIXA 99 and LOTE 3 differ from this session's values, so a reopened
        // sale shows whether each was overwritten. The date is the one that the period list asks
        // for.
        executa(u"INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, DATA_EMISSAO, SUBTOTAL, TOTAL, FK_USUARIO, "
                "FLAG_NFCE, FK_CAIXA, LOTE) VALUES (:C, :E, :S, 'PDV', '2026-03-14', 37.80, 37.80, :U, 'S', 99, 3)"_s,
                {{u"C"_s, codigo}, {u"E"_s, empresa}, {u"S"_s, QString::fromLatin1(situacao)}, {u"U"_s, usuario}});
        executa(u"INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL, OPERACAO) "
                "VALUES (:D, :C, 1, 1, 2, 18.90, 37.80, 37.80, 2)"_s,
                {{u"C"_s, codigo}, {u"D"_s, codigo * 10}});
        return codigo;
    }
    // Its payment, cash, movement and receivable rows, as a paid sale has them.
    void pagamentos(int codigo)
    {
        executa(u"INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, FK_USUARIO, ID_FORMA, FORMA, VALOR) VALUES (:F, :C, 1, 1, 'DINHEIRO', 37.80)"_s,
                {{u"F"_s, codigo * 10}, {u"C"_s, codigo}});
        executa(u"INSERT INTO CAIXA (CODIGO, FKVENDA) VALUES (:F, :C)"_s, {{u"F"_s, codigo * 10}, {u"C"_s, codigo}});
        executa(u"INSERT INTO CONTAS_MOVIMENTO (CODIGO, FKVENDA) VALUES (:F, :C)"_s, {{u"F"_s, codigo * 10}, {u"C"_s, codigo}});
        // No DOC is given, so the question about this receivable has to name it by its key, such
        // as 90010 for sale 9001.
        executa(u"INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR) VALUES (:F, :C, 37.80)"_s, {{u"F"_s, codigo * 10}, {u"C"_s, codigo}});
    }
    void nfce(int codigo, const char *situacao, const char *xml = nullptr)
    {
        // The record reuses the sale's code as its key. Without xml the column is NULL, which is
        // how a receipt that was only begun looks.
        executa(u"INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, XML) VALUES (:N, :C, :S, :X)"_s,
                {{u"N"_s, codigo}, {u"C"_s, codigo}, {u"S"_s, QString::fromLatin1(situacao)},
                 {u"X"_s, xml ? QVariant(QString::fromLatin1(xml)) : QVariant()}});
    }
    qint64 conta(const char *tabela, const char *coluna, int codigo)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // only the code is bound.
        return inteiro(u"SELECT COUNT(*) FROM %1 WHERE %2 = :C"_s.arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna)),
                       {{u"C"_s, codigo}});
    }
    QString situacaoDe(int codigo)
    {
        return valor(u"SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, codigo}}).toString();
    }

    // Quantities, prices and the discount are passed as text, which keeps them exact. TOTAL is a
    // fixed 100 that does not follow the lines, so a test has to work out its total from the
    // items.
    void orcamento(int codigo, const QList<std::tuple<int, const char *, const char *>> &itens, const char *desconto = "0")
    {
        executa(u"INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, FK_CLIENTE, CLIENTE, FKVENDEDOR, DESCONTO, TOTAL, OBS) "
                "VALUES (:C, '2026-03-14', 'F', 0, 'MARIA DO BAIRRO', 1, :D, 100, 'ENTREGAR SEXTA')"_s,
                {{u"C"_s, codigo}, {u"D"_s, QString::fromLatin1(desconto)}});
        int item = 0;
        for (const auto &[produto, qtd, preco] : itens) {
            ++item;
            // Item keys are the budget's code times ten plus the line number, so 500 uses 5001,
            // 5002 and so on. With more than ten lines they would run into those of budget 501.
            executa(u"INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, QTD, PRECO) VALUES (:I, :C, :N, :P, :Q, :V)"_s,
                    {{u"I"_s, codigo * 10 + item}, {u"C"_s, codigo}, {u"N"_s, item}, {u"P"_s, produto},
                     {u"Q"_s, QString::fromLatin1(qtd)}, {u"V"_s, QString::fromLatin1(preco)}});
        }
    }

    // Built before the constructor's body runs, so it gets the sale object before VendaExiste is
    // called on it.
    ImportacaoVenda importacao{*venda};
};

TEST_F(ImportacaoTest, ThePeriodListShowsOnlyThisCompanysSalesAndNoOtherOperatorsOpenOne)
{
    novaVenda(9001, "F");
    novaVenda(9002, "X", 2);     // another operator's sale in progress
    novaVenda(9003, "F", 1, 2);  // another company
    novaVenda(9004, "C");
    // Sales whose NFC-e holds them are left out; a record only begun ('O' unsigned) does not.
    novaVenda(9005, "F");
    nfce(9005, "T", "<NFe/>");
    novaVenda(9006, "F");
    nfce(9006, "O", "<NFe><Signature/></NFe>");
    novaVenda(9007, "F");
    nfce(9007, "O");
    QList<int> codigos;
    // Both ends are the same day, so the period has to include its first and its last date.
    for (const auto &l : importacao.pedidos(QDate(2026, 3, 14), QDate(2026, 3, 14)))
        codigos << l.codigo;
    // Single codes are looked up instead of comparing the whole list, so other sales of that day
    // do not disturb the test.
    EXPECT_TRUE(codigos.contains(9001));
    EXPECT_TRUE(codigos.contains(9004));  // listed, refused when imported
    EXPECT_FALSE(codigos.contains(9002));
    EXPECT_FALSE(codigos.contains(9003));
    EXPECT_FALSE(codigos.contains(9005));
    EXPECT_FALSE(codigos.contains(9006));
    EXPECT_TRUE(codigos.contains(9007));

    // Leaving a sale out of the list is not the only barrier: importing it by its code is refused
    // too, and the other operator's sale stays open.
    EXPECT_THROW(importacao.importaPedido(9002), ErroVenda);
    EXPECT_THROW(importacao.importaPedido(9003), ErroVenda);
    EXPECT_EQ(situacaoDe(9002), u"X"_s);
}

// Re-opening a paid sale voids its payments with its cash and receivable rows, together.
TEST_F(ImportacaoTest, APaidSaleIsReopenedForThisOperatorWithItsPaymentsVoided)
{
    // Belongs to operator 3, so the check for operator 1 below proves that the sale changed hands.
    novaVenda(9001, "F", 3);
    pagamentos(9001);
    // The receivable makes the import ask first; the Yes must be waiting when it does.
    dialogos.answerYes();
    EXPECT_TRUE(importacao.importaPedido(9001));
    EXPECT_TRUE(dialogos.texts().last().contains(u"Nº 90010 SERÃO CANCELADOS"_s)) << dialogos.texts().last().toStdString();

    EXPECT_EQ(situacaoDe(9001), u"X"_s);
    // Both columns are read in one go: FLAG_NFCE goes from 'S' to 'N' and TIPO_DESCONTO becomes
    // 'D'.
    EXPECT_EQ(valor(u"SELECT FLAG_NFCE || TIPO_DESCONTO FROM VENDAS_MASTER WHERE CODIGO = 9001"_s).toString(), u"ND"_s);
    EXPECT_EQ(inteiro(u"SELECT FK_USUARIO FROM VENDAS_MASTER WHERE CODIGO = 9001"_s), 1);
    // Account 99 and lot 3 give way to this session's 2 and 7, so the reopened sale counts in the
    // present session.
    EXPECT_EQ(inteiro(u"SELECT FK_CAIXA FROM VENDAS_MASTER WHERE CODIGO = 9001"_s), 2);
    EXPECT_EQ(inteiro(u"SELECT LOTE FROM VENDAS_MASTER WHERE CODIGO = 9001"_s), 7);
    // The four tables filled by pagamentos must hold nothing more for the sale; a row left in one
    // of them would count the money again when the sale is paid anew.
    for (const auto &[tabela, coluna] : {std::pair{"VENDAS_FPG", "VENDAS_MASTER"}, {"CAIXA", "FKVENDA"},
                                         {"CONTAS_MOVIMENTO", "FKVENDA"}, {"CRECEBER", "FK_VENDA"}})
        EXPECT_EQ(conta(tabela, coluna, 9001), 0) << tabela;
    // The sale on screen is now the imported one, with its own single line.
    EXPECT_EQ(venda->codigoVenda(), 9001);
    EXPECT_EQ(linhas(), 1);
}

// A term sale's slips may be in the customer's hands: the import names them and asks first; No
// leaves the sale finished with its receivables and says no success.
TEST_F(ImportacaoTest, ATermSaleNamesItsSlipsAndImportsOnlyWhenTheOperatorAgrees)
{
    novaVenda(9001, "F");
    for (const auto &[codigo, doc, vencimento] : {std::tuple{90011, "9001-1/2", "2026-04-13"}, {90012, "9001-2/2", "2026-05-13"}})
        executa(u"INSERT INTO CRECEBER (CODIGO, FK_VENDA, DOC, DTVENCIMENTO, VALOR) VALUES (:C, 9001, :D, :V, 18.90)"_s,
                {{u"C"_s, codigo}, {u"D"_s, QString::fromLatin1(doc)}, {u"V"_s, QString::fromLatin1(vencimento)}});
    // The slips carry a DOC here, so they are named by it, in the order of the instalments.
    EXPECT_EQ(importacao.boletosDaVenda(9001), (QStringList{u"9001-1/2"_s, u"9001-2/2"_s}));

    // The sale must exist by now: the rows are read right after the form is built, without showing
    // it.
    TFormImportar form(*venda, TFormImportar::Pedido);
    int linha = -1;
    // Looks the row up by the code in column 0, because the list may hold other sales.
    for (int i = 0; i < form.grdPedidos->rowCount(); ++i)
        if (form.grdPedidos->item(i, 0)->text() == u"9001"_s)
            linha = i;
    ASSERT_GE(linha, 0);
    form.grdPedidos->selectRow(linha);
    dialogos.answerNo();
    QTest::keyClick(form.grdPedidos, Qt::Key_F2);
    // Exactly one dialog: after a No there must be no success message.
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().last().kind, ScriptedDialogService::Kind::Question);
    EXPECT_EQ(dialogos.texts().last(),
              u"ESTA VENDA TEM PARCELAS A RECEBER. AO IMPORTÁ-LA, OS CARNÊS/BOLETOS Nº 9001-1/2, 9001-2/2 SERÃO CANCELADOS."
              "\r\nDESEJA IMPORTAR A VENDA?"_s);
    EXPECT_EQ(situacaoDe(9001), u"F"_s);
    EXPECT_EQ(conta("CRECEBER", "FK_VENDA", 9001), 2);
    EXPECT_NE(form.result(), QDialog::Accepted);

    // The same form goes on after the refusal. Yes answers the question and OK closes the success
    // message.
    dialogos.answerYes().answerOk();
    QTest::keyClick(form.grdPedidos, Qt::Key_F2);
    EXPECT_EQ(dialogos.texts().last(), u"Importação realizada com sucesso!"_s);
    EXPECT_EQ(situacaoDe(9001), u"X"_s);
    EXPECT_EQ(conta("CRECEBER", "FK_VENDA", 9001), 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(ImportacaoTest, CancelledSalesAndSalesWithAnIssuedReceiptAreRefused)
{
    // A null nfce means that the sale has no receipt record. The state 'T' is enough to refuse a
    // sale; with 'O' it is the signature in the XML that decides.
    const struct {
        int codigo;
        const char *situacao;
        const char *nfce;
        const char *xml;
        const char *erro;
    } casos[] = {
        {9101, "C", nullptr, nullptr, "Não é possivel importar Pedido Cancelado"},
        {9102, "F", "T", "<NFe/>", "Já existe NFC-e gerada para esta venda!"},
        {9103, "F", "O", "<NFe><Signature/></NFe>", "Já existe NFC-e gerada para esta venda!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        novaVenda(c.codigo, c.situacao);
        pagamentos(c.codigo);
        if (c.nfce)
            nfce(c.codigo, c.nfce, c.xml);
        // No answer is queued: the refusal has to come before the question about the receivable.
        try {
            importacao.importaPedido(c.codigo);
            // Reached only if the import did not throw; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << "imported";
        } catch (const ErroVenda &e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.erro));
        }
        // A refused import leaves the state, the payment and the cash row as they were.
        EXPECT_EQ(situacaoDe(c.codigo), QString::fromLatin1(c.situacao));
        EXPECT_EQ(conta("VENDAS_FPG", "VENDAS_MASTER", c.codigo), 1);
        EXPECT_EQ(conta("CAIXA", "FKVENDA", c.codigo), 1);
    }
    // A receipt only recorded ('O' without a signed document) does not hold the sale.
    novaVenda(9104, "F");
    // The counterpart of 9103: the same state without a signature. The sale has no receivable
    // either, so no question comes up.
    nfce(9104, "O");
    importacao.importaPedido(9104);
    EXPECT_EQ(situacaoDe(9104), u"X"_s);
}

TEST_F(ImportacaoTest, ABudgetIsCutToTheStockAndStopsAtALineWithoutStock)
{
    // The setting that blocks negative stock is on for this test, which cuts a quantity to the
    // stock at hand and stops at a product that has none.
    empresa(u"BLOQUEAR_ESTOQUE_NEGATIVO"_s, u"S"_s);
    produto(3, u"QTD_ATUAL = 3"_s);
    produto(11, u"QTD_ATUAL = 0"_s);
    orcamento(500, {{3, "5", "27.90"}, {2, "2", "5.00"}}, "5.00");
    orcamento(501, {{2, "1", "5.49"}, {11, "1", "6.99"}, {4, "1", "8.79"}});
    ASSERT_TRUE(vende(u"1"_s));  // a line already on the sale: kept on "no"
    dialogos.answerNo();

    EXPECT_TRUE(importacao.importaOrcamento(500));

    // The coffee already there plus the two lines of the budget.
    EXPECT_EQ(linhas(), 3);
    EXPECT_EQ(decimal(u"SELECT QTD FROM VENDAS_DETALHE WHERE FKVENDA = :V AND ID_PRODUTO = 3"_s, {{u"V"_s, venda->codigoVenda()}}),
              d("3"));
    // 18,90 + 3 x 27,90 + 2 x 5,00 = 112,60; less the budget's 5,00.
    EXPECT_EQ(decimal(u"SELECT SUBTOTAL FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda->codigoVenda()}}), d("112.60"));
    EXPECT_EQ(totalVenda(), d("107.60"));
    EXPECT_EQ(valor(u"SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda->codigoVenda()}}).toString(), u"MARIA DO BAIRRO"_s);

    // The second budget stops at the chocolate: the milk before it stays, the beans never come.
    dialogos.answerYes().answerOk();
    // Yes drops the lines already on the sale, so the single line counted below is the milk of
    // this budget.
    EXPECT_FALSE(importacao.importaOrcamento(501));
    EXPECT_EQ(dialogos.texts().last(), u"\r\nO intem não pode ser importado, pois o mesmo está com saldo negativo."_s);
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u"\n"_s).toStdString();
}

TEST_F(ImportacaoTest, AServiceOrderIsImportedOnceUnlessItsSaleWasCancelled)
{
    // Lines of 40.00 and 4 x 2.50 make 50.00; the discounts of 1.00 on parts and 2.00 on services
    // are both taken off, which gives the 47.00 below.
    executa(u"INSERT INTO OS_MASTER (CODIGO, DATA_INICIO, DATA_EMISSAO, SITUACAO, VL_DESC_PECAS, VL_DESC_SERVICOS, TOTAL_GERAL) "
            "VALUES (70, '2026-03-14', '2026-03-14', 'F', 1.00, 2.00, 50)"_s);
    executa(u"INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) VALUES (701, 70, 19, 1, 40.00)"_s);
    executa(u"INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, FK_PRODUTO, QTD, PRECO) VALUES (702, 70, 8, 4, 2.50)"_s);

    importacao.importaOS(70);

    EXPECT_EQ(linhas(), 2);
    // The link to the order is kept on the sale, and each line is marked with OS 'S'. FK_OS is
    // also what the cancelling step further down selects by.
    EXPECT_EQ(inteiro(u"SELECT FK_OS FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda->codigoVenda()}}), 70);
    EXPECT_EQ(totalVenda(), d("47.00"));
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = :V AND OS = 'S'"_s, {{u"V"_s, venda->codigoVenda()}}), 2);
    // The second try must fail and name the sale that already holds the order.
    try {
        importacao.importaOS(70);
        ADD_FAILURE() << "imported twice";
    } catch (const ErroVenda &e) {
        EXPECT_EQ(e.mensagem(), u"OS já foi importada para o Pedido nº%1"_s.arg(venda->codigoVenda()));
    }
    EXPECT_THROW(importacao.importaOS(71), ErroVenda);  // no such order
    // Once that sale is cancelled the order is free again: the call that threw above now goes
    // through.
    executa(u"UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE FK_OS = 70"_s);
    dialogos.answerNo();
    EXPECT_NO_THROW(importacao.importaOS(70));
}

TEST_F(ImportacaoTest, TheMenuOpensThePageAndTheFormImportsTheSelectedOrder)
{
    novaVenda(9001, "F");
    pagamentos(9001);
    // Only built to check the caption; the import itself is done in the form below.
    TFormMenuImportar menu(*venda);
    EXPECT_EQ(menu.btnOrcamento->text(), u"ORÇAMENTO [F3]"_s);
    TFormImportar form(*venda, TFormImportar::Pedido);
    ASSERT_GE(form.grdPedidos->rowCount(), 1);
    int linha = -1;
    for (int i = 0; i < form.grdPedidos->rowCount(); ++i)
        if (form.grdPedidos->item(i, 0)->text() == u"9001"_s)
            linha = i;
    ASSERT_GE(linha, 0);
    form.grdPedidos->selectRow(linha);
    dialogos.answerYes().answerOk();  // its receivable is voided
    QTest::keyClick(form.grdPedidos, Qt::Key_F2);
    // One question about the receivable and one success message, in that order.
    EXPECT_EQ(dialogos.texts().size(), 2);
    EXPECT_EQ(dialogos.texts().last(), u"Importação realizada com sucesso!"_s);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(venda->codigoVenda(), 9001);
}

// The period's dates are one Tab stop each and the arrows leave them as typed: Down in a date
// does not move the period unseen. Tab goes on to the search and the list, and on from the list.
TEST_F(ImportacaoTest, TheDatesAreOneTabStopEachAndTheArrowsLeaveThemAlone)
{
    TFormImportar form(*venda, TFormImportar::Pedido);
    form.show();
    // Focus only reaches a widget in the active window, so the window is shown and activated, and
    // the events are processed, before a key is sent.
    QApplication::setActiveWindow(&form);
    form.edtData1->setFocus();
    QCoreApplication::processEvents();
    const QDate inicio = form.edtData1->date();
    for (int tecla : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp})
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
    // Both ends are compared with the first date, as the period opens on a single day.
    EXPECT_EQ(form.edtData1->date(), inicio);
    EXPECT_EQ(form.edtData2->date(), inicio);

    // Each entry is reached by one Tab: a date's day, month and year are not separate stops, and
    // Tab leaves the list instead of walking through its cells.
    const QList<QWidget *> esperados{form.edtData2, form.btnPesquisar, form.grdPedidos, form.btnImportarPedido};
    for (QWidget *esperado : esperados) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), esperado) << QApplication::focusWidget()->objectName().toStdString();
    }
    // Digits still type a date, day, month and year in turn; F9 searches it.
    form.edtData1->setFocus();
    // Typing starts at the day, so 14032026 fills 14, then 03, then 2026.
    form.edtData1->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(form.edtData1, u"14032026"_s);
    EXPECT_EQ(form.edtData1->date(), QDate(2026, 3, 14));
}

}  // namespace
}  // namespace kivo

#include "TelaTeste.h"

#include "app/ModalHelper.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/ini/IniFile.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/caixa/TFormAbreCaixa.h"
#include "sale/caixa/TFormResumoCaixa.h"
#include "sale/caixa/TFormSuprimentoSangria.h"
#include "sale/tela/TFormAlterarPreco.h"
#include "sale/tela/TFormConsultaVendedor.h"
#include "sale/tela/TFormPesquisaPrincipal.h"
#include "sale/tela/TFormSerial.h"
#include "sale/venda/VendaPDV.h"
#include "platform/data/Query.h"
#include "platform/money/NumberFormat.h"
#include "sale/tela/TFormGrade.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QTimer>

#include "access/TUserControl.h"

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kFechado = QStringLiteral("CAIXA ESTÁ FECHADO! ABRA PARA REALIZAR OPERAÇÕES! OBRIGADO!");

class TelaPrincipalTest : public TelaFixture {
public:
    // The demo's cash account of this terminal open for `usuario` since `data`, session 7.
    void caixaAberto(int usuario, const QDate &data)
    {
        executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = :U, LOTE = 7, DATA_ABERTURA = :D WHERE CODIGO = 2"),
                {{QStringLiteral("U"), usuario}, {QStringLiteral("D"), data}});
    }
    // Logged in as SUPORTE with the cash open today, the screen shown.
    void prontoParaVender()
    {
        criaTela();
        caixaAberto(sessao.idUsuario, Clock::today());
        mostra();
    }
    QStringList itensDaVenda(int venda)
    {
        Query q(db.connection(), QStringLiteral("SELECT ITEM, ID_PRODUTO FROM VENDAS_DETALHE WHERE FKVENDA = :V ORDER BY ITEM"));
        q.setParam(QStringLiteral("V"), venda);
        q.open();
        QStringList r;
        for (const auto &linha : q.rows())
            r << QStringLiteral("%1:%2").arg(FieldValue::toInt(linha.at(0))).arg(FieldValue::toInt(linha.at(1)));
        return r;
    }
    QString situacao(int venda)
    {
        return FieldValue::toString(valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda}}));
    }
    Decimal estoqueDe(int produto)
    {
        return decimal(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = :C"), {{QStringLiteral("C"), produto}});
    }
    bool menuItemLigado(const char *nome)
    {
        for (QAction *a : tela->ppmMenu->actions())
            if (a->objectName() == QLatin1String(nome))
                return a->isEnabled();
        return false;
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, QWidget *alvo = nullptr)
    {
        QTest::keyClick(alvo ? alvo : tela->edt_codigo_barras, k, m);
    }
};

TEST_F(TelaPrincipalTest, LoginThenClosedCashThenOpenSellDeleteAndCancelByKeys)
{
    criaTela();
    EXPECT_TRUE(tela->liberado());
    EXPECT_EQ(sessao.vNomeTela, QStringLiteral("Liberado"));
    EXPECT_EQ(sessao.vUsuario, QStringLiteral("SUPORTE"));
    EXPECT_GT(sessao.idUsuario, 0);
    EXPECT_TRUE(tela->lblCaixa->text().startsWith(QStringLiteral("CX: ")));

    dialogos.answerOk();  // the closed-cash message
    mostra();
    EXPECT_EQ(dialogos.texts().last(), kFechado);
    EXPECT_EQ(dialogos.shown().last().type, QStringLiteral("AVISO"));
    EXPECT_EQ(tela->btnCaixa->text(), QStringLiteral("ABRIR CAIXA (F2)"));
    EXPECT_EQ(tela->tagCaixa(), 1);
    EXPECT_FALSE(tela->edt_codigo_barras->isEnabled());
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAIXA FECHADO"));
    EXPECT_TRUE(tela->windowTitle().contains(QStringLiteral(" | MERCADINHO KIVO | CAIXA FECHADO  | ")));

    // F2 opens the cash with a float of 100,00.
    quandoModal<TFormAbreCaixa>([](TFormAbreCaixa *w) {
        w->cbConta()->setCurrentIndex(w->cbConta()->findText(QStringLiteral("CAIXA 01")));
        w->edtValor()->selectAll();
        QTest::keyClicks(w->edtValor(), QStringLiteral("10000"));
        EXPECT_EQ(w->edtValor()->text(), QStringLiteral("100,00"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    tecla(Qt::Key_F2, Qt::NoModifier, tela.get());
    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 2"))), QStringLiteral("A"));
    EXPECT_EQ(sessao.idCaixa, 2);
    EXPECT_GT(sessao.Lote, 0);
    EXPECT_EQ(tela->btnCaixa->text(), QStringLiteral("FECHAR CAIXA (F2)"));
    EXPECT_EQ(tela->tagCaixa(), 2);
    EXPECT_TRUE(tela->edt_codigo_barras->isEnabled());
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAIXA LIVRE"));
    EXPECT_TRUE(tela->windowTitle().contains(QStringLiteral(" | GUICHÊ: CAIXA 01 | OPERADOR: SUPORTE | ")));

    const int venda = tela->venda().codigoVenda();
    ASSERT_GT(venda, 0);
    EXPECT_EQ(tela->lblNumeroVenda->text(), QStringLiteral("VENDA Nº %1").arg(venda, 6, 10, QLatin1Char('0')));

    // A barcode, three of product 4 and a third product.
    digitaCodigo(QStringLiteral("7894561000011"));
    digitaCodigo(QStringLiteral("3*4"));
    digitaCodigo(QStringLiteral("7894561000059"));
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:4"), QStringLiteral("3:5")}));
    EXPECT_EQ(tela->grdItens->model()->rowCount(), 3);
    EXPECT_EQ(tela->cards->currentWidget(), tela->grdItens);
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("49,26"));  // 18,90 + 3 x 8,79 + 3,99
    EXPECT_TRUE(tela->edt_codigo_barras->text().isEmpty());

    // F6 on the second line: confirmed, deleted, the rest numbered 1 and 2.
    tela->grdItens->setFocus();
    tela->grdItens->setCurrentIndex(tela->grdItens->model()->index(1, 1));
    dialogos.answerYes();
    tecla(Qt::Key_F6, Qt::NoModifier, tela->grdItens);
    EXPECT_EQ(dialogos.shown().last().caption, QStringLiteral("Confirmação"));
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("DESEJA EXCLUIR ITEM?\r\n"));
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:5")}));
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUBTOTAL FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda}}), d("22.89"));
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("22,89"));

    // F7 cancels: 'C', lines gone, a new sale on screen.
    dialogos.answerYes();
    tecla(Qt::Key_F7);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("VOCÊ QUER CANCELAR ESSA VENDA?"));
    EXPECT_EQ(dialogos.shown().last().type, QStringLiteral("QUESTAO"));
    EXPECT_EQ(situacao(venda), QStringLiteral("C"));
    EXPECT_TRUE(itensDaVenda(venda).isEmpty());
    const int nova = tela->venda().codigoVenda();
    EXPECT_GT(nova, venda);
    EXPECT_EQ(situacao(nova), QStringLiteral("X"));
    EXPECT_EQ(tela->lblNumeroVenda->text(), QStringLiteral("VENDA Nº %1").arg(nova, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAIXA LIVRE"));
    EXPECT_EQ(tela->cards->currentWidget(), tela->imgFundo);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, CreationNumbersATerminalRowLeftWithoutNumberAndStampsItsCompany)
{
    // The back office made this computer's row without a terminal number.
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET FRENTE = NULL, EMPRESA_ATIVA = 9 WHERE NOME = 'PDV-DEMO'"));
    criaTela();
    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT FRENTE FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-DEMO'"))),
              QStringLiteral("001"));
    EXPECT_EQ(tela->lblCaixa->text(), QStringLiteral("CX: 001"));
    EXPECT_EQ(sessao.FTIpoPDV, QStringLiteral("PDV"));
    // The program's company id, which nothing assigns, is what the row gets.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT EMPRESA_ATIVA FROM VENDAS_TERMINAIS WHERE NOME = 'PDV-DEMO'")), 0);
}

TEST_F(TelaPrincipalTest, SupplyWithdrawalAndClosingTheCashByKeys)
{
    criaTela();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    const int lote = sessao.Lote;
    ASSERT_GT(lote, 0);

    // Supply of 50,00 from the options menu.
    quandoModal<TFormSuprimentoSangria>([](TFormSuprimentoSangria *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("SUPRIMENTO"));
        EXPECT_EQ(w->edtHistorico()->text(), QStringLiteral("SUPRIMENTO DE CAIXA"));
        w->cbPlano()->setCurrentIndex(w->cbPlano()->findText(QStringLiteral("SUPRIMENTO DE CAIXA")));
        w->edtValor()->selectAll();
        QTest::keyClicks(w->edtValor(), QStringLiteral("50,00"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    dialogos.answerNo();  // no voucher
    for (QAction *a : tela->ppmMenu->actions())
        if (a->objectName() == u"mmi_SuprimentoCaixa")
            a->trigger();

    // Withdrawal of 30,00 to the general cash.
    quandoModal<TFormSuprimentoSangria>([](TFormSuprimentoSangria *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("SANGRIA"));
        QTest::keyClicks(w->edtHistorico(), QStringLiteral("sangria do turno"));
        w->cbPlano()->setCurrentIndex(w->cbPlano()->findText(QStringLiteral("SANGRIA DE CAIXA")));
        w->edtValor()->selectAll();
        QTest::keyClicks(w->edtValor(), QStringLiteral("30,00"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    dialogos.answerNo();
    for (QAction *a : tela->ppmMenu->actions())
        if (a->objectName() == u"mmi_RetiradaCaixa")
            a->trigger();
    const QVariantMap pLote = {{QStringLiteral("L"), lote}};
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(ENTRADA) FROM CONTAS_MOVIMENTO WHERE LOTE = :L"), pLote), d("150"));
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(SAIDA) FROM CONTAS_MOVIMENTO WHERE LOTE = :L"), pLote), d("30"));

    // A sale left open (no payment screen in this library).
    tela->activateWindow();
    digitaCodigo(QStringLiteral("7894561000011"));
    const int aberta = tela->venda().codigoVenda();

    // F2 closes: the summary shows the drawer's money, the counted amount confirms with F10.
    QString saldo;
    quandoModal<TFormResumoCaixa>([&](TFormResumoCaixa *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Resumo Caixa - Usuário:SUPORTE"));
        saldo = w->lblSaldoDinheiro()->text();
        w->edtDinheiro()->selectAll();
        QTest::keyClicks(w->edtDinheiro(), QStringLiteral("12000"));
        QTest::keyClick(w->edtDinheiro(), Qt::Key_F10);
    });
    dialogos.answerYes();  // "DESEJA FECHAR O CAIXA?"
    dialogos.answerOk();   // the closed-cash message of the next check
    tecla(Qt::Key_F2);
    EXPECT_EQ(saldo, QStringLiteral("120,00"));
    EXPECT_TRUE(dialogos.texts().contains(QStringLiteral("DESEJA FECHAR O CAIXA?")));
    EXPECT_EQ(dialogos.texts().last(), kFechado);

    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 2"))), QStringLiteral("F"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT LOTE FROM CONTAS WHERE CODIGO = 2")), 0);
    EXPECT_FALSE(valor(QStringLiteral("SELECT ID_USUARIO FROM CONTAS WHERE CODIGO = 2")).isValid());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE LOTE = :L"), pLote), 3);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = :V"), {{QStringLiteral("V"), aberta}}), 0);
    EXPECT_EQ(decimal(QStringLiteral("SELECT SUM(ENTRADA) FROM CAIXA WHERE DOC STARTING WITH 'CX.'")), d("120"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE LOTE = :L AND FLAG = 'B'"), pLote), 1);
    EXPECT_EQ(situacao(aberta), QStringLiteral("X"));
    EXPECT_EQ(tela->btnCaixa->text(), QStringLiteral("ABRIR CAIXA (F2)"));
    EXPECT_FALSE(tela->edt_codigo_barras->isEnabled());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, SalespersonAndDetailedSearchFromTheirKeys)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    // F3: the list starts on the sale's salesperson; the one chosen is stored.
    quandoModal<TFormConsultaVendedor>([](TFormConsultaVendedor *w) {
        QTest::keyClicks(w->edtNome, QStringLiteral("jo"));
        QTest::keyClick(w->edtNome, Qt::Key_Return);
    });
    tecla(Qt::Key_F3);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda}}), 2);

    // F4: the product chosen in the search is rung up.
    quandoModal<TFormPesquisaPrincipal>([](TFormPesquisaPrincipal *w) {
        QTest::keyClicks(w->edtReferencia, QStringLiteral("led9w"));
        QTest::keyClick(w->edtReferencia, Qt::Key_Return);
    });
    tecla(Qt::Key_F4);
    EXPECT_EQ(itensDaVenda(venda), QStringList{QStringLiteral("1:25")});
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, NonCashTerminalTakesPreSaleOrders)
{
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = 'N' WHERE NOME = 'PDV-DEMO'"));
    criaTela();
    mostra();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("PV - Pedido de Venda"));
    EXPECT_FALSE(tela->btnCaixa->isEnabled());
    EXPECT_FALSE(tela->btnImportar->isEnabled());
    EXPECT_TRUE(tela->edt_codigo_barras->isEnabled());
    const int venda = tela->venda().codigoVenda();
    ASSERT_GT(venda, 0);
    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT TIPO FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda}})),
              QStringLiteral("P"));
    // F2 opens no cash here.
    tecla(Qt::Key_F2);
    EXPECT_FALSE(QApplication::activeModalWidget());
    // F5 reaches the payment screen without items here.
    int chamadas = 0;
    tela->setReceberPagamento([&](QWidget *, const VendaAPagar &) {
        ++chamadas;
        return false;
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, VariablePriceAndSerialProductsCanBeSold)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    // A price typed at the counter: the price field waits, Enter adds the line at that price.
    digitaCodigo(QStringLiteral("7894561000219"));
    ASSERT_TRUE(tela->edtPrecoConfirma->isVisible());
    EXPECT_TRUE(itensDaVenda(venda).isEmpty());
    tela->edtPrecoConfirma->selectAll();
    QTest::keyClicks(tela->edtPrecoConfirma, QStringLiteral("12,50"));
    QTest::keyClick(tela->edtPrecoConfirma, Qt::Key_Return);
    EXPECT_FALSE(tela->edtPrecoConfirma->isVisible());
    EXPECT_EQ(itensDaVenda(venda), QStringList{QStringLiteral("1:21")});
    EXPECT_EQ(decimal(QStringLiteral("SELECT PRECO FROM VENDAS_DETALHE WHERE FKVENDA = :V"), {{QStringLiteral("V"), venda}}), d("12.5"));

    // A serialised product: the serial dialog waits for the number.
    quandoModal<TFormSerial>([](TFormSerial *w) {
        QTest::keyClicks(w->edtSerial, QStringLiteral("BT2026000103"));
        QTest::keyClick(w->edtSerial, Qt::Key_Return);
    });
    digitaCodigo(QStringLiteral("7894561000196"));
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1:21"), QStringLiteral("2:19")}));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, CashOpenedYesterdayMustBeClosedBeforeSelling)
{
    criaTela();
    caixaAberto(sessao.idUsuario, QDate(2026, 3, 13));
    dialogos.answerOk();
    mostra();
    EXPECT_EQ(dialogos.texts().last(),
              QStringLiteral("CAIXA NÃO É DE HOJE!\r\nVOCÊ PRESISA FECHAR O CAIXA E ABRIR NOVAMENTE PARA PODER VENDER!"));
    EXPECT_EQ(tela->btnCaixa->text(), QStringLiteral("FECHAR CAIXA (F2)"));
    EXPECT_EQ(tela->tagCaixa(), 2);
    for (QPushButton *b : {tela->btnFinalizar, tela->btnCancelar, tela->btnExcluir, tela->btnPesquisar, tela->btnImportar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(tela->btnCaixa->isEnabled());
    // F5 does nothing: no message, no payment.
    bool pagou = false;
    tela->setReceberPagamento([&](QWidget *, const VendaAPagar &) { return pagou = true; });
    const int mensagens = dialogos.shown().size();
    tecla(Qt::Key_F5, Qt::NoModifier, tela.get());
    EXPECT_EQ(dialogos.shown().size(), mensagens);
    EXPECT_FALSE(pagou);
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, CashOfAnotherUserOnThisTerminalEndsTheProgram)
{
    criaTela();
    caixaAberto(sessao.idUsuario + 50, Clock::today());
    dialogos.answerOk();
    mostra();
    EXPECT_EQ(dialogos.texts().last(),
              QStringLiteral("CAIXA ESTÁ ABERTO COM OUTRO USUÁRIO. FAÇA O LOGIN COM O USUÁRIO CORRETO!"));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(tela->encerrado());
    // Nothing was touched: the other operator's cash stays open and no sale was made.
    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 2"))), QStringLiteral("A"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, OwnCashOnAnotherTerminalIsRefusedHere)
{
    criaTela();
    executa(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, NOME_TERMINAL, ATIVO, SITUACAO, LOTE, EMPRESA, ID_USUARIO, DATA_ABERTURA) "
                           "VALUES (9, 'CAIXA 02', 'S', 'PDV-OUTRO', 'S', 'A', 3, 1, :U, :D)"),
            {{QStringLiteral("U"), sessao.idUsuario}, {QStringLiteral("D"), Clock::today()}});
    dialogos.answerOk();
    mostra();
    EXPECT_EQ(tela->sStatusCaixa, QStringLiteral("USUÁRIO INVALIDO"));
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(TelaPrincipalTest, KeysReachTheirActions)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000011"));

    // Alt+F2 is the item price change (not the note); Esc on it changes nothing.
    QString titulo;
    quandoModal<TFormAlterarPreco>([&](TFormAlterarPreco *w) {
        titulo = w->windowTitle();
        EXPECT_EQ(w->preco(), QStringLiteral("18,90"));
        QTest::keyClicks(w->edtPreco, QStringLiteral("17,50"));
        QTest::keyClick(w->edtPreco, Qt::Key_Escape);
    });
    tecla(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(titulo, QStringLiteral("Alterar Preço do Produto"));
    const int venda = tela->venda().codigoVenda();
    const QString preco = QStringLiteral("SELECT PRECO FROM VENDAS_DETALHE WHERE FKVENDA = :V");
    EXPECT_EQ(decimal(preco, {{QStringLiteral("V"), venda}}), d("18.90"));
    // Confirmed, the price applies.
    quandoModal<TFormAlterarPreco>([](TFormAlterarPreco *w) {
        QTest::keyClicks(w->edtPreco, QStringLiteral("17,50"));
        QTest::keyClick(w->edtPreco, Qt::Key_F10);
    });
    tecla(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(decimal(preco, {{QStringLiteral("V"), venda}}), d("17.50"));

    // F8 and F12 move between the fields.
    tela->activateWindow();
    (void)QTest::qWaitForWindowActive(tela.get());  // an offscreen window need not become active
    tecla(Qt::Key_F8);
    EXPECT_TRUE(tela->edt_Qtde->hasFocus() || QApplication::focusWidget() == tela->edt_Qtde);
    QTest::keyClick(tela->edt_Qtde, Qt::Key_F12);
    EXPECT_TRUE(tela->edt_codigo_barras->hasFocus() || QApplication::focusWidget() == tela->edt_codigo_barras);

    // F9, shown beside the withdrawal in the options menu, opens it; F1 and F10 open their menus.
    QString retirada;
    quandoModal<TFormSuprimentoSangria>([&](TFormSuprimentoSangria *w) {
        retirada = w->windowTitle();
        QTest::keyClick(w->edtHistorico(), Qt::Key_F4);  // CANCELAR | F4
    });
    tecla(Qt::Key_F9);
    EXPECT_EQ(retirada, QStringLiteral("SANGRIA"));
    EXPECT_FALSE(QApplication::activeModalWidget());
    tecla(Qt::Key_F10);
    EXPECT_TRUE(tela->PopupMenuMenuFiscal->isVisible());
    tela->PopupMenuMenuFiscal->close();
    tecla(Qt::Key_F1);
    EXPECT_TRUE(tela->ppmMenu->isVisible());
    tela->ppmMenu->close();

    // F11 opens the import menu; the database settings open from their menu entry.
    QString menu;
    test::whenModalShown([&menu](QWidget *janela) {
        menu = janela->objectName();
        janela->close();
    });
    tecla(Qt::Key_F11);
    EXPECT_EQ(menu, QStringLiteral("FormMenuImportar"));
    QString configuracao;
    test::whenModalShown([&configuracao](QWidget *janela) {
        configuracao = janela->windowTitle();
        janela->close();
    });
    tela->acao(QStringLiteral("ActionConfiguracaoBase"))->trigger();
    EXPECT_EQ(configuracao, QStringLiteral("CONFIGURAÇÃO BASE DE DADOS"));
    // The TEF administrative call runs only on a terminal that uses TEF, and says nothing.
    int tef = 0;
    tela->setAdministrativoTef([&tef] { ++tef; });
    const int mensagens = int(dialogos.texts().size());
    tecla(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(tef, 0);
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USA_TEF = 'S' WHERE NOME = 'PDV-DEMO'"));
    configuracoes->leTerminal();
    tela->AberturaPDV();
    tecla(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(tef, 1);
    EXPECT_EQ(dialogos.texts().size(), mensagens);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, ActionsCarryTheirNamesKeysAndRights)
{
    criaTela();
    const QList<std::pair<const char *, const char *>> esperadas = {
        {"Action_Ajuda", "F1"}, {"Action_Vendedor", "F3"}, {"Action_Finalizar", "F5"}, {"Action_Excluir", "F6"},
        {"Action_Cancelar", "F7"}, {"Action_AbrirGaveta", "Alt+F1"}, {"Action_Desconto", "Alt+F2"},
        {"ActionObservacao", "Alt+F2"}, {"Action_MenuFiscal", "F10"}, {"Action_CadastrarUsuario", "Ctrl+U"},
        {"Action_Logoff", "Ctrl+L"}, {"Action_RetiradaCaixa", "F9"}, {"Action_SuprimentoCaixa", ""}, {"Action_ResumoCaixa", ""}};
    for (const auto &[nome, teclaTexto] : esperadas) {
        QAction *a = tela->acao(QString::fromLatin1(nome));
        ASSERT_TRUE(a) << nome;
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(teclaTexto)) << nome;
    }
    EXPECT_EQ(tela->ActionList_Menu.size(), 28);
    // The first user may use every action of the screen.
    for (QAction *a : tela->ActionList_Menu)
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // Another user without the withdrawal right: that action is unavailable to them.
    tela.reset();
    sessao.vNomeTela.clear();
    QString login = QStringLiteral("MARIA");
    {
        criaTela();
        tela->userControl().AddUser(login, QStringLiteral("SENHA123"), QStringLiteral("MARIA"), QStringLiteral("m@x.invalid"), 0, 0, 0, false);
    }
    tela.reset();
    quandoModal<TfrmLoginWindow>([&](TfrmLoginWindow *w) {
        w->EditUsuario->setCurrentIndex(w->EditUsuario->findText(login));
        QTest::keyClicks(w->EditSenha, QStringLiteral("SENHA123"));
        QTest::keyClick(w->EditSenha, Qt::Key_Return);
    });
    TFormPrincipal::Opcoes opcoes;
    opcoes.esperaSplash = 0;
    opcoes.acessoIni = pasta.filePath(QStringLiteral("Acesso.ini"));
    opcoes.aoEncerrar = [this] { ++encerramentos; };
    tela = std::make_unique<TFormPrincipal>(*dados, *configuracoes, sessao, *estoque, opcoes);
    EXPECT_EQ(sessao.vUsuario, QStringLiteral("MARIA"));
    EXPECT_FALSE(tela->acao(QStringLiteral("Action_RetiradaCaixa"))->isEnabled());
    EXPECT_FALSE(tela->acao(QStringLiteral("Action_Excluir"))->isEnabled());
}

// The header tells while the terminal issues offline and, after a payment, how many of the
// pending notes went to the authority. The count is the fiscal library's; here the offline rows
// of this test's database are counted plainly.
TEST_F(TelaPrincipalTest, TheHeaderTellsTheOfflineNotesPendingAndSent)
{
    for (int n : {1, 2})
        executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA, CHAVE) VALUES (:N, :N, '1', 'O', 1, 'X')"),
                {{QStringLiteral("N"), 900 + n}});
    quandoModal<TfrmLoginWindow>([](TfrmLoginWindow *w) {
        QTest::keyClicks(w->EditSenha, QString::fromLatin1(kSenha));
        QTest::keyClick(w->EditSenha, Qt::Key_Return);
    });
    TFormPrincipal::Opcoes opcoes;
    opcoes.esperaSplash = 0;
    opcoes.acessoIni = pasta.filePath(QStringLiteral("Acesso.ini"));
    opcoes.aoEncerrar = [this] { ++encerramentos; };
    // Pending: 'O'; authorised since the last look: 'T' of those pending then.
    auto vistas = std::make_shared<QStringList>();
    opcoes.notasOffline = [this, vistas] {
        Query q(db.connection(), QStringLiteral("SELECT CODIGO FROM NFCE_MASTER WHERE SITUACAO = 'O'"));
        q.open();
        QStringList agora;
        for (const auto &linha : q.rows())
            agora << FieldValue::toString(linha.at(0));
        TFormPrincipal::SituacaoOffline s;
        s.pendentes = int(agora.size());
        for (const QString &c : *vistas)
            s.enviadas += int(inteiro(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE CODIGO = :C AND SITUACAO = 'T'"),
                                      {{QStringLiteral("C"), c.toInt()}}));
        *vistas = agora;
        return s;
    };
    tela = std::make_unique<TFormPrincipal>(*dados, *configuracoes, sessao, *estoque, opcoes);
    caixaAberto(sessao.idUsuario, Clock::today());
    mostra();
    QLabel *status = tela->findChild<QLabel *>(QStringLiteral("painelFiscal"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisibleTo(tela.get()));
    EXPECT_EQ(status->text(), QStringLiteral("EMITINDO OFFLINE: 2 NFC-e PENDENTE(S) DE ENVIO"));

    // The next sale's note sends one of them first.
    tela->setReceberPagamento([this](QWidget *, const VendaAPagar &) {
        executa(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T' WHERE CODIGO = 901"));
        return true;
    });
    digitaCodigo(QStringLiteral("7894561000011"));
    tecla(Qt::Key_F5);
    EXPECT_EQ(status->text(), QStringLiteral("NFC-e OFFLINE ENVIADA(S): 1 | EMITINDO OFFLINE: 1 NFC-e PENDENTE(S) DE ENVIO"));

    tela->setReceberPagamento([this](QWidget *, const VendaAPagar &) {
        executa(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T' WHERE CODIGO = 902"));
        return true;
    });
    digitaCodigo(QStringLiteral("7894561000011"));
    tecla(Qt::Key_F5);
    EXPECT_EQ(status->text(), QStringLiteral("NFC-e OFFLINE ENVIADA(S): 1"));

    // Back online with nothing pending: the line says nothing more.
    tela->setReceberPagamento([](QWidget *, const VendaAPagar &) { return true; });
    digitaCodigo(QStringLiteral("7894561000011"));
    tecla(Qt::Key_F5);
    EXPECT_FALSE(status->isVisibleTo(tela.get()));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, FinishingChecksItemsAndHandsTheSaleToThePayment)
{
    prontoParaVender();
    const int vazia = tela->venda().codigoVenda();

    // An empty sale on a cash terminal never reaches the payment screen.
    int chamadas = 0;
    VendaAPagar recebida;
    bool paga = false;
    tela->setReceberPagamento([&](QWidget *, const VendaAPagar &v) {
        ++chamadas;
        recebida = v;
        return paga;
    });
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("DIGITE OS ITENS!"));
    EXPECT_EQ(chamadas, 0);

    digitaCodigo(QStringLiteral("7894561000011"));
    // Left unpaid: the same sale, with the default customer's name stored.
    tecla(Qt::Key_F5);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(recebida.idVenda, vazia);
    EXPECT_EQ(recebida.pessoa, QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_EQ(recebida.total.total().toString(), QStringLiteral("18.9"));
    EXPECT_EQ(recebida.idUsuario, sessao.idUsuario);
    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), vazia}})),
              QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_EQ(tela->venda().codigoVenda(), vazia);
    EXPECT_EQ(situacao(vazia), QStringLiteral("X"));

    // Paid: closed with the cash account and session, and a new sale.
    paga = true;
    tecla(Qt::Key_F5);
    EXPECT_EQ(situacao(vazia), QStringLiteral("F"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT FK_CAIXA FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), vazia}}), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT LOTE FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), vazia}}), 7);
    EXPECT_GT(tela->venda().codigoVenda(), vazia);
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAIXA LIVRE"));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, WithoutThePaymentScreenTheSaleStaysOpenAndSaysSo)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000011"));
    const int venda = tela->venda().codigoVenda();
    dialogos.answerOk();
    tecla(Qt::Key_F5);
    EXPECT_TRUE(dialogos.texts().last().contains(QStringLiteral("AINDA NÃO ESTÁ DISPONÍVEL")));
    EXPECT_EQ(situacao(venda), QStringLiteral("X"));
    EXPECT_EQ(tela->venda().codigoVenda(), venda);
}

TEST_F(TelaPrincipalTest, SupervisorGateGuardsDeleteAndCancel)
{
    prontoParaVender();
    executa(QStringLiteral("UPDATE EMPRESA SET EXCLUI_PDV = 'S'"));
    dados->qryEmpresa.refresh();
    digitaCodigo(QStringLiteral("7894561000011"));
    digitaCodigo(QStringLiteral("7894561000059"));
    const int venda = tela->venda().codigoVenda();

    // No approval dialog in the program yet: refused with a plain message, nothing deleted.
    dialogos.answerYes().answerOk();
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogos.shown().last().kind, ScriptedDialogService::Kind::Message);
    EXPECT_EQ(itensDaVenda(venda).size(), 2);

    // The supervisor refuses, then approves.
    bool aprova = false;
    int pedidos = 0;
    tela->setSupervisor([&](QWidget *) {
        ++pedidos;
        return aprova;
    });
    dialogos.answerYes();
    tecla(Qt::Key_F7);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(situacao(venda), QStringLiteral("X"));
    EXPECT_EQ(itensDaVenda(venda).size(), 2);
    aprova = true;
    dialogos.answerYes();
    tecla(Qt::Key_F6);
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(itensDaVenda(venda), QStringList{QStringLiteral("1:1")});
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, CancellingASaleWithAFiscalReceiptWritesNothing)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000011"));
    const int venda = tela->venda().codigoVenda();
    executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA, FKEMPRESA) VALUES (1, 345, 'T', :V, 1)"),
            {{QStringLiteral("V"), venda}});
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA, SAIDA, EMPRESA) VALUES (1, :V, 18.90, 0, 1)"),
            {{QStringLiteral("V"), venda}});
    dialogos.answerYes().answerOk();
    tecla(Qt::Key_F7);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Existe NFC-e emitida para esta venda!\r\nNúmero NFCe...:345"));
    EXPECT_EQ(situacao(venda), QStringLiteral("X"));
    EXPECT_EQ(itensDaVenda(venda).size(), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = :V"), {{QStringLiteral("V"), venda}}), 1);
    EXPECT_EQ(tela->venda().codigoVenda(), venda);
}

TEST_F(TelaPrincipalTest, ACancellationThatFailsOnALineChangesNothing)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000011"));
    digitaCodigo(QStringLiteral("7894561000059"));
    const int venda = tela->venda().codigoVenda();
    const QString antes = situacao(venda);
    executa(QStringLiteral("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA, SAIDA, EMPRESA) VALUES (1, :V, 22.89, 0, 1)"),
            {{QStringLiteral("V"), venda}});
    // The second line cannot be deleted.
    executa(QStringLiteral("CREATE EXCEPTION E_LINHA_PRESA 'linha presa'"));
    executa(QStringLiteral("CREATE TRIGGER T_LINHA_PRESA FOR VENDAS_DETALHE BEFORE DELETE AS BEGIN "
                           "IF (OLD.ID_PRODUTO = 5) THEN EXCEPTION E_LINHA_PRESA; END"));
    dialogos.answerYes().answerOk();
    tecla(Qt::Key_F7);
    EXPECT_TRUE(dialogos.texts().last().contains(QStringLiteral("linha presa"))) << dialogos.texts().last().toStdString();
    EXPECT_EQ(situacao(venda), antes);
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:5")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = :V"), {{QStringLiteral("V"), venda}}), 1);
    // The screen still shows the sale as it is, and it can be cancelled once the line lets go.
    EXPECT_EQ(tela->venda().codigoVenda(), venda);
    EXPECT_EQ(tela->grdItens->model()->rowCount(), 2);
    executa(QStringLiteral("DROP TRIGGER T_LINHA_PRESA"));
    dialogos.answerYes();
    tecla(Qt::Key_F7);
    EXPECT_EQ(situacao(venda), QStringLiteral("C"));
    EXPECT_TRUE(itensDaVenda(venda).isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = :V"), {{QStringLiteral("V"), venda}}), 0);
}

TEST_F(TelaPrincipalTest, DrawerOpeningIsCountedInTheSession)
{
    prontoParaVender();
    // The session's counter was made when the screen found the cash open.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM GAVETA WHERE FLAG = 7")), 1);
    executa(QStringLiteral("UPDATE GAVETA SET QTD_ABERTO = 2 WHERE FLAG = 7"));
    executa(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (99, 6, 0)"));
    bool enviada = true;
    tela->setAbrirGaveta([&enviada] { return enviada; });
    tecla(Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 7")), 3);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 6")), 0);
    // An opening that reached no printer is not counted.
    enviada = false;
    tecla(Qt::Key_F1, Qt::AltModifier);
    tela->setAbrirGaveta({});
    tecla(Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 7")), 3);
}

// A cash opened at this checkout counts its drawer openings from the first: the counter the
// summary reads is made with the session.
TEST_F(TelaPrincipalTest, ANewCashSessionCountsItsDrawerOpenings)
{
    criaTela();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    const QVariantMap lote = {{QStringLiteral("L"), sessao.Lote}};
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM GAVETA WHERE FLAG = :L"), lote), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = :L"), lote), 0);
    tela->setAbrirGaveta([] { return true; });
    tecla(Qt::Key_F1, Qt::AltModifier);
    tecla(Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = :L"), lote), 2);
    // Showing the screen again makes no second counter.
    tela->AberturaPDV();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM GAVETA WHERE FLAG = :L"), lote), 1);
}

// Every window that opens while the test presses keys, named and closed at once.
class JanelasAbertas : public QObject {
public:
    JanelasAbertas() { qApp->installEventFilter(this); }
    ~JanelasAbertas() override { qApp->removeEventFilter(this); }
    QStringList nomes;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
            auto *w = static_cast<QWidget *>(objeto);
            if (w->isWindow()) {
                nomes << w->metaObject()->className() + QStringLiteral(":") + w->objectName();
                QTimer::singleShot(0, w, [w] { w->close(); });
            }
        }
        return false;
    }
};

// A key does what its button or menu item does only while that control is enabled: with the
// control off the key opens nothing, asks nothing and writes nothing.
TEST_F(TelaPrincipalTest, EveryKeyWaitsForItsControl)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000011"));
    const int venda = tela->venda().codigoVenda();
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USA_TEF = 'S' WHERE NOME = 'PDV-DEMO'"));
    executa(QStringLiteral("UPDATE EMPRESA SET DESCONTO_ITEM_PDV = 'S'"));
    configuracoes->leTerminal();
    tela->AberturaPDV();
    int gaveta = 0;
    int tef = 0;
    tela->setAbrirGaveta([&gaveta] { return ++gaveta > 0; });
    tela->setAdministrativoTef([&tef] { ++tef; });
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        const char *controle;
    };
    const Caso casos[] = {
        {Qt::Key_F1, Qt::NoModifier, "btnMaisOpcoes"},       {Qt::Key_F3, Qt::NoModifier, "V1"},
        {Qt::Key_F4, Qt::NoModifier, "btnPesquisar"},        {Qt::Key_F7, Qt::NoModifier, "btnCancelar"},
        {Qt::Key_F9, Qt::NoModifier, "mmi_RetiradaCaixa"},   {Qt::Key_F10, Qt::NoModifier, "btnMenuFiscal"},
        {Qt::Key_F11, Qt::NoModifier, "btnImportar"},        {Qt::Key_F1, Qt::AltModifier, "MenuItemAbrirGaveta"},
        {Qt::Key_F2, Qt::AltModifier, "btnDesconto"},        {Qt::Key_F12, Qt::AltModifier, "btnDesconto"},
        {Qt::Key_F4, Qt::AltModifier, "mmi_admtef"},         {Qt::Key_F6, Qt::AltModifier, "mmi_ReimprimirNFCe"},
        {Qt::Key_F7, Qt::AltModifier, "btnReceber"},         {Qt::Key_F8, Qt::AltModifier, "mmi_Cliente"},
        {Qt::Key_F9, Qt::AltModifier, "mmi_ReimprirVenda"},
    };
    for (const Caso &caso : casos) {
        const QString nome = QString::fromLatin1(caso.controle);
        QPushButton *botao = tela->findChild<QPushButton *>(nome);
        QAction *item = nullptr;
        for (QAction *a : tela->ppmMenu->actions())
            if (a->objectName() == nome)
                item = a;
        ASSERT_TRUE(botao || item) << caso.controle;
        botao ? botao->setEnabled(false) : item->setEnabled(false);
        const auto mensagens = dialogos.shown().size();
        JanelasAbertas janelas;
        tecla(caso.tecla, caso.mods, tela.get());
        QCoreApplication::processEvents();
        EXPECT_TRUE(janelas.nomes.isEmpty()) << caso.controle << ": " << janelas.nomes.join(u' ').toStdString();
        EXPECT_EQ(dialogos.shown().size(), mensagens) << caso.controle;
        botao ? botao->setEnabled(true) : item->setEnabled(true);
    }
    EXPECT_EQ(gaveta, 0);
    EXPECT_EQ(tef, 0);
    EXPECT_EQ(situacao(venda), QStringLiteral("X"));
    EXPECT_EQ(itensDaVenda(venda), QStringList{QStringLiteral("1:1")});
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// Alt+F4 is the TEF administrative call only where the terminal uses TEF; on any other terminal it
// is the sale screen's close box, which asks before leaving, as Esc does.
TEST_F(TelaPrincipalTest, AltF4IsTheCloseBoxWhereTheTerminalHasNoTef)
{
    // As at start: the close box's filter comes before the sale screen's, which sees keys first.
    FecharComAltF4 fechar;
    qApp->installEventFilter(&fechar);
    prontoParaVender();
    int tef = 0;
    tela->setAdministrativoTef([&tef] { ++tef; });
    for (const bool usaTef : {true, false}) {
        SCOPED_TRACE(usaTef ? "USA_TEF S" : "USA_TEF N");
        executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USA_TEF = :T WHERE NOME = 'PDV-DEMO'"),
                {{QStringLiteral("T"), usaTef ? QStringLiteral("S") : QStringLiteral("N")}});
        configuracoes->leTerminal();
        tela->AberturaPDV();
        const auto mensagens = dialogos.shown().size();
        const int chamadas = tef;
        if (!usaTef)
            dialogos.answerNo();  // DESEJA SAIR DO KIVO PDV?
        tela->activateWindow();
        QApplication::setActiveWindow(tela.get());
        tecla(Qt::Key_F4, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(tef - chamadas, usaTef ? 1 : 0);
        ASSERT_EQ(dialogos.shown().size(), mensagens + (usaTef ? 0 : 1));
        if (!usaTef)
            EXPECT_EQ(dialogos.texts().last(), QStringLiteral("DESEJA SAIR DO KIVO PDV?"));
        EXPECT_TRUE(tela->isVisible());
    }
    qApp->removeEventFilter(&fechar);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// With the cash closed, of an earlier day, or on a terminal that is no cash register, F11 does
// not reopen a finished sale and Alt+F9 opens no reprint where its item is off.
TEST_F(TelaPrincipalTest, ImportAndReprintKeysStayStillWithTheirControlsOff)
{
    executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, DATA_EMISSAO, SUBTOTAL, TOTAL, "
                           "FK_USUARIO, FLAG_NFCE, FK_CAIXA, LOTE) VALUES (9001, 1, 'F', 'PDV', '2026-03-13', 37.80, 37.80, 1, 'S', 2, 3)"));
    executa(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, FKVENDA, LOTE, ENTRADA) VALUES (9001, 9001, 3, 37.80)"));
    struct Caso {
        const char *estado;
        std::function<void()> prepara;
        bool avisa;  // the screen says why it does not sell
    };
    const Caso casos[] = {
        {"cash closed", [] {}, true},
        {"cash of an earlier day", [this] {
             executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 1, LOTE = 7, DATA_ABERTURA = '2026-03-13' WHERE CODIGO = 2"));
         }, true},
        {"no cash register", [this] { executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = 'N' WHERE NOME = 'PDV-DEMO'")); }, false},
    };
    criaTela();
    for (const Caso &caso : casos) {
        executa(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'F', ID_USUARIO = NULL, LOTE = 0, DATA_ABERTURA = NULL WHERE CODIGO = 2"));
        executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = 'S' WHERE NOME = 'PDV-DEMO'"));
        caso.prepara();
        if (caso.avisa)
            dialogos.answerOk();
        if (!tela->isVisible())
            mostra();
        else
            tela->AberturaPDV();
        ASSERT_FALSE(tela->btnImportar->isEnabled()) << caso.estado;
        const auto mensagens = dialogos.shown().size();
        JanelasAbertas janelas;
        tecla(Qt::Key_F11, Qt::NoModifier, tela.get());
        QCoreApplication::processEvents();
        EXPECT_TRUE(janelas.nomes.isEmpty()) << caso.estado << ": " << janelas.nomes.join(u' ').toStdString();
        if (!menuItemLigado("mmi_ReimprirVenda")) {
            tecla(Qt::Key_F9, Qt::AltModifier, tela.get());
            QCoreApplication::processEvents();
            EXPECT_TRUE(janelas.nomes.isEmpty()) << caso.estado << ": " << janelas.nomes.join(u' ').toStdString();
        }
        EXPECT_EQ(dialogos.shown().size(), mensagens) << caso.estado;
        EXPECT_EQ(situacao(9001), QStringLiteral("F")) << caso.estado;
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = 9001")), 1) << caso.estado;
    }
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(TelaPrincipalTest, LayoutComesFromConfigIniOrItsDefaults)
{
    criaTela();
    caixaAberto(sessao.idUsuario, Clock::today());
    tela->resize(1325 + 40, 700);
    mostra();
    EXPECT_EQ(tela->larguraPainelEsquerdo, 500);
    EXPECT_EQ(tela->larguraPainelDireito, 630);
    EXPECT_EQ(tela->alturaItens, 5);
    EXPECT_EQ(tela->tamanhoBotoes, 255);
    EXPECT_EQ(tela->btnFinalizar->maximumWidth(), 255);
    EXPECT_EQ(tela->painelUsuario->width(), (tela->statusBar()->width() - 325) / 4);
    EXPECT_EQ(tela->painelUsuario->text(), QStringLiteral("USUÁRIO LOGADO\nSUPORTE"));
    EXPECT_EQ(tela->lblUsuario->text(), QStringLiteral("SUPORTE"));

    IniFile ini(dados->configIni());
    ini.writeString(QStringLiteral("PDV"), QStringLiteral("PAINEL ESQUERDO"), QStringLiteral("420"));
    ini.writeString(QStringLiteral("PDV"), QStringLiteral("TAMANHO BOTOES"), QStringLiteral("200"));
    ini.save();
    tela->CarregaLayout();
    EXPECT_EQ(tela->larguraPainelEsquerdo, 420);
    EXPECT_EQ(tela->btnFinalizar->maximumWidth(), 200);

    ini.writeString(QStringLiteral("PDV"), QStringLiteral("ALTURA ITENS"), QStringLiteral("cinco"));
    ini.save();
    EXPECT_ANY_THROW(tela->CarregaLayout());
}

// On a 1024x768 screen with the default panels (500 + 630) and a long description on show, the
// window stays on the screen with the sale's total and its finish button.
TEST_F(TelaPrincipalTest, OnASmallScreenTheTotalAndTheFinishButtonStayOnIt)
{
    executa(QStringLiteral("UPDATE PRODUTO SET DESCRICAO = 'CAFÉ TORRADO E MOÍDO TRADICIONAL 500G EMBALAGEM A VÁCUO "
                           "EDIÇÃO ESPECIAL DE FIM DE ANO' WHERE CODIGO = 1"));
    prontoParaVender();
    ASSERT_LE(tela->screen()->availableGeometry().width(), 1024);
    digitaCodigo(QStringLiteral("7894561000011"));
    tela->resize(1024, 718);
    QCoreApplication::processEvents();
    EXPECT_EQ(tela->width(), 1024);
    for (QWidget *w : std::initializer_list<QWidget *>{tela->lblSubTotal, tela->btnFinalizar, tela->grdItens}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QRect naJanela(w->mapTo(tela.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(tela->rect().contains(naJanela)) << naJanela.right();
    }
}

TEST_F(TelaPrincipalTest, AfterAnUpdateTheVersionIsWrittenAndTheButtonHidden)
{
    criaTela();
    EXPECT_TRUE(tela->SpeedButtonAtualizar->isHidden());
    EXPECT_EQ(tela->SpeedButtonAtualizar->toolTip(), QStringLiteral(" HÁ UMA VERSÃO DISPONIVEL PARA ATUALIZAÇÃO..."));
    tela->SpeedButtonAtualizar->show();
    tela->XPAdAfterUpdate(42);
    EXPECT_TRUE(tela->SpeedButtonAtualizar->isHidden());
    EXPECT_EQ(IniFile(dados->configIni()).readInteger(QStringLiteral("KIVO PDV"), QStringLiteral("VERSAO"), 0), 42);
}

TEST_F(TelaPrincipalTest, EscAsksBeforeLeavingAndKeepsTheSale)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000011"));
    dialogos.answerNo();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("DESEJA SAIR DO KIVO PDV?"));
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(encerramentos, 0);
    dialogos.answerYes();
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE")), 1);
}

// Leaving with nothing rung up leaves no sale behind: the empty sale the screen made current goes.
// A sale with a line stays (above), and so does another operator's or a finished one.
TEST_F(TelaPrincipalTest, LeavingWithAnEmptySaleLeavesNoSaleRow)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    ASSERT_GT(venda, 0);
    const qint64 antes = inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO <> :V"), {{QStringLiteral("V"), venda}});
    dialogos.answerYes();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda}}), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), antes);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND TOTAL = 0")), 0);
}

TEST_F(TelaPrincipalTest, LoginCancelledEndsTheProgramWithoutAShow)
{
    dialogos.answerOk();
    quandoModal<TfrmLoginWindow>([](TfrmLoginWindow *w) { QTest::keyClick(w->EditSenha, Qt::Key_Escape); });
    TFormPrincipal::Opcoes opcoes;
    opcoes.esperaSplash = 0;
    opcoes.acessoIni = pasta.filePath(QStringLiteral("Acesso.ini"));
    opcoes.aoEncerrar = [this] { ++encerramentos; };
    tela = std::make_unique<TFormPrincipal>(*dados, *configuracoes, sessao, *estoque, opcoes);
    EXPECT_FALSE(tela->liberado());
    EXPECT_TRUE(tela->encerrado());
    mostra();  // the show does nothing without a login
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), 0);
}

TEST_F(TelaPrincipalTest, ScreenshotOfASaleInProgress)
{
    prontoParaVender();
    for (const char *codigo : {"7894561000011", "2*7894561000028", "7894561000035", "7894561000127", "3*7894561000264"})
        digitaCodigo(QString::fromLatin1(codigo));
    QCoreApplication::processEvents();
    const QString pastaSaida = QStringLiteral(KIVO_BINARY_DIR "/test-output/sale");
    QDir().mkpath(pastaSaida);
    const QString arquivo = pastaSaida + QStringLiteral("/tela-venda.png");
    ASSERT_TRUE(tela->grab().save(arquivo));
    std::printf("sale screen screenshot: %s\n", qPrintable(arquivo));
    EXPECT_EQ(tela->grdItens->model()->rowCount(), 5);
}

// Every key a caption or a menu item names does what it says.
TEST_F(TelaPrincipalTest, TheKeysCaptionsNameAreTheKeysThatWork)
{
    prontoParaVender();
    static const QRegularExpression tecla(QStringLiteral("[\\(\\[]([^\\)\\]]*F\\d+[^\\)\\]]*)[\\)\\]]"));
    QStringList nomeadas;
    for (QAction *a : tela->ppmMenu->actions())
        if (const auto m = tecla.match(a->text()); m.hasMatch())
            nomeadas << a->objectName() + u'=' + m.captured(1);
    // F1 opens this menu itself; the rest reach their actions.
    EXPECT_EQ(nomeadas, (QStringList{QStringLiteral("A3=F1"), QStringLiteral("V1=F3"), QStringLiteral("mmi_RetiradaCaixa=F9"),
                                     QStringLiteral("MenuItemAbrirGaveta=Alt+F1"), QStringLiteral("mmi_admtef=Alt+F4"),
                                     QStringLiteral("mmi_ReimprimirNFCe=Alt+F6"), QStringLiteral("mmi_Cliente=Alt+F8"),
                                     QStringLiteral("mmi_ReimprirVenda=Alt+F9")}));

    // The item discount button says Alt+F12: that key opens the price change as Alt+F2 does.
    digitaCodigo(QStringLiteral("7894561000011"));
    QString titulo;
    quandoModal<TFormAlterarPreco>([&](TFormAlterarPreco *w) {
        titulo = w->windowTitle();
        QTest::keyClick(w->edtPreco, Qt::Key_Escape);
    });
    QTest::keyClick(tela->edt_codigo_barras, Qt::Key_F12, Qt::AltModifier);
    EXPECT_EQ(titulo, QStringLiteral("Alterar Preço do Produto"));
}

// Alt+F12 on the last line rung up: the line, the total and the entry area's price and value all
// show the new price; changing an earlier line leaves the entry area on the last one.
TEST_F(TelaPrincipalTest, ThePriceChangedByKeysReachesTheLineTheTotalAndTheEntryArea)
{
    prontoParaVender();
    digitaCodigo(QStringLiteral("7894561000028"));  // 5,49
    digitaCodigo(QStringLiteral("3*7894561000011"));  // 3 x 18,90
    const auto mudaPreco = [this](const QString &preco) {
        quandoModal<TFormAlterarPreco>([preco](TFormAlterarPreco *w) {
            QTest::keyClicks(w->edtPreco, preco);
            QTest::keyClick(w->edtPreco, Qt::Key_F10);
        });
        QTest::keyClick(tela->edt_codigo_barras, Qt::Key_F12, Qt::AltModifier);
    };
    mudaPreco(QStringLiteral("18,00"));
    EXPECT_EQ(tela->lblPreco->text(), QStringLiteral("18,00"));
    EXPECT_EQ(tela->lblTotalItem->text(), QStringLiteral("54,00"));
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("59,49"));

    QTest::keyClick(tela->edt_codigo_barras, Qt::Key_Up);
    mudaPreco(QStringLiteral("5,29"));
    EXPECT_EQ(tela->lblPreco->text(), QStringLiteral("18,00"));
    EXPECT_EQ(tela->lblTotalItem->text(), QStringLiteral("54,00"));
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("59,29"));
}

// The arrows on the code field walk the item list: any line can be deleted without a mouse.
TEST_F(TelaPrincipalTest, DeletingAMiddleLineWithTheArrowKeys)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    for (const char *codigo : {"7894561000011", "4", "7894561000059"})
        digitaCodigo(QString::fromLatin1(codigo));
    ASSERT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:4"), QStringLiteral("3:5")}));
    EXPECT_EQ(tela->grdItens->currentIndex().row(), 2);

    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);  // stays on the first line
    EXPECT_EQ(tela->grdItens->currentIndex().row(), 0);
    tecla(Qt::Key_Down);
    EXPECT_EQ(tela->grdItens->currentIndex().row(), 1);
    EXPECT_TRUE(tela->edt_codigo_barras->hasFocus() || QApplication::focusWidget() == tela->edt_codigo_barras);

    dialogos.answerYes();
    tecla(Qt::Key_F6);
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("DESEJA EXCLUIR ITEM?\r\n"));
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:5")}));
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("22,89"));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// A product with sizes opens the real variant dialog; the arrows and Enter pick the size that
// goes to the sale line, with its own price.
TEST_F(TelaPrincipalTest, AProductWithSizesIsPickedInTheVariantDialogByKeys)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    QStringList tamanhos;
    quandoModal<TFormGrade>([&](TFormGrade *w) {
        QAbstractItemModel *m = w->grdGrade->model();
        for (int r = 0; r < m->rowCount(); ++r)
            tamanhos << m->index(r, 0).data().toString() + u'=' + m->index(r, 1).data().toString() + u'/'
                            + m->index(r, 2).data().toString();
        w->grdGrade->setFocus();
        QTest::keyClick(w->grdGrade, Qt::Key_Down);  // from G to GG
        QTest::keyClick(w->grdGrade, Qt::Key_Return);
    });
    digitaCodigo(QStringLiteral("7894561000189"));
    if (tela->edtPrecoConfirma->isVisible())
        QTest::keyClick(tela->edtPrecoConfirma, Qt::Key_Return);
    // A size without a price of its own sells for the product's (39,90); each shows its stock.
    EXPECT_EQ(tamanhos, (QStringList{QStringLiteral("TAMANHO G=39,90/12"), QStringLiteral("TAMANHO GG=44,90/5"),
                                     QStringLiteral("TAMANHO M=39,90/15"), QStringLiteral("TAMANHO P=39,90/10")}));
    Query linha(db.connection(), QStringLiteral("SELECT ID_PRODUTO, FK_GRADE, PRECO, DESCRICAO_SL FROM VENDAS_DETALHE WHERE FKVENDA = :V"));
    linha.setParam(QStringLiteral("V"), venda);
    linha.open();
    ASSERT_EQ(linha.recordCount(), 1);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("ID_PRODUTO"))), 18);
    EXPECT_EQ(FieldValue::toInt(linha.value(QStringLiteral("FK_GRADE"))), 4);
    EXPECT_EQ(FieldValue::toDecimal(linha.value(QStringLiteral("PRECO"))), d("44.90"));
    // The size sold is read on the line, in the list and in the entry area, as after any other code.
    EXPECT_EQ(FieldValue::toString(linha.value(QStringLiteral("DESCRICAO_SL"))), QStringLiteral("CAMISETA BÁSICA ALGODÃO - TAMANHO GG"));
    QStringList naLista;
    for (int c = 0; c < tela->grdItens->model()->columnCount(); ++c)
        naLista << tela->grdItens->model()->index(0, c).data().toString();
    EXPECT_TRUE(naLista.contains(QStringLiteral("CAMISETA BÁSICA ALGODÃO - TAMANHO GG"))) << naLista.join(u'|').toStdString();
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAMISETA BÁSICA ALGODÃO - TAMANHO GG"));
    EXPECT_EQ(tela->lblPreco->text(), QStringLiteral("44,90"));
    EXPECT_EQ(tela->lblTotalItem->text(), QStringLiteral("44,90"));
    EXPECT_TRUE(tela->edt_codigo_barras->text().isEmpty());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// Esc on the sizes adds nothing and leaves nothing of the product on the screen: the entry area
// shows the sale's last line again, ready for the next code.
TEST_F(TelaPrincipalTest, LeavingTheSizesWithEscLeavesTheEntryAsItWas)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    digitaCodigo(QStringLiteral("7894561000011"));
    const QString descricao = tela->lblDescricao->text();
    const QString preco = tela->lblPreco->text();
    bool aberta = false;
    quandoModal<TFormGrade>([&](TFormGrade *w) {
        aberta = true;
        QTest::keyClick(w->grdGrade, Qt::Key_Escape);
    });
    digitaCodigo(QStringLiteral("7894561000189"));
    EXPECT_TRUE(aberta);
    EXPECT_FALSE(tela->edtPrecoConfirma->isVisible());
    EXPECT_EQ(itensDaVenda(venda).size(), 1);
    EXPECT_EQ(tela->lblDescricao->text(), descricao);
    EXPECT_EQ(tela->lblPreco->text(), preco);
    EXPECT_TRUE(tela->edt_codigo_barras->text().isEmpty());
    EXPECT_EQ(tela->focusWidget(), tela->edt_codigo_barras);  // the screen's keyboard, once it is back
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// A weighed product on a terminal without a scale: the weight is asked, not taken as 1 kg.
TEST_F(TelaPrincipalTest, AWeighedProductWithoutAScaleAsksForItsWeight)
{
    prontoParaVender();
    const int venda = tela->venda().codigoVenda();
    const auto quantidades = [&] {
        Query q(db.connection(), QStringLiteral("SELECT QTD FROM VENDAS_DETALHE WHERE FKVENDA = :V ORDER BY ITEM"));
        q.setParam(QStringLiteral("V"), venda);
        q.open();
        QStringList r;
        for (const auto &l : q.rows())
            r << NumberFormat::format(u"0.000", FieldValue::toDecimal(l.at(0)));
        return r;
    };
    dialogos.answerText(QStringLiteral("1,235"));
    digitaCodigo(QStringLiteral("16"));
    EXPECT_EQ(dialogos.shown().last().caption, QStringLiteral("PESO"));
    EXPECT_EQ(quantidades(), QStringList{QStringLiteral("1,235")});

    // Cancelled or nonsense: nothing is rung up, and the operator is told why.
    dialogos.answerCancel().answerOk();
    digitaCodigo(QStringLiteral("16"));
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("PESO NÃO INFORMADO!"));
    dialogos.answerText(QStringLiteral("abc")).answerOk();
    digitaCodigo(QStringLiteral("16"));
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("PESO INVÁLIDO!"));
    EXPECT_EQ(quantidades(), QStringList{QStringLiteral("1,235")});

    // A quantity typed before the code is the weight: no question.
    const int perguntas = dialogos.shown().size();
    digitaCodigo(QStringLiteral("2*16"));
    EXPECT_EQ(dialogos.shown().size(), perguntas);
    EXPECT_EQ(quantidades(), (QStringList{QStringLiteral("1,235"), QStringLiteral("2,000")}));
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// Money is shown with two decimals in every grid of the sale side.
TEST_F(TelaPrincipalTest, MoneyHasTwoDecimalsInEveryGrid)
{
    const char *const valores[] = {"27.90", "142.80", "5.00", "1234.50"};
    const QStringList esperados{QStringLiteral("27,90"), QStringLiteral("142,80"), QStringLiteral("5,00"), QStringLiteral("1.234,50")};
    const int produtos[] = {1, 4, 3, 9};  // none with a wholesale or promotional price
    for (int i = 0; i < 4; ++i) {
        executa(QStringLiteral("UPDATE PRODUTO SET PR_VENDA = :P WHERE CODIGO = :C"), {{QStringLiteral("P"), d(valores[i]).toString()}, {QStringLiteral("C"), produtos[i]}});
        executa(QStringLiteral("UPDATE PRODUTO_GRADE SET PRECO = :P WHERE CODIGO = :C"), {{QStringLiteral("P"), d(valores[i]).toString()}, {QStringLiteral("C"), i + 1}});
    }
    prontoParaVender();
    const auto coluna = [](QTableView *grade, int c, const QList<int> &linhas = {}) {
        QStringList r;
        QAbstractItemModel *m = grade->model();
        for (int l = 0; l < m->rowCount(); ++l)
            if (linhas.isEmpty() || linhas.contains(l))
                r << m->index(l, c).data().toString();
        return r;
    };

    // The sale's items: price and line total.
    for (int p : produtos)
        digitaCodigo(QString::number(p));
    EXPECT_EQ(coluna(tela->grdItens, 3), esperados);
    EXPECT_EQ(coluna(tela->grdItens, 4), esperados);

    // The product search.
    QStringList pesquisa;
    quandoModal<TFormPesquisaPrincipal>([&](TFormPesquisaPrincipal *w) {
        QAbstractItemModel *m = w->grdProdutos->model();
        for (int l = 0; l < m->rowCount(); ++l)
            for (int i = 0; i < 4; ++i)
                if (m->index(l, 0).data().toString() == QString::number(produtos[i]))
                    pesquisa << m->index(l, 3).data().toString();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    tecla(Qt::Key_F4);
    pesquisa.sort();  // in the order of their descriptions
    QStringList ordenados = esperados;
    ordenados.sort();
    EXPECT_EQ(pesquisa, ordenados);

    // The variants of a product.
    QStringList grade;
    quandoModal<TFormGrade>([&](TFormGrade *w) {
        for (int l = 0; l < 4; ++l)
            grade << w->grdGrade->model()->index(l, 1).data().toString();
        QTest::keyClick(w->grdGrade, Qt::Key_Escape);
    });
    digitaCodigo(QStringLiteral("18"));
    grade.sort();
    EXPECT_EQ(grade, ordenados);

    // The cash summary: supplies of those amounts, in the cash line.
    CaixaPDV caixa(*dados, *configuracoes, sessao);
    for (int i = 0; i < 4; ++i)
        caixa.LancaMovimento(CaixaPDV::Movimento::Suprimento, QStringLiteral("SUPRIMENTO %1").arg(i), d(valores[i]), 7);
    QStringList resumo;
    quandoModal<TFormResumoCaixa>([&](TFormResumoCaixa *w) {
        QAbstractItemModel *m = w->grid()->model();
        for (int l = 0; l < m->rowCount(); ++l)
            for (int c = 1; c < m->columnCount(); ++c)
                resumo << m->index(l, c).data().toString();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    tecla(Qt::Key_F1);
    tela->ppmMenu->close();
    tela->mmi_ResumoCaixaClick();
    // The supplies are summed into the session's cash line: 1.410,20.
    EXPECT_TRUE(resumo.contains(QStringLiteral("1.410,20"))) << resumo.join(u' ').toStdString();
    for (const QString &v : std::as_const(resumo))
        EXPECT_TRUE(v.isEmpty() || v.contains(QRegularExpression(QStringLiteral("^-?[\\d.]+,\\d\\d$")))) << v.toStdString();
}

}  // namespace

// Logs in on the login window that is about to open: `login` with `senha`, by keys; `depois`
// runs once it has closed.
static void entraComo(const QString &login, const QString &senha, std::function<void()> depois = {})
{
    quandoModal<TfrmLoginWindow>([login, senha, depois](TfrmLoginWindow *w) {
        w->EditUsuario->setCurrentIndex(w->EditUsuario->findText(login));
        w->EditSenha->setFocus();
        QTest::keyClicks(w->EditSenha, senha);
        QTest::keyClick(w->EditSenha, Qt::Key_Return);
        // The window has closed: what comes next is another one.
        if (depois)
            depois();
    });
}

// Ctrl+L while this terminal's cash is open: another operator is not let in (the session, its
// summary and its closing are the opener's), the login comes back until the cash's owner logs
// in, and the owner's closing counts the drawer right. With the cash closed the other operator
// is let in and the screen shows who is logged in.
TEST_F(TelaPrincipalTest, TwoOperatorsOnOneDrawer)
{
    criaTela();
    const int outro = tela->userControl().AddUser(QStringLiteral("CAIXA2"), QStringLiteral("Caixa#2026"),
                                                   QStringLiteral("CAIXA DOIS"), QString(), 0, 0, 0, false);
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    const int lote = sessao.Lote;

    // The other operator's login is refused with the Part's message, then the owner logs in again.
    entraComo(QStringLiteral("CAIXA2"), QStringLiteral("Caixa#2026"),
              [] { entraComo(QStringLiteral("SUPORTE"), QString::fromLatin1(TelaFixture::kSenha)); });
    dialogos.answerOk();
    tecla(Qt::Key_L, Qt::ControlModifier, tela.get());
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("CAIXA ESTÁ ABERTO COM OUTRO USUÁRIO. FAÇA O LOGIN COM O USUÁRIO CORRETO!"));
    EXPECT_EQ(sessao.idUsuario, 1);
    EXPECT_EQ(sessao.Lote, lote);
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(tela->windowTitle().contains(QStringLiteral(" | OPERADOR: SUPORTE | ")));
    EXPECT_EQ(tela->painelUsuario->text(), QStringLiteral("USUÁRIO LOGADO\nSUPORTE"));
    EXPECT_EQ(tela->lblUsuario->text(), QStringLiteral("SUPORTE"));
    EXPECT_TRUE(tela->edt_codigo_barras->isEnabled());

    // A supply of 2,50, then the closing counts 102,50: no difference.
    quandoModal<TFormSuprimentoSangria>([](TFormSuprimentoSangria *w) {
        w->cbPlano()->setCurrentIndex(w->cbPlano()->findText(QStringLiteral("SUPRIMENTO DE CAIXA")));
        w->edtValor()->setFocus();
        QTest::keyClicks(w->edtValor(), QStringLiteral("250"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    dialogos.answerNo();
    for (QAction *a : tela->ppmMenu->actions())
        if (a->objectName() == u"mmi_SuprimentoCaixa")
            a->trigger();
    quandoModal<TFormResumoCaixa>([](TFormResumoCaixa *w) {
        QTest::keyClicks(w->edtDinheiro(), QStringLiteral("10250"));
        QTest::keyClick(w->edtDinheiro(), Qt::Key_F10);
    });
    dialogos.answerYes().answerOk();
    tecla(Qt::Key_F2, Qt::NoModifier, tela.get());
    const QString fechamento = valor(QStringLiteral("SELECT HISTORICO FROM CAIXA WHERE DOC STARTING WITH 'CX.'")).toString();
    EXPECT_TRUE(fechamento.contains(QStringLiteral("-SUPORTE-"))) << fechamento.toStdString();
    EXPECT_TRUE(fechamento.endsWith(QStringLiteral(" CONTADO:102,50 DIF:0,00"))) << fechamento.toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE LOTE = :L AND ID_USUARIO <> 1"),
                      {{QStringLiteral("L"), lote}}), 0);

    // The cash is closed: the other operator is let in, and the screen says so.
    entraComo(QStringLiteral("CAIXA2"), QStringLiteral("Caixa#2026"));
    dialogos.answerOk();  // the closed-cash message, now for CAIXA DOIS
    tecla(Qt::Key_L, Qt::ControlModifier, tela.get());
    EXPECT_EQ(dialogos.texts().last(), kFechado);
    EXPECT_EQ(sessao.idUsuario, outro);
    EXPECT_EQ(tela->painelUsuario->text(), QStringLiteral("USUÁRIO LOGADO\nCAIXA DOIS"));
    EXPECT_TRUE(tela->lblUsuario->text().isEmpty()) << tela->lblUsuario->text().toStdString();
    EXPECT_TRUE(tela->windowTitle().contains(QStringLiteral("CAIXA FECHADO"))) << tela->windowTitle().toStdString();
    EXPECT_FALSE(tela->windowTitle().contains(QStringLiteral("SUPORTE")));
    // What the screen shows is the new operator's own sale.
    EXPECT_EQ(FieldValue::toInt(valor(QStringLiteral("SELECT FK_USUARIO FROM VENDAS_MASTER WHERE CODIGO = :V"),
                                      {{QStringLiteral("V"), tela->venda().codigoVenda()}})),
              outro);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

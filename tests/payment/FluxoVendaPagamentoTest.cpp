// The road of a sale from the sale screen through the payment screen, as the program wires
// them, driven by keys on a copy of the demo shop.

#include "recebimento/RecebimentoTeste.h"
#include "access/QtPrinters.h"
#include "sale/tela/TelaTeste.h"

#include "access/TUserControl.h"
#include "payment/recebimento/ReceberPagamentoVenda.h"
#include "payment/supervisor/AprovacaoSupervisor.h"
#include "payment/recebimento/TFormReceberPagamento.h"
#include "payment/supervisor/TFormSupervisor.h"
#include "payment/troco/TFormTrocoDinheiro.h"
#include "payment/prazo/TFormPagamentoPrazo.h"
#include "platform/dialogs/DialogService.h"
#include "sale/caixa/CaixaPDV.h"
#include "sale/caixa/TFormAbreCaixa.h"
#include "sale/caixa/TFormResumoCaixa.h"
#include "sale/caixa/TFormSuprimentoSangria.h"
#include "sale/venda/VendaPDV.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace kivo::test {
namespace {

// quandoModal for the payment library's forms, which carry no meta-object of their own.
template <class T>
void quandoTela(std::function<void(T *)> acao, int tentativas = 400)
{
    QTimer::singleShot(5, [acao, tentativas] {
        if (auto *w = dynamic_cast<T *>(QApplication::activeModalWidget())) {
            QApplication::setActiveWindow(w);
            acao(w);
            // A step that went wrong must not leave the test waiting on the dialog.
            if (QApplication::activeModalWidget() == w) {
                ADD_FAILURE() << "the dialog was left open";
                w->done(QDialog::Rejected);
            }
        } else if (tentativas > 0) {
            quandoTela<T>(acao, tentativas - 1);
        } else {
            ADD_FAILURE() << "the dialog did not appear";
        }
    });
}

const QString kFechado = QStringLiteral("CAIXA ESTÁ FECHADO! ABRA PARA REALIZAR OPERAÇÕES! OBRIGADO!");

// The sale screen with the hooks the program sets at start: F5 opens the real payment screen,
// the supervisor gate the real supervisor dialog over the screen's own user control.
class FluxoVendaPagamento : public TelaFixture {
public:
    FluxoVendaPagamento()
        : supervisor(dados.get(), &sessao), receber(*dados, *configuracoes, sessao, nullptr, supervisor)
    {
    }

    void criaTelaLigada()
    {
        criaTela();
        tela->setReceberPagamento([this](QWidget *pai, const VendaAPagar &v) { return receber.recebe(pai, v); });
        tela->setSupervisor([this](QWidget *p) { return supervisor.autoriza(p); });
        supervisor.setControleUsuarios(&tela->userControl());
    }

    AprovacaoSupervisor supervisor;
    ReceberPagamentoVenda receber;

    void tecla(Qt::Key k, QWidget *alvo = nullptr) { QTest::keyClick(alvo ? alvo : tela->edt_codigo_barras, k); }

    // F1 opens the options menu; the arrows walk to the item and Enter runs it.
    void pelaOpcao(const char *item)
    {
        tecla(Qt::Key_F1);
        QMenu *menu = tela->ppmMenu;
        ASSERT_TRUE(menu->isVisible());
        for (int i = 0; i < menu->actions().size() && (!menu->activeAction() || menu->activeAction()->objectName() != QLatin1String(item)); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction() && menu->activeAction()->objectName() == QLatin1String(item)) << item;
        QTest::keyClick(menu, Qt::Key_Return);
    }

    // Every row of a query on the test's own attachment, each as "A|B|C".
    QStringList linhas(const QString &sql, const QVariantMap &parametros = {})
    {
        return RecebimentoTeste::linhas(db, sql, parametros);
    }
    QStringList itensDaVenda(int venda)
    {
        return linhas(QStringLiteral("SELECT ITEM, ID_PRODUTO, QTD FROM VENDAS_DETALHE WHERE FKVENDA = :V ORDER BY ITEM"),
                      {{QStringLiteral("V"), venda}});
    }
    void verificaSemProblemas()
    {
        EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    }
};

TEST_F(FluxoVendaPagamento, OpenSupplyWithdrawSellInCashWithChangeAndCloseByKeys)
{
    criaTelaLigada();
    dialogos.answerOk();  // the closed-cash message
    mostra();
    ASSERT_EQ(dialogos.texts().last(), kFechado);

    // F2: the cash opens with 100,00.
    quandoModal<TFormAbreCaixa>([](TFormAbreCaixa *w) {
        w->cbConta()->setCurrentIndex(w->cbConta()->findText(QStringLiteral("CAIXA 01")));
        w->edtValor()->selectAll();
        QTest::keyClicks(w->edtValor(), QStringLiteral("10000"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    tecla(Qt::Key_F2, tela.get());
    const int lote = sessao.Lote;
    ASSERT_GT(lote, 0);
    ASSERT_EQ(sessao.idCaixa, 2);

    // Supply of 50,00 and withdrawal of 30,00, each from the options menu, no voucher.
    quandoModal<TFormSuprimentoSangria>([](TFormSuprimentoSangria *w) {
        w->cbPlano()->setCurrentIndex(w->cbPlano()->findText(QStringLiteral("SUPRIMENTO DE CAIXA")));
        w->edtValor()->selectAll();
        QTest::keyClicks(w->edtValor(), QStringLiteral("50,00"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    dialogos.answerNo();
    pelaOpcao("mmi_SuprimentoCaixa");
    quandoModal<TFormSuprimentoSangria>([](TFormSuprimentoSangria *w) {
        QTest::keyClicks(w->edtHistorico(), QStringLiteral("sangria do turno"));
        w->cbPlano()->setCurrentIndex(w->cbPlano()->findText(QStringLiteral("SANGRIA DE CAIXA")));
        w->edtValor()->selectAll();
        QTest::keyClicks(w->edtValor(), QStringLiteral("30,00"));
        QTest::keyClick(w->edtValor(), Qt::Key_F10);
    });
    dialogos.answerNo();
    pelaOpcao("mmi_RetiradaCaixa");
    const QVariantMap pLote = {{QStringLiteral("L"), lote}};
    ASSERT_EQ(linhas(QStringLiteral("SELECT ENTRADA, SAIDA FROM CONTAS_MOVIMENTO WHERE LOTE = :L ORDER BY CODIGO"), pLote),
              (QStringList{QStringLiteral("100|0"), QStringLiteral("50|0"), QStringLiteral("0|30")}));

    // 20,00 of mineral water: six by barcode, two by code.
    tela->activateWindow();
    const int venda = tela->venda().codigoVenda();
    ASSERT_GT(venda, 0);
    digitaCodigo(QStringLiteral("6*7894561000080"));
    digitaCodigo(QStringLiteral("2*8"));
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1|8|6"), QStringLiteral("2|8|2")}));
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("20,00"));

    // F5: the payment screen takes 50,00 in cash (letter A), F6 books it and the change screen
    // shows 30,00 until Esc closes it.
    QString naTela, restante, trocoMostrado;
    quandoTela<TFormReceberPagamento>([&](TFormReceberPagamento *w) {
        naTela = w->lblFatura()->text();
        const auto foco = [w] { return w->focusWidget() ? w->focusWidget() : static_cast<QWidget *>(w); };
        QTest::keyClick(foco(), 'a');
        EXPECT_EQ(w->edtValor()->text(), QStringLiteral("20,00"));
        QTest::keyClicks(foco(), QStringLiteral("50,00"));
        QTest::keyClick(foco(), Qt::Key_Return);
        restante = w->lblFaturado()->text() + u'|' + w->lblRestante()->text();
        quandoTela<TFormTrocoDinheiro>([&](TFormTrocoDinheiro *t) {
            trocoMostrado = t->lblValor()->text();
            QTest::keyClick(t, Qt::Key_Escape);
        });
        QTest::keyClick(foco(), Qt::Key_F6);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(naTela, QStringLiteral("20,00"));
    EXPECT_EQ(restante, QStringLiteral("50,00|-30,00"));
    EXPECT_EQ(trocoMostrado, QStringLiteral("R$30,00"));
    verificaSemProblemas();

    // Back on the sale screen: the sale is closed into this cash and session, a new one waits.
    const QVariantMap pVenda = {{QStringLiteral("V"), venda}};
    EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO, LOTE, FK_CAIXA, TOTAL, TROCO, FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = :V"), pVenda),
              QStringList{QStringLiteral("F|%1|2|20|30|DINHEIRO").arg(lote)});
    // The payment row keeps what was due; the change is on the sale.
    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_FORMA, VALOR, TROCO, SITUACAO, TIPO FROM VENDAS_FPG WHERE VENDAS_MASTER = :V"), pVenda),
              QStringList{QStringLiteral("1|20|0|F|D")});
    const int nova = tela->venda().codigoVenda();
    EXPECT_GT(nova, venda);
    EXPECT_EQ(tela->lblNumeroVenda->text(), QStringLiteral("VENDA Nº %1").arg(nova, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAIXA LIVRE"));
    EXPECT_EQ(FieldValue::toString(valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), nova}})),
              QStringLiteral("X"));

    // F2 closes: the summary shows the drawer's money, which is counted and confirmed.
    QString saldo;
    quandoModal<TFormResumoCaixa>([&](TFormResumoCaixa *w) {
        saldo = w->lblSaldoDinheiro()->text();
        w->edtDinheiro()->selectAll();
        QTest::keyClicks(w->edtDinheiro(), QStringLiteral("14000"));
        QTest::keyClick(w->edtDinheiro(), Qt::Key_F10);
    });
    dialogos.answerYes();  // "DESEJA FECHAR O CAIXA?"
    dialogos.answerOk();   // the closed-cash message of the next check
    tecla(Qt::Key_F2);
    EXPECT_EQ(saldo, QStringLiteral("140,00"));
    EXPECT_EQ(dialogos.texts().last(), kFechado);
    verificaSemProblemas();

    EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO, LOTE, ID_USUARIO, DATA_ABERTURA FROM CONTAS WHERE CODIGO = 2")),
              QStringList{QStringLiteral("F|0|null|null")});
    // The session's movements: float, supply, withdrawal and the sale (its total, not the cash given).
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(HISTORICO), ENTRADA, SAIDA, FKVENDA FROM CONTAS_MOVIMENTO WHERE LOTE = :L ORDER BY CODIGO"), pLote),
              (QStringList{QStringLiteral("ABERTURA DE CAIXA|100|0|0"), QStringLiteral("SUPRIMENTO DE CAIXA|50|0|0"),
                           QStringLiteral("SANGRIA DO TURNO|0|30|0"), QStringLiteral("REF.VENDA Nº%1|20|0|%1").arg(venda)}));
    // The general cash book: the float leaves it, the supply leaves it, the withdrawal comes
    // back to it, the sale's cash enters (what was due), and the closing brings the drawer's money.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_MOVIMENTO, ENTRADA, SAIDA, FKVENDA, FKCONTA FROM CAIXA ORDER BY CODIGO")),
              (QStringList{QStringLiteral("VA|0|100|0|1"), QStringLiteral("VA|0|50|0|1"), QStringLiteral("VA|30|0|0|1"),
                           QStringLiteral("VA|20|0|%1|1").arg(venda), QStringLiteral("VA|140|0|0|1")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT HISTORICO FROM CAIXA WHERE FKVENDA = :V"), pVenda),
              QStringList{QStringLiteral("VENDA Nº%1 - DINHEIRO").arg(venda)});
    // The closing row keeps the count and the difference beside the drawer's money.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DOC, RESUMO_CAIXA, HISTORICO FROM CAIXA WHERE DOC STARTING WITH 'CX.'")),
              QStringList{QStringLiteral("CX.2|S|FECHAMENTO DO CX:CAIXA 01-SUPORTE-14/03/2026 10:30:00 CONTADO:140,00 DIF:0,00")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT FLAG, HISTORICO, TIPO, ENTRADA, SAIDA FROM RESUMO_CAIXA WHERE LOTE = :L "
                                    "ORDER BY FLAG, HISTORICO"), pLote),
              (QStringList{QStringLiteral("A|ABERTURA DE CAIXA|D|100|0"), QStringLiteral("A|DINHEIRO|D|20|0"),
                           QStringLiteral("A|SANGRIA DO TURNO|D|0|30"), QStringLiteral("A|SUPRIMENTO DE CAIXA|D|50|0"),
                           QStringLiteral("B|FECHAMENTO DE CAIXA|D|0|0")}));
    // The sale still open at closing (the next one) keeps nothing of the finance.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = :V"), {{QStringLiteral("V"), nova}}),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(tela->btnCaixa->text(), QStringLiteral("ABRIR CAIXA (F2)"));
}

// EXCLUI_PDV 'S': F6 asks the supervisor dialog; cancelled, nothing goes; a wrong password is
// refused; the supervisor's own password deletes the line and the rest is renumbered and paid.
TEST_F(FluxoVendaPagamento, SupervisorApprovesADeleteInItsOwnDialog)
{
    criaTelaLigada();
    // A supervisor made through the access component, as the back office does.
    executa(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCTYPEREC, UCPROFILE) VALUES (2, 'Supervisor', '', 'P', 0)"));
    tela->userControl().AddUser(QStringLiteral("ANA"), QStringLiteral("SUP1"), QStringLiteral("Ana"), QString(), 2, 0, 30, false);
    executa(QStringLiteral("UPDATE EMPRESA SET EXCLUI_PDV = 'S'"));
    dados->qryEmpresa.refresh();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    digitaCodigo(QStringLiteral("7894561000011"));
    digitaCodigo(QStringLiteral("7894561000059"));
    digitaCodigo(QStringLiteral("7894561000080"));
    const int venda = tela->venda().codigoVenda();
    const auto f6NaSegundaLinha = [this] {
        tela->grdItens->setFocus();
        tela->grdItens->setCurrentIndex(tela->grdItens->model()->index(1, 1));
        dialogos.answerYes();  // "DESEJA EXCLUIR ITEM?"
        tecla(Qt::Key_F6, tela->grdItens);
    };
    const auto escolhe = [](TFormSupervisor *w, const char *login, const char *senha) {
        w->cbxUsuario()->setFocus();
        QTest::keyClicks(w->cbxUsuario(), QString::fromLatin1(login));
        EXPECT_EQ(w->cbxUsuario()->currentText(), QString::fromLatin1(login));
        QTest::keyClick(w->cbxUsuario(), Qt::Key_Return);
        QTest::keyClicks(w->focusWidget(), QString::fromLatin1(senha));
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);  // confirms
    };

    // Cancelled: Esc, as CANCELAR, refuses; the lines stay.
    quandoTela<TFormSupervisor>([&](TFormSupervisor *w) {
        w->cbxUsuario()->setFocus();
        QTest::keyClicks(w->cbxUsuario(), QStringLiteral("ANA"));
        QTest::keyClick(w->cbxUsuario(), Qt::Key_Return);
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    });
    f6NaSegundaLinha();
    EXPECT_EQ(itensDaVenda(venda).size(), 3);
    EXPECT_FALSE(sessao.vAutorizar);

    // A wrong password is told and approves nothing; the right one, typed in lower case, does.
    quandoTela<TFormSupervisor>([&](TFormSupervisor *w) {
        dialogos.answerOk();
        escolhe(w, "ANA", "sup2");
        EXPECT_EQ(dialogos.texts().last(), QStringLiteral("Senha inválida!"));
        EXPECT_TRUE(w->isVisible());
        escolhe(w, "ANA", "sup1");
    });
    f6NaSegundaLinha();
    EXPECT_TRUE(sessao.vAutorizar);
    EXPECT_EQ(itensDaVenda(venda), (QStringList{QStringLiteral("1|1|1"), QStringLiteral("2|8|1")}));
    EXPECT_EQ(tela->lblSubTotal->text(), QStringLiteral("21,40"));  // 18,90 + 2,50

    // The rest is paid exactly in cash through the payment screen: no change screen.
    quandoTela<TFormReceberPagamento>([](TFormReceberPagamento *w) {
        const auto foco = [w] { return w->focusWidget() ? w->focusWidget() : static_cast<QWidget *>(w); };
        QTest::keyClick(foco(), 'a');
        QTest::keyClick(foco(), Qt::Key_Return);
        QTest::keyClick(foco(), Qt::Key_F6);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO, TOTAL, TROCO FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda}}),
              QStringList{QStringLiteral("F|21.4|0")});
    EXPECT_GT(tela->venda().codigoVenda(), venda);
    verificaSemProblemas();
}


// The payment screen closed unpaid hands the same open sale back with nothing booked; paying it
// on the next F5 books it once.
TEST_F(FluxoVendaPagamento, PaymentScreenLeftUnpaidKeepsTheSaleOpenAndBooksNothing)
{
    criaTelaLigada();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    digitaCodigo(QStringLiteral("2*7894561000080"));
    const int venda = tela->venda().codigoVenda();
    const QVariantMap pVenda = {{QStringLiteral("V"), venda}};
    const auto escolhidoEmDinheiro = [](TFormReceberPagamento *w) {
        QTest::keyClick(w->focusWidget(), 'a');
        QTest::keyClicks(w->focusWidget(), QStringLiteral("10,00"));
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    };

    // A chosen payment holds the window; taken back with Del, the window closes.
    QStringList avisos;
    quandoTela<TFormReceberPagamento>([&](TFormReceberPagamento *w) {
        escolhidoEmDinheiro(w);
        dialogos.answerOk();
        w->close();
        avisos = dialogos.texts();
        EXPECT_TRUE(w->isVisible());
        w->grdEscolhidos()->setFocus();
        QTest::keyClick(w->grdEscolhidos(), Qt::Key_Delete);
        EXPECT_EQ(w->lblRestante()->text(), QStringLiteral("5,00"));
        w->close();
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(avisos.last(), QStringLiteral("PARA VOLTAR A VENDER EXCLUA A(S) FORMA(S) DE PAGAMENTO SELECIONADA(S)!"));
    EXPECT_EQ(tela->venda().codigoVenda(), venda);
    EXPECT_EQ(tela->lblDescricao->text(), QStringLiteral("CAIXA LIVRE"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = :V"), pVenda), QStringList{QStringLiteral("X")});
    for (const char *tabela : {"VENDAS_FPG WHERE VENDAS_MASTER", "CAIXA WHERE FKVENDA", "CONTAS_MOVIMENTO WHERE FKVENDA"})
        EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM %1 = :V").arg(QLatin1String(tabela)), pVenda), QStringList{QStringLiteral("0")})
            << tabela;

    // Paid on the next F5 (10,00 for 5,00: the change screen closes by its key).
    quandoTela<TFormReceberPagamento>([&](TFormReceberPagamento *w) {
        escolhidoEmDinheiro(w);
        quandoTela<TFormTrocoDinheiro>([](TFormTrocoDinheiro *t) { QTest::keyClick(t, Qt::Key_Escape); });
        QTest::keyClick(w->focusWidget(), Qt::Key_F6);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO, TOTAL, TROCO FROM VENDAS_MASTER WHERE CODIGO = :V"), pVenda),
              QStringList{QStringLiteral("F|5|5")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = :V"), pVenda), QStringList{QStringLiteral("5")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT ENTRADA FROM CONTAS_MOVIMENTO WHERE FKVENDA = :V"), pVenda), QStringList{QStringLiteral("5")});
    EXPECT_GT(tela->venda().codigoVenda(), venda);
    verificaSemProblemas();
}


// Everything by keys, as at the counter: supply and withdrawal walk their fields with Tab and
// save with the key their button names, the withdrawal by F9; a sale on term goes through the
// missing-customer refusal, the name is typed where the focus lands, and it is booked.
TEST_F(FluxoVendaPagamento, SupplyWithdrawalAndATermSaleByKeysOnly)
{
    criaTelaLigada();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    const int lote = sessao.Lote;
    // The key goes where the dialog's focus is, as it would on the screen.
    const auto foco = [](QWidget *w) {
        QApplication::setActiveWindow(w->window());
        return w->focusWidget() ? w->focusWidget() : w;
    };

    QStringList caminho;
    quandoTela<TFormSuprimentoSangria>([&](TFormSuprimentoSangria *w) {
        caminho << foco(w)->objectName();
        QTest::keyClick(foco(w), Qt::Key_Tab);
        caminho << foco(w)->objectName();
        QTest::keyClicks(foco(w), QStringLiteral("SUP"));
        QTest::keyClick(foco(w), Qt::Key_Tab);
        caminho << foco(w)->objectName();
        QTest::keyClicks(foco(w), QStringLiteral("5x0a00"));  // letters do not reach the amount
        caminho << w->cbPlano()->currentText() << w->edtValor()->text();
        QTest::keyClick(foco(w), Qt::Key_F5);
    });
    dialogos.answerNo();  // no voucher
    pelaOpcao("mmi_SuprimentoCaixa");
    EXPECT_EQ(caminho, (QStringList{QStringLiteral("edtHistorico"), QStringLiteral("cbTipoConta"), QStringLiteral("edtValor"),
                                    QStringLiteral("SUPRIMENTO DE CAIXA"), QStringLiteral("50,00")}));

    caminho.clear();
    quandoTela<TFormSuprimentoSangria>([&](TFormSuprimentoSangria *w) {
        QTest::keyClicks(foco(w), QStringLiteral("sangria do turno"));
        QTest::keyClick(foco(w), Qt::Key_Tab);
        QTest::keyClicks(foco(w), QStringLiteral("SANG"));
        QTest::keyClick(foco(w), Qt::Key_Tab);
        caminho << foco(w)->objectName();
        QTest::keyClick(foco(w), Qt::Key_Down);
        QTest::keyClick(foco(w), Qt::Key_Tab);
        QTest::keyClicks(foco(w), QStringLiteral("3000"));
        caminho << w->cbPlano()->currentText() << w->cbDestino()->currentText() << w->edtValor()->text();
        QTest::keyClick(foco(w), Qt::Key_F5);
    });
    dialogos.answerYes();  // the voucher, on a terminal with no receipt printer
    dialogos.answerOk();
    tecla(Qt::Key_F9);
    EXPECT_EQ(caminho, (QStringList{QStringLiteral("cbDestino"), QStringLiteral("SANGRIA DE CAIXA"),
                                    QStringLiteral("RETIRADA DE DINHEIRO"), QStringLiteral("30,00")}));
    EXPECT_EQ(dialogos.texts().last(), QStringLiteral("O COMPROVANTE NÃO FOI IMPRESSO: NENHUMA IMPRESSORA DE CUPOM CONFIGURADA "
                                                      "NESTE TERMINAL\r\nO MOVIMENTO FOI GRAVADO."));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(HISTORICO), ENTRADA, SAIDA FROM CONTAS_MOVIMENTO WHERE LOTE = :L ORDER BY CODIGO"),
                     {{QStringLiteral("L"), lote}}),
              (QStringList{QStringLiteral("ABERTURA DE CAIXA|100|0"), QStringLiteral("SUPRIMENTO DE CAIXA|50|0"),
                           QStringLiteral("SANGRIA DO TURNO|0|30")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT ENTRADA, SAIDA FROM CAIXA WHERE DOC STARTING WITH 'RET.'")), QStringList{QStringLiteral("0|30")});

    // On term: B, Enter; the refusal leaves the keyboard in the customer's name.
    tela->activateWindow();
    const int venda = tela->venda().codigoVenda();
    digitaCodigo(QStringLiteral("7894561000011"));
    QString focoAposRecusa, focoAposF12, cliente;
    quandoTela<TFormReceberPagamento>([&](TFormReceberPagamento *w) {
        QTest::keyClick(foco(w), 'b');
        dialogos.answerOk();  // "VOCÊ PRECISA SELECIONAR UM CLIENTE!"
        QTest::keyClick(foco(w), Qt::Key_Return);
        focoAposRecusa = foco(w) == w->edtNome() ? QStringLiteral("edtNome") : foco(w)->objectName();
        QTest::keyClick(foco(w), Qt::Key_F12);
        focoAposF12 = foco(w) == w->edtNome() ? QStringLiteral("edtNome") : foco(w)->objectName();
        QTest::keyClicks(foco(w), QStringLiteral("maria"));
        QTest::keyClick(foco(w), Qt::Key_Return);
        cliente = w->edtNome()->text();
        quandoTela<TFormPagamentoPrazo>([&](TFormPagamentoPrazo *p) { QTest::keyClick(foco(p), Qt::Key_F7); });
        QTest::keyClick(foco(w), Qt::Key_F6);
    });
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.shown().at(dialogos.shown().size() - 1).text,
              QStringLiteral("VOCÊ SELECIONOU A FORMA DE PAGAMENTO À PRAZO.\r\nVOCÊ PRECISA SELECIONAR UM CLIENTE!"));
    EXPECT_EQ(focoAposRecusa, QStringLiteral("edtNome"));
    EXPECT_EQ(focoAposF12, QStringLiteral("edtNome"));
    EXPECT_EQ(cliente, QStringLiteral("MARIA DAS GRAÇAS CONCEIÇÃO"));
    const QVariantMap pVenda = {{QStringLiteral("V"), venda}};
    EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO, ID_CLIENTE, TOTAL FROM VENDAS_MASTER WHERE CODIGO = :V"), pVenda),
              QStringList{QStringLiteral("F|2|18.9")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*), SUM(VALOR) FROM CRECEBER WHERE FK_VENDA = :V"), pVenda),
              QStringList{QStringLiteral("3|18.9")});  // the method's three instalments
    verificaSemProblemas();
}

// Money has two decimals in the payment side's grids: the chosen payments and the instalments.
TEST_F(FluxoVendaPagamento, MoneyHasTwoDecimalsInThePaymentGrids)
{
    executa(QStringLiteral("UPDATE PRODUTO SET PR_VENDA = 1410.10 WHERE CODIGO = 1"));
    criaTelaLigada();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    digitaCodigo(QStringLiteral("1"));  // 1.410,10 = 27,90 + 142,80 + 5,00 + 1.234,40 ... paid in four parts
    const QStringList partes{QStringLiteral("2790"), QStringLiteral("14280"), QStringLiteral("500"), QStringLiteral("123450")};
    QStringList escolhidos, parcelas;
    quandoTela<TFormReceberPagamento>([&](TFormReceberPagamento *w) {
        for (const QString &parte : partes) {
            QTest::keyClick(w->focusWidget(), 'd');
            w->edtValor()->selectAll();
            QTest::keyClicks(w->edtValor(), parte);
            QTest::keyClick(w->edtValor(), Qt::Key_Return);
        }
        QAbstractItemModel *m = w->grdEscolhidos()->model();
        for (int l = 0; l < m->rowCount(); ++l)
            escolhidos << m->index(l, 1).data().toString();
        w->grdEscolhidos()->setFocus();
        while (m->rowCount() > 0)
            QTest::keyClick(w->grdEscolhidos(), Qt::Key_Delete);
        w->close();
    });
    tecla(Qt::Key_F5);
    // The last part is what was still due (1.234,40), never more.
    EXPECT_EQ(escolhidos, (QStringList{QStringLiteral("27,90"), QStringLiteral("142,80"), QStringLiteral("5,00"),
                                       QStringLiteral("1.234,40")}));

    TFormPagamentoPrazo prazo(*dados, sessao, DialogService::instance());
    prazo.vValor = Currency::fromDecimal(*Decimal::parse(QStringLiteral("1410.10")));
    prazo.setParcelas(QStringLiteral("4"));
    prazo.Inicia();
    prazo.Gerar();
    const QList<Currency> valores{Currency::fromDecimal(*Decimal::parse(QStringLiteral("27.90"))),
                                  Currency::fromDecimal(*Decimal::parse(QStringLiteral("142.80"))),
                                  Currency::fromDecimal(*Decimal::parse(QStringLiteral("5"))),
                                  Currency::fromDecimal(*Decimal::parse(QStringLiteral("1234.40")))};
    for (int l = 0; l < 4; ++l)
        prazo.AlteraValor(l, valores.at(l));
    auto *grade = prazo.findChild<QTableView *>(QStringLiteral("grdParcelas"));
    ASSERT_TRUE(grade);
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        parcelas << grade->model()->index(l, 2).data().toString();
    EXPECT_EQ(parcelas, escolhidos);
    verificaSemProblemas();
}

// Screenshots of the counter at the two screen sizes it meets, in build/test-output/counter:
// the sale screen, the payment screen (cash with change, PIX, on term), the summary and the
// closing. At each size the payment screen's lists, amounts and customer fit in its window.
TEST_F(FluxoVendaPagamento, ScreenshotsAtTheCounterSizes)
{
    const QList<QSize> tamanhos{QSize(1366, 768), QSize(1920, 1080)};
    const QString pasta = QStringLiteral(KIVO_BINARY_DIR "/test-output/counter");
    QDir().mkpath(pasta);
    QStringList salvas;
    const auto foto = [&](QWidget *w, const QString &nome, const QSize &tamanho) {
        w->resize(tamanho);
        QCoreApplication::processEvents();
        const QString arquivo = QStringLiteral("%1/%2-%3x%4.png").arg(pasta, nome).arg(tamanho.width()).arg(tamanho.height());
        if (w->grab().save(arquivo))
            salvas << QFileInfo(arquivo).fileName();
    };
    // A dialog takes most of the screen, as the payment screen sizes itself.
    const auto dialogo = [](const QSize &tela) { return QSize(qMin(tela.width() * 9 / 10, 1500), qMin(tela.height() * 9 / 10, 950)); };
    const auto cabe = [&](TFormReceberPagamento *w, const QSize &tamanho) {
        w->resize(dialogo(tamanho));
        QCoreApplication::processEvents();
        for (QWidget *parte : std::initializer_list<QWidget *>{w->grdFormas(), w->grdEscolhidos(), w->lblFatura(), w->lblRestante(),
                                                               w->edtNome(), w->edtCpf(), w->btnFinalizar(), w->edtDesconto()}) {
            const QRect onde(parte->mapTo(w, QPoint(0, 0)), parte->size());
            EXPECT_TRUE(w->rect().contains(onde)) << parte->objectName().toStdString() << " at " << tamanho.width();
            EXPECT_GE(parte->height(), parte->minimumSizeHint().height()) << parte->objectName().toStdString();
        }
    };

    criaTelaLigada();
    CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, QStringLiteral("100,00"));
    mostra();
    for (const char *codigo : {"7894561000011", "2*7894561000028", "7894561000035", "7894561000127", "3*7894561000264"})
        digitaCodigo(QString::fromLatin1(codigo));
    for (const QSize &t : tamanhos)
        foto(tela.get(), QStringLiteral("venda"), t);

    QString troco;
    quandoTela<TFormReceberPagamento>([&](TFormReceberPagamento *w) {
        const auto escolhe = [w](char letra, const QString &valor) {
            QTest::keyClick(w->focusWidget(), letra);
            if (!valor.isEmpty()) {
                w->edtValor()->selectAll();
                QTest::keyClicks(w->edtValor(), valor);
            }
            QTest::keyClick(w->edtValor(), Qt::Key_Return);
        };
        const auto limpa = [w] {
            w->grdEscolhidos()->setFocus();
            while (w->grdEscolhidos()->model()->rowCount() > 0)
                QTest::keyClick(w->grdEscolhidos(), Qt::Key_Delete);
        };
        escolhe('a', QStringLiteral("20000"));
        troco = w->lblTroco()->isVisibleTo(w) ? w->lblTroco()->text() : QString();
        for (const QSize &t : tamanhos) {
            cabe(w, t);
            foto(w, QStringLiteral("pagamento-dinheiro-troco"), dialogo(t));
        }
        limpa();
        EXPECT_FALSE(w->lblTroco()->isVisibleTo(w));
        escolhe('e', QString());
        for (const QSize &t : tamanhos)
            foto(w, QStringLiteral("pagamento-pix"), dialogo(t));
        limpa();
        dialogos.answerOk();  // the missing customer
        escolhe('b', QString());
        QTest::keyClicks(w->focusWidget(), QStringLiteral("pada"));
        for (const QSize &t : tamanhos) {
            cabe(w, t);
            foto(w, QStringLiteral("pagamento-prazo-cliente"), dialogo(t));
        }
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        for (const QSize &t : tamanhos)
            foto(w, QStringLiteral("pagamento-prazo"), dialogo(t));
        limpa();
        w->close();
    });
    tecla(Qt::Key_F5);
    EXPECT_FALSE(troco.isEmpty());

    quandoTela<TFormResumoCaixa>([&](TFormResumoCaixa *w) {
        for (const QSize &t : tamanhos)
            foto(w, QStringLiteral("resumo"), dialogo(t));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    pelaOpcao("mmi_ResumoCaixa");
    quandoTela<TFormResumoCaixa>([&](TFormResumoCaixa *w) {
        for (const QSize &t : tamanhos)
            foto(w, QStringLiteral("fechamento"), dialogo(t));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    dialogos.answerYes();  // "DESEJA FECHAR O CAIXA?"
    tecla(Qt::Key_F2);
    EXPECT_EQ(salvas.size(), 14) << salvas.join(u' ').toStdString();
    std::printf("counter screenshots in %s: %s\n", qPrintable(pasta), qPrintable(salvas.join(u' ')));
    verificaSemProblemas();
}

}  // namespace
}  // namespace kivo::test

#include "app/LivroCaixa.h"
#include "app/PlanoParcelas.h"
#include "platform/reports/PdfTools.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "receivables/telas/ListaEscolha.h"
#include "receivables/telas/ModeloContasReceber.h"
#include "receivables/telas/NavegadorGrade.h"
#include "receivables/telas/CampoValor.h"
#include "receivables/telas/TFormBaixaReceber.h"
#include "receivables/telas/TFormBaixaReceberLote.h"
#include "receivables/telas/TFormCadastroContasReceber.h"
#include "receivables/telas/TFormContasReceber.h"
#include "sale/tela/TelaTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// The sale screen of the demo, logged in as SUPORTE with the cash session 7 open, and the
// receivables browser behind Alt+F7 as the program wires it.
class ContasReceberTela : public TelaFixture {
protected:
    void SetUp() override
    {
        ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
        criaTela();
        executa(u"UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = :U, LOTE = 7, DATA_ABERTURA = :D WHERE CODIGO = 2"_s,
                {{u"U"_s, sessao.idUsuario}, {u"D"_s, Clock::today()}});
        tela->setContasReceber([this](QWidget *pai) {
            EXPECT_TRUE(dados->vLancamentoCaixa);
            EXPECT_EQ(dados->vidLote, 7);
            TFormContasReceber contas(*dados, sessao, dialogos, pai);
            contas.setPreview(false);
            contas.exec();
        });
        mostra();
        // Two term sales of the padaria, booked as the payment screen books them.
        for (int venda : {501, 502}) {
            PlanoParcelas plano;
            plano.idVenda = venda;
            plano.idCliente = 3;
            plano.idForma = 3;
            plano.idVendedor = 1;
            for (int i = 0; i < 2; ++i)
                plano.parcelas.append({u"%1/%2"_s.arg(venda).arg(i + 1), Clock::today().addDays(-5 + 30 * i),
                                       Currency::fromDecimal(d("60")), std::nullopt});
            LivroCaixa(*dados).gravaParcelas(plano);
        }
    }
    void TearDown() override { ReportTemplatePaths::setRoot({}); }
    static void espera(TFormContasReceber *c) { c->esperaFiltro(); }
    // Closes a modal window the test left open after a failed check, so the test ends.
    struct Fecha {
        QDialog *janela;
        ~Fecha()
        {
            if (janela->isVisible())
                janela->reject();
        }
    };
    static int linhaDoc(TFormContasReceber *c, const QString &doc)
    {
        for (int i = 0; i < c->modelo()->rowCount(); ++i)
            if (FieldValue::toString(c->modelo()->valor(i, u"DOC"_s)) == doc)
                return i;
        return -1;
    }
};

TEST_F(ContasReceberTela, AltF7RecebeLoteEEstorna)
{
    dialogos.answerNo();   // F8: no receipt printout
    dialogos.answerNo();   // F9: no receipt printout
    dialogos.answerYes();  // F11: reverse?
    dialogos.answerOk();   // reversed
    bool aberto = false;
    quandoModal<TFormContasReceber>([&](TFormContasReceber *c) {
        aberto = true;
        Fecha fecha{c};
        espera(c);
        EXPECT_EQ(c->windowTitle(), u"Contas à Receber"_s);
        // The tab "À Receber", this month's due dates by default: both first instalments.
        c->ChkPeriodo->setChecked(false);
        espera(c);
        ASSERT_EQ(c->modelo()->rowCount(), 4);

        // F8 on the first instalment of sale 501: overdue, so interest; received whole.
        c->dbGrid1->setCurrentIndex(c->modelo()->index(linhaDoc(c, u"501/1"_s), 1));
        quandoModal<TFormBaixaReceber>([](TFormBaixaReceber *b) {
            Fecha fecha{b};
            EXPECT_EQ(b->lblAtraso->text(), u"5 dias de atraso"_s);
            b->cbPlano->setCodigo(5);
            EXPECT_EQ(b->edtJuros->text(), u"0,99"_s);  // 5 days × 0.33 % of 60
            b->edtRecebido->setFocus();
            b->edtRecebido->clear();
            QTest::keyClicks(b->edtRecebido, u"60,99"_s);
            QTest::keyClick(b->edtRecebido, Qt::Key_F5);
        });
        QTest::keyClick(c->edtLoc, Qt::Key_F8);
        espera(c);
        EXPECT_EQ(FieldValue::toString(valor(u"SELECT SITUACAO FROM CRECEBER WHERE DOC = '501/1'"_s)), u"T"_s);
        EXPECT_EQ(decimal(u"SELECT SUM(ENTRADA) FROM CAIXA WHERE ID_SUBCAIXA = 7"_s), d("60.99"));

        // F9: the padaria chosen (its flags cleared), the two instalments of sale 502 flagged.
        c->cbCliente->setCodigo(3);
        espera(c);
        for (const QString &doc : {u"502/1"_s, u"502/2"_s}) {
            c->alternaFlag(linhaDoc(c, doc));
            espera(c);
        }
        quandoModal<TFormBaixaReceberLote>([](TFormBaixaReceberLote *l) {
            Fecha fecha{l};
            EXPECT_TRUE(l->edtJurosValor->isReadOnly());  // the company charges interest by days late
            l->cbPlano->setCodigo(5);
            l->cbForma->setCodigo(1);
            EXPECT_EQ(l->edtTotalFinal->text(), u"120,99"_s);
            l->edtTotalRecebido->setFocus();
            l->edtTotalRecebido->clear();
            QTest::keyClicks(l->edtTotalRecebido, u"120,99"_s);
            QTest::keyClick(l->edtTotalRecebido, Qt::Key_F5);
        });
        QTest::keyClick(c->edtLoc, Qt::Key_F9);
        espera(c);
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE DOC LIKE '502/%' AND SITUACAO = 'T'"_s), 2);
        EXPECT_EQ(decimal(u"SELECT TOTAL_RECEBIDO FROM CRRECEBIMENTO_LOTE"_s), d("120.99"));
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S'"_s), 0);

        // F11 on the receipt of 501/1 (tab "Todos" shows settled ones).
        c->TabSet1->setCurrentIndex(0);
        espera(c);
        c->dbGrid1->setCurrentIndex(c->modelo()->index(linhaDoc(c, u"501/1"_s), 1));
        ASSERT_EQ(c->DBGrid2->model()->rowCount(), 1);
        QTest::keyClick(c->edtLoc, Qt::Key_F11);
        espera(c);
        // The question names the receivable and the receipt that goes.
        const QString pergunta = dialogos.texts().at(dialogos.texts().size() - 2);
        EXPECT_TRUE(pergunta.startsWith(u"Tem certeza que deseja ESTORNAR parcela recebida?\r\n"_s)) << pergunta.toStdString();
        EXPECT_TRUE(pergunta.contains(u" - 501/1\r\nRecebido em 14/03/2026: R$ 60,99"_s)) << pergunta.toStdString();
        EXPECT_EQ(FieldValue::toString(valor(u"SELECT SITUACAO FROM CRECEBER WHERE DOC = '501/1'"_s)), u"A"_s);
        EXPECT_EQ(decimal(u"SELECT COALESCE(SUM(ENTRADA), 0) FROM CAIXA WHERE DOC LIKE 'REC.%' AND HISTORICO NOT LIKE 'TX%'"_s),
                  d("120.99"));  // the batch's rows only
        QTest::keyClick(c->edtLoc, Qt::Key_Escape);
    });
    QTest::keyClick(tela.get(), Qt::Key_F7, Qt::AltModifier);
    EXPECT_TRUE(aberto);
    EXPECT_FALSE(dados->vLancamentoCaixa);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    EXPECT_EQ(dialogos.texts().last(), u"Estorno de título efetuado com sucesso!"_s);
}

// By keys only, each key to the control that has the keyboard: Tab reaches the list, Space
// flags two instalments, F9 settles them in one batch, Tab and the arrows reach "Recebidas",
// Ctrl+Tab the receipts, and F11 reverses one. With nothing flagged F9 asks for the instalments.
TEST_F(ContasReceberTela, FlagsBySpaceBatchAndReversalFromRecebidasByKeys)
{
    dialogos.answerOk();   // F9 with nothing flagged
    dialogos.answerNo();   // F9: no receipt printout
    dialogos.answerYes();  // F11: reverse?
    dialogos.answerOk();   // reversed
    bool aberto = false;
    quandoModal<TFormContasReceber>([&](TFormContasReceber *c) {
        aberto = true;
        Fecha fecha{c};
        QApplication::setActiveWindow(c);
        espera(c);
        const auto foco = [] { return QApplication::focusWidget(); };
        const auto tecla = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QWidget *w = foco();
            if (!w) {
                ADD_FAILURE() << "no widget has the keyboard for key " << k;
                return;
            }
            QTest::keyClick(w, Qt::Key(k), m);
            espera(c);
        };
        const auto tabAte = [&](QWidget *alvo, int k = Qt::Key_Tab) {
            for (int i = 0; i < 25 && foco() != alvo; ++i)
                tecla(k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            return foco() == alvo;
        };
        const auto vaiPara = [&](const QString &doc) {
            for (int i = 0; i < 10 && linhaDoc(c, doc) != c->dbGrid1->currentIndex().row(); ++i)
                tecla(linhaDoc(c, doc) > c->dbGrid1->currentIndex().row() ? Qt::Key_Down : Qt::Key_Up);
            return linhaDoc(c, doc) == c->dbGrid1->currentIndex().row();
        };
        c->ChkPeriodo->setChecked(false);
        c->cbCliente->setCodigo(3);  // as the customer search (F10) chooses it
        espera(c);
        ASSERT_EQ(c->modelo()->rowCount(), 4);
        ASSERT_EQ(foco(), c->edtLoc);

        tecla(Qt::Key_F9);
        EXPECT_EQ(dialogos.texts().last(), u"Selecione as parcelas!"_s);

        ASSERT_TRUE(tabAte(c->dbGrid1));
        for (const QString &doc : {u"502/1"_s, u"502/2"_s}) {
            ASSERT_TRUE(vaiPara(doc)) << doc.toStdString();
            tecla(Qt::Key_Space);
            EXPECT_EQ(c->modelo()->data(c->modelo()->index(linhaDoc(c, doc), 0), Qt::CheckStateRole).toInt(),
                      int(Qt::Checked)) << doc.toStdString();
        }
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'S' AND DOC LIKE '502/%'"_s), 2);

        quandoModal<TFormBaixaReceberLote>([](TFormBaixaReceberLote *l) {
            Fecha fecha{l};
            l->cbPlano->setCodigo(5);
            l->cbForma->setCodigo(1);
            l->edtTotalRecebido->setFocus();
            QTest::keyClick(l->edtTotalRecebido, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(l->edtTotalRecebido, l->edtTotalFinal->text());
            QTest::keyClick(l->edtTotalRecebido, Qt::Key_F5);
        });
        tecla(Qt::Key_F9);
        // The keyboard back on the browser, as the program's focus keeper gives it after a window.
        QApplication::setActiveWindow(c);
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER WHERE DOC LIKE '502/%' AND SITUACAO = 'T'"_s), 2);
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKLOTE IS NOT NULL"_s), 2);

        // Tab leaves the list for the status tabs; Right twice is "Recebidas".
        ASSERT_TRUE(tabAte(c->TabSet1));
        tecla(Qt::Key_Right);
        tecla(Qt::Key_Right);
        ASSERT_EQ(c->TabSet1->tabText(c->TabSet1->currentIndex()), u"Recebidas"_s);
        ASSERT_EQ(c->modelo()->rowCount(), 2);
        ASSERT_TRUE(tabAte(c->dbGrid1, Qt::Key_Backtab));
        ASSERT_TRUE(vaiPara(u"502/2"_s));
        tecla(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(c->paginas->currentIndex(), 1);
        ASSERT_EQ(c->DBGrid2->model()->rowCount(), 1);
        tecla(Qt::Key_F11);
        EXPECT_EQ(dialogos.texts().last(), u"Estorno de título efetuado com sucesso!"_s);
        EXPECT_EQ(FieldValue::toString(valor(u"SELECT SITUACAO FROM CRECEBER WHERE DOC = '502/2'"_s)), u"A"_s);
        EXPECT_EQ(FieldValue::toString(valor(u"SELECT SITUACAO FROM CRECEBER WHERE DOC = '502/1'"_s)), u"T"_s);
        tecla(Qt::Key_Escape);
    });
    QTest::keyClick(tela.get(), Qt::Key_F7, Qt::AltModifier);
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

TEST_F(ContasReceberTela, MensagensDoNavegadorEDaBaixa)
{
    dialogos.answerOk();  // F9 without a customer
    dialogos.answerOk();  // F8 on a settled receivable
    dialogos.answerOk();  // F5 without chart entry
    dialogos.answerYes(); // Esc: leave?
    executa(u"UPDATE CRECEBER SET SITUACAO = 'T', VL_RESTANTE = 0 WHERE DOC = '501/2'"_s);
    dados->vLancamentoCaixa = true;
    dados->vidLote = 7;
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    c.TabSet1->setCurrentIndex(0);
    espera(&c);
    QTest::keyClick(c.edtLoc, Qt::Key_F9);
    c.dbGrid1->setCurrentIndex(c.modelo()->index(linhaDoc(&c, u"501/2"_s), 1));
    QTest::keyClick(c.edtLoc, Qt::Key_F8);
    c.dbGrid1->setCurrentIndex(c.modelo()->index(linhaDoc(&c, u"501/1"_s), 1));
    quandoModal<TFormBaixaReceber>([](TFormBaixaReceber *b) {
        Fecha fecha{b};
        QTest::keyClick(b->edtRecebido, Qt::Key_F5);
        EXPECT_TRUE(b->isVisible());
        QTest::keyClick(b->edtRecebido, Qt::Key_Escape);
    });
    QTest::keyClick(c.edtLoc, Qt::Key_F8);
    const QStringList textos = dialogos.texts();
    ASSERT_GE(textos.size(), 4);
    EXPECT_EQ(textos[textos.size() - 4], u"Selecione o Cliente!"_s);
    EXPECT_EQ(textos[textos.size() - 3], u"Conta já baixada!"_s);
    EXPECT_EQ(textos[textos.size() - 2], u"Digite PLANO DE CONTAS!"_s);
    EXPECT_EQ(textos.last(), u"Tem Certeza de que deseja sair do contas a receber?"_s);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 0);
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// The amount received, reached by Enter from the field before it or given back the focus after a
// refused settlement, has its text selected: what the clerk types replaces the 0,00 instead of
// being added to it.
TEST_F(ContasReceberTela, OValorRecebidoAlcancadoPorTeclaEhDigitadoPorCima)
{
    dialogos.answerOk();   // F5 without chart entry
    dialogos.answerYes();  // Esc: leave?
    dados->vLancamentoCaixa = true;
    dados->vidLote = 7;
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    espera(&c);
    c.dbGrid1->setCurrentIndex(c.modelo()->index(linhaDoc(&c, u"501/1"_s), 1));
    bool aberta = false;
    quandoModal<TFormBaixaReceber>([&](TFormBaixaReceber *b) {
        aberta = true;
        Fecha fecha{b};
        // Refused for want of a chart entry: the focus goes back to the plan, then Enter walks on.
        QTest::keyClick(b->edtRecebido, Qt::Key_F5);
        b->cbPlano->setCodigo(5);
        QApplication::setActiveWindow(b);
        QCoreApplication::processEvents();
        b->edtDesconto->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b->edtDesconto, Qt::Key_Return);
        ASSERT_EQ(b->focusWidget(), b->edtRecebido);
        QTest::keyClicks(b->edtRecebido, u"60,99"_s);
        EXPECT_EQ(b->edtRecebido->text(), u"60,99"_s);
        // Given the focus back by the form itself (after a message), the amount is typed over too.
        b->edtDesconto->setFocus(Qt::TabFocusReason);
        b->edtRecebido->setFocus();
        QTest::keyClicks(b->edtRecebido, u"12,34"_s);
        EXPECT_EQ(b->edtRecebido->text(), u"12,34"_s);
        QTest::keyClick(b->edtRecebido, Qt::Key_Escape);
    });
    QTest::keyClick(c.edtLoc, Qt::Key_F8);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRRECEBIMENTO"_s), 0);
}

// Outside a cash session the Delete key deletes the current receivable after asking, and
// refuses one with a receipt or made by a sale; a double click changes the receivable once a
// search column is chosen. From the sale screen (a cash session) the key and the double click
// do nothing and the Delete hint is not shown.
TEST_F(ContasReceberTela, DeleteKeyAndDoubleClickOnlyOutsideACashSession)
{
    executa(u"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, FK_VENDA, DATA, DOC, DTVENCIMENTO, SITUACAO, TIPO, VALOR, "
            "DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) VALUES (:C, 1, 3, :V, :D, :DOC, :D, :S, 'T', 90, 0, 0, :R, "
            ":RESTA, 'N')"_s,
            {{u"C"_s, 901}, {u"V"_s, 0}, {u"D"_s, Clock::today()}, {u"DOC"_s, u"AVULSA"_s}, {u"S"_s, u"A"_s},
             {u"R"_s, 0}, {u"RESTA"_s, 90}});
    executa(u"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, FK_VENDA, DATA, DOC, DTVENCIMENTO, SITUACAO, TIPO, VALOR, "
            "DESCONTO, JUROS, VRECEBIDO, VL_RESTANTE, FLAG) VALUES (902, 1, 3, NULL, :D, 'PAGA EM PARTE', :D, 'P', 'T', 90, "
            "0, 0, 40, 50, 'N')"_s,
            {{u"D"_s, Clock::today()}});
    executa(u"INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER, DATA, VALOR_PARCELA, VALOR_RECEBIDO, ID_SUBCAIXA) "
            "VALUES (1, 902, :D, 90, 40, 7)"_s,
            {{u"D"_s, Clock::today()}});
    const auto seleciona = [](TFormContasReceber &c, const QString &doc) {
        c.dbGrid1->setCurrentIndex(c.modelo()->index(linhaDoc(&c, doc), 2));
        c.dbGrid1->setFocus();
    };

    struct Caso {
        bool caixa;
        const char *doc;
        const char *mensagem;  // refusal shown, or none
        bool pergunta;         // asked before deleting
    } casos[] = {
        {true, "AVULSA", nullptr, false},
        {false, "501/1", "Lançamento do Contas a Receber foi feito pela Venda!\r\nNão pode ser excluido por aqui!", false},
        {false, "PAGA EM PARTE", "Não é possivel excluir conta baixada!", false},
        {false, "AVULSA", nullptr, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.doc);
        dados->vLancamentoCaixa = caso.caixa;
        TFormContasReceber c(*dados, sessao, dialogos, tela.get());
        c.setPreview(false);
        c.show();
        QApplication::setActiveWindow(&c);
        espera(&c);
        c.ChkPeriodo->setChecked(false);
        c.TabSet1->setCurrentIndex(0);
        espera(&c);
        EXPECT_EQ(c.lblExcluir->isVisibleTo(&c), !caso.caixa);
        const qint64 contas = inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s);
        const qsizetype mostradas = dialogos.texts().size();
        seleciona(c, QString::fromUtf8(caso.doc));
        if (caso.mensagem)
            dialogos.answerOk();
        if (caso.pergunta) {
            dialogos.answerNo();
            QTest::keyClick(c.dbGrid1, Qt::Key_Delete);
            EXPECT_EQ(dialogos.texts().last(), u"Tem certeza que deseja excluir Lançamento?"_s);
            EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s), contas);
            dialogos.answerYes();
            seleciona(c, QString::fromUtf8(caso.doc));
        }
        QTest::keyClick(c.dbGrid1, Qt::Key_Delete);
        espera(&c);
        if (caso.mensagem) {
            EXPECT_EQ(dialogos.texts().last(), QString::fromUtf8(caso.mensagem));
        }
        EXPECT_EQ(dialogos.texts().size(), mostradas + (caso.mensagem ? 1 : 0) + (caso.pergunta ? 2 : 0));
        EXPECT_EQ(inteiro(u"SELECT COUNT(*) FROM CRECEBER"_s), contas - (caso.pergunta ? 1 : 0));
        if (caso.pergunta) {
            EXPECT_EQ(linhaDoc(&c, QString::fromUtf8(caso.doc)), -1);
        }
    }
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();

    // The double click: nothing on the flag column's search (at start) nor in a cash session;
    // otherwise the change of the current receivable.
    for (const bool caixa : {true, false}) {
        SCOPED_TRACE(caixa);
        dados->vLancamentoCaixa = caixa;
        TFormContasReceber c(*dados, sessao, dialogos, tela.get());
        c.setPreview(false);
        c.show();
        espera(&c);
        c.ChkPeriodo->setChecked(false);
        espera(&c);
        int abertos = 0;
        const auto duploClique = [&] {
            const int linha = linhaDoc(&c, u"502/1"_s);
            const QRect r = c.dbGrid1->visualRect(c.modelo()->index(linha, 2));
            // Watched only while the double click runs: a wait for a form that must not open
            // would outlive this test and fail a later one.
            QTimer vigia;
            QObject::connect(&vigia, &QTimer::timeout, [&abertos] {
                if (auto *f = qobject_cast<TFormCadastroContasReceber *>(QApplication::activeModalWidget())) {
                    ++abertos;
                    EXPECT_EQ(f->DBEdit2->text(), u"502/1"_s);
                    f->reject();
                }
            });
            vigia.start(5);
            QTest::mouseDClick(c.dbGrid1->viewport(), Qt::LeftButton, {}, r.center());
            espera(&c);
            QTest::qWait(50);
        };
        duploClique();
        EXPECT_EQ(abertos, 0);
        c.ordenaPor(2);
        espera(&c);
        duploClique();
        EXPECT_EQ(abertos, caixa ? 0 : 1);
    }
}

// "OUTROS | F6": F6 opens the printouts' menu with its first printout chosen, Enter prints it;
// Tab goes from the search box straight to the list, and reaches the bar's buttons; the grid's
// "Configurar Colunas" opens the column panel.
TEST_F(ContasReceberTela, OutrosByF6TabOrderAndColumnSettingsByKeys)
{
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    QApplication::setActiveWindow(&c);
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    espera(&c);
    ASSERT_EQ(QApplication::focusWidget(), c.edtLoc);

    auto *menu = c.findChild<QMenu *>(u"menuOutros"_s);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(c.edtLoc, Qt::Key_F6);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), u"IMPRIMIR A4"_s);
    QTest::keyClick(menu, Qt::Key_Return);
    espera(&c);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(QFile::exists(c.ultimoPdf()));
    EXPECT_TRUE(c.ultimoPdf().endsWith(u"Relação de Contas.pdf"_s));

    QApplication::setActiveWindow(&c);
    c.edtLoc->setFocus();
    QTest::keyClick(c.edtLoc, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), c.dbGrid1);
    bool chegou = false;
    for (int i = 0; i < 20 && !chegou; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chegou = QApplication::focusWidget() == c.btnOutros;
    }
    ASSERT_TRUE(chegou);
    QTest::keyClick(c.btnOutros, Qt::Key_Space);
    EXPECT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);

    auto *configurar = c.dbGrid1->findChild<QAction *>(u"actConfigurarColunas"_s);
    ASSERT_NE(configurar, nullptr);
    EXPECT_EQ(configurar->text(), u"Configurar Colunas"_s);
    EXPECT_TRUE(c.dbGrid1->actions().contains(configurar));
    EXPECT_FALSE(c.lstColunas->isVisible());
    configurar->trigger();
    EXPECT_TRUE(c.lstColunas->isVisible());
    EXPECT_EQ(c.lstColunas->count(), 12);
}

// On a screen smaller than the browser's own size (1024x768 and below) it opens within the screen.
TEST_F(ContasReceberTela, AbreDentroDeUmaTelaPequena)
{
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    espera(&c);
    const QSize disponivel = c.screen()->availableGeometry().size();
    ASSERT_LT(disponivel.width(), 1100);
    EXPECT_LE(c.width(), disponivel.width());
    EXPECT_LE(c.height(), disponivel.height());
}

TEST_F(ContasReceberTela, SoARecargaMaisRecenteEAplicada)
{
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    espera(&c);
    // Three reloads under way at once: only the last one started is applied.
    int antes = c.recargasAplicadas();
    c.Filtrar();
    c.Filtrar();
    c.Filtrar();
    espera(&c);
    EXPECT_EQ(c.recargasAplicadas(), antes + 1);
    antes = c.recargasAplicadas();
    // Three keystrokes: "5", "50", "502"; only the last text is applied.
    c.ordenaPor(2);  // search and sort by "Doc"
    espera(&c);
    const int depoisDaOrdem = c.recargasAplicadas();
    EXPECT_EQ(depoisDaOrdem, antes + 1);
    QTest::keyClicks(c.edtLoc, u"502"_s);
    espera(&c);
    EXPECT_LE(c.recargasAplicadas(), depoisDaOrdem + 3);
    EXPECT_EQ(c.modelo()->rowCount(), 2);
    for (int i = 0; i < c.modelo()->rowCount(); ++i)
        EXPECT_TRUE(FieldValue::toString(c.modelo()->valor(i, u"DOC"_s)).startsWith(u"502"_s));
    EXPECT_EQ(c.modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u">>Doc"_s);
    // The list printout of the shown rows, with the report variable.
    c.imprimeLista(true);
    EXPECT_TRUE(QFile::exists(c.ultimoPdf()));
}

// The A4 payment book carries the cover picture of the suite's picture folder when the company
// asks for it (CAPA_CARNE 'S'), and only then.
TEST_F(ContasReceberTela, CarneA4ComCapaQuandoAEmpresaPede)
{
    executa(u"UPDATE CRECEBER SET FLAG = 'S', FK_USUARIO = :U WHERE DOC = '501/1'"_s, {{u"U"_s, sessao.idUsuario}});
    const QDir programa(dados->pastaPrograma());
    ASSERT_TRUE(programa.mkpath(u"Imagens"_s));
    QImage capa(300, 120, QImage::Format_RGB32);
    capa.fill(Qt::darkGreen);
    ASSERT_TRUE(capa.save(programa.filePath(u"Imagens/capa_carne.jpg"_s)));

    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    EXPECT_EQ(c.arquivoCapaCarne(), programa.filePath(u"Imagens/capa_carne.jpg"_s));
    c.show();
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    espera(&c);
    const auto imagens = [&c] {
        return runTool(u"pdfimages"_s, {u"-list"_s, c.ultimoPdf()}).out.trimmed().split(u'\n').size() - 2;
    };
    for (const auto &[capaCarne, esperadas] : {std::pair{"N", 0}, {"S", 1}}) {
        SCOPED_TRACE(capaCarne);
        executa(u"UPDATE EMPRESA SET CAPA_CARNE = :C"_s, {{u"C"_s, QString::fromLatin1(capaCarne)}});
        dados->qryEmpresa.close();
        c.imprimeCarne(true);
        ASSERT_TRUE(QFile::exists(c.ultimoPdf()));
        EXPECT_TRUE(pdfText(c.ultimoPdf()).contains(u"501/1"_s));
        EXPECT_EQ(imagens(), esperadas);
        QFile::remove(c.ultimoPdf());
    }
}

// The bar's navigator: its buttons carry their hints and move the list's current row (Tab reaches
// them, Space presses them); Ctrl+Home, Ctrl+Up, Ctrl+Down and Ctrl+End do the same from anywhere
// on the form; the buttons that cannot move the list are disabled.
TEST_F(ContasReceberTela, NavegadorMoveALinhaPorBotoesETeclas)
{
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    QApplication::setActiveWindow(&c);
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    espera(&c);
    NavegadorGrade *nav = c.navegador;
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->isVisible());
    const int ultima = c.modelo()->rowCount() - 1;
    ASSERT_GE(ultima, 3);
    const auto linha = [&c] { return c.dbGrid1->currentIndex().row(); };
    const auto habilitados = [nav] {
        return QList<bool>{nav->btnPrimeiro->isEnabled(), nav->btnAnterior->isEnabled(), nav->btnProximo->isEnabled(),
                           nav->btnUltimo->isEnabled()};
    };
    EXPECT_EQ((QStringList{nav->btnPrimeiro->toolTip(), nav->btnAnterior->toolTip(), nav->btnProximo->toolTip(),
                           nav->btnUltimo->toolTip()}),
              (QStringList{u"PRIMEIRO"_s, u"ANTERIOR"_s, u"PRÓXIMO"_s, u"ULTIMO"_s}));
    ASSERT_EQ(linha(), 0);
    EXPECT_EQ(habilitados(), (QList<bool>{false, false, true, true}));

    ASSERT_EQ(QApplication::focusWidget(), c.edtLoc);
    struct Passo {
        const char *nome;
        std::function<void()> acao;
        int linha;
    };
    const auto tecla = [&c](Qt::Key k) { return [&c, k] { QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier); }; };
    const Passo passos[] = {
        {"Ctrl+End", tecla(Qt::Key_End), ultima},
        {"Ctrl+Up", tecla(Qt::Key_Up), ultima - 1},
        {"Ctrl+Down", tecla(Qt::Key_Down), ultima},
        {"Ctrl+Down at the last row", tecla(Qt::Key_Down), ultima},
        {"Ctrl+Home", tecla(Qt::Key_Home), 0},
        {"Ctrl+Up at the first row", tecla(Qt::Key_Up), 0},
        {"ULTIMO", [nav] { nav->btnUltimo->click(); }, ultima},
        {"ANTERIOR", [nav] { nav->btnAnterior->click(); }, ultima - 1},
        {"PRIMEIRO", [nav] { nav->btnPrimeiro->click(); }, 0},
        {"PRÓXIMO", [nav] { nav->btnProximo->click(); }, 1},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        p.acao();
        EXPECT_EQ(linha(), p.linha);
        EXPECT_EQ(QApplication::focusWidget(), c.edtLoc);  // the search box keeps the keyboard
    }
    QTest::keyClick(c.edtLoc, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(habilitados(), (QList<bool>{true, true, false, false}));
    // The receipts page follows the row the navigator chose.
    EXPECT_EQ(c.modelo()->codigo(linha()), c.modelo()->codigo(ultima));

    // By Tab and Space, as any button of the bar.
    QTest::keyClick(c.edtLoc, Qt::Key_Home, Qt::ControlModifier);
    bool chegou = false;
    for (int i = 0; i < 25 && !chegou; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chegou = QApplication::focusWidget() == nav->btnProximo;
    }
    ASSERT_TRUE(chegou);
    QTest::keyClick(nav->btnProximo, Qt::Key_Space);
    EXPECT_EQ(linha(), 1);
}

// IMPRIMIR A4 on the "Recebidas" tab prints the received receivables shown; it offers no
// message to the customer (that one speaks of open accounts). A list with nothing to print says so.
TEST_F(ContasReceberTela, ImprimirA4NaAbaRecebidasImprimeAsRecebidas)
{
    executa(u"UPDATE CRECEBER SET SITUACAO = 'T', VRECEBIDO = VALOR, VL_RESTANTE = 0, DATA_RECEBIMENTO = :D "
            "WHERE DOC = '501/1'"_s, {{u"D"_s, Clock::today()}});
    executa(u"UPDATE EMPRESA SET ENVIAR_WHATSAPP = 'S'"_s);
    dados->qryEmpresa.close();
    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    QApplication::setActiveWindow(&c);
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    c.TabSet1->setCurrentIndex(3);
    espera(&c);
    ASSERT_EQ(c.TabSet1->tabText(c.TabSet1->currentIndex()), u"Recebidas"_s);
    ASSERT_EQ(c.modelo()->rowCount(), 1);

    // A window the list should not open is closed and noted, so the test goes on.
    QString janelaAberta;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&janelaAberta] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            janelaAberta = QString::fromLatin1(m->metaObject()->className());
            m->close();
        }
    });
    vigia.start(200);
    auto *menu = c.findChild<QMenu *>(u"menuOutros"_s);
    const auto imprimeA4 = [&] {
        QApplication::setActiveWindow(&c);
        c.edtLoc->setFocus();
        QTest::keyClick(c.edtLoc, Qt::Key_F6);
        ASSERT_TRUE(menu->isVisible());
        ASSERT_EQ(menu->activeAction()->text(), u"IMPRIMIR A4"_s);
        QTest::keyClick(menu, Qt::Key_Return);
        espera(&c);
    };
    imprimeA4();
    ASSERT_TRUE(QFile::exists(c.ultimoPdf()));
    const QString texto = pdfText(c.ultimoPdf());
    EXPECT_TRUE(texto.contains(u"501/1"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"502/1"_s)) << texto.toStdString();
    EXPECT_TRUE(janelaAberta.isEmpty()) << janelaAberta.toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();

    // "Boleto": nothing of the kind, nothing to print, and the operator is told.
    QFile::remove(c.ultimoPdf());
    c.TabSet2->setCurrentIndex(4);
    espera(&c);
    ASSERT_EQ(c.modelo()->rowCount(), 0);
    dialogos.answerOk();
    imprimeA4();
    EXPECT_EQ(dialogos.texts(), QStringList{u"Não existem contas na lista para imprimir!"_s});
    EXPECT_FALSE(QFile::exists(c.ultimoPdf()));
    vigia.stop();
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

// The list's PDF goes to the program folder's "Temp", which only this user may enter: a link
// planted under the PDF's name is replaced, not written through; a "Temp" that is a link to
// another folder is refused, with the folder named, and nothing is written there.
TEST_F(ContasReceberTela, ListaSoGravaNaPastaTempDoUsuario)
{
    const QDir programa(dados->pastaPrograma());
    const QString temp = programa.filePath(u"Temp"_s);
    ASSERT_TRUE(programa.mkpath(u"Temp"_s));
    ASSERT_EQ(::chmod(QFile::encodeName(temp).constData(), 0777), 0);
    const QString vitima = programa.filePath(u"vitima.ini"_s);
    {
        QFile f(vitima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[BD]\n");
    }
    const QString pdf = QDir(temp).filePath(u"Relação de Contas.pdf"_s);
    ASSERT_TRUE(QFile::link(vitima, pdf));

    TFormContasReceber c(*dados, sessao, dialogos, tela.get());
    c.setPreview(false);
    c.show();
    espera(&c);
    c.ChkPeriodo->setChecked(false);
    espera(&c);
    c.imprimeLista(true);
    EXPECT_EQ(c.ultimoPdf(), pdf);
    EXPECT_FALSE(QFileInfo(pdf).isSymLink());
    EXPECT_TRUE(pdfText(pdf).contains(u"501/1"_s));
    QFile f(vitima);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[BD]\n"));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(temp).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // "Temp" replaced by a link to a folder of someone else's choosing.
    ASSERT_TRUE(QDir(temp).removeRecursively());
    const QString fora = programa.filePath(u"fora"_s);
    ASSERT_TRUE(programa.mkpath(u"fora"_s));
    ASSERT_TRUE(QFile::link(fora, temp));
    dialogos.answerOk();
    c.findChild<QMenu *>(u"menuOutros"_s)->actions().at(1)->trigger();  // IMPRIMIR A4
    espera(&c);
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts().first().contains(temp)) << dialogos.texts().first().toStdString();
    EXPECT_TRUE(QDir(fora).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace kivo::test

#include "RecebimentoTeste.h"

#include "app/GuiTestApp.h"
#include "app/ModalHelper.h"
#include "customers/tela/Ttela_cadastro_pessoa.h"
#include "payment/pix/TFormPix.h"
#include "payment/prazo/TFormPagamentoPrazo.h"
#include "payment/recebimento/DialogosRecebimentoTelas.h"
#include "payment/recebimento/ReceberPagamentoVenda.h"
#include "payment/recebimento/TFormReceberPagamento.h"
#include "payment/supervisor/AprovacaoSupervisor.h"
#include "platform/reports/ReportPreview.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "sale/venda/VendaAPagar.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// Payments through the program's own screens: the instalments screen answers a plan the booking
// writes, so receivables exist only when the booking lands; the PIX screen's code is stored on
// the sale.
class OwnScreensTest : public RecebimentoTeste {
protected:
    OwnScreensTest() : gui(ensureGuiApplication()), supervisor(dados.get(), &sessao) {}

    void SetUp() override
    {
        if (!gui)
            GTEST_SKIP() << "no GUI application in this process";
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 2, NOME = 'MARIA DAS GRAÇAS CONCEIÇÃO' WHERE CODIGO = 42"));
        executa(QStringLiteral("UPDATE EMPRESA SET MOSTRAR_TROCO = 'N' WHERE CODIGO = 1"));
    }
    // Pays sale 42 on term with F6; `naTela` acts on the instalments screen once it is up.
    void pagaAPrazo(const std::function<void(TFormPagamentoPrazo &)> &naTela)
    {
        paga('b', [&](QWidget *modal) {
            auto *prazo = dynamic_cast<TFormPagamentoPrazo *>(modal);
            if (!prazo)
                return false;
            naTela(*prazo);
            return true;
        });
    }
    // Pays sale 42 with the method of `letra` and F6; `naTela` acts on the first modal screen
    // and answers whether it was the one expected.
    void paga(char letra, const std::function<bool(QWidget *)> &naTela)
    {
        DialogosRecebimentoTelas telas(*dados, sessao, nullptr, supervisor, nullptr);
        TFormReceberPagamento form(*dados, *configuracoes, sessao, telas);
        telas.setPai(&form);
        form.FID_Venda = 42;
        form.FID_Usuario = 1;
        form.AbreVenda(TotalVenda(c("100")));
        ASSERT_TRUE(showActive(&form));
        QTest::keyClick(QApplication::focusWidget(), letra);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        bool viu = false;
        whenModalShown([&](QWidget *modal) {
            viu = naTela(modal);
            if (!viu)
                modal->close();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_TRUE(viu);
        finalizou = form.var_Finalizou;
        form.iLiberarFecharTela = 1;
    }
    QStringList receber()
    {
        return linhas(QStringLiteral(
            "SELECT DOC, VALOR, DTVENCIMENTO, FKCLIENTE, SITUACAO FROM CRECEBER WHERE FK_VENDA = 42 ORDER BY DOC"));
    }

    bool gui;
    AprovacaoSupervisor supervisor;
    bool finalizou = false;
};

TEST_F(OwnScreensTest, ThreeInstalmentsAtThirtyDayIntervals)
{
    pagaAPrazo([](TFormPagamentoPrazo &prazo) { prazo.Concluir(); });
    EXPECT_TRUE(finalizou);
    EXPECT_EQ(receber(), (QStringList{QStringLiteral("42/1|33.34|2026-04-13|2|A"),
                                      QStringLiteral("42/2|33.33|2026-05-13|2|A"),
                                      QStringLiteral("42/3|33.33|2026-06-12|2|A")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("F"));
}

// 60,00 on term and the remaining 40,00 on term again (the same method, then another one on
// term): each instalments screen concludes its plan, and the booking writes both, numbered
// across the sale.
TEST_F(OwnScreensTest, TwoPaymentsOnTermKeepBothPlans)
{
    for (const char segunda : {'b', 'f'}) {
        SCOPED_TRACE(segunda);
        executa(QStringLiteral("DELETE FROM CRECEBER"));
        executa(QStringLiteral("DELETE FROM VENDAS_FPG"));
        executa(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'X', FORMA_PAGAMENTO = NULL WHERE CODIGO = 42"));
        DialogosRecebimentoTelas telas(*dados, sessao, nullptr, supervisor, nullptr);
        TFormReceberPagamento form(*dados, *configuracoes, sessao, telas);
        telas.setPai(&form);
        form.FID_Venda = 42;
        form.FID_Usuario = 1;
        form.AbreVenda(TotalVenda(c("100")));
        ASSERT_TRUE(showActive(&form));
        const auto foco = [&form] { return QApplication::focusWidget() ? QApplication::focusWidget() : &form; };
        QTest::keyClick(foco(), 'b');
        form.edtValor()->selectAll();
        QTest::keyClicks(foco(), QStringLiteral("60,00"));
        QTest::keyClick(foco(), Qt::Key_Return);
        QTest::keyClick(foco(), segunda);
        QTest::keyClick(foco(), Qt::Key_Return);
        // The two screens are made at the same place one after the other: a new one is one not
        // concluded yet.
        int telasPrazo = 0;
        int tentativas = 0;
        std::function<void()> conclui = [&] {
            auto *prazo = dynamic_cast<TFormPagamentoPrazo *>(QApplication::activeModalWidget());
            if (!prazo || prazo->vTipoFecharPrazo) {
                if (++tentativas < 1000)
                    QTimer::singleShot(5, conclui);
                return;
            }
            ++telasPrazo;
            prazo->Concluir();
            if (telasPrazo < 2)
                QTimer::singleShot(5, conclui);
        };
        QTimer::singleShot(5, conclui);
        QTest::keyClick(foco(), Qt::Key_F6);
        EXPECT_EQ(telasPrazo, 2);
        EXPECT_TRUE(form.var_Finalizou);
        form.iLiberarFecharTela = 1;
        EXPECT_EQ(receber(), (QStringList{QStringLiteral("42/1|20|2026-04-13|2|A"),
                                          QStringLiteral("42/2|20|2026-05-13|2|A"),
                                          QStringLiteral("42/3|20|2026-06-12|2|A"),
                                          QStringLiteral("42/4|13.34|2026-04-13|2|A"),
                                          QStringLiteral("42/5|13.33|2026-05-13|2|A"),
                                          QStringLiteral("42/6|13.33|2026-06-12|2|A")}));
    }
}

TEST_F(OwnScreensTest, CancellingTheInstalmentsLeavesNoReceivable)
{
    pagaAPrazo([](TFormPagamentoPrazo &prazo) { prazo.Cancelar(); });
    EXPECT_FALSE(finalizou);
    EXPECT_EQ(receber(), QStringList());
    EXPECT_EQ(conta(QStringLiteral("VENDAS_FPG"), QStringLiteral("VENDAS_MASTER")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 42")), QStringLiteral("X"));
}

// 60,00 on term issued as bank slips (F7, BOLETO | F5, CONCLUIR | F7 on the instalments screen)
// and 40,00 by PIX. The PIX screen left first: nothing is booked and no slip is printed, though
// its numbers stay taken. Confirmed the second time: the slips are printed once the booking has
// committed, from the receivables it wrote, with the numbers those hold.
TEST_F(OwnScreensTest, SlipsArePrintedOnlyOnceTheBookingHasCommitted)
{
    ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
    QTemporaryDir cobranca;
    QDir().mkpath(cobranca.filePath(u"ret"_s));
    QDir().mkpath(cobranca.filePath(u"rem"_s));
    executa(u"UPDATE EMPRESA SET EMISSAO_CARNE_BOLETO = 'S' WHERE CODIGO = 1"_s);
    executa(u"DELETE FROM CBR_CONFIG"_s);
    executa(u"INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CNAB, AGENCIA, AGENCIAD, CONTA, CONTADIG, CARTEIRA, "
            "ESPECIEDOC, COBMOEDA, PERCENTUAL_JUROS, PERCENTUAL_MULTA, DIRRECEBE, DIRENVIA, NUMERO_BOLETO) VALUES "
            "(1, 'cobBradesco', 'CNAB 400', '1172', '0', '0403005', '2', '09', 'DM', 'R$', 3, 2, :RET, :REM, 100)"_s,
            {{u"RET"_s, cobranca.filePath(u"ret"_s)}, {u"REM"_s, cobranca.filePath(u"rem"_s)}});
    const QDir boletos(QDir(pasta.path()).filePath(u"Boletos"_s));
    const auto pdfs = [&boletos] { return boletos.entryList({u"*.pdf"_s}, QDir::Files); };

    for (const bool confirmaPix : {false, true}) {
        SCOPED_TRACE(confirmaPix ? "PIX confirmed" : "PIX left");
        DialogosRecebimentoTelas telas(*dados, sessao, nullptr, supervisor, nullptr);
        TFormReceberPagamento form(*dados, *configuracoes, sessao, telas);
        telas.setPai(&form);
        form.FID_Venda = 42;
        form.FID_Usuario = 1;
        form.AbreVenda(TotalVenda(c("100")));
        ASSERT_TRUE(showActive(&form));
        const auto foco = [](QWidget *w) { return QApplication::focusWidget() ? QApplication::focusWidget() : w; };
        QTest::keyClick(foco(&form), 'b');
        form.edtValor()->selectAll();
        QTest::keyClicks(foco(&form), u"60,00"_s);
        QTest::keyClick(foco(&form), Qt::Key_Return);
        QTest::keyClick(foco(&form), 'e');
        QTest::keyClick(foco(&form), Qt::Key_Return);

        // Each screen as it comes up: the instalments, PIX, then (once booked) the slips' preview.
        QStringList telasVistas;
        QStringList pdfsNaPix;
        int tentativas = 0;
        QPointer<QWidget> ultima;
        // Copies of the driver wait in timers: they stop, touching nothing, once this try is over.
        const auto ativo = std::make_shared<bool>(true);
        std::function<void()> age = [&, ativo] {
            if (!*ativo)
                return;
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == &form || modal == ultima) {
                if (++tentativas < 2000)
                    QTimer::singleShot(5, age);
                return;
            }
            ultima = modal;
            QTimer::singleShot(5, age);  // also for a screen that comes up while this one acts
            if (auto *prazo = dynamic_cast<TFormPagamentoPrazo *>(modal)) {
                telasVistas << u"prazo"_s;
                const auto noPrazo = [prazo] { return prazo->focusWidget() ? prazo->focusWidget() : prazo; };
                QTest::keyClick(noPrazo(), Qt::Key_F7);
                QTest::keyClick(noPrazo(), Qt::Key_F5);
                EXPECT_TRUE(prazo->isVisible());  // still choosing after the slips
                QTest::keyClick(noPrazo(), Qt::Key_F7);
            } else if (dynamic_cast<TFormPix *>(modal)) {
                telasVistas << u"pix"_s;
                pdfsNaPix = pdfs();
                if (confirmaPix)
                    QTest::keyClick(modal, Qt::Key_F5);
                else
                    modal->close();
            } else if (dynamic_cast<ReportPreview *>(modal)) {
                telasVistas << u"boletos"_s;
                // Printed after the commit: another terminal sees the receivables already.
                EXPECT_EQ(valor(u"SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 42 AND TIPO = 'B'"_s), u"3"_s);
                QTest::keyClick(modal, Qt::Key_Escape);
            } else {
                telasVistas << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        };
        QTimer::singleShot(5, age);
        dialogos.answerNo();  // no mail
        QTest::keyClick(foco(&form), Qt::Key_F6);
        *ativo = false;
        form.iLiberarFecharTela = 1;

        EXPECT_TRUE(pdfsNaPix.isEmpty()) << pdfsNaPix.join(u' ').toStdString();
        if (!confirmaPix) {
            EXPECT_EQ(telasVistas, (QStringList{u"prazo"_s, u"pix"_s}));
            EXPECT_FALSE(form.var_Finalizou);
            EXPECT_EQ(receber(), QStringList());
            EXPECT_TRUE(pdfs().isEmpty());
            EXPECT_FALSE(dialogos.texts().contains(u"Deseja enviar boleto(s) para o email do cliente?"_s));
            continue;
        }
        EXPECT_EQ(telasVistas, (QStringList{u"prazo"_s, u"pix"_s, u"boletos"_s}));
        EXPECT_TRUE(form.var_Finalizou);
        // The first try's numbers 100 to 102 stay taken; the booked ones are the printed ones.
        EXPECT_EQ(linhas(u"SELECT DOC, TIPO, NBOLETO FROM CRECEBER WHERE FK_VENDA = 42 ORDER BY DOC"_s),
                  (QStringList{u"42/1|B|103"_s, u"42/2|B|104"_s, u"42/3|B|105"_s}));
        ASSERT_EQ(pdfs().size(), 1);
        EXPECT_TRUE(dialogos.texts().contains(u"Deseja enviar boleto(s) para o email do cliente?"_s));
        QProcess pdftotext;
        pdftotext.start(u"pdftotext"_s, {u"-layout"_s, boletos.filePath(pdfs().first()), u"-"_s});
        pdftotext.waitForFinished(30000);
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const char *esperado : {"103", "104", "105", "MARIA DAS GRAÇAS CONCEIÇÃO", "1/3", "3/3"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    }
    ReportTemplatePaths::setRoot({});
}

TEST_F(OwnScreensTest, PixConfirmedOnItsScreenStoresTheCode)
{
    paga('e', [](QWidget *modal) {
        if (!dynamic_cast<TFormPix *>(modal))
            return false;
        QTest::keyClick(modal, Qt::Key_F5);
        return true;
    });
    EXPECT_TRUE(finalizou);
    const QString venda = valor(QStringLiteral("SELECT SITUACAO, QRCODE_PIX FROM VENDAS_MASTER WHERE CODIGO = 42"));
    EXPECT_TRUE(venda.startsWith(QStringLiteral("F|000201"))) << venda.toStdString();
    EXPECT_TRUE(venda.contains(QStringLiteral("BR.GOV.BCB.PIX"))) << venda.toStdString();
    EXPECT_EQ(conta(QStringLiteral("VENDAS_FPG"), QStringLiteral("VENDAS_MASTER")), 1);
}

// The entry the sale screen calls: the screen over the running data module, paid in cash.
TEST_F(OwnScreensTest, SaleHandedOverIsPaidAndReportedAsFinished)
{
    VendaAPagar aPagar;
    aPagar.idVenda = 42;
    aPagar.total = TotalVenda(c("100"));
    aPagar.idUsuario = 1;
    aPagar.pessoa = QStringLiteral("MARIA DAS GRAÇAS CONCEIÇÃO");
    whenModalShown([](QWidget *modal) {
        QApplication::setActiveWindow(modal);
        const auto foco = [modal] { return modal->focusWidget() ? modal->focusWidget() : modal; };
        QTest::keyClick(foco(), 'a');
        QTest::keyClick(foco(), Qt::Key_Return);
        QTest::keyClick(foco(), Qt::Key_F6);
    });
    EXPECT_TRUE(ReceberPagamentoVenda(*dados, *configuracoes, sessao, nullptr, supervisor).recebe(nullptr, aPagar));
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO, FORMA_PAGAMENTO FROM VENDAS_MASTER WHERE CODIGO = 42")),
              QStringLiteral("F|DINHEIRO"));

    // Closed without paying: not finished.
    aPagar.idVenda = 43;
    venda(43, QStringLiteral("10"));
    whenModalShown([](QWidget *modal) { modal->close(); });
    EXPECT_FALSE(ReceberPagamentoVenda(*dados, *configuracoes, sessao, nullptr, supervisor).recebe(nullptr, aPagar));
}

// "DESEJA CADASTRAR ESSA PESSOA?" answered yes for a name nobody has: the customer form opens on
// that name, and the person saved there becomes the sale's customer; cancelled, nothing changes.
TEST_F(OwnScreensTest, AnUnknownNameIsRegisteredInTheCustomerFormAndTakenForTheSale)
{
    struct Caso {
        const char *nome;
        bool grava;
        QString cliente;  // the sale's ID_CLIENTE, NOME, CPF_NOTA afterwards ("novo": the person saved)
    };
    const Caso casos[] = {
        {"cancelled", false, u"2|MARIA DAS GRAÇAS CONCEIÇÃO|null"_s},
        {"saved", true, u"novo|JOANA SILVA|52998224725"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        DialogosRecebimentoTelas telas(*dados, sessao, nullptr, supervisor, nullptr);
        telas.setConfiguracoes(configuracoes.get());
        TFormReceberPagamento form(*dados, *configuracoes, sessao, telas);
        telas.setPai(&form);
        form.FID_Venda = 42;
        form.FID_Usuario = 1;
        form.vPessoa = u"MARIA DAS GRAÇAS CONCEIÇÃO"_s;
        form.AbreVenda(TotalVenda(c("100")));
        ASSERT_TRUE(showActive(&form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        ASSERT_EQ(QApplication::focusWidget(), form.edtNome());
        form.edtNome()->selectAll();
        QTest::keyClicks(form.edtNome(), u"joana silva"_s);

        int codigo = 0;
        bool aberto = false;
        dialogos.answerYes();  // register the person
        whenModalShown([&](QWidget *modal) {
            auto *f = dynamic_cast<Ttela_cadastro_pessoa *>(modal);
            if (!f) {
                modal->close();
                return;
            }
            aberto = true;
            EXPECT_EQ(f->edtRazao->text(), u"JOANA SILVA"_s);
            EXPECT_EQ(f->edtFantasia->text(), u"JOANA SILVA"_s);
            if (!caso.grava) {
                dialogos.answerYes();  // "Tem Certeza de que deseja sair da tela?"
                f->reject();
                return;
            }
            codigo = f->edtCodigo->text().toInt();
            // A masked box is typed from its first blank.
            const auto digita = [](QLineEdit *campo, const QString &texto) {
                campo->setFocus();
                campo->home(false);
                QTest::keyClicks(campo, texto);
            };
            digita(f->edtCnpj, u"52998224725"_s);
            digita(f->edtCep, u"01415000"_s);
            digita(f->edtEndereco, u"rua das acacias"_s);
            digita(f->edtBairro, u"jardim paulista"_s);
            f->cbRegime->setCurrentText(u"SIMPLES"_s);
            EXPECT_TRUE(f->btnGravarClick());
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // leaves the customer block
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(form.Habilitado());
        QString esperado = caso.cliente;
        esperado.replace(u"novo"_s, QString::number(codigo));
        EXPECT_EQ(valor(u"SELECT ID_CLIENTE, NOME, CPF_NOTA FROM VENDAS_MASTER WHERE CODIGO = 42"_s), esperado);
        EXPECT_EQ(valor(u"SELECT COUNT(*) FROM PESSOA WHERE RAZAO = 'JOANA SILVA'"_s), caso.grava ? u"1"_s : u"0"_s);
        form.iLiberarFecharTela = 1;
    }
    EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
    EXPECT_EQ(dialogos.texts().count(u"DESEJA CADASTRAR ESSA PESSOA?"_s), 2);
}

}  // namespace
}  // namespace kivo::test

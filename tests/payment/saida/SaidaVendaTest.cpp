/*
 * Runs the order printout, the tickets and the cash drawer of a finished sale against a test
 * database and a printer whose bytes land in a file, then checks the texts, PDFs and bytes that
 * come out. The fixture inserts sale 42 with its items and builds a SaidaVenda on it. Tests that
 * print first write a terminal row, whose TIPOIMPRESSORA chooses between A4, roll and no printout.
 * Settings live in tables, so a test changes them by SQL between two calls, and closes the company
 * query when its row has to be read again. Printed bytes pile up in the file until a test removes
 * it.
 */
#include "payment/saida/SaidaVenda.h"

#include "app/GuiTestApp.h"
#include "fiscal/config/TdmNFe.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Currency.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "sale/impressao/ImpressaoTeste.h"
#include "sale/impressao/TDMImpressao.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kivo::test {
namespace {

Currency moedaSaidaVenda(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

const PagamentoEscolhido pagoEmDinheiro{QStringLiteral("DINHEIRO"), QStringLiteral("D"), Currency::fromInt(40)};
// The F payment is the one that makes a term sale in these tests: it brings the second receipt and
// is left out of the amount received.
const PagamentoEscolhido prazo{QStringLiteral("À PRAZO"), QStringLiteral("F"), Currency::fromInt(60)};
const PagamentoEscolhido cheque{QStringLiteral("CHEQUE"), QStringLiteral("Q"), Currency::fromInt(10)};

// Sale 42 of the demo shop (two coffees and three of milk, salesperson 2) on this terminal's
// printer, its files in the test's folder.
class SaidaVendaTest : public ImpressaoTest {
protected:
    // Members are built in the order they are declared, so the GUI application is ensured before
    // the printing objects exist.
    SaidaVendaTest() : gui(ensureGuiApplication()), impressao(*dados)
    {
        ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
        executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, DATA_EMISSAO, HORA_EMISSAO, ID_CLIENTE, "
                               "FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL) "
                               "VALUES (42, 1, 'F', '2026-03-14', '10:25:00', 1, 2, 54.27, 0, 0, 54.27)"));
        // The values must add up to the total inserted above: 2 x 18.90 = 37.80 and 3 x 5.49 =
        // 16.47, together 54.27.
        item(1, 1, "CAFÉ TORRADO E MOÍDO TRADICIONAL 500G", "2", "18.90", "37.80");
        item(2, 2, "LEITE UHT INTEGRAL 1L", "3", "5.49", "16.47");
        saida = std::make_unique<SaidaVenda>(*dados, sessao, impressao, 42);
        saida->setPastaSaida(pasta.filePath(QStringLiteral("saida")));
        saida->setPreview(false);
    }
    ~SaidaVendaTest() override
    {
        // SaidaVenda goes before the objects it was built from. The template root is shared by the
        // whole process and one test points it at a missing folder, so it is put back here.
        saida.reset();
        ReportTemplatePaths::setRoot({});
    }
    // A skip in SetUp keeps the test body from running, though the constructor has already run and
    // TearDown still will.
    void SetUp() override
    {
        if (!gui)
            GTEST_SKIP() << "no GUI application in this process";
    }
    // Answers are queued on the dialog service before the call that shows the dialog; whatever
    // problems it recorded fail the test here.
    void TearDown() override { EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString(); }

    // The line's value is stored as given, not worked out from quantity and price. The row's code
    // is 100 + n, so item 1 is row 101, the number its ticket carries as 0101.
    void item(int n, int produto, const char *descricao, const char *qtd, const char *preco, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM) "
                               "VALUES (:C, 42, :I, :P, :D, :Q, :PR, :V)"),
                {{"C", 100 + n}, {"I", n}, {"P", produto}, {"D", QString::fromUtf8(descricao)}, {"Q", qtd}, {"PR", preco}, {"V", valor}});
    }
    // Adds an instalment of sale 42 that belongs to customer 2, whoever the sale's own customer is
    // at that moment.
    void parcela(int codigo, const char *doc, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR) "
                               "VALUES (:C, 42, 2, :D, '2026-04-13', :V)"),
                {{"C", codigo}, {"D", doc}, {"V", valor}});
    }

    bool gui;
    ScriptedDialogService dialogos;
    TDMImpressao impressao;
    std::unique_ptr<SaidaVenda> saida;
};

TEST_F(SaidaVendaTest, ReportVariables)
{
    // The amount to receive comes from these two rows, 30 + 30 = 60,00, and so is the same in all
    // the cases below, even those without a term payment.
    parcela(1, "42/1", "30");
    parcela(2, "42/2", "30");
    const struct {
        QList<PagamentoEscolhido> pagamentos;
        const char *restante, *formas, *recebido, *troco;
        bool temPrazo;
    } casos[] = {
        {{pagoEmDinheiro, pagoEmDinheiro}, "-25.73", " - DINHEIRO - DINHEIRO", "-80,00", "25,73", false},
        {{pagoEmDinheiro, prazo}, "0", " - DINHEIRO - À PRAZO", "-40,00", "0,00", true},
        {{cheque}, "44.27", " - CHEQUE", "-10,00", "44,27", false},
        {{}, "0", "", "0,00", "0,00", false},
    };
    for (const auto &caso : casos) {
        // The amount received adds up the payments other than the term one and carries a minus: 40
        // + 40 gives -80,00, while 40 in cash with 60 on term gives -40,00. The change is the
        // remainder passed in without its sign, so -25.73 gives 25,73 and 44.27 gives 44,27.
        const SaidaVenda::Variaveis v = saida->CalculaVariaveis(caso.pagamentos, moedaSaidaVenda(caso.restante));
        // Each method name is preceded by the separator, the first one too, and a method used
        // twice is named twice.
        EXPECT_EQ(v.formapagamento, QString::fromUtf8(caso.formas));
        EXPECT_EQ(v.recebido, QString::fromLatin1(caso.recebido));
        EXPECT_EQ(v.troco, QString::fromLatin1(caso.troco));
        EXPECT_EQ(v.areceber, QStringLiteral("60,00"));
        EXPECT_EQ(v.temPrazo, caso.temPrazo);
        EXPECT_TRUE(v.versao.startsWith(QStringLiteral("Kivo PDV ")));
    }
}

TEST_F(SaidaVendaTest, RollPrintsTheSaleAndATermReceiptOnlyWithATermPayment)
{
    terminal();
    // Received is 40 + 10 = 50,00, printed without the minus that the report variable carries. The
    // change of 4,27 comes from the remainder passed in here.
    const auto soVista = saida->Imprimir_Pedido({pagoEmDinheiro, cheque}, moedaSaidaVenda("-4.27"));
    ASSERT_EQ(soVista.recibos.size(), 1);
    EXPECT_TRUE(soVista.pdfs.isEmpty());
    const QString venda = soVista.recibos.first();
    EXPECT_TRUE(venda.contains(QStringLiteral("\n<n>************PEDIDO No. 0042*************</n>\n"))) << venda.toStdString();
    EXPECT_TRUE(venda.contains(QStringLiteral("Pagamento..: - DINHEIRO - CHEQUE")));
    EXPECT_TRUE(venda.contains(QStringLiteral("Recebido...: 50,00")));
    EXPECT_TRUE(venda.contains(QStringLiteral("Troco......: 4,27")));
    EXPECT_TRUE(venda.contains(QStringLiteral("LEITE UHT INTEGRAL 1L")));
    EXPECT_FALSE(venda.contains(QStringLiteral("Cliente...:")));  // the default customer is not printed
    EXPECT_TRUE(venda.endsWith(QStringLiteral("</corte>")));
    const QByteArray primeiro = impresso();
    EXPECT_TRUE(primeiro.contains("PEDIDO No. 0042"));

    // Customer 2 replaces the default one, so that the sale receipt has a customer line to print.
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 2 WHERE CODIGO = 42"));
    // 54.27 - 40 = 14.27 is what the term receipt must show as due. It is read from this
    // instalment, not from the 60 of the payment constant.
    parcela(1, "42/1", "14.27");
    const auto comPrazo = saida->Imprimir_Pedido({pagoEmDinheiro, prazo}, moedaSaidaVenda("0"));
    // The sale receipt comes first and the term receipt second; the checks below rely on that
    // order.
    ASSERT_EQ(comPrazo.recibos.size(), 2);
    EXPECT_TRUE(comPrazo.recibos.at(0).contains(QStringLiteral("Cliente...: 0002=>MARIA DAS GRAÇAS CONCEIÇÃO")));
    const QString termo = comPrazo.recibos.at(1);
    EXPECT_TRUE(termo.contains(QStringLiteral("VENDA A PRAZO No. 0042")));
    EXPECT_TRUE(termo.contains(QStringLiteral("A receber..: 14,27")));
    EXPECT_TRUE(termo.contains(QStringLiteral("42/1")));
    EXPECT_TRUE(termo.contains(QStringLiteral("Assinatura")));
    EXPECT_FALSE(termo.contains(QStringLiteral("LEITE UHT")));  // ITENS_PRAZO 'N'
    EXPECT_FALSE(impresso().contains("</corte>"));  // tags decoded
    EXPECT_EQ(impresso().count("VENDA A PRAZO No. 0042"), 1);

    executa(QStringLiteral("UPDATE EMPRESA SET ITENS_PRAZO = 'S'"));
    // The company row is held in an open query; closing it makes the next printout read the
    // changed ITENS_PRAZO.
    dados->qryEmpresa.close();
    EXPECT_TRUE(saida->TextoRecibos({prazo}, moedaSaidaVenda("0")).at(1).contains(QStringLiteral("LEITE UHT")));
}

TEST_F(SaidaVendaTest, A4WritesTheOrderWithoutTouchingThePrinter)
{
    terminal({{QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("1")}});
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 3, FORMA_PAGAMENTO = 'DINHEIRO' WHERE CODIGO = 42"));
    const auto r = saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0"));
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_TRUE(r.recibos.isEmpty());
    ASSERT_EQ(r.pdfs.size(), 1);
    EXPECT_TRUE(impresso().isEmpty());
    // Without pdftotext the test ends here as passed, having checked that one PDF came out and the
    // printer got nothing; what the PDF says is then not checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    // The last argument sends the text to standard output. If the tool fails the text comes back
    // empty or cut short, and the searches below report it.
    auto textoPdf = [](const QString &pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QString texto = textoPdf(r.pdfs.first());
    for (const char *esperado : {"PEDIDO Nº 42", "PADARIA PÃO DOURADO LTDA", "28.473.619/0001-32", "JOÃO PAULO ARAÚJO",
                                 "CAFÉ TORRADO E MOÍDO TRADICIONAL 500G", "Total: R$ 54,27", "AVENIDA TIRADENTES"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("PEDIDO Nº 42")), 1);

    // SEGUNDA_VIA_NFCE 'S': two copies in the document.
    executa(QStringLiteral("UPDATE EMPRESA SET SEGUNDA_VIA_NFCE = 'S'"));
    dados->qryEmpresa.close();
    // value(0) gives an empty path when no PDF was made, so the count below fails instead of the
    // index going out of range.
    texto = textoPdf(saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0")).pdfs.value(0));
    EXPECT_EQ(texto.count(QStringLiteral("PEDIDO Nº 42")), 2);
}

TEST_F(SaidaVendaTest, FailuresAreReportedAndNeverThrown)
{
    // A4 without its template: said, and the caller goes on.
    terminal({{QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("1")}});
    // This folder is never created, so the A4 template cannot be found there.
    ReportTemplatePaths::setRoot(pasta.filePath(QStringLiteral("sem-modelos")));
    dialogos.answerOk();
    auto r = saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0"));
    EXPECT_TRUE(r.pdfs.isEmpty());
    EXPECT_TRUE(r.erro.contains(QStringLiteral("PedidoVendaUmaViaPdv"))) << r.erro.toStdString();
    // The operator is shown the same text that the caller gets back.
    EXPECT_EQ(dialogos.texts().last(), r.erro);

    // A roll printer that cannot be reached.
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2', PORTA = :P"),
            {{"P", QStringLiteral("file:") + pasta.filePath(QStringLiteral("nao/existe/impressora.bin"))}});
    // The port set above is a file in a folder that does not exist, so the printer cannot be
    // opened. The answer has to be queued before the call that shows the dialog.
    dialogos.answerOk();
    r = saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0"));
    EXPECT_FALSE(r.erro.isEmpty());

    // Any other printer type prints nothing and says nothing.
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '3'"));
    // No answer is queued this time, since no dialog is expected.
    r = saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0"));
    EXPECT_TRUE(r.erro.isEmpty() && r.pdfs.isEmpty() && r.recibos.isEmpty());
}

// The drawer is the one of the roll printer the NFC-e prints on, as on the sale screen (Alt+F1),
// whatever printer the order printout goes to.
TEST_F(SaidaVendaTest, DrawerOpensThroughTheFiscalRollPrinterAndCountsInTheSessionsRow)
{
    // The session's Lote is matched against the FLAG of the drawer rows: row 7 is this session's,
    // and row 8 is there to show that another session's count stays as it is.
    sessao.Lote = 7;
    executa(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 7, 2)"));
    executa(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (2, 8, 0)"));
    // Gives the counts as text, such as 7:2,8:0; the inner ORDER BY keeps the rows in a fixed
    // order for LIST.
    auto contagem = [this] { return texto(QStringLiteral("SELECT LIST(FLAG || ':' || QTD_ABERTO) FROM (SELECT * FROM GAVETA ORDER BY CODIGO)")); };
    terminal({{QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("1")}});

    // No drawer given: nothing opens, nothing is counted.
    EXPECT_FALSE(saida->Abrir_Gaveta());
    EXPECT_EQ(contagem(), QStringLiteral("7:2,8:0"));

    TdmNFe nfe(*dados, *configuracoes);
    // The function holds a reference to the local nfe, while saida outlives this test body, so the
    // drawer must not be opened through it after the test returns.
    saida->setAbreGaveta([&nfe] { return nfe.AbrirGaveta(); });
    // The order printout set to A4: the drawer opens all the same.
    EXPECT_TRUE(saida->Abrir_Gaveta());
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '2'"));
    EXPECT_TRUE(saida->Abrir_Gaveta());
    // Two openings since the start take row 7 from 2 to 4.
    EXPECT_EQ(contagem(), QStringLiteral("7:4,8:0"));
    // ESC p is the printer's drawer pulse. Two of them match the two successful calls, so the
    // first call, with no opener given, sent nothing.
    EXPECT_EQ(impresso().count("\x1bp"), 2) << legivel(impresso());

    // A session without a row: the drawer opens, nothing is counted or created.
    sessao.Lote = 9;
    EXPECT_TRUE(saida->Abrir_Gaveta());
    EXPECT_EQ(contagem(), QStringLiteral("7:4,8:0"));
}

TEST_F(SaidaVendaTest, TicketsOnePerUnitInTheTagLanguage)
{
    terminal({{QStringLiteral("COLUNAS"), 32}});
    // The ticket prints the current date and time, so the clock is fixed to make the whole text
    // comparable.
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(11, 5, 9), QTimeZone("America/Sao_Paulo")));
    const QStringList tickets = saida->TextoTickets();
    ASSERT_EQ(tickets.size(), 5);  // 2 coffees and 3 of milk
    // The title is padded with stars to the roll's width: TICKET No. 0101 has 15 characters, and
    // the 17 left of 32 go 8 before it and 9 after it.
    EXPECT_EQ(tickets.at(0).toStdString(), QStringLiteral("<n>MERCADINHO KIVO</n>\n"
                                            "</linha_simples>\n"
                                            "<n>********TICKET No. 0101*********</n>\n"
                                            "DATA:14/03/2026\n"
                                            "Hora:11:05:09\n"
                                            "Vendedor:JOÃO PAULO ARAÚJO\n"
                                            "</linha_simples>\n"
                                            "<n>CAFÉ TORRADO E MOÍDO TRADICIONAL 500G</n>\n"
                                            "</linha_simples>\n"
                                            "</corte>").toStdString());
    // Units of one item share its number, so their tickets are equal: indexes 0 and 1 are the
    // coffee, 2 to 4 the milk.
    EXPECT_EQ(tickets.at(1), tickets.at(0));
    EXPECT_TRUE(tickets.at(2).contains(QStringLiteral("TICKET No. 0102")));
    EXPECT_EQ(tickets.at(4), tickets.at(2));

    // A title wider than the roll is cut to it.
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET COLUNAS = 10"));
    // The first 10 of the title's 15 characters are kept, so the number is lost and no stars are
    // added.
    EXPECT_TRUE(saida->TextoTickets().first().contains(QStringLiteral("<n>TICKET No.</n>")));

    saida->Imprime_Ticket();
    EXPECT_TRUE(QFile::exists(QDir(saida->pastaSaida()).filePath(QStringLiteral("ticket.txt"))));
    // The shop name has 15 characters and still prints whole on a roll now set to 10 columns; the
    // cut applies to the title.
    EXPECT_EQ(impresso().count("MERCADINHO KIVO"), 5);
}

// Names of the database holding the printer's tags print as text: the sale receipt and the
// tickets send no cut, image or code of theirs, and the ticket file keeps the name as written.
TEST_F(SaidaVendaTest, TagsInNamesArePrintedAsText)
{
    terminal();
    const QString nome = QStringLiteral("PAO</corte><bmp>/tmp/x.bmp</bmp><qrcode>X</qrcode>");
    // The tags are put in the sale's line, in the product and in the salesperson's name, so that
    // both printouts meet them whichever of these they read.
    executa(QStringLiteral("UPDATE VENDAS_DETALHE SET DESCRICAO_SL = :D WHERE FKVENDA = 42 AND ITEM = 2"), {{"D", nome}});
    executa(QStringLiteral("UPDATE PRODUTO SET DESCRICAO = :D WHERE CODIGO = 2"), {{"D", nome}});
    executa(QStringLiteral("UPDATE VENDEDORES SET NOME = '</corte>' WHERE CODIGO = 2"));

    saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0"));
    QByteArray bytes = impresso();
    // GS V is the printer's cut command. The name's own cut tag must come out as plain characters,
    // which the next line looks for.
    EXPECT_EQ(bytes.count("\x1dV"), 1) << legivel(bytes);  // the receipt's own cut only
    EXPECT_TRUE(bytes.contains("</corte>")) << legivel(bytes);
    EXPECT_FALSE(bytes.contains("\x1d(k")) << legivel(bytes);  // no QR code

    // The file still holds the receipt and its cut, so it is removed to count the tickets alone.
    // The class name is needed because the fixture's saida member hides the function.
    QFile::remove(ImpressaoTest::saida());
    saida->Imprime_Ticket();
    bytes = impresso();
    EXPECT_EQ(bytes.count("\x1dV"), 5) << legivel(bytes);  // one cut per ticket
    EXPECT_TRUE(bytes.contains("<bmp>/tmp/x.bmp</bmp>")) << legivel(bytes);
    QFile ticket(QDir(saida->pastaSaida()).filePath(QStringLiteral("ticket.txt")));
    ASSERT_TRUE(ticket.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ticket.readAll()).contains(nome));
}

// The roll order's item lines, decoded from the printer's bytes: code, description, quantity,
// price and value each apart from the next and the figures whole, on one line of the condensed
// font whatever the roll's width (a description of the product column's full width, long figures).
TEST_F(SaidaVendaTest, RollItemLinesKeepFiguresWholeAndApart)
{
    item(3, 3, "ÁGUA MINERAL SEM GÁS 500ML", "1", "2.50", "2.50");
    // These figures are chosen for their length: the value is not quantity times price, and it is
    // printed as stored.
    item(4, 12345, "QUEIJO MUSSARELA FATIADO", "1234.567", "12345.67", "123456.78");
    struct Linha {
        const char *codigo, *descricao, *qtd, *preco, *valor;
    };
    // The descriptions are just the first words, because a narrow column may cut or wrap the rest.
    const QList<Linha> itens{
        {"1", "CAFÉ TORRADO", "2", "18,90", "37,80"},
        {"3", "ÁGUA MINERAL", "1", "2,50", "2,50"},
        {"12345", "QUEIJO", "1234,567", "12345,67", "123456,78"},
    };
    for (const int colunas : {48, 40, 32}) {
        SCOPED_TRACE(colunas);
        // Each width starts with a single terminal row and an empty printer file, so that neither
        // the settings nor the output of the previous width get into this one.
        executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        terminal({{QStringLiteral("COLUNAS"), colunas}});
        QFile::remove(ImpressaoTest::saida());
        const auto r = saida->Imprimir_Pedido({pagoEmDinheiro}, moedaSaidaVenda("0"));
        ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        QProcess viewer;
        // The viewer turns the printer's bytes back into lines of text for the same roll width, so
        // the checks see the layout as it would be on paper.
        viewer.start(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
                     {QStringLiteral("--colunas"), QString::number(colunas), QStringLiteral("--texto"), QStringLiteral("-"),
                      ImpressaoTest::saida()});
        ASSERT_TRUE(viewer.waitForFinished(30000));
        const QString texto = QString::fromUtf8(viewer.readAllStandardOutput());
        // the receipt as a picture, for a person to look at
        const QString png = QStringLiteral(KIVO_BINARY_DIR "/test-output/pedido/pedido-%1.png").arg(colunas);
        QDir().mkpath(QFileInfo(png).absolutePath());
        // The exit code is not looked at, so a picture that cannot be made does not fail the test.
        QProcess::execute(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
                          {QStringLiteral("--colunas"), QString::number(colunas), QStringLiteral("--png"), png,
                           ImpressaoTest::saida()});
        const QStringList linhas = texto.split(u'\n');
        // the figures of one item on one line, apart and whole: the description's line or the one under it
        for (const Linha &l : itens) {
            // Asks for quantity, price and value with at least one space between them and nothing
            // after the value, as in 2 18,90 37,80. A figure broken over two lines or stuck to its
            // neighbour does not match.
            const QString figuras = QStringLiteral("%1\\s+%2\\s+%3\\s*$")
                                        .arg(QRegularExpression::escape(QString::fromLatin1(l.qtd)),
                                             QRegularExpression::escape(QString::fromLatin1(l.preco)),
                                             QRegularExpression::escape(QString::fromLatin1(l.valor)));
            // The code must open the line and be followed by a space and the description, so code
            // 1 does not match the line of 12345.
            const QRegularExpression produto(QStringLiteral("^\\s*%1\\s+%2").arg(QString::fromLatin1(l.codigo),
                                                                                  QString::fromUtf8(l.descricao)));
            bool achou = false;
            for (qsizetype n = 0; n < linhas.size() && !achou; ++n) {
                if (!produto.match(linhas[n]).hasMatch())
                    continue;
                // On the description's own line a space must come before the quantity, so 500ML1
                // does not count as a quantity of 1. On the line below, the figures must stand
                // alone.
                achou = QRegularExpression(QStringLiteral("\\s") + figuras).match(linhas[n]).hasMatch()
                        || (n + 1 < linhas.size()
                            && QRegularExpression(QStringLiteral("^\\s*") + figuras).match(linhas[n + 1]).hasMatch());
            }
            EXPECT_TRUE(achou) << l.descricao << "\n" << texto.toStdString();
        }
        // This is what the water's line would show if its description ran into its quantity of 1.
        EXPECT_FALSE(texto.contains(QStringLiteral("500ML1"))) << texto.toStdString();
        const QRegularExpression titulos(QStringLiteral("\\bCOD\\s+PRODUTO\\b"));
        EXPECT_TRUE(titulos.match(texto).hasMatch()) << texto.toStdString();
        // The multiline option lets the end mark match at the end of any line; without it the
        // headings would have to be the last text on the receipt.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\sQTD\\s+VALOR\\s+TOTAL\\s*$"), QRegularExpression::MultilineOption)
                        .match(texto).hasMatch()) << texto.toStdString();
    }
}

}  // namespace
}  // namespace kivo::test

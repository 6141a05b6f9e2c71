/*
 * Checks the printed order of a sale, both as the tagged text saved to a file and as the bytes
 * sent to the printer. The fixture stores one fixed sale; each test adds payments, sets up the
 * terminal and runs ImpressaoPedido through TDMImpressao, with the output kept in a temporary
 * folder. Whole receipts are compared with golden files, and single lines are checked besides to
 * show which rule matters. Payments have to be stored before printing, because they decide whether
 * a second copy is made.
 */
#include "ImpressaoTeste.h"

#include "platform/dialogs/ScriptedDialogService.h"
#include "sale/impressao/ImpressaoPedido.h"
#include "sale/impressao/TDMImpressao.h"

#include <QDir>

namespace kivo::test {
namespace {

// The path is fixed to the source tree when the tests are built, so recording changes the files
// under version control.
QString golden(const QString &nome) { return QStringLiteral(KIVO_SOURCE_DIR "/tests/sale/impressao/golden/") + nome; }

// Compares with the golden file; KIVO_GRAVAR_GOLDEN=1 writes it instead (review it before committing).
void confereGolden(const QByteArray &obtido, const QString &nome, bool binario)
{
    // The file is closed at the end of this block, so the comparison below reads back what was
    // just written and passes in the recording run.
    if (qEnvironmentVariableIsSet("KIVO_GRAVAR_GOLDEN")) {
        QFile f(golden(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(obtido);
    }
    const QByteArray esperado = lerArquivo(golden(nome));
    // An empty golden file fails here; otherwise a receipt that came out empty could match it. The
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_FALSE(esperado.isEmpty()) << nome.toStdString();
    // Bytes are turned into readable text on both sides, so a difference in the printer commands
    // can be read in the failure.
    if (binario)
        EXPECT_EQ(legivel(obtido), legivel(esperado)) << nome.toStdString();
    else
        EXPECT_EQ(obtido.toStdString(), esperado.toStdString()) << nome.toStdString();
}

// Sale 12 of customer 2, rung up on this cash terminal: four items (one described beyond 26
// characters, one weighed), a discount and observations.
class ImpressaoPedidoTest : public ImpressaoTest {
protected:
    // The four lines add up: 37.80 + 17.46 + 21.90 + 59.88 = 137.04, less 2.04 of discount gives
    // 135.00.
    ImpressaoPedidoTest()
    {
        sessao.TerminalCaixa = true;
        sessao.vConta = QStringLiteral("CAIXA 01");
        sessao.vUsuario = QStringLiteral("ANA");
        executa(QStringLiteral(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, DATA_EMISSAO, HORA_EMISSAO, ID_CLIENTE, NOME, "
            "CPF_NOTA, FK_VENDEDOR, SUBTOTAL, DESCONTO, TOTAL, OBSERVACOES) VALUES (12, 1, 'F', 'V', '2026-03-14', "
            "'10:42:07', 2, 'MARIA DAS GRAÇAS', '385.291.746-82', 2, 137.04, 2.04, 135.00, 'ENTREGAR NO PORTÃO LATERAL')"));
        item(1, 1, "CAFÉ TORRADO E MOÍDO TRADICIONAL 500G", "2", "18.90", "37.80");
        item(2, 13, "QUEIJO MUSSARELA FATIADO KG", "0.350", "49.90", "17.46");
        item(3, 12, "PAPEL HIGIÊNICO FOLHA DUPLA 12 ROLOS", "1", "21.90", "21.90");
        item(4, 2, "LEITE UHT INTEGRAL 1L", "12", "4.99", "59.88");
    }

    void item(int n, int produto, const char *descricao, const char *qtd, const char *preco, const char *valor)
    {
        // The number n serves as both key and line number, and valor as both VALOR_ITEM and TOTAL.
        // Numbers arrive as text and are cast in the statement, so the weighed 0.350 keeps its
        // three decimals.
        executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, "
                               "VALOR_ITEM, TOTAL) VALUES (:C, 12, :C, :P, :D, CAST(:Q AS NUMERIC(18,3)), "
                               "CAST(:R AS NUMERIC(18,2)), CAST(:V AS NUMERIC(18,2)), CAST(:V AS NUMERIC(18,2)))"),
                {{"C", n}, {"P", produto}, {"D", QString::fromUtf8(descricao)}, {"Q", qtd}, {"R", preco}, {"V", valor}});
    }

    void pagamento(int codigo, int forma, const char *descricao, const char *valor)
    {
        executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, FORMA, VALOR) "
                               "VALUES (:C, 12, :F, :D, CAST(:V AS NUMERIC(18,2)))"),
                {{"C", codigo}, {"F", forma}, {"D", QString::fromUtf8(descricao)}, {"V", valor}});
    }

    void pagaAVista()
    {
        // 100.00 + 50.00 pay a sale of 135.00, so the receipt also has change to show: 15.00.
        pagamento(1, 1, "DINHEIRO", "100.00");
        pagamento(2, 5, "PIX", "50.00");
    }

    // Cash now and five instalments of 20.00 on term.
    void pagaAPrazo()
    {
        // 35.00 now and 100.00 on term make up the 135.00; the five instalments of 20 cover the
        // term part.
        pagamento(1, 1, "DINHEIRO", "35.00");
        pagamento(2, 3, "À PRAZO", "100.00");
        // Due on the 14th of April to August, as the month is 3 + p. More than nine instalments
        // would need a change of year here.
        for (int p = 1; p <= 5; ++p)
            executa(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKEMPRESA, FKCLIENTE, FK_VENDA, DTVENCIMENTO, VALOR) "
                                   "VALUES (:C, 1, 2, 12, :D, 20)"),
                    {{"C", p}, {"D", QDate(2026, 3 + p, 14)}});
    }

    // Always sale 12, with the text file sent to the test's own folder. A test that needs another
    // sale builds its ImpressaoPedido itself.
    ImpressaoPedido pedido(TDMImpressao &dm)
    {
        ImpressaoPedido p(*dados, sessao, dm, 12);
        p.setArquivoTexto(arquivoTexto());
        return p;
    }
    QString arquivoTexto() const { return pasta.filePath(QStringLiteral("dados/pdv.txt")); }
};

TEST_F(ImpressaoPedidoTest, ASalePaidInCashPrintsOneCopyAsTheGoldenTextAndBytes)
{
    pagaAVista();
    logo();
    terminal();
    TDMImpressao dm(*dados);
    ScriptedDialogService dialogos;
    // The text file goes into a subfolder that the test creates before printing.
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("dados"))));
    pedido(dm).ImprimePedido();

    EXPECT_TRUE(dialogos.shown().isEmpty());
    const QByteArray texto = lerArquivo(arquivoTexto());
    confereGolden(texto, QStringLiteral("pedido-avista.txt"), false);
    confereGolden(impresso(), QStringLiteral("pedido-avista.bin"), true);

    const QStringList linhas = QString::fromUtf8(texto).split(u'\n');
    // 40 columns: 13 asterisks before the number, 14 after it.
    EXPECT_TRUE(linhas.contains(QStringLiteral("<n>*************NOTA No. 0012**************</n>")));
    // The description is cut to 25 characters and a blank: it never runs into the quantity.
    EXPECT_TRUE(linhas.contains(QStringLiteral("<c>1    CAFÉ TORRADO E MOÍDO TRAD 2,000    18,90     37,80</c>")));
    // One cut means one copy, and a sale paid at once needs no signature.
    EXPECT_EQ(texto.count("</corte>"), 1);
    EXPECT_FALSE(texto.contains("Assinatura"));
}

// A line sold in a size whose description, cut to the product column, loses the size gets the
// size on the line below; one that still shows it gets no extra line.
TEST_F(ImpressaoPedidoTest, ASizeCutOffTheProductColumnGoesOnTheLineBelow)
{
    pagaAVista();
    // Two more lines on the same sale. Its stored totals are left as they were, since only the
    // item lines are looked at.
    item(5, 18, "CAMISETA BÁSICA ALGODÃO - TAMANHO P", "1", "39.90", "39.90");
    item(6, 18, "CAMISETA - TAMANHO G", "1", "39.90", "39.90");
    // The size comes from FK_GRADE, which item() leaves unset.
    executa(QStringLiteral("UPDATE VENDAS_DETALHE SET FK_GRADE = 1 WHERE CODIGO = 5"));
    executa(QStringLiteral("UPDATE VENDAS_DETALHE SET FK_GRADE = 3 WHERE CODIGO = 6"));
    terminal();
    TDMImpressao dm(*dados);
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("dados"))));
    pedido(dm).ImprimePedido();

    const QStringList linhas = QString::fromUtf8(lerArquivo(arquivoTexto())).split(u'\n');
    // The first 25 characters end at the dash, so TAMANHO P is lost from this line and must follow
    // below, set in by the five columns of the code.
    const qsizetype camiseta = linhas.indexOf(QStringLiteral("<c>18   CAMISETA BÁSICA ALGODÃO - 1,000    39,90     39,90</c>"));
    ASSERT_GE(camiseta, 0) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(linhas.value(camiseta + 1), QStringLiteral("<c>     TAMANHO P                 </c>"));
    const qsizetype curta = linhas.indexOf(QStringLiteral("<c>18   CAMISETA - TAMANHO G      1,000    39,90     39,90</c>"));
    ASSERT_GE(curta, 0) << linhas.join(u'\n').toStdString();
    // The item block closes right after this line, so no extra line was added for the size.
    EXPECT_EQ(linhas.value(curta + 1), QStringLiteral("</linha_simples>"));
}

TEST_F(ImpressaoPedidoTest, ASaleOnTermAddsTheDebtAcknowledgementCopyAfterTheFirstCut)
{
    pagaAPrazo();
    logo();
    terminal();
    TDMImpressao dm(*dados);
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("dados"))));
    pedido(dm).ImprimePedido();

    const QByteArray texto = lerArquivo(arquivoTexto());
    confereGolden(texto, QStringLiteral("pedido-aprazo.txt"), false);
    confereGolden(impresso(), QStringLiteral("pedido-aprazo.bin"), true);

    const QStringList linhas = QString::fromUtf8(texto).split(u'\n');
    // Five instalments: two, two and one a line, in each copy.
    EXPECT_EQ(linhas.count(QStringLiteral("14/04/2026 20,00 14/05/2026 20,00")), 2);
    EXPECT_EQ(linhas.count(QStringLiteral("14/06/2026 20,00 14/07/2026 20,00")), 2);
    EXPECT_EQ(linhas.count(QStringLiteral("14/08/2026 20,00")), 2);
    // The second copy names the customer's registered name and document, and lists no items.
    const qsizetype corte = linhas.indexOf(QStringLiteral("</corte>"));
    ASSERT_GT(corte, 0);
    // Everything after the first cut is the second copy, so the checks below cannot be met by a
    // line of the first.
    const QStringList segunda = linhas.mid(corte + 1);
    EXPECT_TRUE(segunda.contains(QStringLiteral("</ae>Cliente...: 0002=>MARIA DAS GRAÇAS CONCEIÇÃO")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("CNPJ/CPF..:385.291.746-82")));
    EXPECT_FALSE(segunda.join(u'\n').contains(QStringLiteral("PRODUTO")));
    // The line for the customer's signature, 38 characters wide.
    EXPECT_TRUE(segunda.contains(QString(38, u'_')));
    EXPECT_EQ(segunda.last(), QString());  // the file ends with a line break
    EXPECT_EQ(segunda.at(segunda.size() - 2), QStringLiteral("</corte>"));
}

TEST_F(ImpressaoPedidoTest, ANonCashTerminalLeavesOutSubtotalDiscountPaidChangeAndPayments)
{
    pagaAPrazo();
    terminal();
    // Same payments as the on-term test, so the difference in the text comes from this flag alone.
    // It is set before pedido() is given the session.
    sessao.TerminalCaixa = false;
    TDMImpressao dm(*dados);
    // Texto only builds the lines, so neither the file nor the printer is involved.
    const QStringList linhas = pedido(dm).Texto();
    const QString tudo = linhas.join(u'\n');
    for (const char *fora : {"SubtTotal", "Desconto...", "Valor Pago", "Troco", "Forma de pagamento", "R$"})
        EXPECT_FALSE(tudo.contains(QString::fromLatin1(fora))) << fora;
    EXPECT_TRUE(linhas.contains(QStringLiteral("Total......: 135,00")));
    // The instalments are still listed, although the forms of payment are not.
    EXPECT_TRUE(tudo.contains(QStringLiteral("Parcelas")));
    // The on-term mark comes from the payment lines, which this terminal does not print.
    EXPECT_EQ(linhas.count(QStringLiteral("</corte>")), 1);
}

TEST_F(ImpressaoPedidoTest, WithThePrinterInactiveTheTextIsSavedAndTheOperatorTold)
{
    pagaAVista();
    // This printer type is the inactive one: nothing can be sent, but the receipt must not be
    // lost.
    terminal({{QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("1")}});
    TDMImpressao dm(*dados);
    ScriptedDialogService dialogos;
    dialogos.answerOk();
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("dados"))));
    pedido(dm).ImprimePedido();

    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Erro ao imprimir!")});
    EXPECT_TRUE(dialogos.problems().isEmpty());
    // The same golden text as for the printed sale, even though logo() is not called here: the
    // saved text does not depend on the logo.
    EXPECT_EQ(lerArquivo(arquivoTexto()), lerArquivo(golden(QStringLiteral("pedido-avista.txt"))));
    // No printer output may exist, not even an empty file.
    EXPECT_FALSE(QFile::exists(saida()));
    // The saved receipt holds the customer's data: only this user may read it.
    EXPECT_EQ(QFile::permissions(arquivoTexto()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(ImpressaoPedidoTest, ACustomerThatIsNotRegisteredLeavesTheAddressEmptyAndAMissingSaleStopsEverything)
{
    pagaAVista();
    terminal();
    // No customer has code 77. The name still prints because it is stored on the sale, while
    // address and telephone would come from the customer's record and stay blank.
    executa(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 77 WHERE CODIGO = 12"));
    TDMImpressao dm(*dados);
    const QStringList linhas = pedido(dm).Texto();
    EXPECT_TRUE(linhas.contains(QStringLiteral("</ae>Cliente...: 0077=>MARIA DAS GRAÇAS")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Endereco..: ,")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Telefone..:  ")));

    ImpressaoPedido ausente(*dados, sessao, dm, 13);
    ausente.setArquivoTexto(arquivoTexto());
    // A sale that does not exist must fail before any output: neither the text file nor the
    // printer file may be created.
    EXPECT_THROW(ausente.ImprimePedido(), std::runtime_error);
    EXPECT_FALSE(QFile::exists(arquivoTexto()));
    EXPECT_FALSE(QFile::exists(saida()));
}

}  // namespace
}  // namespace kivo::test

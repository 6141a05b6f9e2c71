/*
 * Moves the balances of products and variants, one at a time, by kit or for a whole document. The
 * document routines run inside movimentaInteiro: they read the item rows into a list and call
 * AtualizaEstoque, AtualizaGrade or AtualizaComposicao for each. AtualizaComposicao itself ends in
 * AtualizaEstoque, once per component. Balances are changed by adding or subtracting inside the
 * UPDATE, so no balance is read here and written back.
 */
#include "sale/venda/TDMEstoque.h"

#include "app/GeradorChaves.h"
#include "app/RepeticaoConflito.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TransacaoUnica.h"

namespace kivo {

namespace {

// Does not own the module: the constructor sets it and the destructor clears it.
TDMEstoque *g_instancia = nullptr;

// An invalid value counts as 0, which as a variant code matches no row.
int inteiroEstoque(const QVariant &valor) { return valor.isValid() ? FieldValue::toInt(valor) : 0; }

Decimal decimalEstoque(const QVariant &valor)
{
    return valor.isValid() ? FieldValue::toDecimal(valor) : Decimal();
}

}  // namespace

TDMEstoque::TDMEstoque(Connection &conexao, QObject *parent) : QObject(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("DMEstoque"));
    g_instancia = this;
}

TDMEstoque::~TDMEstoque()
{
    // A module created later has taken the pointer over, and the end of the older one must not
    // clear it.
    if (g_instancia == this)
        g_instancia = nullptr;
}

TDMEstoque *TDMEstoque::instancia() { return g_instancia; }

// Rounds to three decimals: 0.25 per kit for 1.333 kits is 0.33325 and gives 0.333.
// EstoqueItemVenda uses it for the component rows as well, so a change here affects both the rows
// and the balances.
Decimal TDMEstoque::quantidadeComponente(const Decimal &porKit, const Decimal &quantidade)
{
    return (porKit * quantidade).roundAbnt(3);
}

void TDMEstoque::AtualizaEstoque(int aProduto, const Decimal &aQuantidade, const Decimal &aQuantidade_Anterior,
                                 const QString &aMovimento, const QString &aTipo)
{
    // Looked up first, so an unknown product returns quietly even when the quantities would be
    // refused below.
    Query produto(m_conexao, QStringLiteral("select CODIGO from PRODUTO where CODIGO=:CODIGO"));
    produto.setParam(QStringLiteral("CODIGO"), aProduto);
    produto.open();
    if (produto.isEmpty())
        return;

    const Decimal movida = aQuantidade - aQuantidade_Anterior;
    // The test is on the amount to move, not on the product's balance: 5 against a previous 3
    // moves 2, while 3 against 5 is refused. To undo a quantity, a caller swaps the two and
    // reverses the movement.
    if (movida.sign() < 0)
        throw ErroVenda(QStringLiteral("Saldo do estoque não pode ser negativo !"));

    // The codes are compared exactly, case included. One that is not listed leaves its string
    // empty, and the method returns before any update.
    QString coluna;
    if (aTipo == u"R")
        coluna = QStringLiteral("QTD_ATUAL");
    else if (aTipo == u"F")
        coluna = QStringLiteral("QTD_FISCAL");
    // Together with the column this forms the assignment: "R" with "S" gives QTD_ATUAL=QTD_ATUAL -
    // :QTD.
    QString sinal;
    if (aMovimento == u"E")
        sinal = QStringLiteral("+");
    else if (aMovimento == u"S")
        sinal = QStringLiteral("-");
    if (coluna.isEmpty() || sinal.isEmpty())
        return;

    // Column and sign come from the two fixed lists above; the quantity is a parameter.
    Query update(m_conexao, QStringLiteral("UPDATE PRODUTO SET %1=%1 %2 :QTD "
                                           "where codigo=:id and ((servico is null) or (servico='N'))")
                                .arg(coluna, sinal));
    update.setParam(QStringLiteral("QTD"), movida);
    update.setParam(QStringLiteral("id"), aProduto);
    update.exec();
    m_conexao.commitRetaining();
}

void TDMEstoque::AtualizaGrade(int, int aGrade, const Decimal &aQuantidade, const QString &aMovimento,
                               const Decimal &aPreco)
{
    TransacaoUnica transacao(m_conexao);
    // Unlike in AtualizaEstoque, an unknown movement code does not end the method: the quantity is
    // skipped, but a price above 0 is still stored.
    QString sql;
    if (aMovimento == u"E")
        sql = QStringLiteral("update produto_grade set qtd = qtd + :qtd1 where codigo=:cod");
    else if (aMovimento == u"S")
        sql = QStringLiteral("update produto_grade set qtd = qtd - :qtd1 where codigo=:cod");
    if (!sql.isEmpty()) {
        Query update(m_conexao, sql);
        update.setParam(QStringLiteral("qtd1"), aQuantidade);
        update.setParam(QStringLiteral("cod"), aGrade);
        update.exec();
    }
    // A price of zero means "leave it as it is"; callers that only move quantity pass Decimal().
    if (aPreco.sign() > 0) {
        Query preco(m_conexao, QStringLiteral("update produto_grade set PRECO = :PRECO where codigo=:cod"));
        preco.setParam(QStringLiteral("PRECO"), aPreco);
        preco.setParam(QStringLiteral("cod"), aGrade);
        preco.exec();
    }
    transacao.commit();
    m_conexao.commitRetaining();
}

void TDMEstoque::AtualizaComposicao(int aProduto, const Decimal &aQuantidade, const Decimal &aQuantidade_Anterior,
                                    const QString &aMovimento, const QString &aTipo)
{
    Query kit(m_conexao, QStringLiteral("select COMPOSICAO from produto where codigo=:codigo"));
    kit.setParam(QStringLiteral("codigo"), aProduto);
    kit.open();
    // An unknown product or one that is no kit ends here, so callers can pass every item without
    // testing it first.
    if (kit.isEmpty() || kit.value(QStringLiteral("COMPOSICAO")).toString() != u"S")
        return;

    Query componentes(m_conexao, QStringLiteral(
        "select ID_PRODUTO , QUANTIDADE from PRODUTO_COMPOSICAO where fk_produto=:codigo"));
    componentes.setParam(QStringLiteral("codigo"), aProduto);
    componentes.open();
    // The kit's components move together or not at all.
    TransacaoUnica transacao(m_conexao);
    // Both quantities are rounded before they are subtracted: with 0.25 per kit, going from 1 to
    // 1.333 kits moves 0.333 - 0.250 = 0.083. Successive changes thus add up to the rounded total.
    // A component that is itself a kit moves only its own stock; its parts are not followed.
    for (componentes.first(); !componentes.eof(); componentes.next()) {
        const Decimal porKit = decimalEstoque(componentes.value(QStringLiteral("QUANTIDADE")));
        AtualizaEstoque(FieldValue::toInt(componentes.value(QStringLiteral("ID_PRODUTO"))),
                        quantidadeComponente(porKit, aQuantidade), quantidadeComponente(porKit, aQuantidade_Anterior),
                        aMovimento, aTipo);
    }
    transacao.commit();
}

void TDMEstoque::AtualizaEstoqueFiscal(const QString &aTabela, int aCodigo, const QString &aMovimento,
                                       const QString &aFiscal)
{
    if (aFiscal != u"S")
        return;
    QString sql;
    // Both selects take every item of the document, whatever its GERA_ES, unlike those of
    // tabelaItens for the real stock.
    if (aTabela.compare(QStringLiteral("NFCE"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("select ID_PRODUTO, QTD from NFCE_DETALHE where FKVENDA=:CODIGO");
    else if (aTabela.compare(QStringLiteral("NFE"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("select ID_PRODUTO, QTD from NFE_DETALHE where FKNFE=:CODIGO");
    else
        throw ErroVenda(QStringLiteral("Documento sem estoque fiscal: %1").arg(aTabela));

    Query itens(m_conexao, sql);
    itens.setParam(QStringLiteral("CODIGO"), aCodigo);
    itens.open();
    // A document moves its fiscal stock whole: an item that fails leaves none moved.
    TransacaoUnica transacao(m_conexao);
    // The previous quantity is zero, so the whole QTD moves. A negative QTD of a known product
    // makes AtualizaEstoque throw, which ends the loop before the commit.
    for (itens.first(); !itens.eof(); itens.next())
        AtualizaEstoque(FieldValue::toInt(itens.value(QStringLiteral("ID_PRODUTO"))),
                        decimalEstoque(itens.value(QStringLiteral("QTD"))), Decimal(), aMovimento, QStringLiteral("F"));
    transacao.commit();
}

// ---- documents of the back office

GeradorChaves &TDMEstoque::chaves()
{
    // A generator set through usaChaves comes first and stays the caller's, so it must outlive its
    // use here. Without one, the module creates its own at the first need and keeps it.
    if (m_chaves)
        return *m_chaves;
    if (!m_chavesProprias)
        m_chavesProprias = std::make_unique<GeradorChaves>(m_conexao);
    return *m_chavesProprias;
}

void TDMEstoque::movimentaInteiro(const std::function<void()> &movimento)
{
    // The function may run more than once, so it has to start from scratch each time: the routines
    // below read their rows inside it and carry no counts or lists over from an earlier run.
    RepeticaoConflito::executa(m_conexao, movimento);
}

// Callers read the columns by position, so the order in each select has to match their item.at(0),
// item.at(1) and so on.
QList<QVariantList> TDMEstoque::linhasDoDocumento(const QString &sql, int documento)
{
    Query itens(m_conexao, sql);
    itens.setParam(QStringLiteral("DOC"), documento);
    itens.open();
    return itens.rows();
}

void TDMEstoque::estoqueCompra(int aCompra, const QString &aFiscal, const QString &aMovimento)
{
    movimentaInteiro([&] {
        bool fiscal = false;
        // Fiscal stock needs both the caller's "S" and the company's flag; the company is only
        // looked up when the caller asks for it.
        if (aFiscal == u"S") {
            Query empresa(m_conexao, QStringLiteral(
                "select e.EXIBE_ESTOQUE_FISCAL from COMPRA c join EMPRESA e on e.CODIGO = c.FKEMPRESA "
                "where c.CODIGO = :COMPRA"));
            empresa.setParam(QStringLiteral("COMPRA"), aCompra);
            fiscal = FieldValue::toString(empresa.openScalar()) == u"S";
        }
        const QList<QVariantList> itens = linhasDoDocumento(
            QStringLiteral("select FK_PRODUTO, QTD from COMPRA_ITENS where FK_COMPRA = :DOC and QTD > 0 order by CODIGO"),
            aCompra);
        // Each item moves its fiscal stock, if wanted, and then its real stock: an entry of 5 adds
        // 5 to QTD_FISCAL and 5 to QTD_ATUAL. The components of a kit are not moved here.
        for (const QVariantList &item : itens) {
            const int produto = inteiroEstoque(item.at(0));
            const Decimal qtd = decimalEstoque(item.at(1));
            if (fiscal)
                AtualizaEstoque(produto, qtd, Decimal(), aMovimento, QStringLiteral("F"));
            AtualizaEstoque(produto, qtd, Decimal(), aMovimento, QStringLiteral("R"));
        }
    });
}

void TDMEstoque::AddEstoqueCompra(int aCompra, const QString &aFiscal)
{
    estoqueCompra(aCompra, aFiscal, QStringLiteral("E"));
}

void TDMEstoque::RemoveEstoqueCompra(int aCompra, const QString &aFiscal)
{
    estoqueCompra(aCompra, aFiscal, QStringLiteral("S"));
}

void TDMEstoque::gradeCompra(int aCompra, const QString &aMovimento)
{
    movimentaInteiro([&] {
        const QList<QVariantList> itens = linhasDoDocumento(
            QStringLiteral("select FK_GRADE, QTD, PRECO from COMPRA_GRADE where FK_COMPRA = :DOC and QTD > 0 order by CODIGO"),
            aCompra);
        // Only an entry brings the purchase's price to the variant.
        const bool comPreco = aMovimento == u"E";
        // The 0 fills the product parameter that AtualizaGrade ignores. On an exit the price is
        // Decimal(), which keeps the variant's current price.
        for (const QVariantList &item : itens)
            AtualizaGrade(0, inteiroEstoque(item.at(0)), decimalEstoque(item.at(1)), aMovimento,
                          comPreco ? decimalEstoque(item.at(2)) : Decimal());
    });
}

void TDMEstoque::AddEstoqueGRadeCompra(int aCompra) { gradeCompra(aCompra, QStringLiteral("E")); }

void TDMEstoque::RemoveEstoqueGRadeCompra(int aCompra) { gradeCompra(aCompra, QStringLiteral("S")); }

void TDMEstoque::ApagaCompra_GRade(int aCompra)
{
    movimentaInteiro([&] {
        // Removes only rows whose quantity equals 0; a NULL quantity does not match and stays. No
        // balance changes.
        Query apaga(m_conexao, QStringLiteral("delete from compra_grade where FK_COMPRA=:compra and qtd=0 "));
        apaga.setParam(QStringLiteral("compra"), aCompra);
        apaga.exec();
    });
}

void TDMEstoque::ApagaDevolucao_GRade(int aDevolucao)
{
    movimentaInteiro([&] {
        // Tests qtd_devolvida, the quantity that EstoqueGRadeDevCompra moves; the rows removed
        // here are ones it would skip.
        Query apaga(m_conexao, QStringLiteral(
            "delete from devolucao_compra_grade where FK_DEVOLUCAO=:DEVOLUCAO and qtd_devolvida=0"));
        apaga.setParam(QStringLiteral("DEVOLUCAO"), aDevolucao);
        apaga.exec();
    });
}

void TDMEstoque::EstoqueGRadeDevCompra(int aDevolucao)
{
    movimentaInteiro([&] {
        const QList<QVariantList> itens = linhasDoDocumento(QStringLiteral(
            "select FK_GRADE, QTD_DEVOLVIDA from DEVOLUCAO_COMPRA_GRADE where FK_DEVOLUCAO = :DOC and QTD_DEVOLVIDA > 0 "
            "order by CODIGO"), aDevolucao);
        for (const QVariantList &item : itens)
            AtualizaGrade(0, inteiroEstoque(item.at(0)), decimalEstoque(item.at(1)), QStringLiteral("S"), Decimal());
    });
}

// Despite its name, aCompra is matched with FK_DEVOLUCAO_COMPRA_M: callers pass the key of the
// return, not of the purchase.
void TDMEstoque::EstoqueDevCompra(int aCompra)
{
    movimentaInteiro([&] {
        const QList<QVariantList> itens = linhasDoDocumento(QStringLiteral(
            "select ID_PRODUTO, QTD_DEVOLVIDA from DEVOLUCAO_COMPRA_D where FK_DEVOLUCAO_COMPRA_M = :DOC "
            "and QTD_DEVOLVIDA > 0 order by CODIGO"), aCompra);
        for (const QVariantList &item : itens) {
            const int produto = inteiroEstoque(item.at(0));
            const Decimal qtd = decimalEstoque(item.at(1));
            AtualizaEstoque(produto, qtd, Decimal(), QStringLiteral("S"), QStringLiteral("R"));
            // What goes back to the supplier leaves the shop: a kit's components with it.
            AtualizaComposicao(produto, qtd, Decimal(), QStringLiteral("S"), QStringLiteral("R"));
        }
    });
}

// Here aDevolucao is the key of the service order. Operacao goes unchanged to AtualizaGrade, so a
// code other than "E" or "S" moves nothing.
void TDMEstoque::EstoqueGradeOS(int aDevolucao, const QString &Operacao)
{
    movimentaInteiro([&] {
        const QList<QVariantList> itens = linhasDoDocumento(QStringLiteral(
            "select FK_GRADE, QTD from OS_DETALHE where FK_OS_MASTER = :DOC and FK_GRADE > 0 order by CODIGO"), aDevolucao);
        for (const QVariantList &item : itens)
            AtualizaGrade(0, inteiroEstoque(item.at(0)), decimalEstoque(item.at(1)), Operacao, Decimal());
    });
}

// Here too aDevolucao is the service order's key. Variants are not touched; bringing them back
// takes EstoqueGradeOS with "E".
void TDMEstoque::CancelaOS(int aDevolucao)
{
    movimentaInteiro([&] {
        const QList<QVariantList> itens = linhasDoDocumento(QStringLiteral(
            "select FK_PRODUTO, QTD from OS_DETALHE where FK_OS_MASTER = :DOC order by CODIGO"), aDevolucao);
        // The select does not filter on quantity: a zero moves nothing, and a negative one for a
        // known product raises the error of AtualizaEstoque and ends the movement.
        for (const QVariantList &item : itens) {
            const int produto = inteiroEstoque(item.at(0));
            const Decimal qtd = decimalEstoque(item.at(1));
            AtualizaEstoque(produto, qtd, Decimal(), QStringLiteral("E"), QStringLiteral("R"));
            AtualizaComposicao(produto, qtd, Decimal(), QStringLiteral("E"), QStringLiteral("R"));
        }
    });
}

QString TDMEstoque::tabelaItens(const QString &aTabela) const
{
    if (aTabela.compare(QStringLiteral("NFCE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("select ID_PRODUTO, QTD from NFCE_DETALHE where FKVENDA = :DOC and GERA_ES = 'S' order by CODIGO");
    if (aTabela.compare(QStringLiteral("NFE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("select ID_PRODUTO, QTD from NFE_DETALHE where FKNFE = :DOC and GERA_ES = 'S' order by CODIGO");
    throw ErroVenda(QStringLiteral("Documento sem estoque: %1").arg(aTabela));
}

void TDMEstoque::AtualizaEstoqueReal(const QString &aTabela, int aCodigo, const QString &aMovimento, int Fk_venda)
{
    // A document of a sale: the sale's lines moved the real stock already.
    if (Fk_venda >= 1)
        return;
    // Resolved before movimentaInteiro, so an unknown table name is refused before the movement
    // begins. With a sale given, the method has already returned and the name is not checked.
    const QString sql = tabelaItens(aTabela);
    movimentaInteiro([&] {
        const QList<QVariantList> itens = linhasDoDocumento(sql, aCodigo);
        for (const QVariantList &item : itens)
            AtualizaEstoque(inteiroEstoque(item.at(0)), decimalEstoque(item.at(1)), Decimal(), aMovimento,
                            QStringLiteral("R"));
    });
}

int TDMEstoque::InsereProdutoFabricado(int aProduto, const QString &aSituacao, const Decimal &aQtd_A,
                                       const Decimal &aQtd_F, const QString &aTransacao, int aFabrica)
{
    // Declared outside the function so the key outlives it; if the function runs again, the key of
    // the last run replaces the earlier one.
    int codigo = 0;
    movimentaInteiro([&] {
        // Writes the ACERTA_ESTOQUE row alone: neither PRODUTO nor its components are updated
        // here.
        codigo = chaves().insere(QStringLiteral("ACERTA_ESTOQUE"), [&](int chave) {
            Query insere(m_conexao, QStringLiteral(
                "insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, FK_FABRICA) "
                "values (:CODIGO, :FKPRODUTO, :DATA, :E_S, :QTD_F, :QTD_A, :TRANSACAO, :FK_FABRICA)"));
            insere.setParam(QStringLiteral("CODIGO"), chave);
            insere.setParam(QStringLiteral("FKPRODUTO"), aProduto);
            insere.setParam(QStringLiteral("DATA"), Clock::today());
            insere.setParam(QStringLiteral("E_S"), aSituacao);
            // QTD_F is bound before QTD_A, while the parameters come as aQtd_A, aQtd_F. Both are
            // Decimal, so the compiler would not notice a swap.
            insere.setParam(QStringLiteral("QTD_F"), aQtd_F);
            insere.setParam(QStringLiteral("QTD_A"), aQtd_A);
            insere.setParam(QStringLiteral("TRANSACAO"), aTransacao);
            insere.setParam(QStringLiteral("FK_FABRICA"), aFabrica);
            insere.exec();
        });
    });
    return codigo;
}

}  // namespace kivo

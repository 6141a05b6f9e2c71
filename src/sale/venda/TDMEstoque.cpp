#include "sale/venda/TDMEstoque.h"

#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TransacaoUnica.h"

namespace kivo {

namespace {

TDMEstoque *g_instancia = nullptr;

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
    if (g_instancia == this)
        g_instancia = nullptr;
}

TDMEstoque *TDMEstoque::instancia() { return g_instancia; }

Decimal TDMEstoque::quantidadeComponente(const Decimal &porKit, const Decimal &quantidade)
{
    return (porKit * quantidade).roundAbnt(3);
}

void TDMEstoque::AtualizaEstoque(int aProduto, const Decimal &aQuantidade, const Decimal &aQuantidade_Anterior,
                                 const QString &aMovimento, const QString &aTipo)
{
    Query produto(m_conexao, QStringLiteral("select CODIGO from PRODUTO where CODIGO=:CODIGO"));
    produto.setParam(QStringLiteral("CODIGO"), aProduto);
    produto.open();
    if (produto.isEmpty())
        return;

    const Decimal movida = aQuantidade - aQuantidade_Anterior;
    if (movida.sign() < 0)
        throw ErroVenda(QStringLiteral("Saldo do estoque não pode ser negativo !"));

    QString coluna;
    if (aTipo == u"R")
        coluna = QStringLiteral("QTD_ATUAL");
    else if (aTipo == u"F")
        coluna = QStringLiteral("QTD_FISCAL");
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
    if (kit.isEmpty() || kit.value(QStringLiteral("COMPOSICAO")).toString() != u"S")
        return;

    Query componentes(m_conexao, QStringLiteral(
        "select ID_PRODUTO , QUANTIDADE from PRODUTO_COMPOSICAO where fk_produto=:codigo"));
    componentes.setParam(QStringLiteral("codigo"), aProduto);
    componentes.open();
    // The kit's components move together or not at all.
    TransacaoUnica transacao(m_conexao);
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
    for (itens.first(); !itens.eof(); itens.next())
        AtualizaEstoque(FieldValue::toInt(itens.value(QStringLiteral("ID_PRODUTO"))),
                        decimalEstoque(itens.value(QStringLiteral("QTD"))), Decimal(), aMovimento, QStringLiteral("F"));
    transacao.commit();
}

}  // namespace kivo

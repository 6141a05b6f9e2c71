#include "sale/impressao/ItensVenda.h"

#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

QList<ItensVenda::Item> ItensVenda::ler(Connection &conexao, int venda)
{
    Query q(conexao, QStringLiteral(
        "SELECT ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM FROM VENDAS_DETALHE "
        "WHERE FKVENDA = :CODIGO ORDER BY ITEM, CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), venda);
    q.open();
    QList<Item> itens;
    for (q.first(); !q.eof(); q.next())
        itens << Item{FieldValue::toString(q.value(QStringLiteral("ID_PRODUTO"))),
                      FieldValue::toString(q.value(QStringLiteral("DESCRICAO_SL"))),
                      FieldValue::toDecimal(q.value(QStringLiteral("QTD"))),
                      FieldValue::toDecimal(q.value(QStringLiteral("PRECO"))),
                      FieldValue::toDecimal(q.value(QStringLiteral("VALOR_ITEM")))};
    return itens;
}

}  // namespace kivo

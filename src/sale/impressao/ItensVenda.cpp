/*
 * Reads the items of a sale for the printouts and tells when an item's variant is lost by cutting
 * its description. Texts come back raw, apart from the trimmed variant, so the caller escapes them
 * for the printer.
 */
#include "sale/impressao/ItensVenda.h"

#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

QList<ItensVenda::Item> ItensVenda::ler(Connection &conexao, int venda)
{
    // The left join keeps items without a variant, and CODIGO settles the order of equal ITEM
    // numbers.
    Query q(conexao, QStringLiteral(
        "SELECT VD.ID_PRODUTO, VD.DESCRICAO_SL, VD.QTD, VD.PRECO, VD.VALOR_ITEM, G.DESCRICAO AS VARIANTE "
        "FROM VENDAS_DETALHE VD LEFT JOIN PRODUTO_GRADE G ON G.CODIGO = VD.FK_GRADE "
        "WHERE VD.FKVENDA = :CODIGO ORDER BY VD.ITEM, VD.CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), venda);
    q.open();
    QList<Item> itens;
    for (q.first(); !q.eof(); q.next())
        itens << Item{FieldValue::toString(q.value(QStringLiteral("ID_PRODUTO"))),
                      FieldValue::toString(q.value(QStringLiteral("DESCRICAO_SL"))),
                      FieldValue::toDecimal(q.value(QStringLiteral("QTD"))),
                      FieldValue::toDecimal(q.value(QStringLiteral("PRECO"))),
                      FieldValue::toDecimal(q.value(QStringLiteral("VALOR_ITEM"))),
                      FieldValue::toString(q.value(QStringLiteral("VARIANTE"))).trimmed()};
    return itens;
}

QString ItensVenda::varianteCortada(const Item &item, int largura)
{
    // At width 10, "CAMISA AZUL GG" shows only "CAMISA AZU", so "GG" is returned.
    if (item.variante.isEmpty() || item.descricao.left(largura).contains(item.variante))
        return QString();
    return item.variante;
}

}  // namespace kivo

/*
 * Opens the variants of one product at construction and reads the current one's code and selling
 * price.
 */
#include "sale/tela/GradeProduto.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Decimal.h"

namespace kivo {

GradeProduto::GradeProduto(TDados &dados, int produto, const Decimal &precoProduto)
    : grade(dados.Conexao, QStringLiteral("select CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO, "
                                          "case when PRECO > 0 then PRECO else cast(:preco_produto as numeric(18,2)) end "
                                          "as PRECO_VENDA from produto_grade where fk_produto=:produto order by descricao"))
{
    grade.setParam(QStringLiteral("produto"), produto);
    // With a product price of 12.50, a variant with PRECO 15.00 sells for 15.00 and one with 0 or
    // null for 12.50, since null > 0 is not true. The cast gives the parameter its type and two
    // decimals.
    grade.setParam(QStringLiteral("preco_produto"), FieldValue::fromDecimal(precoProduto));
    grade.open();
    grade.field(QStringLiteral("PRECO")).setDisplayFormat(QStringLiteral(",0.00"));
    grade.field(QStringLiteral("PRECO_VENDA")).setDisplayFormat(QStringLiteral(",0.00"));
    grade.field(QStringLiteral("QTD")).setDisplayFormat(QStringLiteral("0.###"));
}

bool GradeProduto::vazia() const { return grade.isEmpty(); }

// Needs a current row, so ask vazia first.
int GradeProduto::codigo() const { return grade.field(QStringLiteral("CODIGO")).asInteger(); }

Decimal GradeProduto::preco() const { return grade.field(QStringLiteral("PRECO_VENDA")).asDecimal(); }

}  // namespace kivo

#include "sale/tela/GradeProduto.h"

#include "app/TDados.h"
#include "platform/money/Decimal.h"

namespace kivo {

GradeProduto::GradeProduto(TDados &dados, int produto)
    : grade(dados.Conexao, QStringLiteral("select CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO from produto_grade "
                                          "where fk_produto=:produto order by descricao"))
{
    grade.setParam(QStringLiteral("produto"), produto);
    grade.open();
    grade.field(QStringLiteral("PRECO")).setDisplayFormat(QStringLiteral(",0.00"));
}

bool GradeProduto::vazia() const { return grade.isEmpty(); }

int GradeProduto::codigo() const { return grade.field(QStringLiteral("CODIGO")).asInteger(); }

Decimal GradeProduto::preco() const { return grade.field(QStringLiteral("PRECO")).asDecimal(); }

}  // namespace kivo

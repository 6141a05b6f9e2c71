/*
 * Lists salespeople by the start of their name and can put the cursor back on a chosen one.
 */
#include "sale/tela/ConsultaVendedores.h"

#include "app/TDados.h"

namespace kivo {

ConsultaVendedores::ConsultaVendedores(TDados &dados)
    : vendedores(dados.Conexao, QStringLiteral("select codigo, nome from vendedores where nome like :nome order by nome"))
{
}

void ConsultaVendedores::filtra(const QString &nome, int atual)
{
    vendedores.close();
    // Only a trailing % is added, so an becomes AN% and matches from the first letter.
    vendedores.setParam(QStringLiteral("nome"), nome.toUpper() + QStringLiteral("%"));
    vendedores.open();
    if (atual > 0)
        vendedores.locate(QStringLiteral("CODIGO"), atual);
}

bool ConsultaVendedores::temVendedor() const { return vendedores.isActive() && !vendedores.isEmpty(); }

// Reads the current row without a check, so temVendedor must be asked first; the same holds for
// nome.
int ConsultaVendedores::codigo() const { return vendedores.field(QStringLiteral("CODIGO")).asInteger(); }

QString ConsultaVendedores::nome() const { return vendedores.field(QStringLiteral("NOME")).asString(); }

}  // namespace kivo

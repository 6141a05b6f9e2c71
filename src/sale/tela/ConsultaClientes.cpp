/*
 * Searches customers by name and gives the code of the current row.
 */
#include "sale/tela/ConsultaClientes.h"

#include "app/TDados.h"

namespace kivo {

ConsultaClientes::ConsultaClientes(TDados &dados)
    : clientes(dados.Conexao, QStringLiteral("SELECT CODIGO, RAZAO, CELULAR1, CLI FROM PESSOA "
                                             "WHERE CLI ='S' AND UPPER(RAZAO) LIKE :TEXTO ORDER BY CODIGO"))
{
}

void ConsultaClientes::filtra(const QString &texto)
{
    clientes.close();
    // Typing ana binds %ANA%; an empty text binds %% and lists every customer that has a name. The
    // value is set while the query is closed and takes effect on open.
    clientes.setParam(QStringLiteral("TEXTO"), QStringLiteral("%") + texto.toUpper() + QStringLiteral("%"));
    clientes.open();
}

int ConsultaClientes::codigo() const
{
    return clientes.isActive() && !clientes.isEmpty() ? clientes.field(QStringLiteral("CODIGO")).asInteger() : 0;
}

}  // namespace kivo

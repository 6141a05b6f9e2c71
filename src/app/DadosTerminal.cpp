/*
 * Turns the workstation's row into plain values in one pass, with no access to the database.
 */
#include "app/DadosTerminal.h"

#include "app/LinhaBanco.h"

namespace kivo {

DadosTerminal DadosTerminal::deLinha(const QVariantMap &l)
{
    using L = LinhaBanco;
    DadosTerminal t;
    // An empty map means no row was found.
    t.cadastrado = !l.isEmpty();
    t.nome = L::texto(l, "NOME");
    t.ip = L::texto(l, "IP");
    t.frente = L::texto(l, "FRENTE");
    t.ehCaixa = L::sim(l, "EH_CAIXA");
    t.usaTef = L::sim(l, "USA_TEF");
    t.usaGaveta = L::sim(l, "USAGAVETA");
    return t;
}

}  // namespace kivo

/*
 * Copies a parameter row into plain values and hands the same row on to ParametrosNFe for the
 * fiscal settings.
 */
#include "app/ParametrosVenda.h"

#include "app/LinhaBanco.h"

namespace kivo {

ParametrosVenda ParametrosVenda::deLinha(const QVariantMap &l)
{
    ParametrosVenda p;
    // An empty map means there is no row; the two QVariant defaults below are then invalid values.
    p.existe = !l.isEmpty();
    p.clientePadrao = l.value(QStringLiteral("CLIENTE_PADRAO"));
    p.vendedorPadrao = l.value(QStringLiteral("VENDEDOR_PADRAO"));
    p.prefixoBalanca = LinhaBanco::texto(l, "PREFIXO_BALANCA");
    p.modeloBalanca = LinhaBanco::inteiro(l, "MODELO_BALANCA");
    p.nfe = ParametrosNFe::deLinha(l);
    return p;
}

}  // namespace kivo

/*
 * Translates between the product's stored origin code and the enum used in the note, and tells
 * imported origins from national ones.
 */
#include "fiscal/nfce/OrigemProduto.h"

using namespace Qt::StringLiterals;

namespace kivo {

TOrigemMercadoria OrigemDoProduto(const QString &codigo)
{
    bool numero = false;
    const int n = codigo.trimmed().toInt(&numero);
    // An empty or non-numeric code counts as national.
    if (!numero)
        return TOrigemMercadoria::oeNacional;
    // The cast relies on the enumerators for 1 to 6 having those same numeric values.
    if (n >= 1 && n <= 6)
        return TOrigemMercadoria(n);
    return n == 7 ? TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70 : TOrigemMercadoria::oeNacional;
}

bool OrigemImportada(TOrigemMercadoria origem)
{
    switch (origem) {
    case TOrigemMercadoria::oeEstrangeiraImportacaoDireta:
    case TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil:
    case TOrigemMercadoria::oeEstrangeiraImportacaoDiretaSemSimilar:
    case TOrigemMercadoria::oeEstrangeiraAdquiridaBrasilSemSimilar:
        return true;
    default:
        return false;
    }
}

}  // namespace kivo

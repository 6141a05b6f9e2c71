/*
 * Turns the integer codes of the scale, statuses and models, into text; a code it does not know
 * gives an empty string, which callers can test for.
 */
#include "platform/scale/BalancaTipos.h"

namespace kivo {

QString StatusPeso::mensagem(int codigo)
{
    switch (codigo) {
    case Sobrepeso:
        return QStringLiteral("SOBREPESO !");
    case Negativo:
        return QStringLiteral("PESO NEGATIVO !");
    case Instavel:
        return QStringLiteral("PESO INSTAVEL ! \r\nTENTE NOVA LEITURA");
    case Timeout:
        return QStringLiteral("TIMEOUT !\r\nCOLOQUE O PRODUTO SOBRE A BALANÇA!");
    default:
        return {};
    }
}

QString nomeModeloBalanca(int modelo)
{
    // The position is the model number, so 2 gives "balToledo"; the order must follow
    // TNexoBALModelo.
    static const char *const nomes[] = {
        "balNenhum", "balFilizola", "balToledo", "balToledo2090", "balToledo2180", "balUrano", "balLucasTec",
        "balMagna", "balDigitron", "balMagellan", "balUranoPOP", "balLider", "balRinnert", "balMuller",
        "balSaturno", "balAFTS", "balGenerica", "balLibratek", "balMicheletti", "balAlfa",
        "balToledo9091_8530_8540", "balWeightechWT1000", "balMarelCG62XL", "balWeightechWT3000_ABS",
        "balToledo2090N", "balToledoBCS21", "balPrecision", "balDigitron_UL", "balLibratekWT3000IR"};
    // Stops the build when a model is added without a name, but compares only the counts, not the
    // order.
    static_assert(sizeof nomes / sizeof nomes[0] == TNexoBALUltimoModelo + 1);
    if (modelo < 0 || modelo > TNexoBALUltimoModelo)
        return {};
    return QString::fromLatin1(nomes[modelo]);
}

}  // namespace kivo

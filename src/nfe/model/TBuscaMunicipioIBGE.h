#pragma once

#include "nfe/model/TBuscaMunicipio.h"

namespace kivo {

// The writer's city look-ups on the fiscal core's IBGE municipality table.
class TBuscaMunicipioIBGE : public TBuscaMunicipio {
public:
    // One for the process: the look-ups keep no state.
    static TBuscaMunicipioIBGE &padrao();

    int BuscarCodigoMunicipio(const QString &xMun, const QString &UF, const QString &Pasta) override;
    void BuscarMunicipioPorCodigo(int cMun, QString &UF, QString &xMun, const QString &Pasta, bool gerarExcecao) override;
};

}  // namespace kivo

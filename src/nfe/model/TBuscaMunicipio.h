#pragma once

#include <QString>

namespace kivo {

// The IBGE municipality table the writer consults when it normalises addresses. The table itself (its
// cache file in a folder) belongs to the platform; the writer only needs these two look-ups.
class TBuscaMunicipio {
public:
    virtual ~TBuscaMunicipio() = default;
    // The code of the municipality of that name in that state; 0 when not found.
    virtual int BuscarCodigoMunicipio(const QString &xMun, const QString &UF, const QString &Pasta) = 0;
    // The state and name of a municipality code; both empty when not found. A failed look-up raises
    // ENexoDFeException when gerarExcecao is set.
    virtual void BuscarMunicipioPorCodigo(int cMun, QString &UF, QString &xMun, const QString &Pasta,
                                          bool gerarExcecao) = 0;
};

}  // namespace kivo

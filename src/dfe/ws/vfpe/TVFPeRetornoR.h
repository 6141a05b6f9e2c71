#pragma once

#include "dfe/ws/TIntegradorResposta.h"

#include <QString>

namespace kivo {

// The answers that carry a single value: a plain-text answer (no "retorno", no "Integrador") is
// the value as a whole; otherwise the value is the "retorno" element and the integrator block is
// read too.
class TVFPeRetornoR {
public:
    static void Ler(const QString &xml, QString &valor, TIntegradorResposta &integrador);
};

}  // namespace kivo

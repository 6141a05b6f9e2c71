#pragma once

#include "dfe/ws/vfpe/TVFPeResposta.h"

#include <QString>

namespace kivo {

// The validator's answer to a fiscal answer: the identifier it gave it.
class TRetornoRespostaFiscal : public TVFPeResposta {
public:
    QString IdRespostaFiscal;

protected:
    void Ler(const QString &xml) override;
};

}  // namespace kivo

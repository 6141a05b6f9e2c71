#pragma once

#include "dfe/ws/vfpe/TVFPeResposta.h"

#include <QString>

namespace kivo {

// The validator's answer to a payment status.
class TRespostaStatusPagamento : public TVFPeResposta {
public:
    QString Retorno;

protected:
    void Ler(const QString &xml) override;
};

}  // namespace kivo

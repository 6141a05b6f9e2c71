#pragma once

#include "dfe/ws/vfpe/TVFPeResposta.h"

#include <QString>

namespace kivo {

// The validator's answer to a payment request.
class TRespostaPagamento : public TVFPeResposta {
public:
    int IDPagamento = 0;
    QString Mensagem;
    QString StatusPagamento;
    QString Retorno;

    void Clear() override;

protected:
    void Ler(const QString &xml) override;
};

}  // namespace kivo

/*
 * Holds the card, payment and queue data of a validator status answer, filled by Ler.
 */
#pragma once

#include "dfe/ws/vfpe/TVFPeResposta.h"

#include <QString>

namespace kivo {

// The validator's state of a queued payment.
class TRespostaVerificarStatusValidador : public TVFPeResposta {
public:
    QString CodigoAutorizacao;
    QString Bin;
    QString DonoCartao;
    QString DataExpiracao;
    QString InstituicaoFinanceira;
    int Parcelas = 0;
    // As a number it loses leading zeros: the digits 0042 are held as 42.
    int UltimosQuatroDigitos = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    QString Retorno;

protected:
    void Ler(const QString &xml) override;
};

}  // namespace kivo

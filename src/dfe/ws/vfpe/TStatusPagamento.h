#pragma once

#include <QString>

namespace kivo {

// The status of a card payment, reported to the payment validator.
class TStatusPagamento {
public:
    int Identificador = 0;
    QString ChaveAcessoValidador;
    QString CodigoAutorizacao;
    QString Bin;
    QString DonoCartao;
    QString DataExpiracao;
    QString InstituicaoFinanceira;
    int Parcelas = 0;
    QString CodigoPagamento;
    double ValorPagamento = 0;
    int IDFila = 0;
    QString Tipo;
    int UltimosQuatroDigitos = 0;

    void Clear() { *this = TStatusPagamento(); }
    QString AsXMLString() const;
};

}  // namespace kivo

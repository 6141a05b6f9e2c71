#pragma once

#include <QString>
#include <QVariantMap>

namespace kivo {

// This workstation's row of VENDAS_TERMINAIS as the checkout uses it, read into plain values.
// `cadastrado` is false when the workstation has no row (everything else is then empty).
struct DadosTerminal {
    bool cadastrado = false;
    QString nome;
    QString ip;
    QString frente;            // FRENTE: the terminal's number on screen ("CX: 001")
    bool ehCaixa = false;      // EH_CAIXA: a cash terminal (else it takes pre-sale orders)
    bool usaTef = false;       // USA_TEF
    bool usaGaveta = false;    // USAGAVETA

    static DadosTerminal deLinha(const QVariantMap &linha);
};

}  // namespace kivo

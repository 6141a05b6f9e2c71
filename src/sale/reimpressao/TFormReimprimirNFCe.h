#pragma once

#include "sale/reimpressao/TFormReimpressaoBase.h"

namespace kivo {

class TDados;

// "Reimprimir NFCe": the sales' receipts of the period (authorised, offline, cancelled, each
// saying which), printed again from their stored document through the fiscal printout of the
// terminal (`imprime`).
class TFormReimprimirNFCe : public TFormReimpressaoBase {
    Q_OBJECT
public:
    TFormReimprimirNFCe(TDados &dados, Reimpressao::ImprimeNFCe imprime, QWidget *parent = nullptr);

    void pesquisa() override;
    void imprime() override;

private:
    Reimpressao m_reimpressao;
    Reimpressao::ImprimeNFCe m_imprime;
};

}  // namespace kivo

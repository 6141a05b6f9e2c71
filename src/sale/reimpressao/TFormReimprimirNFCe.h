#pragma once

#include "sale/reimpressao/TFormReimpressaoBase.h"

namespace kivo {

class TDados;
class TDMImpressao;

// "Reimprimir NFCe": receipts sent or in contingency of the period, printed again from their XML.
class TFormReimprimirNFCe : public TFormReimpressaoBase {
    Q_OBJECT
public:
    TFormReimprimirNFCe(TDados &dados, TDMImpressao &impressao, QWidget *parent = nullptr);

    void pesquisa() override;
    void imprime() override;

private:
    Reimpressao m_reimpressao;
    TDMImpressao &m_impressao;
};

}  // namespace kivo

#pragma once

#include "sale/reimpressao/TFormReimpressaoBase.h"

class QLineEdit;
class QRadioButton;

namespace kivo {

class TDMImpressao;
class VendaPDV;

// "Reimprimir Vendas": finished sales by period or customer; the chosen one is loaded into the
// sale screen's sale (in its screen mode: a sale of another mode is not loaded) and its order
// printout printed after "Deseja Imprimir Pedido?". The caller puts the operator's open sale
// back afterwards.
class TFormReimprimirVenda : public TFormReimpressaoBase {
    Q_OBJECT
public:
    TFormReimprimirVenda(VendaPDV &venda, TDMImpressao &impressao, QWidget *parent = nullptr);

    void pesquisa() override;
    void imprime() override;

    QRadioButton *rbPeriodo;
    QRadioButton *rbCliente;
    QLineEdit *edtCliente;

private:
    VendaPDV &m_venda;
    TDMImpressao &m_impressao;
    Reimpressao m_reimpressao;
};

}  // namespace kivo

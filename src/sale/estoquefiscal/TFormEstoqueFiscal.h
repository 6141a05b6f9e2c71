#pragma once

#include "sale/estoquefiscal/SubstituicaoEstoqueFiscal.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

namespace kivo {

class TDados;

// "Lista de Produtos com Estoque Fiscal Insuficiente": the sale's lines short of fiscal stock
// and "F5  CORRIGIR PRODUTO", which gives each a substitute (SubstituicaoEstoqueFiscal).
class TFormEstoqueFiscal : public QDialog {
    Q_OBJECT
public:
    TFormEstoqueFiscal(TDados &dados, int venda, QWidget *parent = nullptr);

    // What the issuing does: shows the form modally only when a line is short; false when not
    // shown. TDados::vMudouEstoque tells the outcome.
    static bool mostraSeNecessario(TDados &dados, int venda, QWidget *parent = nullptr);

    void abre();  // fills the list
    bool vazio() const { return m_itens.isEmpty(); }
    void btnCorrigirClick();

    QTableWidget *grdItens;
    QPushButton *btnCorrigir;

private:
    TDados &m_dados;
    int m_venda;
    SubstituicaoEstoqueFiscal m_substituicao;
    QList<SubstituicaoEstoqueFiscal::Item> m_itens;
};

}  // namespace kivo

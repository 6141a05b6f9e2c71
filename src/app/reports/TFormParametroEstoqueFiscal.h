#pragma once

#include "app/TFormBase.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace kivo {

class Report;
class TDados;

// "Parâmetros - Estoque Fiscal": one product (chosen by reference, code or description, the
// three kept in step) or all, summary or per document, and for the summary which balances
// to list. Print (the button or F6, as its caption says) shows the report; Esc closes.
class TFormParametroEstoqueFiscal : public TFormBase {
    Q_OBJECT
public:
    explicit TFormParametroEstoqueFiscal(TDados &dados, QWidget *parent = nullptr);

    std::function<void(Report &)> saida;  // the preview window unless set

    void btnImprimirClick();
    // Leaving the code or the reference list: the other two lists take its product.
    void sincroniza(QComboBox *origem);

    QComboBox *cbReferencia = nullptr;
    QComboBox *cbCodigo = nullptr;
    QComboBox *cbProduto = nullptr;
    QComboBox *cbTipo = nullptr;
    QComboBox *cbOpcao = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void abreProdutos();

    TDados &m_dados;
    bool m_mostrado = false;
};

}  // namespace kivo

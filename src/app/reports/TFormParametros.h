#pragma once

#include "app/TFormBase.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;

namespace kivo {

class Report;
class TDados;

// The parameters of the sales and purchase reports (`vtipo`): "1" sales per customer, "2" sales
// per seller, "3" purchase history, "4" sales identified by CPF/CNPJ. Print (the button or
// F6, as its caption says) reads the report's data and shows its template; F4 and Esc close.
class TFormParametros : public TFormBase {
    Q_OBJECT
public:
    explicit TFormParametros(TDados &dados, QWidget *parent = nullptr);

    QString vtipo;

    // Where a prepared report goes: the preview window (from which it prints) unless set.
    std::function<void(Report &)> saida;

    void btnImprimirClick();

    QGroupBox *pnlTipo = nullptr;
    QGroupBox *pnlCliente = nullptr;
    QGroupBox *pnlVendedor = nullptr;
    QGroupBox *pnlFornecedor = nullptr;
    QGroupBox *pnlPeriodo = nullptr;
    QGroupBox *pnlSituacao = nullptr;
    QGroupBox *pnlOrdem = nullptr;
    QComboBox *cbTipo = nullptr;
    QComboBox *cbCliente = nullptr;
    QComboBox *cbVendedor = nullptr;
    QComboBox *cbFornecedor = nullptr;
    QComboBox *cbSituacao = nullptr;
    QComboBox *cbOrdem = nullptr;
    QCheckBox *chkPeriodo = nullptr;
    QDateEdit *dtInicial = nullptr;
    QDateEdit *dtFinal = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FormActivate();
    void abreLista(QComboBox *combo, const std::function<QList<QPair<int, QString>>()> &itens, const QString &todos);
    bool vendas() const;

    TDados &m_dados;
    bool m_mostrado = false;
};

}  // namespace kivo

#pragma once

#include "app/TFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class TDados;
class CaixaPDV;

// "SANGRIA" (vTipo "1") or "SUPRIMENTO" (vTipo "2") of the open cash session, with the
// optional signed voucher on the receipt printer.
class TFormSuprimentoSangria : public TFormBase {
    Q_OBJECT
public:
    TFormSuprimentoSangria(TDados &dados, const QString &vTipo, QWidget *parent = nullptr);
    ~TFormSuprimentoSangria() override;

    QString vTipo;

    QLineEdit *edtHistorico() const { return m_historico; }
    QLineEdit *edtValor() const { return m_valor; }
    QComboBox *cbPlano() const { return m_plano; }
    QComboBox *cbDestino() const { return m_destino; }

    void btnGravarClick();
    void btnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TDados &m_dados;
    CaixaPDV *m_caixa;
    QLineEdit *m_historico;
    QLineEdit *m_valor;
    QComboBox *m_plano;
    QComboBox *m_destino;
    QLabel *m_lblDestino;
    QPushButton *m_gravar;
    QPushButton *m_cancelar;
};

}  // namespace kivo

#pragma once

#include "app/TFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class ConfiguracoesLoja;
class TDMImpressao;
class TDados;
struct SessaoCaixa;
class CaixaPDV;

// "SANGRIA" (vTipo "1") or "SUPRIMENTO" (vTipo "2") of the open cash session, with the
// optional signed voucher on the receipt printer.
class TFormSuprimentoSangria : public TFormBase {
    Q_OBJECT
public:
    // `impressao`: the program's receipt-printer module; nullptr: one of its own for the voucher.
    TFormSuprimentoSangria(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMImpressao *impressao,
                           const QString &vTipo, QWidget *parent = nullptr);
    ~TFormSuprimentoSangria() override;

    QString vTipo;

    QLineEdit *edtHistorico() const { return m_historico; }
    QLineEdit *edtValor() const { return m_valor; }
    QComboBox *cbPlano() const { return m_plano; }
    QComboBox *cbDestino() const { return m_destino; }
    QLabel *lblDestino() const { return m_lblDestino; }
    // The movement stored by the last save; 0 before.
    int movimento() const { return m_movimento; }

    void btnGravarClick();
    void btnCancelarClick();
    // Prints the voucher of the stored movement and says where it went; failures (also no
    // receipt printer on this terminal) are the caller's.
    QString ImprimeComprovante();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool sangria() const { return vTipo == u"1"; }

    TDados &m_dados;
    SessaoCaixa &m_sessao;
    TDMImpressao *m_impressao;
    CaixaPDV *m_caixa;
    QLineEdit *m_historico;
    QLineEdit *m_valor;
    QComboBox *m_plano;
    QComboBox *m_destino;
    QLabel *m_lblDestino;
    QPushButton *m_gravar;
    QPushButton *m_cancelar;
    int m_movimento = 0;
};

}  // namespace kivo

#pragma once

#include "app/TFormBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kivo {

class ConfiguracoesLoja;
class TDados;
struct SessaoCaixa;
class CaixaPDV;

// "Abertura de Caixa": the operator picks this terminal's cash account, types the float and
// confirms with F10. exec() answers Accepted once the cash is open (Dados.idCaixa, Lote and
// vConta set).
class TFormAbreCaixa : public TFormBase {
    Q_OBJECT
public:
    TFormAbreCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, QWidget *parent = nullptr);
    ~TFormAbreCaixa() override;

    int iTipo = 1;

    // True when no account of this terminal can be opened: the message was shown and the
    // program must end.
    bool terminar() const { return m_terminar; }

    int exec() override;
    // Before showing: preselects the first account, or, when there is none, shows the message
    // and answers false (terminar() is then true).
    bool prepara();

    QComboBox *cbConta() const { return m_conta; }
    QLineEdit *edtValor() const { return m_valor; }

    void btnConfirmarClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saiValor();
    bool teclas(QKeyEvent *event);

    TDados &m_dados;
    SessaoCaixa &m_sessao;
    CaixaPDV *m_caixa;
    QComboBox *m_conta;
    QLineEdit *m_valor;
    QPushButton *m_confirmar;
    QPushButton *m_cancelar;
    bool m_terminar = false;
    bool m_confirmando = false;
};

}  // namespace kivo

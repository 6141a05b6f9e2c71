#pragma once

#include "app/TFormBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

// Asks for the WhatsApp number a message goes to. FNumeroWhats is the number shown and, after
// "ENVIAR | ENTER", the number typed; FTipoFechar is 1 when the operator chose to send, 0 when
// the form was cancelled or closed.
class TFormMensagemWhatsApp : public TFormBase {
    Q_OBJECT
public:
    explicit TFormMensagemWhatsApp(QWidget *parent = nullptr);

    QString FNumeroWhats;
    int FTipoFechar = 0;

    QLineEdit *EditNumero() const { return m_editNumero; }
    QPushButton *btnEnviar() const { return m_btnEnviar; }
    QPushButton *btnCancelar() const { return m_btnCancelar; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnEnviarClick();
    void btnCancelarClick();

    QLabel *m_lblNumero;
    QLineEdit *m_editNumero;
    QPushButton *m_btnCancelar;
    QPushButton *m_btnEnviar;
};

}  // namespace kivo

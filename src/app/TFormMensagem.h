#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kivo {

// The program's own message box. A one-button message for the types "OK", "AVISO" and
// "ERRO" ("OK [ENTER]"), a yes/no question for any other type. The form sees Enter and Esc
// before its buttons: Enter answers yes, Esc no, also when the no button is hidden.
class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFormMensagem(QWidget *parent = nullptr);

    // Shows a new message modally and returns the answer (bRespostaMSG). A missing or
    // unreadable icon file shows the message without an icon.
    static bool CriarMensagem(const QString &titulo, const QString &mensagem, const QString &caminhoIcone,
                              const QString &tipo);

    QString sTituloJanela;
    QString sMensagem;
    QString sCaminhoIcone;
    QString sTipo;
    bool bRespostaMSG = false;

    QPushButton *btnSim() const { return m_btnSim; }
    QPushButton *btnNao() const { return m_btnNao; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnSimClick();
    void btnNaoClick();

    QLabel *m_imgIcone;
    QLabel *m_lblMensagem;
    QPushButton *m_btnNao;
    QPushButton *m_btnSim;
};

}  // namespace kivo

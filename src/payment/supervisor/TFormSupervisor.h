#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kivo {

class DialogService;
class TDados;
struct SessaoCaixa;
class TUserControl;

// "Supervisor": an active user of the supervisor profile authorises what the operator alone
// may not do. CONFIRMAR with the selected supervisor's password sets vAutorizar (and
// TDados::vAutorizar) true and closes; CANCELAR sets them false and closes. By keys: Enter goes
// from the list to the password and there confirms; Esc is CANCELAR. The check is the
// user-access component's own (TUserControl::VerificaSupervisor).
class TFormSupervisor : public QDialog {
public:
    TFormSupervisor(TUserControl &controle, TDados *dados, SessaoCaixa *sessao, DialogService &dialogos,
                    QWidget *parent = nullptr);

    static QString tituloPadrao();  // "Para proseguir você deve solicitar a senha do supervisor"
    void setTitulo(const QString &titulo);

    bool vAutorizar() const { return m_autorizar; }

    // The buttons.
    void BitBtn1Click();  // CONFIRMAR
    void BitBtn2Click();  // CANCELAR

    // Wrong passwords allowed in one showing of the dialog; the next one closes it refused.
    static constexpr int MaximoTentativas = 5;

    // Access for tests and the program: the supervisors' list and the password edit.
    QComboBox *cbxUsuario() const { return m_usuarios; }
    QLineEdit *edtSenha() const { return m_senha; }


protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void reject() override;
    void showEvent(QShowEvent *evento) override;

private:
    void grava(bool autorizar);

    TUserControl &m_controle;
    TDados *m_dados;
    SessaoCaixa *m_sessao;
    DialogService &m_dialogos;
    QLabel *m_titulo = nullptr;
    QComboBox *m_usuarios = nullptr;
    QLineEdit *m_senha = nullptr;
    bool m_autorizar = false;
    int m_tentativas = 0;
};


}  // namespace kivo

#pragma once

#include "access/UCLetterCase.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace kivo {

// The login window: borderless, the logo, the user list and the password box. Enter runs the
// check (and, outside the password box, moves the focus on); Esc cancels. It closes only by a
// successful check, by cancelling or when the component forces it.
class TfrmLoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginWindow(QWidget *parent = nullptr);

    QWidget *Panel_Backgaud;
    QWidget *PLogin;
    QWidget *img_logo;
    QLabel *LbUsuario;
    QComboBox *EditUsuario;
    QLabel *LbSenha;
    QLineEdit *EditSenha;
    QLabel *lbEsqueci;
    QPushButton *btOK;
    QPushButton *BtCancela;
    QStatusBar *StatusBar;
    QLabel *lbTentativa;
    QLabel *lbNumTentativas;
    QLabel *lbLimite;
    QLabel *lbNumLimite;

    // The logins in table order, and the one to pick (outside the list: none).
    void preencheUsuarios(const QStringList &logins, int selecionado);
    // Picks the entry of this login, compared without letter case; none such: nothing changes.
    void selecionaUsuario(const QString &login);
    // The letter case of the user list and of the password box.
    void setCasos(TEditCharCase usuario, TEditCharCase senha);
    void mostraTentativas(int limite);
    void setTentativas(int n);

    // Set by the component: the check, the cancel and the close rule.
    std::function<void()> aoConfirmar;
    std::function<void()> aoCancelar;
    std::function<bool()> podeFechar;
    // The forgotten-password label's click.
    std::function<void()> aoEsquecerSenha;
    // Ends the modal loop whatever the close rule says.
    void encerra(int resultado);

    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void EditUsuarioChange();
    void BtCancelaClick();
    bool m_forcado = false;
    TEditCharCase m_casoUsuario = TEditCharCase::ecNormal;
};

}  // namespace kivo

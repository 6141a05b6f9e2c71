#pragma once

#include "access/UCLetterCase.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

// The change-own-password dialog. The component wires btGrava to its save routine.
class TTrocaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TTrocaSenha(QWidget *parent = nullptr);

    QLabel *lbDescricao;
    QLabel *lbSenhaAtu, *lbNovaSenha, *lbConfirma;
    QLineEdit *EditAtu, *EditNova, *EditConfirma;
    QPushButton *btGrava, *btCancel;
    // The dialog may not close before the password is changed.
    bool ForcarTroca = false;
    // Shows the refusal while ForcarTroca is set.
    std::function<void()> aoRecusarFechar;

    void fecha() { accept(); }
    // The letter case of the three boxes (the component's password case).
    void setCaso(TEditCharCase caso);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    bool FormCloseQuery();
};

}  // namespace kivo

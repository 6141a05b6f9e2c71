#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace kivo {

// "Serial": waits for the operator's serial number; Enter or "CONFIRMAR" accepts, Esc cancels.
class TFormSerial : public QDialog {
    Q_OBJECT
public:
    explicit TFormSerial(QWidget *parent = nullptr);

    QString serial() const;

    QLineEdit *edtSerial;
    QPushButton *btnConfirmar;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
};

}  // namespace kivo

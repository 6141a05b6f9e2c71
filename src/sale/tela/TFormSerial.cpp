/*
 * Asks for one line of text in a small dialog; the caller runs it and, once it is accepted, reads
 * the trimmed text back.
 */
#include "sale/tela/TFormSerial.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

TFormSerial::TFormSerial(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSerial"));
    setWindowTitle(QStringLiteral("Serial"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Informe o Serial do Produto"), this));
    edtSerial = new QLineEdit(this);
    edtSerial->setObjectName(QStringLiteral("edtSerial"));
    edtSerial->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    layout->addWidget(edtSerial);
    btnConfirmar = new QPushButton(QStringLiteral("CONFIRMAR"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    // With auto-default off, Enter on the focused button goes up to keyPressEvent instead of
    // clicking.
    btnConfirmar->setAutoDefault(false);
    layout->addWidget(btnConfirmar);
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    resize(380, 150);
}

// An empty field can be accepted too, so the caller may get an empty string.
QString TFormSerial::serial() const { return edtSerial->text().trimmed(); }

void TFormSerial::keyPressEvent(QKeyEvent *evento)
{
    // Key_Return is the main key, Key_Enter the keypad's.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);  // Esc rejects
}

}  // namespace kivo

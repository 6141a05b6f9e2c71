#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivo {

class TUCAppMessagesMSG;

// A received message, shown without blocking the screen behind it.
class TMsgRecForm : public QDialog {
    Q_OBJECT
public:
    explicit TMsgRecForm(QWidget *parent = nullptr);

    void aplicaTextos(const TUCAppMessagesMSG &textos);

    QLabel *lbTitulo, *lbDE, *stDe, *lbData, *stData, *lbAssunto, *stAssunto, *lbMensagem;
    QPlainTextEdit *MemoMsg;
    QPushButton *btFechar;
};

}  // namespace kivo

#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kivo {

class TDados;

// "CADASTRO DE OBSERVAÇÃO": the note of sale iCodigoVenda. F5 stores it and closes; Esc closes
// without storing.
class TFormObservacao : public QDialog {
    Q_OBJECT
public:
    TFormObservacao(TDados &dados, int iCodigoVenda, QWidget *parent = nullptr);

    const int iCodigoVenda;

    QPlainTextEdit *mmoObservacao;
    QPushButton *btnGravar;
    QPushButton *btnFechar;

    void btnGravarClick();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    TDados &m_dados;
    QString m_original;
};

}  // namespace kivo

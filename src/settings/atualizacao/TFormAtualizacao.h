#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivo {

// The question before an update: the installed and the available version and the release
// notes. iAtualizar is 1 when the operator chose to update, 0 otherwise.
class TFormAtualizacao : public QDialog {
    Q_OBJECT
public:
    explicit TFormAtualizacao(QWidget *parent = nullptr);

    QString sVersao, sWebAno, sWebVersao, sMensagem;
    int iAtualizar = 0;

    QLabel *lblVersoes;
    QPlainTextEdit *memMensagem;
    QPushButton *btnAtualizar;
    QPushButton *btnFechar;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
};

}  // namespace kivo

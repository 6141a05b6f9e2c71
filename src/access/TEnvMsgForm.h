#pragma once

#include "access/UCDataset.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kivo {

class TUCApplicationMessage;

// Writes a message to one other user or to all of them.
class TEnvMsgForm : public QDialog {
    Q_OBJECT
public:
    // usuarios: the users a message can go to (idUser, Nome).
    TEnvMsgForm(TUCApplicationMessage &mensagens, const UCDataset &usuarios, QWidget *parent = nullptr);

    // Chooses the recipient by id; false when they are not in the list.
    bool selecionaUsuario(int idUser);

    QLabel *lbTitulo, *lbAssunto, *lbMensagem;
    QGroupBox *gbPara, *gbMensagem;
    QRadioButton *rbUsuario, *rbTodos;
    QComboBox *dbUsuario;
    QLineEdit *EditAssunto;
    QPlainTextEdit *MemoMsg;
    QPushButton *btEnvia, *btCancela;

    void rbUsuarioClick();
    void dbUsuarioCloseUp();
    void btEnviaClick();

private:
    void cortaTexto();

    TUCApplicationMessage &m_mensagens;
    UCDataset m_usuarios;
};

}  // namespace kivo

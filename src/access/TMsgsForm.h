#pragma once

#include "access/UCDataset.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivo {

class TUCApplicationMessage;

// The logged-in user's mailbox: every message received, with new, reply, forward and delete.
class TMsgsForm : public QDialog {
    Q_OBJECT
public:
    // Each item keeps its message's id, sender id, text and stored sending time in these roles.
    enum Papel { PapelIdMsg = Qt::UserRole, PapelUsrFrom, PapelMsg, PapelDtSend };

    TMsgsForm(TUCApplicationMessage &mensagens, QWidget *parent = nullptr);

    QTreeWidget *ListView1;
    QPlainTextEdit *MemoMsg;
    QPushButton *btnova, *btResponder, *btEncaminhar, *btExcluir, *btClose;
    UCDataset DSUsuarios;
    int FColuna = 0;
    bool FAsc = true;

    void FormShow();
    void ListView1SelectItem();
    void ListView1ColumnClick(int coluna);
    void ListView1DblClick();
    void btnovaClick();
    void btResponderClick();
    void btEncaminharClick();
    void btExcluirClick();

private:
    bool avisaSemSelecao();
    void ordena();

    TUCApplicationMessage &m_mensagens;
};

}  // namespace kivo

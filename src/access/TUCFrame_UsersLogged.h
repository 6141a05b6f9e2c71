#pragma once

#include "access/UCAdminLog.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QPushButton;

namespace kivo {

class TUCApplicationMessage;
class TUserControl;
class UCGrade;

// The logged-in users page: this application's open logons, stale ones removed, a message sent.
class TUCFrame_UsersLogged : public QWidget {
    Q_OBJECT
public:
    TUCFrame_UsersLogged(TUserControl &uc, TUCApplicationMessage *mensagens, QWidget *parent = nullptr);

    UCGrade *DBGrid;
    QPushButton *BitMsg, *BitMsgs, *BitRefresh;
    QAction *miDeleteSelected, *miDeleteAll;

    void SetWindow();
    void BitRefreshClick();
    void BitMsgClick();
    void miDeleteSelectedClick();
    void miDeleteAllClick();

private:
    TUserControl &m_uc;
    UCAdminLog m_servico;
    QPointer<TUCApplicationMessage> UCMes;
};

}  // namespace kivo

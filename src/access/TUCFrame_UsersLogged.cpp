/*
 * Lists the open logons, removes one or the others, and sends a message to a listed user.
 * SetWindow and the handlers that delete end in BitRefreshClick, which reads the list from
 * m_servico again, so the grid follows the stored logons. Deleting goes by LogonID and messaging
 * by the row's id field. Messaging depends on UCMes, which may be absent: its two buttons are then
 * hidden.
 */
#include "access/TUCFrame_UsersLogged.h"

#include "access/TUCApplicationMessage.h"
#include "access/TUserControl.h"
#include "access/UCExecutaComAviso.h"
#include "access/UCGrade.h"
#include "platform/dialogs/DialogService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TUCFrame_UsersLogged::TUCFrame_UsersLogged(TUserControl &uc, TUCApplicationMessage *mensagens, QWidget *parent)
    : QWidget(parent)
    , m_uc(uc)
    , m_servico(uc)
    , UCMes(mensagens)
{
    setObjectName(u"UCFrame_UsersLogged"_s);
    const auto &t = uc.UserSettings.UsersLogged;
    DBGrid = new UCGrade(this);
    DBGrid->setObjectName(u"DBGrid"_s);
    DBGrid->setColunas({{u"UserName"_s, t.ColName, 160}, {u"Login"_s, t.ColLogin, 120},
                        {u"MachineName"_s, t.ColComputer, 140}, {u"DATA"_s, t.ColData, 0}});
    // With this policy the grid builds its context menu from the actions added to it below.
    DBGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    miDeleteSelected = new QAction(u"Excluir selecionado"_s, DBGrid);
    miDeleteAll = new QAction(u"Excluir todos"_s, DBGrid);
    DBGrid->addAction(miDeleteSelected);
    DBGrid->addAction(miDeleteAll);
    BitMsg = new QPushButton(t.BtnMessage, this);
    BitMsg->setObjectName(u"BitMsg"_s);
    // Visibility is set once, from whether a message component was given to the constructor.
    BitMsg->setVisible(UCMes != nullptr);
    // The logged-in user's own mailbox.
    BitMsgs = new QPushButton(uc.UserSettings.AppMessages.MsgsForm_WindowCaption, this);
    BitMsgs->setObjectName(u"BitMsgs"_s);
    BitMsgs->setVisible(UCMes != nullptr);
    BitRefresh = new QPushButton(t.BtnRefresh, this);
    BitRefresh->setObjectName(u"BitRefresh"_s);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitMsg);
    botoes->addWidget(BitMsgs);
    botoes->addWidget(BitRefresh);
    botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addLayout(botoes);

    setFocusProxy(DBGrid);

    connect(BitMsgs, &QPushButton::clicked, this, [this] {
        // UCMes is a QPointer and turns null if the component is destroyed, while the button stays
        // visible; hence the test at click time.
        if (UCMes)
            UCMes->ShowMessages(true);
    });
    connect(BitRefresh, &QPushButton::clicked, this, &TUCFrame_UsersLogged::BitRefreshClick);
    connect(BitMsg, &QPushButton::clicked, this, &TUCFrame_UsersLogged::BitMsgClick);
    connect(miDeleteSelected, &QAction::triggered, this, &TUCFrame_UsersLogged::miDeleteSelectedClick);
    connect(miDeleteAll, &QAction::triggered, this, &TUCFrame_UsersLogged::miDeleteAllClick);
}

void TUCFrame_UsersLogged::SetWindow()
{
    BitRefreshClick();
}

void TUCFrame_UsersLogged::BitRefreshClick()
{
    UCExecutaComAviso([this] { DBGrid->preenche(m_servico.logados()); });
}

void TUCFrame_UsersLogged::miDeleteSelectedClick()
{
    const QString logon = DBGrid->textoAtual(u"LogonID"_s);
    // An empty id means there is no logon to remove, and the user's own logon is refused so that
    // this session keeps its record.
    if (logon.isEmpty() || logon == m_uc.CurrentUser.IdLogon)
        return;
    if (!DialogService::instance().question(DialogService::programTitle(),
                                            u"Confirma excluir o acesso de \"%1\"?"_s.arg(DBGrid->textoAtual(u"Login"_s)), true))
        return;
    UCExecutaComAviso([&] { m_servico.excluiLogon(logon); });
    // Reached after a confirmed deletion; the refusals above leave the grid as it is.
    BitRefreshClick();
}

void TUCFrame_UsersLogged::miDeleteAllClick()
{
    if (!DialogService::instance().question(DialogService::programTitle(),
                                            u"Confirma excluir os acessos de todos os outros usuários?"_s, true))
        return;
    // The service is asked for the other logons, which matches the question: the current one is
    // not meant to go.
    UCExecutaComAviso([this] { m_servico.excluiOutrosLogons(); });
    BitRefreshClick();
}

void TUCFrame_UsersLogged::BitMsgClick()
{
    // A message needs both a component to send it and a row to name the recipient.
    if (!UCMes || !DBGrid->temAtual())
        return;
    const auto &t = m_uc.UserSettings.UsersLogged;
    const std::optional<QString> texto = DialogService::instance().inputText(t.InputText, t.InputCaption, QString());
    // No value means the input was given up. An empty text is still a value and goes on to be
    // sent.
    if (!texto)
        return;
    // This is the recipient's id, not the LogonID used for deleting.
    const int para = DBGrid->inteiroAtual(u"id"_s);
    UCExecutaComAviso([&] { UCMes->SendAppMessage(para, t.MsgSystem, *texto); });
}

}  // namespace kivo

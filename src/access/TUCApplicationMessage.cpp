/*
 * Stores short messages between users in a database table, shows the unread ones in separate
 * windows and serves the mailbox. carrega() has to run first: it creates the table if needed and
 * sets m_pronto, without which CheckMessages and ShowMessages do nothing. A message is unread
 * while its DtReceive is null; SendAppMessage leaves that column out and CheckMessages fills it
 * in. The check thread shares m_estado with this object, which accesses its fields under the trava
 * mutex and notifies the thread after a change.
 */
#include "access/TUCApplicationMessage.h"

#include "access/EUserControl.h"
#include "access/TMsgRecForm.h"
#include "access/TMsgsForm.h"
#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "access/UCTransacao.h"
#include "platform/Clock.h"
#include "platform/dialogs/DialogService.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

TUCApplicationMessage::TUCApplicationMessage(TUserControl &userControl, QObject *parent)
    : QObject(parent)
    , m_uc(userControl)
{
    m_verificacao = new TUCVerificaMensagemThread(this, m_estado);
    m_verificacao->start();
}

// The order matters: parado is set under the lock, the thread is woken to see it, and wait() lets
// it finish before the members are destroyed. The QPointers turn null when their object has
// already been deleted, and deleting null does nothing.
TUCApplicationMessage::~TUCApplicationMessage()
{
    {
        std::lock_guard trava(m_estado->trava);
        m_estado->parado = true;
    }
    m_estado->mudou.notify_all();
    if (m_verificacao) {
        m_verificacao->wait();
        delete m_verificacao.data();
    }
    for (const QPointer<TMsgRecForm> &janela : std::as_const(m_janelas))
        delete janela.data();
}

void TUCApplicationMessage::carrega()
{
    m_uc.RegistraMensagens(this);
    TUCDataConnector *c = m_uc.DataConnector;
    if (c && !c->UCFindTable(TableMessages)) {
        const auto &s = m_uc.UserSettings;
        // DtSend and DtReceive are text of 12 characters, the exact length of yyyyMMddHHmm, so
        // sorting them as text also sorts them by time.
        c->UCExecSQL(u" CREATE TABLE %1 (  IdMsg     %2,  UsrFrom   %2,  UsrTo     %2,  Subject   %3(50),  "
                     u" Msg       %3(255),  DtSend    %3(12),   DtReceive %3(12)    )"_s
                         .arg(TableMessages, s.Type_Int, s.Type_VarChar));
    }
    m_pronto = true;
}

bool TUCApplicationMessage::Active() const
{
    std::lock_guard trava(m_estado->trava);
    return m_estado->ativo;
}

void TUCApplicationMessage::setActive(bool ativo)
{
    {
        std::lock_guard trava(m_estado->trava);
        m_estado->ativo = ativo;
    }
    m_estado->mudou.notify_all();
}

int TUCApplicationMessage::Interval() const
{
    std::lock_guard trava(m_estado->trava);
    return m_estado->intervalo;
}

void TUCApplicationMessage::setInterval(int ms)
{
    {
        std::lock_guard trava(m_estado->trava);
        m_estado->intervalo = ms;
    }
    m_estado->mudou.notify_all();
}

// Throws EUserControl when there is no connector or no logged-in user, so callers must be ready
// for it. Subject and text are cut to the column sizes: a subject of 60 characters is stored as
// its first 50.
int TUCApplicationMessage::SendAppMessage(int toUser, const QString &subject, const QString &msg)
{
    TUCDataConnector *c = m_uc.DataConnector;
    if (c == nullptr || m_uc.CurrentUser.UserID == 0)
        throw EUserControl(u"Nenhum usuário logado para enviar a mensagem."_s);
    const int id = c->UCGetSQLDataset(u"Select Max(idMsg) as nr from %1"_s.arg(TableMessages)).inteiro(0, u"nr"_s) + 1;
    c->UCExecSQL(u"Insert into %1 ( idMsg, UsrFrom, UsrTo, Subject, Msg, DtSend) Values (:ID, :DE, :PARA, :ASSUNTO, "
                 u":MSG, :DATA)"_s.arg(TableMessages),
                 {{u"ID"_s, id},
                  {u"DE"_s, m_uc.CurrentUser.UserID},
                  {u"PARA"_s, toUser},
                  {u"ASSUNTO"_s, subject.left(TamanhoAssunto)},
                  {u"MSG"_s, msg.left(TamanhoMensagem)},
                  {u"DATA"_s, Clock::now().toString(u"yyyyMMddHHmm"_s)}});
    return id;
}

UCDataset TUCApplicationMessage::naoLidas()
{
    return mensagensDoUsuario(true);
}

UCDataset TUCApplicationMessage::caixaEntrada()
{
    return mensagensDoUsuario(false);
}

// Both joins are inner: a message whose sender's row is gone is never shown.
UCDataset TUCApplicationMessage::mensagensDoUsuario(bool soNaoLidas)
{
    // The users table is joined twice, as UCC for the sender's name and UCC_1 for the recipient's.
    // Only %5 differs between the two uses: the unread list adds the null test and sorts by id,
    // the mailbox sorts by reading time.
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT UCM.IdMsg, UCM.UsrFrom, UCC.%1 AS De, UCC_1.%1 AS Para, UCM.Subject, UCM.Msg, UCM.DtSend, "
        u"UCM.DtReceive FROM (%2 UCM INNER JOIN %3 UCC ON UCM.UsrFrom = UCC.%4) INNER JOIN %3 UCC_1 ON "
        u"UCM.UsrTo = UCC_1.%4 WHERE UCM.UsrTo = :ID %5"_s
            .arg(u.FieldUserName, TableMessages, u.TableName, u.FieldUserID,
                 soNaoLidas ? u"AND UCM.DtReceive IS NULL ORDER BY UCM.IdMsg"_s : u"ORDER BY UCM.DtReceive DESC"_s),
        {{u"ID"_s, m_uc.CurrentUser.UserID}});
}

UCDataset TUCApplicationMessage::destinatarios()
{
    // Only rows of type 'U' pass, and the logged-in user is left out.
    const auto &u = m_uc.TableUsers;
    return m_uc.DataConnector->UCGetSQLDataset(
        u"SELECT %1 as idUser, %2 as Login, %3 as Nome, %4 as Email FROM %5 WHERE %1 <> :ID AND %6 = 'U' "
        u"ORDER BY %3"_s.arg(u.FieldUserID, u.FieldLogin, u.FieldUserName, u.FieldEmail, u.TableName, u.FieldTypeRec),
        {{u"ID"_s, m_uc.CurrentUser.UserID}});
}

void TUCApplicationMessage::CheckMessages()
{
    if (!m_pronto || m_uc.DataConnector == nullptr || m_uc.CurrentUser.UserID == 0)
        return;
    const UCDataset d = naoLidas();
    for (int i = 0; i < d.count(); ++i) {
        auto *janela = new TMsgRecForm(JanelaPrincipal);
        janela->aplicaTextos(m_uc.UserSettings.AppMessages);
        janela->stDe->setText(d.texto(i, u"De"_s));
        janela->stData->setText(formataData(d.texto(i, u"DtSend"_s)));
        janela->stAssunto->setText(d.texto(i, u"Subject"_s));
        janela->MemoMsg->setPlainText(d.texto(i, u"Msg"_s));
        // Marked as read once its window is filled, so the next CheckMessages does not open the
        // same message again.
        m_uc.DataConnector->UCExecSQL(u"Update %1 set DtReceive = :DATA Where idMsg = :ID"_s.arg(TableMessages),
                                      {{u"DATA"_s, Clock::now().toString(u"yyyyMMddHHmm"_s)},
                                       {u"ID"_s, d.inteiro(i, u"IdMsg"_s)}});
        m_janelas.append(janela);
        janela->show();
    }
}

bool TUCApplicationMessage::DeleteAppMessage(int idMsg)
{
    return DeleteAppMessages({idMsg});
}

bool TUCApplicationMessage::DeleteAppMessages(const QList<int> &ids)
{
    const auto &t = m_uc.UserSettings.AppMessages;
    if (ids.isEmpty() || m_uc.DataConnector == nullptr)
        return false;
    if (!DialogService::instance().question(t.MsgsForm_PromptDelete_WindowCaption, t.MsgsForm_PromptDelete, true))
        return false;
    // Only messages of one's own mailbox.
    UCTransacao transacao(*m_uc.DataConnector);
    // An id from another mailbox matches no row because of the UsrTo test, and the result is still
    // true. confirma() comes after the last Delete, so an exception in the loop leaves the group
    // unconfirmed.
    for (int id : ids)
        m_uc.DataConnector->UCExecSQL(u"Delete from %1 where IdMsg = :ID and UsrTo = :EU"_s.arg(TableMessages),
                                      {{u"ID"_s, id}, {u"EU"_s, m_uc.CurrentUser.UserID}});
    transacao.confirma();
    return true;
}

// Always modal, whatever is asked: the mailbox's send windows are modal too.
void TUCApplicationMessage::ShowMessages(bool)
{
    if (!m_pronto || m_uc.DataConnector == nullptr || m_uc.CurrentUser.UserID == 0)
        return;
    TMsgsForm janela(*this, JanelaPrincipal);
    janela.FormShow();
    janela.exec();
}

const TUCAppMessagesMSG &TUCApplicationMessage::textos() const
{
    return m_uc.UserSettings.AppMessages;
}

QString TUCApplicationMessage::formataData(const QString &s)
{
    // Shorter text is returned as stored, since the cuts below need 12 characters: 0-3 year, 4-5
    // month, 6-7 day, 8-9 hour, 10-11 minute.
    if (s.size() < 12)
        return s;
    return s.mid(6, 2) + u'/' + s.mid(4, 2) + u'/' + s.left(4) + u' ' + s.mid(8, 2) + u':' + s.mid(10, 2);
}

QString TUCApplicationMessage::assuntoResposta(const QString &assunto)
{
    // The prefix takes 4 of the 50 places, so a subject of 50 characters loses its last 4.
    return (u"Re: "_s + assunto).left(TamanhoAssunto);
}

QString TUCApplicationMessage::assuntoEncaminhado(const QString &assunto)
{
    // This prefix takes 5 places, so a subject of more than 45 characters is cut.
    return (u"Enc: "_s + assunto).left(TamanhoAssunto);
}

QString TUCApplicationMessage::textoEncaminhado(const QString &remetente, const QString &data, const QString &texto)
{
    // A text of two lines, a and b, gives three: sender with date, >a and >b. The cut comes after
    // joining, so the first line and the marks count towards the 255 characters.
    QStringList linhas;
    linhas << remetente + u' ' + data;
    for (const QString &linha : texto.split(u'\n'))
        linhas << u'>' + linha;
    return linhas.join(u'\n').left(TamanhoMensagem);
}

}  // namespace kivo

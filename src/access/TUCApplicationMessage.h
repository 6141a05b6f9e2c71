#pragma once

#include "access/TUCVerificaMensagemThread.h"
#include "access/UCDataset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace kivo {

class TUserControl;
class TMsgRecForm;
class TUCAppMessagesMSG;

// Short messages between the users of the suite, in the messages table. After each login the
// user-access component has it show the logged-in user's unread messages, each in a window of
// its own that does not block the sale screen. Its check thread (one pass) starts with it.
class TUCApplicationMessage : public QObject {
    Q_OBJECT
public:
    // Column sizes of the messages table: longer texts are cut, never refused by the database.
    static constexpr int TamanhoAssunto = 50;
    static constexpr int TamanhoMensagem = 255;

    TUCApplicationMessage(TUserControl &userControl, QObject *parent = nullptr);
    ~TUCApplicationMessage() override;

    QString TableMessages = QStringLiteral("UCTABMESSAGES");

    // Off holds the check thread where it is, on lets it go on; once it has ended, nothing.
    bool Active() const;
    void setActive(bool ativo);
    // The check thread's sleep after its pass, in milliseconds.
    int Interval() const;
    void setInterval(int ms);
    // The check thread while it runs.
    TUCVerificaMensagemThread *verificacao() const { return m_verificacao.data(); }
    // Owner of the received-message windows and the mailbox (the sale screen).
    QWidget *JanelaPrincipal = nullptr;

    // Creates the table when missing and links the component to the user-access component.
    void carrega();

    // From the logged-in user; the new message's id.
    int SendAppMessage(int toUser, const QString &subject, const QString &msg);
    // Shows and marks as read every unread message of the logged-in user.
    void CheckMessages();
    // Asks, then deletes one message of the logged-in user's mailbox; true when it went.
    bool DeleteAppMessage(int idMsg);
    // Asks once, then deletes these messages of the mailbox together; true when they went.
    bool DeleteAppMessages(const QList<int> &ids);
    // The mailbox window, modal.
    void ShowMessages(bool modal = true);
    // Texts of the message windows.
    const TUCAppMessagesMSG &textos() const;

    // The logged-in user's unread messages from existing senders (IdMsg, De, Para, Subject,
    // Msg, DtSend), oldest first; and the whole mailbox, newest reading first.
    UCDataset naoLidas();
    UCDataset caixaEntrada();
    // The other users a message can go to (idUser, Login, Nome, Email), by name.
    UCDataset destinatarios();

    // "YYYYMMDDhhmm" as "dd/mm/yyyy hh:mm".
    static QString formataData(const QString &armazenada);
    // Reply and forward texts, cut to the columns.
    static QString assuntoResposta(const QString &assunto);
    static QString assuntoEncaminhado(const QString &assunto);
    static QString textoEncaminhado(const QString &remetente, const QString &data, const QString &texto);

    const QList<QPointer<TMsgRecForm>> &janelas() const { return m_janelas; }

private:
    UCDataset mensagensDoUsuario(bool soNaoLidas);

    TUserControl &m_uc;
    QList<QPointer<TMsgRecForm>> m_janelas;
    bool m_pronto = false;
    std::shared_ptr<TUCVerificaMensagemThread::Estado> m_estado = std::make_shared<TUCVerificaMensagemThread::Estado>();
    QPointer<TUCVerificaMensagemThread> m_verificacao;
};

}  // namespace kivo

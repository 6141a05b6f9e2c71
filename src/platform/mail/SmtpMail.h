#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

// An e-mail message and the SMTP account that sends it, over libcurl. The account settings stay
// between messages; clear() empties the message. Bodies and attachments travel in Base64 and texts
// as UTF-8, so accents arrive as written.
//
// TLS: `ssl` connects with TLS from the start (smtps, usually port 465); `tls` asks STARTTLS and
// refuses to go on without it (usually 587). The server's certificate and name are always verified.
// Without either, the message goes in the clear (a local relay).
class SmtpMail : public QObject {
public:
    explicit SmtpMail(QObject *parent = nullptr);

    // The account.
    QString host;
    int port = 25;
    QString username;
    QString password;
    bool ssl = false;
    bool tls = false;
    QString from;
    QString fromName;
    int timeoutMs = 30000;
    QString caFile;  // PEM file of the authorities to trust in place of the system's
    // Called now and then while send() runs, on the calling thread (a window pumps its events here).
    std::function<void()> onProgress;

    // The message.
    QString subject;
    QString body;  // HTML when isHtml
    QString altBody;  // the plain-text alternative of an HTML body
    bool isHtml = true;
    bool readReceipt = false;  // asks the reader's program for a reading confirmation to `from`

    void clear();
    // Addresses may not hold line breaks, '<' or '>' (std::invalid_argument).
    void addAddress(const QString &address, const QString &name = QString());
    void addCC(const QString &address, const QString &name = QString());
    void addBCC(const QString &address);
    void addReplyTo(const QString &address, const QString &name = QString());
    void clearAttachments() { m_attachments.clear(); }
    void addAttachment(const QByteArray &data, const QString &fileName);
    // Reads the file now; throws MailError when it cannot be read.
    void addAttachmentFile(const QString &path);

    QStringList recipients() const;  // To, Cc and Bcc
    // The whole message as sent (headers and MIME body; Bcc is not among the headers).
    QByteArray message() const;
    // Sends to every recipient; throws MailError when the server does not take the message.
    void send() const;

private:
    struct Address {
        QString address;
        QString name;
    };
    struct Attachment {
        QByteArray data;
        QString fileName;
    };

    static Address checked(const QString &address, const QString &name);

    QList<Address> m_to, m_cc, m_bcc, m_replyTo;
    QList<Attachment> m_attachments;
};

}  // namespace kivo

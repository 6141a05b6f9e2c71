/*
 * Builds a MIME message from the stored fields and hands it to an SMTP server through libcurl. The
 * add methods pass addresses through checked() before storing them; message() turns the lists,
 * subject and bodies into one byte array, and send() feeds that array to curl through onRead().
 * The account and message settings are plain public members, so from and subject are checked only
 * when the message is built. Bcc addresses reach the server as envelope recipients from
 * recipients() and are not written into a header.
 */
#include "platform/mail/SmtpMail.h"

#include "platform/Clock.h"
#include "platform/http/CurlGlobal.h"
#include "platform/mail/MailError.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Accepts 0x20 to 0x7E only, so a tab or another control character also sends the text down the
// Base64 path. Empty text passes.
bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7E || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// RFC 2047: non-ASCII header text as UTF-8 Base64 encoded words.
QByteArray encodedWord(const QString &text)
{
    if (isAscii(text))
        return text.toUtf8();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Gives the bare address, or the name followed by the address in angle brackets. An ASCII name
// goes in quotes, so a double quote inside it becomes an apostrophe; a raw one would end the
// quoted string early.
QByteArray mailbox(const QString &address, const QString &name)
{
    if (name.isEmpty())
        return address.toUtf8();
    const QByteArray shown = isAscii(name) ? '"' + QByteArray(name.toUtf8()).replace('"', "'") + '"' : encodedWord(name);
    return shown + " <" + address.toUtf8() + '>';
}

// Base64 in lines of 76 characters.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // 100 bytes encode to 136 characters: one line of 76 and one of 60. The last line gets its
    // CRLF too, so a boundary written next starts on a line of its own.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

// Part headers, the blank line that ends them, and the body. The caller writes any boundary line
// before it.
QByteArray textPart(const QByteArray &type, const QString &text)
{
    return "Content-Type: " + type + "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         + base64Lines(text.toUtf8());
}

// "Tue, 14 Jan 2025 10:30:00 -0300"
QByteArray rfc5322Date(const QDateTime &moment)
{
    // The sign is taken apart from the digits, or an offset of -30 minutes would lose it in the
    // hour "00". For -10800 seconds: -180 minutes, then 180 / 60 = 3 and 180 % 60 = 0, giving
    // "-0300".
    const int offset = moment.offsetFromUtc() / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+") + QByteArray::number(qAbs(offset) / 60).rightJustified(2, '0')
                          + QByteArray::number(qAbs(offset) % 60).rightJustified(2, '0');
    // The C locale keeps day and month names in English, as the header format demands, whatever
    // the user's language.
    return QLocale::c().toString(moment, u"ddd, dd MMM yyyy HH:mm:ss"_s).toLatin1() + ' ' + zone;
}

// Base64 has no '_', so no encoded body line can look like a boundary. Nested multiparts each need
// their own value, hence the random part.
QByteArray newBoundary() { return "=_kivo_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1(); }

// The message being sent and how much of it curl has taken; it must outlive the transfer.
struct Upload {
    QByteArray data;
    qsizetype position = 0;
};

// curl calls this until it returns 0, which marks the end of the message. With 100000 bytes and
// room for 65536, the calls copy 65536, then 34464, then 0.
size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data.size() - upload->position;
    const qsizetype n = qMin(room, left);
    memcpy(buffer, upload->data.constData() + upload->position, size_t(n));
    upload->position += n;
    return size_t(n);
}

int onSmtpProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *progress = static_cast<const std::function<void()> *>(user);
    (*progress)();
    // Any other value would make curl abort the transfer.
    return 0;
}

}  // namespace

SmtpMail::SmtpMail(QObject *parent) : QObject(parent) {}

// Leaves isHtml and readReceipt as they are, like the account settings.
void SmtpMail::clear()
{
    m_to.clear();
    m_cc.clear();
    m_bcc.clear();
    m_replyTo.clear();
    m_attachments.clear();
    subject.clear();
    body.clear();
    altBody.clear();
}

// Line breaks around the address are trimmed away, but one inside it, or anywhere in the name,
// throws: it would start a new header line.
SmtpMail::Address SmtpMail::checked(const QString &address, const QString &name)
{
    const QString trimmed = address.trimmed();
    for (const QString &text : {trimmed, name}) {
        if (text.contains(u'\r') || text.contains(u'\n'))
            throw std::invalid_argument("e-mail address or name with a line break");
    }
    // The address is later wrapped in '<' and '>', both in headers and in the envelope, so it may
    // not contain them.
    if (trimmed.isEmpty() || trimmed.contains(u'<') || trimmed.contains(u'>') || trimmed.contains(u' ')
        || !trimmed.contains(u'@'))
        throw std::invalid_argument(("invalid e-mail address: " + trimmed).toStdString());
    return {trimmed, name.trimmed()};
}

void SmtpMail::addAddress(const QString &address, const QString &name) { m_to.append(checked(address, name)); }

void SmtpMail::addCC(const QString &address, const QString &name) { m_cc.append(checked(address, name)); }

void SmtpMail::addBCC(const QString &address) { m_bcc.append(checked(address, {})); }

void SmtpMail::addReplyTo(const QString &address, const QString &name) { m_replyTo.append(checked(address, name)); }

void SmtpMail::addAttachment(const QByteArray &data, const QString &fileName)
{
    // The name is written between quotes in the part headers, where a quote would end it and a
    // line break would begin another header.
    if (fileName.contains(u'\r') || fileName.contains(u'\n') || fileName.contains(u'"'))
        throw std::invalid_argument("attachment name with a line break or a quote");
    m_attachments.append({data, fileName});
}

void SmtpMail::addAttachmentFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MailError(u"Não foi possível ler o anexo "_s + path + u": "_s + file.errorString());
    // Only the last path component goes into the message, and it still passes the checks of
    // addAttachment().
    addAttachment(file.readAll(), QFileInfo(path).fileName());
}

// Duplicates are kept: an address in both To and Cc appears twice.
QStringList SmtpMail::recipients() const
{
    QStringList all;
    for (const QList<Address> *list : {&m_to, &m_cc, &m_bcc}) {
        for (const Address &a : *list)
            all.append(a.address);
    }
    return all;
}

// Each call takes a new date, Message-ID and boundaries, so two calls do not give the same bytes.
QByteArray SmtpMail::message() const
{
    if (subject.contains(u'\r') || subject.contains(u'\n'))
        throw std::invalid_argument("subject with a line break");
    const auto joined = [](const QList<Address> &list) {
        QByteArrayList parts;
        for (const Address &a : list)
            parts.append(mailbox(a.address, a.name));
        return parts.join(", ");
    };

    QByteArray headers;
    // checked() throws here when from is empty or malformed, since the field is set directly.
    headers += "From: " + mailbox(checked(from, fromName).address, fromName) + "\r\n";
    headers += "To: " + joined(m_to) + "\r\n";
    if (!m_cc.isEmpty())
        headers += "Cc: " + joined(m_cc) + "\r\n";
    if (!m_replyTo.isEmpty())
        headers += "Reply-To: " + joined(m_replyTo) + "\r\n";
    headers += "Subject: " + encodedWord(subject) + "\r\n";
    if (readReceipt)
        headers += "Disposition-Notification-To: " + mailbox(checked(from, fromName).address, fromName) + "\r\n";
    headers += "Date: " + rfc5322Date(Clock::now()) + "\r\n";
    headers += "Message-ID: <" + QUuid::createUuid().toString(QUuid::Id128).toLatin1() + '@'
             + from.section(u'@', 1).toUtf8() + ">\r\n";
    headers += "MIME-Version: 1.0\r\n";

    // content starts with its own Content-Type header, so it can directly follow the main headers
    // or become the first part of a multipart/mixed body.
    QByteArray content;
    if (isHtml) {
        const QByteArray boundary = newBoundary();
        content = "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
        // The plain text comes first because mail readers prefer the last alternative they can
        // show.
        content += "--" + boundary + "\r\n" + textPart("text/plain", altBody);
        content += "--" + boundary + "\r\n" + textPart("text/html", body);
        content += "--" + boundary + "--\r\n";
    } else {
        content = textPart("text/plain", body);
    }

    if (m_attachments.isEmpty())
        return headers + content;
    const QByteArray boundary = newBoundary();
    QByteArray mixed = "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    mixed += "--" + boundary + "\r\n" + content;
    for (const Attachment &attachment : m_attachments) {
        const QByteArray name = encodedWord(attachment.fileName);
        mixed += "--" + boundary + "\r\n";
        mixed += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        mixed += "Content-Transfer-Encoding: base64\r\n";
        mixed += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        mixed += base64Lines(attachment.data);
    }
    mixed += "--" + boundary + "--\r\n";
    return headers + mixed;
}

void SmtpMail::send() const
{
    CurlGlobal::init();
    const QStringList to = recipients();
    if (to.isEmpty())
        throw MailError(u"Nenhum destinatário informado"_s);
    if (host.trimmed().isEmpty())
        throw MailError(u"Servidor de e-mail não informado"_s);
    // Built before any connection is made, so a bad sender or subject throws without reaching the
    // server.
    Upload upload{message()};

    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw MailError(u"Falha ao iniciar o envio de e-mail"_s);
    CURL *h = curl.get();
    const QByteArray url = (ssl ? "smtps://" : "smtp://") + host.trimmed().toUtf8() + ':' + QByteArray::number(port);
    const QByteArray mailFrom = '<' + checked(from, {}).address.toUtf8() + '>';
    curl_slist *rcpt = nullptr;
    for (const QString &address : to)
        rcpt = curl_slist_append(rcpt, ('<' + address.toUtf8() + '>').constData());
    // curl keeps a pointer to this list instead of copying it, so the list may be freed only after
    // the transfer.
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> rcptGuard(rcpt, curl_slist_free_all);
    const QByteArray user = username.toUtf8();
    const QByteArray pass = password.toUtf8();
    const QByteArray ca = caFile.toUtf8();
    // curl writes here during the transfer; starting zeroed lets the code below tell whether it
    // left a text.
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    // Upload mode is what makes curl send a mail whose content comes from onRead().
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    // Keeps curl from using signals for timeouts, which is needed in programs with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    // Connecting gets at most 15 seconds of the total: 30000 gives 15000, while 5000 stays 5000.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(qMin(timeoutMs, 15000)));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    if (onProgress) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onSmtpProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &onProgress);
        // curl leaves the progress callback unused until this is set to 0.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    // ssl wins when both are set, as that connection is already encrypted.
    if (tls && !ssl)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // Without a username no login is set up and the password is ignored.
    if (!username.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, pass.constData());
    }

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        // The buffer holds the more specific text; the general one for the code fills in when it
        // is empty.
        const QString detail = error[0] != '\0' ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(code));
        throw MailError(u"Falha ao enviar e-mail por "_s + host + u": "_s + detail);
    }
}

}  // namespace kivo

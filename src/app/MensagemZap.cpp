/*
 * Logs a WhatsApp message in the database, posts it to the HTTP gateway and then marks the logged
 * row as sent. The row is committed before the document is encoded or the gateway is called, so a
 * failure in either leaves it behind as pending. A document travels inside the JSON body as
 * Base64, by way of a file written to disk and read back. Failures reach the caller as exceptions,
 * and the order of log, send and mark is what gives the status its meaning.
 */
#include "app/MensagemZap.h"

#include "app/FuncoesTexto.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "platform/system/PastaPrivada.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <stdexcept>

namespace kivo {

namespace {

QString text(const Query &query, const QString &column)
{
    // A query without rows reads as empty text, so a missing configuration row does not raise an
    // error here.
    return query.isEmpty() ? QString() : query.value(column).toString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

}  // namespace

QString MensagemZap::NumeroWhatsApp(const QString &telefone)
{
    const QString digits = FuncoesTexto::SomenteNumeros(telefone);
    // The digits 11900000000 become 5511900000000. Anything past the twelfth digit is dropped.
    return QStringLiteral("55") + digits.left(2) + digits.mid(2, 10).trimmed();
}

void MensagemZap::CodificaBase64Arquivo(const QString &entrada, const QString &saida)
{
    const QByteArray base64 = readAll(entrada).toBase64();
    QByteArray lines;
    // Room for the text plus a two-byte break per 76 characters, which is size / 38, and 2 more
    // for rounding. For 100 characters that reserves 104, of which 102 are used.
    lines.reserve(base64.size() + base64.size() / 38 + 2);
    for (qsizetype at = 0; at < base64.size(); at += 76) {
        // The break goes in front of each line but the first, so the last line has none after it.
        if (at > 0)
            lines += "\r\n";
        lines += base64.mid(at, 76);
    }
    PastaPrivada::grava(saida, lines);
}

void MensagemZap::InsereMensagemZap(Connection &connection, const QString &sTextoPersonalizado,
                                    const QString &sNomeCliente, const QString &sCaminhoBase64,
                                    const QString &sArquivo, const QString &sTelefone)
{
    const HttpClient client;
    InsereMensagemZap(connection, client, sTextoPersonalizado, sNomeCliente, sCaminhoBase64, sArquivo, sTelefone);
}

void MensagemZap::InsereMensagemZap(Connection &connection, const HttpClient &client,
                                    const QString &sTextoPersonalizado, const QString &sNomeCliente,
                                    const QString &sCaminhoBase64, const QString &sArquivo,
                                    const QString &sTelefone)
{
    // The row with the lowest CODIGO supplies the instance name, the header and the closing text.
    Query instancia(connection, QStringLiteral("SELECT FIRST 1 * FROM CONFIGURACAO_WHATS ORDER BY CODIGO"));
    instancia.open();
    Query config(connection, QStringLiteral("SELECT FIRST 1 URL_API_EVOLUTION, APIKEY_EVOLUTION FROM CONFIG ORDER BY CODIGO"));
    config.open();

    const QString numero = NumeroWhatsApp(sTelefone);
    const QString cabecalho = text(instancia, QStringLiteral("MENSAGEM_CABECALHO"));
    const QString fim = text(instancia, QStringLiteral("MENSAGEM_FIM"));
    const QDateTime agora = Clock::now();

    // The key the table's trigger would give, taken first so the row can be marked later.
    const qint64 codigo = connection.nextGeneratorValue(QStringLiteral("GEN_MENSAGEM_ZAP_ID"));
    Query insert(connection, QStringLiteral(
        "INSERT INTO MENSAGEM_ZAP (CODIGO, DATA, HORA, NOME_CLIENTE, TELEFONE, ARQUIVO, CAMINHO_ARQUIVO, "
        "MENSAGEM_CABECALHO, MENSAGEM_FINAL, SITUACAO) VALUES (:CODIGO, :DATA, :HORA, :NOME_CLIENTE, :TELEFONE, "
        ":ARQUIVO, :CAMINHO_ARQUIVO, :MENSAGEM_CABECALHO, :MENSAGEM_FINAL, 'PENDENTES')"));
    insert.setParam(QStringLiteral("CODIGO"), codigo);
    insert.setParam(QStringLiteral("DATA"), agora.date());
    insert.setParam(QStringLiteral("HORA"), agora.time());
    insert.setParam(QStringLiteral("NOME_CLIENTE"),
                    sNomeCliente.isEmpty() ? QStringLiteral("CONSUMIDOR FINAL") : sNomeCliente);
    insert.setParam(QStringLiteral("TELEFONE"), numero);
    insert.setParam(QStringLiteral("ARQUIVO"), sArquivo);
    insert.setParam(QStringLiteral("CAMINHO_ARQUIVO"), sCaminhoBase64);
    insert.setParam(QStringLiteral("MENSAGEM_CABECALHO"), cabecalho);
    insert.setParam(QStringLiteral("MENSAGEM_FINAL"), fim);
    insert.exec();
    // Committed before any file or network work, so an exception further down cannot undo the log
    // row. Whatever else is pending in this connection's transaction is committed with it.
    connection.commitRetaining();

    QString media;
    if (!sCaminhoBase64.isEmpty()) {
        // sArquivo is the document to read and sCaminhoBase64 the file to be written. An empty
        // sCaminhoBase64 means a plain text message, and sArquivo is then only logged.
        CodificaBase64Arquivo(sArquivo, sCaminhoBase64);
        media = QString::fromLatin1(readAll(sCaminhoBase64));
        // The file has a line break every 76 characters; the request needs the Base64 as one
        // unbroken string.
        media.remove(u'\r').remove(u'\n').remove(u'\t');
    }

    // Line breaks are real line breaks in the values; the JSON library writes them as \n and
    // escapes quotes and backslashes, so no text can change the request's members.
    const QString legenda = cabecalho + u'\n' + sTextoPersonalizado + QStringLiteral("\n\n") + fim
        + QStringLiteral("\U0001F91D");
    const QString instanciaNome = text(instancia, QStringLiteral("NOME_INSTANCIA"));
    // The name becomes one segment of the URL path. Without the encoding, a slash or question mark
    // in it would change which address is called.
    const QString caminhoInstancia = QString::fromLatin1(QUrl::toPercentEncoding(instanciaNome));
    QJsonObject corpo;
    QString caminho;
    corpo.insert(QStringLiteral("number"), numero);
    if (!sCaminhoBase64.isEmpty()) {
        caminho = QStringLiteral("/message/sendMedia/") + caminhoInstancia;
        corpo.insert(QStringLiteral("mediatype"), QStringLiteral("document"));
        corpo.insert(QStringLiteral("caption"), legenda);
        corpo.insert(QStringLiteral("media"), media);
        // The document is sent under this fixed name, whatever sArquivo is called.
        corpo.insert(QStringLiteral("fileName"), QStringLiteral("Documento.pdf"));
    } else {
        caminho = QStringLiteral("/message/sendText/") + caminhoInstancia;
        corpo.insert(QStringLiteral("text"), legenda);
    }

    // caminho starts with a slash, so a configured URL that ends without one joins correctly.
    const QString url = text(config, QStringLiteral("URL_API_EVOLUTION")) + caminho;
    const HttpHeaders headers = {
        {"apikey", text(config, QStringLiteral("APIKEY_EVOLUTION")).toUtf8()},
        {"Accept", "application/json"},
        {"Content-Type", "application/json"},
    };
    // An exception here skips the update below, which is what keeps an unsent message pending.
    client.post(url, headers, QJsonDocument(corpo).toJson(QJsonDocument::Compact)).requireSuccess(url);

    Query enviada(connection, QStringLiteral("UPDATE MENSAGEM_ZAP SET SITUACAO = 'ENVIADA' WHERE CODIGO = :CODIGO"));
    enviada.setParam(QStringLiteral("CODIGO"), codigo);
    enviada.exec();
    connection.commitRetaining();
}

}  // namespace kivo

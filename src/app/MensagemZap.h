#pragma once

#include <QString>

namespace kivo {

class Connection;
class HttpClient;

// Messages to a customer's WhatsApp through the messaging gateway named in CONFIG
// (URL_API_EVOLUTION, APIKEY_EVOLUTION), with the instance of CONFIGURACAO_WHATS; each one is
// logged in MENSAGEM_ZAP as "PENDENTES" and marked "ENVIADA" once the gateway accepted it.
class MensagemZap {
public:
    // Logs and sends one message: a text, or with sCaminhoBase64 the PDF document sArquivo
    // with the text as its caption. Throws when the message could not be sent (the row then
    // stays "PENDENTES"): HttpError when the gateway cannot be reached or answers with a
    // status other than 2xx, std::runtime_error when the document cannot be read,
    // DatabaseError for the database.
    static void InsereMensagemZap(Connection &connection, const QString &sTextoPersonalizado,
                                  const QString &sNomeCliente, const QString &sCaminhoBase64,
                                  const QString &sArquivo, const QString &sTelefone);
    static void InsereMensagemZap(Connection &connection, const HttpClient &client,
                                  const QString &sTextoPersonalizado, const QString &sNomeCliente,
                                  const QString &sCaminhoBase64, const QString &sArquivo,
                                  const QString &sTelefone);

    // "55" + the first two digits of the phone + up to ten more.
    static QString NumeroWhatsApp(const QString &telefone);

    // Writes the Base64 text of the input file into the output file (created or replaced),
    // in lines of 76 characters ended by CR LF, readable by this user only. The output's folder
    // must be this user's own (PastaPrivada): a link or a folder of someone else is refused.
    // Throws std::runtime_error with the file's name when either file cannot be used.
    static void CodificaBase64Arquivo(const QString &entrada, const QString &saida);
};

}  // namespace kivo

/*
 * Runs one HTTP exchange through public fields shared with a derived transport. Enviar fills the
 * request fields, HTTPMethod sets verb and URL and calls the virtual Execute, and the answer is
 * read back from DataResp and the two codes. As that state lives in the object, one instance
 * carries one request at a time.
 */
#include "dfe/ssl/TDFeSSLHttpClass.h"

#include "dfe/ENexoDFeException.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

void TDFeSSLHttpClass::Clear()
{
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
    URL.clear();
    Method.clear();
    SoapAction.clear();
    MimeType.clear();
}

void TDFeSSLHttpClass::PrepararConexao()
{
    // Only the last body and codes are wiped: the request fields are already filled when Execute
    // gets here.
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

void TDFeSSLHttpClass::HTTPMethod(const QString &metodo, const QString &url)
{
    Method = metodo;
    URL = url;
    Execute();
}

void TDFeSSLHttpClass::adicionarCabecalho(const QString &nome, const QString &valor)
{
    const QString linha = nome + u": "_s + valor;
    // Names match in any case, so adding "authorization" overwrites an existing "Authorization"
    // line in its place.
    for (QString &existente : HeaderReq)
        if (existente.section(u':', 0, 0).trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            existente = linha;
            return;
        }
    HeaderReq.append(linha);
}

QByteArray TDFeSSLHttpClass::Enviar(const QByteArray &ConteudoXML, const QString &url, bool AValidateReturnCode,
                                    const QString &AAuthorizationHeader, const QString &AMimeType,
                                    const QString &ASoapAction)
{
    DataReq = ConteudoXML;
    const QString metodo = ConteudoXML.isEmpty() ? u"GET"_s : u"POST"_s;
    HeaderReq.clear();
    if (!AAuthorizationHeader.isEmpty())
        adicionarCabecalho(u"Authorization"_s, AAuthorizationHeader);
    SoapAction = ASoapAction;
    MimeType = AMimeType;
    QByteArray resposta;
    bool falhou = false;
    try {
        HTTPMethod(metodo, url);
        resposta = DataResp;
        // A status left at 0 fails this test as well when validation is on.
        falhou = AValidateReturnCode && HTTPResultCode != 200 && HTTPResultCode != 201 && HTTPResultCode != 202;
    } catch (const std::exception &) {
        // If the transport threw, resposta is still empty and the raised text ends without a body.
        falhou = true;
    }
    if (falhou)
        throw ENexoDFeException(u"Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3"_s.arg(InternalErrorCode).arg(HTTPResultCode).arg(url)
                                + u"\r\n"_s + LastErrorDesc() + u"\r\n"_s + QString::fromLatin1(resposta));
    return resposta;
}

}  // namespace kivo

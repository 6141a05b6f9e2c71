/*
 * Performs an HTTP exchange through libcurl and turns its failures into Windows Internet error
 * numbers. Execute drives the loop of redirections; each turn calls executarUma, which builds a
 * fresh handle from the public fields, runs it and leaves status, headers and error code in the
 * object. A Contexto on its stack is the state the callbacks share while curl_easy_perform runs.
 * The fields serve as input and output and have no lock, so an object takes one request at a time.
 */
#include "dfe/ssl/TNexoCurlReqResp.h"

#include "dfe/ssl/ENexoWinReqResp.h"
#include "platform/http/CurlGlobal.h"

#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Its address is valid for the callbacks only until executarUma returns; the pointers in it are
// borrowed and nothing here frees them.
struct Contexto {
    std::atomic<bool> *abortado = nullptr;
    // Send and receive each wait at most `limite` ms for the next byte, as the transports this
    // one replaces do: a slow answer that keeps coming is taken, a silent one is given up.
    CURL *curl = nullptr;
    qint64 limite = 0;
    // Starting at -1, a count no transfer reports, makes the first comparison in progresso count
    // as movement.
    curl_off_t enviados = -1;
    curl_off_t recebidos = -1;
    std::chrono::steady_clock::time_point ultimoByte = std::chrono::steady_clock::now();
    bool parado = false;
    QByteArray corpo;
    QStringList cabecalhos;
    X509 *cert = nullptr;
    EVP_PKEY *chave = nullptr;
};

// libcurl may deliver the body in several pieces, so each is appended; returning a different count
// from the one received would make it fail the transfer.
size_t escreverCorpo(char *dados, size_t tamanho, size_t n, void *usuario)
{
    static_cast<Contexto *>(usuario)->corpo.append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

// Called once per complete header line, the status line included. Trimming empties the blank line
// that closes the headers, so it is not stored.
size_t escreverCabecalho(char *dados, size_t tamanho, size_t n, void *usuario)
{
    const QString linha = QString::fromLatin1(dados, qsizetype(tamanho * n)).trimmed();
    if (!linha.isEmpty())
        static_cast<Contexto *>(usuario)->cabecalhos.append(linha);
    return tamanho * n;
}

// Returning non-zero makes libcurl end the transfer. The abort flag is tested before the limit, so
// a request can be stopped even with TimeOut at 0. With a limit of 5000, a last byte at 2000 ms
// and no change since, the first call at or after 7000 ms gives up.
int progresso(void *usuario, curl_off_t, curl_off_t recebidos, curl_off_t, curl_off_t enviados)
{
    auto *ctx = static_cast<Contexto *>(usuario);
    if (ctx->abortado && ctx->abortado->load())
        return 1;
    if (ctx->limite <= 0)
        return 0;
    const auto agora = std::chrono::steady_clock::now();
    // Until the connection (and its TLS) is made, the connect time-out is the one that counts.
    curl_off_t preparado = 0;
    curl_easy_getinfo(ctx->curl, CURLINFO_PRETRANSFER_TIME_T, &preparado);
    if (preparado == 0 || recebidos != ctx->recebidos || enviados != ctx->enviados) {
        ctx->recebidos = recebidos;
        ctx->enviados = enviados;
        ctx->ultimoByte = agora;
        return 0;
    }
    if (std::chrono::duration_cast<std::chrono::milliseconds>(agora - ctx->ultimoByte).count() >= ctx->limite) {
        ctx->parado = true;
        return 1;
    }
    return 0;
}

CURLcode configurarTls(CURL *, void *sslCtx, void *usuario)
{
    auto *ctx = static_cast<Contexto *>(usuario);
    auto *ssl = static_cast<SSL_CTX *>(sslCtx);
    // The certificate goes in before the key because OpenSSL then refuses a key that does not
    // belong to it. If either pointer is null, the connection goes on with no client certificate.
    if (ctx->cert && ctx->chave
        && (SSL_CTX_use_certificate(ssl, ctx->cert) != 1 || SSL_CTX_use_PrivateKey(ssl, ctx->chave) != 1))
        return CURLE_SSL_CERTPROBLEM;
    return CURLE_OK;
}

// Answers 0 when there is no equivalent, which tells executarUma to keep libcurl's own number.
int codigoWinInet(CURLcode codigo)
{
    switch (codigo) {
    case CURLE_OPERATION_TIMEDOUT: return 12002;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return 12007;
    case CURLE_COULDNT_CONNECT: return 12029;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return 12030;
    case CURLE_PEER_FAILED_VERIFICATION: return 12175;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return 12157;
    default: return 0;
    }
}

QString aspasSOAP(const QString &acao)
{
    QString a = acao;
    a.replace(u'"', u"\"\""_s);
    return u'"' + a + u'"';
}

}  // namespace

QString TNexoCurlReqResp::GetWinInetError(int codigo)
{
    QString texto;
    switch (codigo) {
    case 12002: texto = u"TimeOut de Requisição"_s; break;
    case 12007: texto = u"O nome do servidor não pode ser resolvido"_s; break;
    case 12029: texto = u"Conexão com o Servidor falhou"_s; break;
    case 12030: texto = u"A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado"_s; break;
    case 12040: texto = u"Redirecionamento de uma conexão segura (HTTPS) para uma conexão não segura recusado"_s; break;
    case 12157: texto = u"Erro relacionado ao Canal Seguro"_s; break;
    case 12175: texto = u"Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor"_s; break;
    default: break;
    }
    // Code 0 gives an empty text, 12002 gives "Erro: 12002 - TimeOut de Requisição", and an
    // unlisted 42 gives "Erro: 42 - ".
    if (codigo != 0)
        texto = QString::number(codigo) + u" - "_s + texto;
    return texto.isEmpty() ? texto : u"Erro: "_s + texto;
}

QByteArray TNexoCurlReqResp::executarUma(const QString &url, long &status, QString &location)
{
    CurlGlobal::init();
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw ENexoWinReqResp(u"Falha abrindo Sessão HTTP. "_s);
    Contexto ctx;
    ctx.cert = Certificado;
    ctx.chave = ChavePrivada;
    ctx.abortado = Abortado;
    CURL *c = curl.get();
    ctx.curl = c;
    ctx.limite = TimeOut;
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    // Redirections are followed by hand in Execute; libcurl itself never leaves the scheme it was given.
    const bool seguro = url.startsWith(u"https://"_s, Qt::CaseInsensitive);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, seguro ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    const QByteArray metodo = Method.toUpper().toLatin1();
    if (metodo == "GET")
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    else {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
        // CUSTOMREQUEST changes only the verb, so an empty POST still has to set a body, of size
        // 0. libcurl keeps the pointer without copying the bytes: Data must not change until the
        // transfer ends.
        if (metodo == "POST" || !Data.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, Data.constData());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Data.size()));
        }
    }
    QStringList linhas = HeaderReq;
    if (!MimeType.isEmpty())
        linhas << u"Content-Type: "_s + MimeType
                      + (Charsets.isEmpty() || MimeType.contains(u"charset"_s, Qt::CaseInsensitive) ? QString() : u"; charset="_s + Charsets);
    if (!Charsets.isEmpty())
        linhas << u"Accept-Charset: "_s + Charsets;
    if (!SOAPAction.isEmpty())
        linhas << u"SOAPAction: "_s + aspasSOAP(SOAPAction);
    // An Expect line with no value stops libcurl from sending "Expect: 100-continue" and waiting
    // for the server before a large body.
    linhas << u"Expect:"_s;
    std::unique_ptr<curl_slist, void (*)(curl_slist *)> cabecalhos(nullptr, curl_slist_free_all);
    for (const QString &linha : linhas) {
        if (linha.contains(u'\r') || linha.contains(u'\n'))
            continue;  // a line break would start another header
        // curl_slist_append copies the text and returns the head of the list, hence the release
        // and reset. The list itself is not copied by libcurl and must outlive the transfer.
        cabecalhos.reset(curl_slist_append(cabecalhos.release(), linha.toUtf8().constData()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escreverCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &ctx);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, escreverCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &ctx);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ctx);
    // Progress calls are off by default; without this line progresso would not run, and neither
    // Abortado nor the idle limit would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // No cap on the whole exchange: connecting has its limit here, sending and receiving theirs in
    // progresso (no byte either way for TimeOut).
    if (TimeOut > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TimeOut));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(SSLType == TSSLType::LT_TLSv1_3 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = ArquivoCA.toUtf8();
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, configurarTls);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &ctx);
    const QByteArray proxy = ProxyHost.isEmpty() ? QByteArray() : (ProxyHost + (ProxyPort.isEmpty() ? QString() : u':' + ProxyPort)).toUtf8();
    const QByteArray usuario = ProxyUser.toUtf8(), senha = ProxyPass.toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!usuario.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, usuario.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, senha.constData());
        }
    }
    const CURLcode r = curl_easy_perform(c);
    status = 0;
    // Read before r is tested, so a transfer that breaks after the headers still leaves its status
    // and headers in the object.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    HttpResultCode = int(status);
    HeaderResp = ctx.cabecalhos;
    if (r != CURLE_OK) {
        // libcurl reports both kinds of stop from progresso with the same code, 42. The parado
        // flag separates them: silence becomes 12002, while a stop through Abortado keeps 42.
        InternalErrorCode = ctx.parado ? 12002 : codigoWinInet(r);
        if (InternalErrorCode == 0)
            InternalErrorCode = int(r);  // other libcurl failures keep libcurl's number
        throw ENexoWinReqResp(u"Falha Enviando a Requisição. "_s + GetWinInetError(InternalErrorCode));
    }
    InternalErrorCode = 0;
    location.clear();
    // The loop does not stop at the first match, so the last Location counts; 9 is the length of
    // "location:".
    for (const QString &linha : ctx.cabecalhos)
        if (linha.startsWith(u"location:"_s, Qt::CaseInsensitive))
            location = linha.mid(9).section(u';', 0, 0).trimmed();
    return ctx.corpo;
}

QByteArray TNexoCurlReqResp::Execute()
{
    // Redirections change this local copy, so Url keeps the caller's value. Method, Data,
    // HeaderReq and MimeType, however, are overwritten when one is followed, and must be filled
    // again before the object is reused.
    QString url = Url;
    for (int redirecoes = 0;; ++redirecoes) {
        long status = 0;
        QString location;
        QByteArray corpo = executarUma(url, status, location);
        const bool seguro = url.startsWith(u"https://"_s, Qt::CaseInsensitive);
        // A 308 is not followed, but one pointing out of https is refused like the others.
        const bool redireciona = status == 301 || status == 302 || status == 303 || status == 307;
        // An HTTP error such as 500 also leaves here as an ordinary body; callers tell it by
        // HttpResultCode.
        if ((!redireciona && status != 308) || location.isEmpty())
            return corpo;
        QString destino;
        if (location.startsWith(u"//"_s))
            destino = url.section(u':', 0, 0) + u':' + location;  // keeps the scheme it came from
        else if (location.startsWith(u"www."_s) || location.contains(u"://"_s))
            destino = location;  // with no scheme, libcurl would take "www." as plain http
        else
            destino = QUrl(url).resolved(QUrl(location)).toString();  // "b" joins the folder, "/b" the host
        if (seguro && !destino.startsWith(u"https://"_s, Qt::CaseInsensitive)) {
            InternalErrorCode = 12040;
            throw ENexoWinReqResp(u"Falha Enviando a Requisição. "_s + GetWinInetError(InternalErrorCode));
        }
        // redirecoes is 0 at the first answer, so ten redirections are followed and an eleventh is
        // returned as the answer.
        if (!redireciona || redirecoes >= 10)
            return corpo;
        url = destino;
        const QString metodo = Method.toUpper();
        // After a 303 any method becomes GET, after 301 or 302 only POST does, and a 307 keeps the
        // method.
        if ((metodo != u"GET" && status == 303) || (metodo == u"POST" && (status == 301 || status == 302)))
            Method = u"GET"_s;
        Data.clear();
        HeaderReq.clear();
        MimeType = u"text/html"_s;
    }
}

}  // namespace kivo

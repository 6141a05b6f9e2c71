/*
 * Runs one HTTP exchange by copying the request and the facade's settings into a TNexoCurlReqResp,
 * executing it and bringing the answer back into this object's fields.
 */
#include "dfe/ssl/TDFeHttpCurl.h"

#include "dfe/ssl/ENexoWinReqResp.h"
#include "dfe/ssl/TDFeOpenSSL.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TNexoCurlReqResp.h"

namespace kivo {

void TDFeHttpCurl::Execute()
{
    PrepararConexao();
    m_ultimoErro.clear();
    TNexoCurlReqResp req;
    req.Url = URL;
    req.Method = Method;
    req.MimeType = MimeType;
    req.SOAPAction = SoapAction;
    req.HeaderReq = HeaderReq;
    req.Data = DataReq;
    req.ProxyHost = FpDFeSSL->ProxyHost();
    req.ProxyPort = FpDFeSSL->ProxyPort();
    req.ProxyUser = FpDFeSSL->ProxyUser();
    req.ProxyPass = FpDFeSSL->ProxyPass();
    req.ArquivoCA = FpDFeSSL->ArquivoCA();
    req.TimeOut = FpDFeSSL->TimeOut();
    req.SSLType = FpDFeSSL->SSLType();
    m_abortado = false;
    // The request sees this flag through a pointer, so it is cleared first; a value left from an
    // earlier call would carry over.
    req.Abortado = &m_abortado;
    if (FpDFeSSL->UseCertificateHTTP()) {
        // Certificate and key are passed only when the crypto class is TDFeOpenSSL; with another
        // class the request goes without them.
        if (auto *openssl = dynamic_cast<TDFeOpenSSL *>(&FpDFeSSL->SSLCryptClass())) {
            req.Certificado = openssl->Certificado();
            req.ChavePrivada = openssl->ChavePrivada();
        }
    }
    try {
        DataResp = req.Execute();
    } catch (const ENexoWinReqResp &e) {
        m_ultimoErro = e.mensagem();
        HTTPResultCode = req.HttpResultCode;
        InternalErrorCode = req.InternalErrorCode;
        HeaderResp = req.HeaderResp;
        throw;
    }
    HTTPResultCode = req.HttpResultCode;
    InternalErrorCode = req.InternalErrorCode;
    HeaderResp = req.HeaderResp;
}

}  // namespace kivo

#pragma once

#include "dfe/assinatura/TSSLDgst.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "dfe/ssl/TDadosCertificado.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QIODevice;

namespace kivo {

class TDFeSSLCryptClass;
class TDFeSSLHttpClass;
class TDFeSSLXmlSignClass;

// Where the certificate store looks for a serial number (ordinals as stored).
enum class TSSLStoreLocation : quint8 { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };

// The one object through which a fiscal component reaches the taxpayer's certificate, XML signing,
// schema validation and digests. Holds the settings and hands each operation to the provider chosen.
class TDFeSSL : public TDFeSSLConfiguravel {
public:
    // Called with a copy of the XML before signing; a handler that changes it has signed it itself.
    using TDFeSSLAntesDeAssinar = std::function<void(QString &xml, const QString &docElement, const QString &infElement,
                                                     const QString &SignatureNode, const QString &SelectionNamespaces,
                                                     const QString &IdSignature)>;

    TDFeSSL();
    ~TDFeSSL() override;

    void Clear();

    // Certificate sources: they exclude each other (only ArquivoPFX may stand beside URLPFX, as its cache).
    const QString &URLPFX() const { return m_urlPFX; }
    void setURLPFX(const QString &valor) override;
    const QString &ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &valor) override;
    const QByteArray &DadosPFX() const { return m_dadosPFX; }
    void setDadosPFX(const QByteArray &valor) override;
    const QString &NumeroSerie() const { return m_numeroSerie; }
    void setNumeroSerie(const QString &valor) override;
    // The password is held scrambled in memory.
    QByteArray Senha() const;
    void setSenha(const QString &valor) override;

    const QString &NameSpaceURI() const { return m_nameSpaceURI; }
    void setNameSpaceURI(const QString &valor) override { m_nameSpaceURI = valor; }
    void setProxyHost(const QString &valor) override { m_proxyHost = valor; }
    void setProxyPort(const QString &valor) override { m_proxyPort = valor; }
    void setProxyUser(const QString &valor) override { m_proxyUser = valor; }
    void setProxyPass(const QString &valor) override { m_proxyPass = valor; }
    const QString &ProxyHost() const { return m_proxyHost; }
    const QString &ProxyPort() const { return m_proxyPort; }
    const QString &ProxyUser() const { return m_proxyUser; }
    const QString &ProxyPass() const { return m_proxyPass; }
    int TimeOut() const { return m_timeOut; }
    void setTimeOut(int milissegundos) override { m_timeOut = milissegundos; }
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void setTimeOutPorThread(bool valor) override { m_timeOutPorThread = valor; }
    TSSLType SSLType() const { return m_sslType; }
    void setSSLType(TSSLType valor) override { m_sslType = valor; }
    TSSLDgst SSLDgst() const { return m_sslDgst; }
    void setSSLDgst(TSSLDgst valor) { m_sslDgst = valor; }
    // PEM file of the authorities the server's certificate is checked against (empty: the system's).
    const QString &ArquivoCA() const { return m_arquivoCA; }
    void setArquivoCA(const QString &valor) override { m_arquivoCA = valor; }
    // The store searched by NumeroSerie: the folder PastaStore/<LocalMachine|CurrentUser>/<StoreName>
    // of PFX files, then the cards and tokens of ModuloPKCS11.
    TSSLStoreLocation StoreLocation() const { return m_storeLocation; }
    void setStoreLocation(TSSLStoreLocation valor);
    const QString &StoreName() const { return m_storeName; }
    void setStoreName(const QString &valor);
    const QString &PastaStore() const { return m_pastaStore; }
    void setPastaStore(const QString &valor);
    // The PKCS#11 module through which certificates on cards and tokens are found by NumeroSerie
    // (p11-kit's proxy, which reaches every module the system registers, unless set).
    const QString &ModuloPKCS11() const { return m_moduloPKCS11; }
    void setModuloPKCS11(const QString &valor);
    bool UseCertificateHTTP() const { return m_useCertificateHTTP; }
    void setUseCertificateHTTP(bool valor) { m_useCertificateHTTP = valor; }

    TSSLCryptLib SSLCryptLib() const { return m_cryptLib; }
    void setSSLCryptLib(TSSLCryptLib valor) override;
    TSSLHttpLib SSLHttpLib() const { return m_httpLib; }
    void setSSLHttpLib(TSSLHttpLib valor) override;
    TSSLXmlSignLib SSLXmlSignLib() const { return m_xmlSignLib; }
    void setSSLXmlSignLib(TSSLXmlSignLib valor) override;

    TDFeSSLAntesDeAssinar AntesDeAssinar;

    TDFeSSLCryptClass &SSLCryptClass() { return *m_crypt; }
    TDFeSSLHttpClass &SSLHttpClass() { return *m_http; }

    // Sends the request (bytes one per character) under the component's lock and answers the body.
    QString Enviar(const QString &ConteudoXML, const QString &URL, const QString &ASoapAction,
                   const QString &AMimeType = QString(), const QString &AAuthorizationHeader = QString(),
                   bool AValidateReturnCode = true);
    QByteArray HTTPGet(const QString &URL);
    QByteArray HTTPPost(const QByteArray &ADataToSend, const QString &URL);
    // The transport's request as it stands (its body and headers are the caller's), with this method
    // and address; nothing returned: the answer is in the transport, its status in HTTPResultCode. No
    // lock, no certificate loaded, no status checked.
    void HTTPMethod(const QString &AMethod, const QString &AURL);
    int HTTPResultCode() const;
    int InternalErrorCode() const;

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    bool CarregarCertificadoPublico(const QString &dadosX509Base64);
    // The operator's choice among the store's certificates (OnSelecionarCertificado shows them): its
    // serial number, which is loaded; empty when none was chosen.
    QString SelecionarCertificado();
    // Shows the certificates for the operator to choose one: its index, or -1 for none.
    std::function<int(const QList<TDadosCertificado> &certificados)> OnSelecionarCertificado;
    void LerCertificadosStore();
    // The provider's list that LerCertificadosStore fills.
    const QList<TDadosCertificado> &ListaCertificados() const;
    void ValidarCNPJCertificado(const QString &CNPJDocumento);

    bool CertificadoLido() const;
    QString CertNumeroSerie();
    QDateTime CertDataVenc();
    QString CertCertificadora();
    QString CertIssuerName();
    QString CertSubjectName();
    QString CertRazaoSocial();
    QString CertCNPJ() override;
    TSSLTipoCertificado CertTipo();
    TDadosCertificado &DadosCertificado();

    // Digests and signatures of bytes (raw result).
    QByteArray CalcHash(const QByteArray &dados, TSSLDgst digest, bool assina = false);
    bool ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado = false);
    QByteArray CalcHMAC(const QByteArray &dados, const QByteArray &chave, TSSLDgst digest);
    // The same in the output form asked, over bytes, over a whole stream read from its start ("Stream
    // inválido" without one), over a file opened for reading, and over a list's lines each followed by
    // CR LF (UTF-8). An empty source raises "Stream vazio".
    QByteArray CalcHash(const QByteArray &BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida, bool Assina = false);
    QByteArray CalcHash(QIODevice *AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa,
                        bool Assina = false);
    QByteArray CalcHash(const QStringList &AStringList, TSSLDgst Digest,
                        TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
    QByteArray CalcHashArquivo(const QString &NomeArquivo, TSSLDgst Digest,
                               TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
    // Checks of a digest or a signature (raw bytes, as CalcHash gives them with outBinary) over the same
    // sources: a whole stream read from its start ("Stream inválido" without one) and a list's lines each
    // followed by CR LF (UTF-8). An empty source raises "Stream vazio", an empty hash "Hash vazio".
    bool ValidarHash(QIODevice *AStream, TSSLDgst Digest, const QByteArray &Hash, bool Assinado = false);
    bool ValidarHash(const QStringList &AStringList, TSSLDgst Digest, const QByteArray &Hash, bool Assinado = false);

    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode = QString(), const QString &SelectionNamespaces = QString(),
                    const QString &IdSignature = QString(), const QString &IdAttr = QString(),
                    const QString &IdSignatureValue = QString());
    bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro);
    bool VerificarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement = QString(),
                             const QString &SignatureNode = QString(), const QString &SelectionNamespaces = QString(),
                             const QString &IdSignature = QString(), const QString &IdAttr = QString());

private:
    void descarregarSeLido();
    QString enviarPorThread(const QString &ConteudoXML, const QString &URL, const QString &ASoapAction,
                            const QString &AMimeType);

    QString m_urlPFX;
    QString m_arquivoPFX;
    QByteArray m_dadosPFX;
    QString m_numeroSerie;
    QByteArray m_senha;       // scrambled
    QByteArray m_chaveSenha;  // key of the scramble
    QString m_nameSpaceURI;
    QString m_proxyHost;
    QString m_proxyPort;
    QString m_proxyUser;
    QString m_proxyPass;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    TSSLType m_sslType = TSSLType::LT_TLSv1_2;
    TSSLDgst m_sslDgst = TSSLDgst::dgstSHA1;
    bool m_useCertificateHTTP = true;
    TSSLCryptLib m_cryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib m_httpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib m_xmlSignLib = TSSLXmlSignLib::xsNone;
    std::unique_ptr<TDFeSSLCryptClass> m_crypt;
    std::unique_ptr<TDFeSSLXmlSignClass> m_xmlSign;
    std::unique_ptr<TDFeSSLHttpClass> m_http;
    QString m_arquivoCA;
    QString m_moduloPKCS11;
    TSSLStoreLocation m_storeLocation = TSSLStoreLocation::slCurrentUser;
    QString m_storeName;
    QString m_pastaStore;
    std::mutex m_envio;
};

}  // namespace kivo

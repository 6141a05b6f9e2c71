#pragma once

#include <QString>

#include <exception>

namespace kivo {

class TConfiguracoes;
class TDFeSSL;
class TNexoDFe;
struct TGeradorOpcoes;

// The base of every web-service request of a fiscal-document family. Executar runs one exchange in
// a fixed order of virtual steps: the service fills in its address, action and message and reads
// the answer; the base builds the SOAP envelope, saves request and answer files when the settings
// ask, checks the certificate's validity and sends through the owner's OnTransmit, its integrator
// or the HTTPS transport of its TDFeSSL.
//
// Texts hold Unicode; the envelope travels as UTF-8 and the answer is read back from UTF-8.
class TDFeWebService {
public:
    explicit TDFeWebService(TNexoDFe *AOwner);
    virtual ~TDFeWebService();
    TDFeWebService(const TDFeWebService &) = delete;
    TDFeWebService &operator=(const TDFeWebService &) = delete;

    // The service's class name, in the texts of the template's errors.
    virtual QString NomeClasse() const { return QStringLiteral("TDFeWebService"); }

    virtual void Clear();
    // One complete exchange; true when TratarResposta takes the answer as a success.
    virtual bool Executar();
    // The writer options of the settings, for services that build their message with TGerador.
    void CopiarOpcoesGerador(TGeradorOpcoes &Opcoes) const;

    const QString &SoapVersion() const { return FPSoapVersion; }
    const QString &SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
    const QString &HeaderElement() const { return FPHeaderElement; }
    const QString &BodyElement() const { return FPBodyElement; }
    const QString &CabMsg() const { return FPCabMsg; }
    const QString &DadosMsg() const { return FPDadosMsg; }
    const QString &EnvelopeSoap() const { return FPEnvelopeSoap; }
    const QString &RetornoWS() const { return FPRetornoWS; }
    const QString &RetWS() const { return FPRetWS; }
    const QString &Msg() const { return FPMsg; }
    const QString &URL() const { return FPURL; }
    const QString &VersaoServico() const { return FPVersaoServico; }
    const QString &ArqEnv() const { return FPArqEnv; }
    const QString &ArqResp() const { return FPArqResp; }
    const QString &Servico() const { return FPServico; }
    const QString &SoapAction() const { return FPSoapAction; }
    const QString &MimeType() const { return FPMimeType; }
    const QString &AuthorizationHeader() const { return FPAuthorizationHeader; }
    bool ValidateReturnCode() const { return FPValidateReturnCode; }
    // The last exchange got no usable HTTP answer: refused or closed connection, time-out, failed
    // handshake or an HTTP error status. An answer that came but could not be read is not one.
    bool FalhaDeConexao() const { return FPFalhaDeConexao; }

protected:
    // Logs through the owner; with Exibir, a line the log handler did not take is also shown through
    // the owner's OnExibirMensagem when WebServices.Visualizar is on.
    virtual void RegistrarLog(const QString &Msg, bool Exibir = false);
    virtual void LevantarErro(const QString &Msg, const std::exception *E = nullptr);
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void PrepararIntegrador();
    virtual void MontarEnvelopeSoap();
    virtual void SalvarEnvio();
    virtual void TransmitirEnvelope();
    virtual bool TratarResposta();
    virtual void SalvarResposta();
    virtual void FinalizarServico() {}
    virtual void VerificarRespostaVazia();
    virtual QString PrefixoWsdl();
    virtual void AssinarDadosMsg(const QString &AXML, const QString &docElement, const QString &infElement,
                                 const QString &MsgErro = QString(), const QString &SignatureNode = QString(),
                                 const QString &SelectionNamespaces = QString(), const QString &IdSignature = QString());
    virtual QString TextoDoRetorno() { return {}; }
    virtual QString TextoDoErro(const std::exception &E);
    virtual QString MontarCabecalho();
    virtual QString GerarVersaoDadosSoap();
    virtual QString TagCUF();
    virtual QString PrefixoArquivo();

    // The first element among the names (a '|'-separated list) found in the text, whole, with its
    // tags; empty when none is there. Services take their result element out of RetornoWS with it.
    static QString SepararDados(const QString &nomes, const QString &texto);

    TNexoDFe *FPDFeOwner;
    TConfiguracoes *FPConfiguracoes;
    TDFeSSL *SSL() const;

    QString FPSoapVersion;
    QString FPSoapEnvelopeAtributtes;
    QString FPHeaderElement;
    QString FPBodyElement;
    QString FPCabMsg;
    QString FPDadosMsg;
    QString FPEnvelopeSoap;
    QString FPRetornoWS;
    QString FPRetWS;
    QString FPMsg;
    QString FPURL;
    QString FPVersaoServico;
    QString FPArqEnv;
    QString FPArqResp;
    QString FPServico;
    QString FPSoapAction;
    QString FPMimeType;
    QString FPAuthorizationHeader;
    bool FPValidateReturnCode = true;
    bool FPFalhaDeConexao = false;

private:
    void transmitirUmaVez(int &httpResultCode, int &internalErrorCode);
    void verificarValidadeCertificado();
};

}  // namespace kivo

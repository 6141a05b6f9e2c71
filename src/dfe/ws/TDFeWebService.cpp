/*
 * Runs one web service call as a fixed sequence whose open steps a derived class supplies.
 * Executar prepares the address and action, has FPDadosMsg built, wraps it in a SOAP envelope,
 * saves it, transmits it and has the answer treated. The raw answer arrives in FPRetornoWS, while
 * FPRetWS is the part saved and checked as the result. Transmission takes the first way available:
 * the owner's OnTransmit handler, the integrator, or HTTPS through the owner's SSL object. The
 * steps share their data through the FP fields, so their order matters.
 */
#include "dfe/ws/TDFeWebService.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/TNexoDFe.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TGeralConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/XmlDSigNos.h"
#include "dfe/texto/TGeradorOpcoes.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "platform/Clock.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString declaracaoUtf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s;

bool temAssinatura(const QString &texto) { return texto.contains(u"<signature"_s, Qt::CaseInsensitive); }

// Strict Base64 (what the integrator sends back when it encodes the answer).
bool ehBase64(const QString &texto, QByteArray &decodificado)
{
    // Besides the alphabet, the length must be a multiple of four: "YWJj" passes and gives "abc",
    // "YWJ" does not. Plain XML fails at its first character. On false, decodificado keeps its old
    // value.
    static const QRegularExpression forma(u"^[A-Za-z0-9+/]*={0,2}$"_s);
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty() || limpo.size() % 4 != 0 || !forma.match(limpo).hasMatch())
        return false;
    const auto resultado =
        QByteArray::fromBase64Encoding(limpo.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!resultado)
        return false;
    decodificado = *resultado;
    return true;
}

}  // namespace

// The owner must not be null and must outlive the service, because its configuration is kept by
// pointer. The values set here are defaults for SOAP 1.2; the prefix in FPSoapVersion has to be
// the one declared in the envelope attributes.
TDFeWebService::TDFeWebService(TNexoDFe *AOwner) : FPDFeOwner(AOwner), FPConfiguracoes(&AOwner->Configuracoes())
{
    FPSoapVersion = u"soap12"_s;
    FPSoapEnvelopeAtributtes = u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\""_s;
    FPHeaderElement = u"nfeCabecMsg"_s;
    FPBodyElement = u"nfeDadosMsg"_s;
    FPValidateReturnCode = true;
    // The qualified name fixes the call to this class: an override of a derived class cannot run
    // while its object is still being built.
    TDFeWebService::Clear();
}

TDFeWebService::~TDFeWebService() = default;

// Null when the owner has no SSL object or one of another type, so callers check the result before
// use.
TDFeSSL *TDFeWebService::SSL() const { return dynamic_cast<TDFeSSL *>(FPDFeOwner->SSL()); }

// Empties message, answers and failure flag, and resets the integrator. URL, service, action and
// envelope are kept; the later steps set them anew.
void TDFeWebService::Clear()
{
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
    FPFalhaDeConexao = false;
    if (TNexoIntegrador *integrador = FPDFeOwner->Integrador())
        integrador->Clear();
}

void TDFeWebService::RegistrarLog(const QString &Msg, bool Exibir)
{
    if (Msg.isEmpty())
        return;
    bool tratado = false;
    FPDFeOwner->FazerLog(Msg, tratado);
    // A message box needs all three: the log handler did not take the message, the caller wants it
    // shown, and the configuration allows it.
    if (!tratado && Exibir && FPConfiguracoes->WebServices().Visualizar)
        FPDFeOwner->ExibirMensagem(Msg);
}

void TDFeWebService::LevantarErro(const QString &Msg, const std::exception *E) { FPDFeOwner->GerarException(Msg, E); }

bool TDFeWebService::Executar()
{
    RegistrarLog(u"Inicio "_s + NomeClasse());
    // Stands outside the try, so FinalizarServico runs only for a call whose preparation
    // succeeded.
    PrepararServico();
    bool resultado = false;
    try {
        DefinirDadosMsg();
        if (FPDFeOwner->Integrador())
            PrepararIntegrador();
        MontarEnvelopeSoap();
        SalvarEnvio();
        // From here on, standard exceptions are passed to LevantarErro together with the service's
        // own error text. Errors in building or saving the request leave unchanged, after
        // FinalizarServico.
        try {
            TransmitirEnvelope();
            try {
                resultado = TratarResposta();
            } catch (...) {
                // An answer that could not be treated is still logged and saved before the error
                // goes on, so its content can be examined.
                RegistrarLog(TextoDoRetorno(), true);
                SalvarResposta();
                throw;
            }
            RegistrarLog(TextoDoRetorno(), true);
            SalvarResposta();
        } catch (const std::exception &E) {
            resultado = false;
            LevantarErro(TextoDoErro(E), &E);
        }
    } catch (...) {
        FinalizarServico();
        throw;
    }
    FinalizarServico();
    return resultado;
}

void TDFeWebService::PrepararServico()
{
    // Must come before the Definir steps, so that they start from emptied fields.
    Clear();
    DefinirURL();
    if (FPURL.isEmpty())
        LevantarErro(u"URL não definida para: "_s + NomeClasse());
    DefinirServicoEAction();
    if (FPServico.isEmpty())
        throw ENexoDFeException(u"Servico não definido para: "_s + NomeClasse());
    if (FPSoapAction.isEmpty())
        throw ENexoDFeException(u"SoapAction não definido para: "_s + NomeClasse());
    // An asterisk marks a service whose action is meant to be empty: it passes the check above and
    // is then cleared.
    if (FPSoapAction == u"*"_s)
        FPSoapAction.clear();
}

// Only a derived class knows these values; without its own version, the call ends here. It must
// fill both fields, as PrepararServico refuses an empty one.
void TDFeWebService::DefinirServicoEAction()
{
    FPServico.clear();
    FPSoapAction.clear();
    throw ENexoDFeException(u"DefinirServicoEAction não implementado para: "_s + NomeClasse());
}

void TDFeWebService::DefinirURL() { throw ENexoDFeException(u"DefinirURL não implementado para: "_s + NomeClasse()); }

void TDFeWebService::DefinirDadosMsg()
{
    FPDadosMsg.clear();
    throw ENexoDFeException(u"DefinirDadosMsg não implementado para: "_s + NomeClasse());
}

void TDFeWebService::PrepararIntegrador()
{
    TNexoIntegrador *integrador = FPDFeOwner->Integrador();
    if (!integrador)
        return;
    // Clear comes first so that the parameters set below remain; the envelope itself is added as
    // "dados" only at transmission.
    integrador->Clear();
    integrador->setParametro(u"versaoDados"_s, FPVersaoServico);
    integrador->setParametro(u"cUF"_s, QString::number(FPConfiguracoes->WebServices().UFCodigo()));
}

// FPDadosMsg goes in as it stands, without escaping, so it must already be well-formed XML and
// carry no declaration of its own. FPServico serves as the namespace of both the header and the
// body element. An empty FPHeaderElement leaves out the whole Header.
void TDFeWebService::MontarEnvelopeSoap()
{
    const QString &p = FPSoapVersion;
    QString envelope = u'<' + p + u":Envelope "_s + FPSoapEnvelopeAtributtes + u'>';
    if (!FPHeaderElement.isEmpty()) {
        envelope += u'<' + p + u":Header>"_s + u'<' + FPHeaderElement + u" xmlns=\""_s + FPServico + u"\">"_s
                    + MontarCabecalho() + u"</"_s + FPHeaderElement + u'>' + u"</"_s + p + u":Header>"_s;
    }
    envelope += u'<' + p + u":Body>"_s + u'<' + FPBodyElement + u" xmlns=\""_s + FPServico + u"\">"_s + FPDadosMsg
                + u"</"_s + FPBodyElement + u'>' + u"</"_s + p + u":Body>"_s;
    envelope += u"</"_s + p + u":Envelope>"_s;
    FPEnvelopeSoap = envelope;
}

// Two settings give two files: the message alone, and the envelope with "-soap" in its name. With
// prefix "P" and FPArqEnv "env" they are "P-env.xml" and "P-env-soap.xml". An empty FPArqEnv turns
// both off. The envelope is saved before TransmitirEnvelope may put the XML declaration in front.
void TDFeWebService::SalvarEnvio()
{
    if (FPArqEnv.isEmpty())
        return;
    const QString prefixo = PrefixoArquivo();
    if (FPConfiguracoes->Geral().Salvar)
        FPDFeOwner->Gravar(prefixo + u'-' + FPArqEnv + u".xml"_s, FPDadosMsg, QString(), temAssinatura(FPDadosMsg));
    if (FPConfiguracoes->WebServices().Salvar)
        FPDFeOwner->Gravar(prefixo + u'-' + FPArqEnv + u"-soap.xml"_s, FPEnvelopeSoap, QString(),
                           temAssinatura(FPEnvelopeSoap));
}

// Counterpart of SalvarEnvio: FPRetWS is the treated result and FPRetornoWS the answer as
// received, so it has to run after TratarResposta.
void TDFeWebService::SalvarResposta()
{
    if (FPArqResp.isEmpty())
        return;
    const QString prefixo = PrefixoArquivo();
    if (FPConfiguracoes->Geral().Salvar)
        FPDFeOwner->Gravar(prefixo + u'-' + FPArqResp + u".xml"_s, FPRetWS);
    if (FPConfiguracoes->WebServices().Salvar)
        FPDFeOwner->Gravar(prefixo + u'-' + FPArqResp + u"-soap.xml"_s, FPRetornoWS);
}

void TDFeWebService::verificarValidadeCertificado()
{
    const TCertificadosConf &certificados = FPConfiguracoes->Certificados();
    // Without a serial number, PFX data or PFX file there is no configured certificate to check,
    // and the call goes on.
    const bool nomeiaCertificado =
        !certificados.NumeroSerie().isEmpty() || !certificados.DadosPFX().isEmpty() || !certificados.ArquivoPFX().isEmpty();
    if (!nomeiaCertificado || !certificados.VerificarValidade)
        return;
    TDFeSSL *ssl = SSL();
    if (!ssl)
        return;
    const QDateTime vencimento = ssl->CertDataVenc();
    // The comparison is between moments in time; the time zone matters only for the day shown in
    // the message.
    if (Clock::now() > vencimento) {
        throw ENexoDFeException(u"Data de Validade do Certificado já expirou: "_s
                                + vencimento.toTimeZone(Clock::timeZone()).toString(u"dd/MM/yyyy"_s));
    }
}

void TDFeWebService::TransmitirEnvelope()
{
    FPRetWS.clear();
    FPRetornoWS.clear();
    FPFalhaDeConexao = false;
    verificarValidadeCertificado();

    // The declaration is added only to XML content that is unsigned and does not declare UTF-8
    // yet. Done outside the loop, so a retry sends the same envelope.
    if ((FPMimeType.isEmpty() || FPMimeType.contains(u"xml"_s, Qt::CaseInsensitive)) && !FPEnvelopeSoap.isEmpty()
        && !temAssinatura(FPEnvelopeSoap) && !xmldsig::declaraUtf8(FPEnvelopeSoap)) {
        FPEnvelopeSoap = declaracaoUtf8 + FPEnvelopeSoap;
    }

    bool retentar = false;
    // Each attempt starts with empty answers and a lowered failure flag, so nothing of a failed
    // attempt reaches the next. There is no limit on attempts here: the OnTransmitError handler
    // must stop asking for a retry at some point.
    do {
        retentar = false;
        FPRetWS.clear();
        FPRetornoWS.clear();
        FPFalhaDeConexao = false;
        int httpResultCode = 0;
        int internalErrorCode = 0;
        const auto avisar = [this](bool terminada) {
            if (FPDFeOwner->OnTransmissao)
                FPDFeOwner->OnTransmissao(FPURL, terminada);
        };
        try {
            avisar(false);
            transmitirUmaVez(httpResultCode, internalErrorCode);
            avisar(true);
        } catch (const std::exception &) {
            // The end is announced on failure too, so a listener that showed progress at the start
            // can take it away.
            avisar(true);
            if (!FPDFeOwner->OnTransmitError)
                throw;
            bool tratado = false;
            FPDFeOwner->OnTransmitError(httpResultCode, internalErrorCode, FPURL, FPEnvelopeSoap, FPSoapAction,
                                        retentar, tratado);
            // Three outcomes: retentar sends again; tratado alone returns normally with an empty
            // FPRetornoWS, and Executar goes on to TratarResposta; neither lets the error out.
            if (!retentar && !tratado)
                throw;
            FPRetornoWS.clear();
        }
    } while (retentar);
}

void TDFeWebService::transmitirUmaVez(int &httpResultCode, int &internalErrorCode)
{
    // A handler replaces the other ways completely. Only a non-zero internalErrorCode counts as
    // failure here; the HTTP code is just passed on.
    if (FPDFeOwner->OnTransmit) {
        FPDFeOwner->OnTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPRetornoWS, httpResultCode,
                               internalErrorCode);
        if (internalErrorCode != 0) {
            FPFalhaDeConexao = true;
            throw ENexoDFeException(u"Erro ao Transmitir"_s);
        }
        return;
    }
    if (TNexoIntegrador *integrador = FPDFeOwner->Integrador()) {
        // Base64 keeps the envelope's own tags and accents out of the integrator's XML.
        integrador->setParametro(u"dados"_s, QString::fromLatin1(FPEnvelopeSoap.toUtf8().toBase64()));
        integrador->Enviar(true);
        const QStringList &respostas = integrador->Respostas;
        // Fewer than seven fields is a failure; its text is the third field when there is one.
        if (respostas.size() < 3)
            throw ENexoDFeException(u"Resposta do Integrador inválida"_s);
        if (respostas.size() < 7)
            throw ENexoDFeException(respostas.at(2));
        QByteArray decodificado;
        // The seventh field is the service's answer; when it is not strict Base64 it is taken as
        // plain text.
        FPRetornoWS = ehBase64(respostas.at(6), decodificado) ? QString::fromUtf8(decodificado) : respostas.at(6);
        return;
    }
    TDFeSSL *ssl = SSL();
    if (!ssl)
        throw ENexoDFeException(u"Componente sem transporte HTTPS: "_s + NomeClasse());
    // The transport takes bytes one per character: the envelope goes as UTF-8 and comes back as UTF-8.
    try {
        // For example, "ã" is the bytes C3 A3 and travels as two characters; toLatin1 restores the
        // two bytes and fromUtf8 reads one letter again.
        const QString resposta = ssl->Enviar(QString::fromLatin1(FPEnvelopeSoap.toUtf8()), FPURL, FPSoapAction,
                                             FPMimeType, FPAuthorizationHeader, FPValidateReturnCode);
        FPRetornoWS = QString::fromUtf8(resposta.toLatin1());
    } catch (...) {
        // Read before the rethrow, because OnTransmitError receives both codes through these
        // references.
        httpResultCode = ssl->HTTPResultCode();
        internalErrorCode = ssl->InternalErrorCode();
        FPFalhaDeConexao = true;
        throw;
    }
    httpResultCode = ssl->HTTPResultCode();
    internalErrorCode = ssl->InternalErrorCode();
}

bool TDFeWebService::TratarResposta()
{
    throw ENexoDFeException(u"TratarResposta não implementado para: "_s + NomeClasse());
}

// Meant to be called once FPRetWS has been filled, since TransmitirEnvelope leaves it empty. A raw
// answer, if there is one, is added to the error text, which shows what the server really sent.
void TDFeWebService::VerificarRespostaVazia()
{
    if (!FPRetWS.isEmpty())
        return;
    QString texto = u"Erro ao obter resposta do webservice."_s;
    if (!FPRetornoWS.isEmpty())
        texto += u"\r\n"_s + FPRetornoWS;
    throw ENexoDFeException(texto);
}

QString TDFeWebService::PrefixoWsdl() { return FPDFeOwner->GetNameSpaceURI() + u"/wsdl/"_s; }

void TDFeWebService::AssinarDadosMsg(const QString &AXML, const QString &docElement, const QString &infElement,
                                     const QString &MsgErro, const QString &SignatureNode,
                                     const QString &SelectionNamespaces, const QString &IdSignature)
{
    try {
        TDFeSSL *ssl = SSL();
        if (!ssl)
            throw ENexoDFeException(u"Componente sem assinador: "_s + NomeClasse());
        // FPDadosMsg changes only when signing succeeds; on an exception it keeps its former
        // content.
        FPDadosMsg = ssl->Assinar(AXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
    } catch (const std::exception &E) {
        const auto *dfe = dynamic_cast<const ENexoDFeException *>(&E);
        // The project's exceptions carry their text as a QString; for others, what() is read as
        // UTF-8. MsgErro goes in front, on a line of its own unless it is empty.
        const QString mensagem = dfe ? dfe->mensagem() : QString::fromUtf8(E.what());
        LevantarErro(MsgErro + (MsgErro.isEmpty() ? QString() : u"\r\n"_s) + mensagem);
    }
}

// With this empty text, LevantarErro has only the exception itself to report; a derived class can
// supply its own wording.
QString TDFeWebService::TextoDoErro(const std::exception &E)
{
    Q_UNUSED(E)
    return {};
}

// Content of the header element: the state code first, then the version from the derived class.
QString TDFeWebService::MontarCabecalho() { return TagCUF() + GerarVersaoDadosSoap(); }

QString TDFeWebService::GerarVersaoDadosSoap()
{
    throw ENexoDFeException(u"GerarVersaoDadosSoap não implementado para: "_s + NomeClasse());
}

QString TDFeWebService::TagCUF()
{
    return u"<cUF>"_s + QString::number(FPConfiguracoes->WebServices().UFCodigo()) + u"</cUF>"_s;
}

// Taken from the clock at each call, so request and answer of one transmission can get different
// prefixes when a second passes between them.
QString TDFeWebService::PrefixoArquivo() { return Clock::now().toString(u"yyyyMMddHHmmss"_s); }

void TDFeWebService::CopiarOpcoesGerador(TGeradorOpcoes &Opcoes) const
{
    const TGeralConf &geral = FPConfiguracoes->Geral();
    Opcoes.FormatoAlerta = geral.FormatoAlerta();
    Opcoes.RetirarAcentos = geral.RetirarAcentos;
    Opcoes.RetirarEspacos = geral.RetirarEspacos;
    Opcoes.IdentarXML = geral.IdentarXML;
    // The line break setting comes from the web service configuration, unlike the others, which
    // come from the general one.
    Opcoes.QuebraLinha = FPConfiguracoes->WebServices().QuebradeLinha;
}

// Returns the first complete element found, tags included, trying the names in the order given:
// with "Body|Fault" and a text that has only a Fault, the Fault is returned. An empty result means
// that no name matched. The cut ends at the first closing tag of that name, so the element must
// not contain another of the same name.
QString TDFeWebService::SepararDados(const QString &nomes, const QString &texto)
{
    for (const QString &nome : nomes.split(u'|', Qt::SkipEmptyParts)) {
        // An optional namespace prefix is captured, to be required again in the closing tag. The
        // lookahead wants the name to end there, so "ret" does not match "retorno".
        const QRegularExpression inicio(u"<([A-Za-z_][\\w.-]*:)?"_s + QRegularExpression::escape(nome) + u"(?=[\\s/>])"_s);
        const QRegularExpressionMatch achado = inicio.match(texto);
        if (!achado.hasMatch())
            continue;
        const qsizetype de = achado.capturedStart();
        const qsizetype fimTag = texto.indexOf(u'>', achado.capturedEnd());
        if (fimTag < 0)
            continue;
        // An element closed in its own tag has no closing tag to look for.
        if (texto.at(fimTag - 1) == u'/')
            return texto.mid(de, fimTag + 1 - de);
        const QString fecho = u"</"_s + achado.captured(1) + nome + u'>';
        const qsizetype ate = texto.indexOf(fecho, fimTag);
        if (ate < 0)
            continue;
        // With de = 4, ate = 20 and a closing tag of 6 characters, 22 characters are taken, up to
        // the end of that tag.
        return texto.mid(de, ate + fecho.size() - de);
    }
    return {};
}

}  // namespace kivo

/*
 * Carries one admCscNFCe exchange through the steps of TNFeWebService: the public fields become a
 * TAdmCSCNFCe request, and the answer is read into the owned TRetAdmCSCNFCe. The remaining
 * overrides keep the codes out of whatever leaves the exchange sideways, such as saved files, log
 * lines, errors and the transport-error handler. They do so by lending the base class blanked text
 * for the length of one call and then putting the real text back. Clear must have run before the
 * return object is used, which the constructor sees to.
 */
#include "nfe/transmission/TAdministrarCSCNFCe.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "nfe/transmission/TAdmCSCNFCe.h"
#include "nfe/transmission/TNexoNFe.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

// The qualified call states what holds in any constructor: an override of Clear in a derived class
// would not run here.
TAdministrarCSCNFCe::TAdministrarCSCNFCe(TNexoNFe *AOwner) : TNFeWebService(AOwner) { TAdministrarCSCNFCe::Clear(); }

void TAdministrarCSCNFCe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stAdmCSCNFCe;
    FPLayout = TLayOut::LayAdministrarCSCNFCe;
    FPArqEnv = u"ped-csc"_s;
    FPArqResp = u"csc"_s;
    // A fresh object drops the codes of the previous answer, and references obtained earlier from
    // retAdmCSCNFCe() dangle after this.
    m_retAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

QString TAdministrarCSCNFCe::SemCodigos(const QString &texto)
{
    // Accepts a namespace prefix, attributes and line breaks in the content; the lazy match stops
    // at the first closing tag, so each element is emptied on its own. Keeping groups 1 and 2
    // turns <codigoCsc>ABC123</codigoCsc> into <codigoCsc></codigoCsc>.
    static const QRegularExpression elemento(u"(<(?:[A-Za-z_][\\w.-]*:)?codigoCsc(?:\\s[^>]*)?>).*?"
                                             "(</(?:[A-Za-z_][\\w.-]*:)?codigoCsc\\s*>)"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
    // The same element inside an escaped text (an answer carried as text in another message).
    static const QRegularExpression escapado(u"(&lt;(?:[A-Za-z_][\\w.-]*:)?codigoCsc(?:\\s.*?)?&gt;).*?"
                                             "(&lt;/(?:[A-Za-z_][\\w.-]*:)?codigoCsc\\s*&gt;)"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
    QString r = texto;
    r.replace(elemento, u"\\1\\2"_s);
    r.replace(escapado, u"\\1\\2"_s);
    return r;
}

// Works in two passes: SemCodigos empties the elements, then the literal codes are removed, which
// catches one quoted outside its element. The known codes are the one being sent and those already
// read from the answer.
QString TAdministrarCSCNFCe::ocultar(const QString &texto) const
{
    QString r = SemCodigos(texto);
    QStringList codigos{codigoCsc.trimmed()};
    for (const TRetdadosCscCollectionItem &item : m_retAdmCSCNFCe->dadosCsc)
        codigos << item.codigoCsc.trimmed();
    // A code too short to be one would blank ordinary words of the text.
    for (const QString &codigo : codigos) {
        if (codigo.size() >= 6)
            r.replace(codigo, QString());
    }
    return r;
}

void TAdministrarCSCNFCe::PrepararServico()
{
    TNFeWebService::PrepararServico();
    // This service keeps the SOAP header from layout 4.00 on; the end of the exchange puts the
    // saved one back.
    FPHeaderElement = u"nfeCabecMsg"_s;
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    FPServico = PrefixoWsdl() + u"CscNFCe"_s;
    FPSoapAction = FPServico + u"/admCscNFCe"_s;
}

// The id and code are handed over for every operation; TAdmCSCNFCe::GerarXML writes them only for
// a revocation.
void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe pedido;
    pedido.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    pedido.raizCNPJ = RaizCNPJ;
    pedido.indOP = indOP;
    pedido.idCsc = idCsc;
    pedido.codigoCsc = codigoCsc;
    pedido.Versao = FPVersaoServico;
    FPDadosMsg = pedido.GerarXML();
}

void TAdministrarCSCNFCe::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    if (TNexoIntegrador *integrador = FPNexoNFe->Integrador())
        integrador->OcultarDados = true;
}

// The base class saves from these members, so they hold blanked copies during the call. Both exits
// restore them: a blanked FPDadosMsg or FPEnvelopeSoap left behind would lose the code that a
// revocation has to send.
void TAdministrarCSCNFCe::SalvarEnvio()
{
    const QString dados = FPDadosMsg;
    const QString envelope = FPEnvelopeSoap;
    FPDadosMsg = SemCodigos(dados);
    FPEnvelopeSoap = SemCodigos(envelope);
    try {
        TNFeWebService::SalvarEnvio();
    } catch (...) {
        FPDadosMsg = dados;
        FPEnvelopeSoap = envelope;
        throw;
    }
    FPDadosMsg = dados;
    FPEnvelopeSoap = envelope;
}

// Same exchange of members as in SalvarEnvio, here for the answer texts, restored on the normal
// and on the exception path.
void TAdministrarCSCNFCe::SalvarResposta()
{
    const QString retWS = FPRetWS;
    const QString retornoWS = FPRetornoWS;
    FPRetWS = SemCodigos(retWS);
    FPRetornoWS = SemCodigos(retornoWS);
    try {
        TNFeWebService::SalvarResposta();
    } catch (...) {
        FPRetWS = retWS;
        FPRetornoWS = retornoWS;
        throw;
    }
    FPRetWS = retWS;
    FPRetornoWS = retornoWS;
}

void TAdministrarCSCNFCe::TransmitirEnvelope()
{
    // The transport needs the code of a revocation; a handler of transport errors does not.
    TNexoDFeOnTransmitError original = FPNexoNFe->OnTransmitError;
    // Without a handler nothing is installed, so the base class still finds it unset.
    if (original) {
        FPNexoNFe->OnTransmitError = [this, original](int HttpError, int InternalError, const QString &URL,
                                                      const QString &DadosEnviados, const QString &SoapAction,
                                                      bool &Retentar, bool &Tratado) {
            original(HttpError, InternalError, URL, ocultar(DadosEnviados), SoapAction, Retentar, Tratado);
        };
    }
    try {
        TNFeWebService::TransmitirEnvelope();
    } catch (...) {
        // The wrapper captures this and belongs to one call; left in the shared component it would
        // serve other services too and could outlive this object.
        FPNexoNFe->OnTransmitError = original;
        throw;
    }
    FPNexoNFe->OnTransmitError = original;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(u"admCscNFCeResult"_s, FPRetornoWS);
    VerificarRespostaVazia();
    m_retAdmCSCNFCe->XmlRetorno = FPRetWS;
    // From here on ocultar also knows the codes the answer brought.
    m_retAdmCSCNFCe->LerXml();
    FPMsg = m_retAdmCSCNFCe->xMotivo;
    return m_retAdmCSCNFCe->cStat >= 150 && m_retAdmCSCNFCe->cStat <= 153;
}

void TAdministrarCSCNFCe::RegistrarLog(const QString &Msg, bool Exibir) { TNFeWebService::RegistrarLog(ocultar(Msg), Exibir); }

void TAdministrarCSCNFCe::LevantarErro(const QString &Msg, const std::exception *E)
{
    // An error may quote the answer (an answer without its result element): the message is made
    // here, without the codes, and the exception is not passed on whole.
    TNFeWebService::LevantarErro(ocultar(E ? Msg + u"\r\n"_s + MensagemDaExcecao(*E) : Msg));
}

QString TAdministrarCSCNFCe::TextoDoRetorno()
{
    const TRetAdmCSCNFCe &r = *m_retAdmCSCNFCe;
    return u"Versão Layout: %1 \r\n"_s.arg(r.versao) + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(r.tpAmb))
           + u"Status Código: %1 \r\n"_s.arg(r.cStat) + u"Status Descrição: %1 \r\n"_s.arg(r.xMotivo);
}

QString TAdministrarCSCNFCe::TextoDoErro(const std::exception &E)
{
    Q_UNUSED(E)
    return u"WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente."_s;
}

}  // namespace kivo

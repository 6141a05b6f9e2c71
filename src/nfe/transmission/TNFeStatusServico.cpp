/*
 * Asks the authoriser for the state of its service and keeps the answer in public fields, a log
 * text and a Boolean result. Clear names the layout, status and file suffixes that the shared base
 * works with, DefinirServicoEAction and DefinirDadosMsg shape the request, and TratarResposta
 * parses the reply. The reply can also change the component's settings, since its average time may
 * replace the wait used later by the receipt query.
 */
#include "nfe/transmission/TNFeStatusServico.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/transmission/TConsStatServ.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TRetConsStatServ.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The shared authoriser SVRS: the host-name suffix of its web services in the endpoint table.
const QString dominioSVRS = u"svrs.rs.gov.br"_s;

// A state outside this list is never in summer time, so for it the one-hour correction in
// TratarResposta can apply at any date of the year.
bool estadoComHorarioDeVerao(const QString &sigla)
{
    static const QStringList estados{u"MT"_s, u"MS"_s, u"GO"_s, u"MG"_s, u"ES"_s, u"RJ"_s,
                                     u"SP"_s, u"PR"_s, u"SC"_s, u"RS"_s, u"DF"_s};
    return estados.contains(sigla);
}

// Keeps the date and time a clock shows and drops its zone, so that two readings are compared by
// their digits: 10:00 at -03:00 and 10:00 at -04:00 differ by 0 seconds here, not by 3600.
QDateTime relogio(const QDateTime &momento) { return QDateTime(momento.date(), momento.time(), Qt::UTC); }

}  // namespace

// While the base constructor runs, a call to Clear reaches the base version, so this class's own
// values have to be set here.
TNFeStatusServico::TNFeStatusServico(TNexoNFe *AOwner) : TNFeWebService(AOwner) { TNFeStatusServico::Clear(); }

void TNFeStatusServico::Clear()
{
    // Must come first: the base sets FPStatus back to idle and would undo the status chosen below.
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeStatusServico;
    FPLayout = TLayOut::LayNfeStatusServico;
    FPArqEnv = u"ped-sta"_s;
    FPArqResp = u"sta"_s;
    // Queries may share a prefix; with this set, PrefixoArquivo numbers the files instead of
    // reusing a name already saved.
    FPPrefixoUnico = true;
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    TMed = 0;
    dhRetorno = QDateTime();
    xObs.clear();
    // The configured environment and state stand until TratarResposta replaces them with those of
    // the answer.
    tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = FPConfiguracoesNFe->Geral();
    if (geral.VersaoDF == TVersaoDF::ve400) {
        // In layout 4.00 a service or action found in the endpoint table wins, and a name is built
        // just for what the table left empty. The older layouts below overwrite both.
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"NFeStatusServico4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeStatusServicoNF"_s;
        return;
    }
    // All four conditions must hold for the name without the final 2, which has a separate action;
    // in the other branch the action is the service name itself.
    if (FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && geral.ModeloDF() == TModeloDF::moNFe
        && geral.VersaoDF == TVersaoDF::ve310 && geral.FormaEmissao == TTipoEmissao::teNormal) {
        FPServico = PrefixoWsdl() + u"NfeStatusServico"_s;
        FPSoapAction = FPServico + u"/NfeStatusServicoNF"_s;
    } else {
        FPServico = PrefixoWsdl() + u"NfeStatusServico2"_s;
        FPSoapAction = FPServico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    // FPVersaoServico is filled by DefinirURL, so the address has to be read before the message is
    // built.
    TConsStatServ consulta(FPVersaoServico, u"xmlns=\""_s + FPNexoNFe->GetNameSpaceURI() + u'"', QString(), true);
    consulta.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    consulta.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    FPDadosMsg = consulta.GerarXML();
}

void TNFeStatusServico::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    MetodoDoIntegrador(u"NfeStatusServico2Soap12"_s);
}

bool TNFeStatusServico::TratarResposta()
{
    // The result element is named differently by different service versions; the names are tried
    // in this order and the first with content is taken.
    FPRetWS = ConteudoDoResultado(u"nfeStatusServicoNF2Result|NfeStatusServicoNFResult|nfeResultMsg"_s, FPRetornoWS);
    VerificarRespostaVazia();

    TRetConsStatServ retorno;
    retorno.XmlRetorno = FPRetWS;
    retorno.LerXml();
    versao = retorno.versao;
    // The two enumerations are distinct types; whatever is not production is kept as homologation.
    tpAmb = retorno.tpAmb == TNexoTipoAmbiente::taProducao ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
    verAplic = retorno.verAplic;
    cStat = retorno.cStat;
    xMotivo = retorno.xMotivo;
    cUF = retorno.cUF;

    // SVRS once answered with a summer-time clock out of season: an answer more than 50 minutes ahead
    // of ours, outside summer time, is one hour fast. An answer behind ours is no such case and is kept.
    dhRecbto = retorno.dhRecbto;
    if (FPURL.contains(dominioSVRS, Qt::CaseInsensitive) && !dhRecbto.isNull()) {
        // Whole minutes, positive when the answer is ahead. With our clock at 14:00, an answer of
        // 15:00 gives 60 and is set back to 14:00; 14:50 gives 50 and stays; 13:00 gives -60 and
        // stays.
        const qint64 minutos = relogio(Clock::now()).secsTo(relogio(dhRecbto)) / 60;
        const QString sigla = CodigoUFParaSigla(cUF);
        const bool verao = estadoComHorarioDeVerao(sigla) && HorarioDeVeraoBrasil(dhRecbto.date());
        if (minutos > 50 && !verao)
            dhRecbto = dhRecbto.addSecs(-3600);
    }
    TMed = retorno.tMed;
    dhRetorno = retorno.dhRetorno;
    xObs = retorno.xObs;
    FPMsg = xMotivo + u"\r\n"_s + xObs;

    // Held by reference, so the wait set below outlives this query. An average of 5 gives 5000 ms,
    // -1 gives 0, and 100000 is cut to 86400 seconds, or 86,400,000 ms, which fits an unsigned of
    // 32 bits.
    TWebServicesConf &webServices = FPConfiguracoesNFe->WebServices();
    // The authority's average time (seconds) becomes the first wait of the receipt query; a negative
    // or absurd figure cannot wrap the millisecond count.
    if (webServices.AjustaAguardaConsultaRet)
        webServices.AguardarConsultaRet = unsigned(qBound(0, TMed, 86400)) * 1000u;
    return cStat == 107;
}

QString TNFeStatusServico::TextoDoRetorno()
{
    // Each line fills its own %1 before the lines are joined, so a "%1" inside the authority's
    // text is not taken as a place for a later value.
    return u"Versão Layout: %1 \r\n"_s.arg(versao) + u"Ambiente: %1\r\n"_s.arg(TipoAmbienteParaTexto(tpAmb))
           + u"Versão Aplicativo: %1 \r\n"_s.arg(verAplic) + u"Status Código: %1\r\n"_s.arg(cStat)
           + u"Status Descrição: %1\r\n"_s.arg(xMotivo) + u"UF: %1\r\n"_s.arg(CodigoUFParaSigla(cUF))
           + u"Recebimento: %1\r\n"_s.arg(DataHoraDoLog(dhRecbto)) + u"Tempo Médio: %1\r\n"_s.arg(TMed)
           + u"Retorno: %1\r\n"_s.arg(DataHoraDoLog(dhRetorno)) + u"Observação: %1\r\n"_s.arg(xObs);
}

QString TNFeStatusServico::TextoDoErro(const std::exception &E)
{
    // The text is the same for whatever exception arrives; its detail is not passed on here.
    Q_UNUSED(E)
    return u"WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente."_s;
}

}  // namespace kivo

/*
 * Polls the authority with a receipt number until the batch is no longer in process or the repeats
 * run out, then writes the returned protocols into the notes with matching keys. Executar drives
 * the loop through the inherited exchange; a True from TratarResposta means "keep waiting", not
 * success. m_retorno carries the latest answer from TratarResposta to mesclarProtocolos, and to
 * the next run, which uses it to undo old protocols. Recibo must be set before the start, and the
 * notes are changed in place in the caller's collection.
 */
#include "nfe/transmission/TNFeRetRecepcao.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TConsReciDFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNFeRetRecepcao::TNFeRetRecepcao(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais)
    : TNFeWebService(AOwner), m_notas(ANotasFiscais)
{
    FPEncerrarStatus = false;
    TNFeRetRecepcao::Clear();
}

// Recibo is not reset here, so the receipt to query survives a Clear.
void TNFeRetRecepcao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeRetRecepcao;
    FPLayout = TLayOut::LayNfeRetRecepcao;
    FPArqEnv = u"ped-rec"_s;
    FPArqResp = u"pro-rec"_s;
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    versao.clear();
    xMsg.clear();
    cMsg = 0;
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
}

bool TNFeRetRecepcao::Executar()
{
    // A note sent again starts without the protocol of its previous answer.
    for (const TProtDFeCollectionItem &protocolo : m_retorno.ProtDFe) {
        const QString chave = SomenteNumeros(protocolo.chDFe);
        for (int i = 0; i < m_notas.Count(); ++i) {
            if (m_notas[i].NumID() != chave)
                continue;
            TProcNFe &proc = m_notas[i].NFe().procNFe;
            proc.verAplic.clear();
            proc.chNFe.clear();
            proc.dhRecbto = QDateTime();
            proc.nProt.clear();
            proc.digVal.clear();
            proc.cStat = 0;
            proc.xMotivo.clear();
            proc.cMsg = 0;
            proc.xMsg.clear();
        }
    }
    // Emptied only after the loop above, which needs the earlier answer's keys to find the notes
    // to reset.
    m_retorno = TRetConsReciDFe();

    TWebServicesConf &webServices = FPConfiguracoesNFe->WebServices();
    FPNexoNFe->SetStatus(TStatusNexoNFe::stNFeRetRecepcao);
    try {
        // The first wait has an upper limit, the pause between repeats a lower one: a configured
        // interval of 200 becomes 1000, while 5000 stays 5000.
        FPNexoNFe->Pausar(qMin(webServices.AguardarConsultaRet, MaximoAguardar));
        const unsigned pausa = qMax(webServices.IntervaloTentativas(), 1000u);
        int pausas = 0;
        bool emProcessamento = TNFeWebService::Executar();
        // Tentativas counts the repeats, not the first query: with 3, up to four exchanges take
        // place.
        while (emProcessamento && pausas < webServices.Tentativas()) {
            FPNexoNFe->Pausar(pausa);
            ++pausas;
            emProcessamento = TNFeWebService::Executar();
        }
        // When the repeats run out, cStat is still 105, so the result is False and no protocol is
        // merged. The test must come before the merge, which replaces cStat with the first note's
        // status.
        const bool resultado = cStat == 104 ? mesclarProtocolos() : false;
        FPNexoNFe->SetStatus(TStatusNexoNFe::stIdle);
        return resultado;
    } catch (...) {
        // The status returns to idle on failure too, before the exception goes on to the caller.
        FPNexoNFe->SetStatus(TStatusNexoNFe::stIdle);
        throw;
    }
}

void TNFeRetRecepcao::PrepararServico()
{
    bool ok = false;
    // The first note's version stands for the whole batch; an empty batch uses the configured one.
    m_versaoDF = !m_notas.isEmpty() ? NumeroParaVersaoDF(ok, m_notas[0].NFe().infNFe.Versao)
                                    : FPConfiguracoesNFe->Geral().VersaoDF;
    TNFeWebService::PrepararServico();
    FPHeaderElement = m_versaoDF < TVersaoDF::ve400 ? u"nfeCabecMsg"_s : QString();
}

void TNFeRetRecepcao::DefinirURL()
{
    TModeloDF modelo;
    int uf = 0;
    DadosDoLote(m_notas, modelo, uf);
    // Taken from the configuration again on each turn, because TratarResposta overwrites TpAmb
    // with the answer's value and DefinirDadosMsg sends whatever it holds.
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FPLayout = TNexoNFe::EhAutorizacao(m_versaoDF, modelo, uf) ? TLayOut::LayNfeRetAutorizacao
                                                               : TLayOut::LayNfeRetRecepcao;
    LerEndereco(modelo, SecaoDoAutorizador(uf), TpAmb, VersaoDFParaNumero(m_versaoDF));
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    if (FPLayout == TLayOut::LayNfeRetRecepcao) {
        FPServico = PrefixoWsdl() + u"NfeRetRecepcao2"_s;
        FPSoapAction = FPServico;
    } else if (m_versaoDF < TVersaoDF::ve400) {
        FPServico = PrefixoWsdl() + u"NfeRetAutorizacao"_s;
        FPSoapAction = FPServico;
    } else {
        // Names already filled in are kept in this layout, while the two older branches assign
        // theirs each time.
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"NFeRetAutorizacao4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeRetAutorizacaoLote"_s;
    }
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe consulta(FPVersaoServico, u"xmlns=\""_s + FPNexoNFe->GetNameSpaceURI() + u'"');
    consulta.tpAmb = TpAmb;
    consulta.nRec = Recibo;
    FPDadosMsg = consulta.GerarXML();
}

bool TNFeRetRecepcao::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(
        u"nfeRetAutorizacaoResult|nfeRetAutorizacaoLoteResult|nfeResultMsg|nfeRetRecepcao2Result"_s, FPRetornoWS);
    VerificarRespostaVazia();
    // Each turn parses into a fresh object, so nothing from the previous answer mixes with this
    // one.
    m_retorno = TRetConsReciDFe();
    m_retorno.XmlRetorno = FPRetWS;
    if (!m_retorno.LerXML())
        throw ENexoNFeException(u"Resposta do recibo não reconhecida:\r\n"_s + FPRetWS);
    versao = m_retorno.versao;
    TpAmb = m_retorno.tpAmb;
    verAplic = m_retorno.verAplic;
    cStat = m_retorno.cStat;
    cUF = m_retorno.cUF;
    xMotivo = m_retorno.xMotivo;
    cMsg = m_retorno.cMsg;
    xMsg = m_retorno.xMsg;
    FPMsg = xMotivo;
    // Only 105 keeps Executar's loop going; every other status ends it, whether good or bad.
    return cStat == 105;
}

// Runs once the batch is processed (104). Matches protocols to notes by the digits of the key,
// then judges the whole batch by its notes.
bool TNFeRetRecepcao::mesclarProtocolos()
{
    const TProtDFeCollection &protocolos = m_retorno.ProtDFe;
    if (!protocolos.isEmpty()) {
        xMotivo = protocolos.first().xMotivo;
        FPMsg = xMotivo;
    }
    for (const TProtDFeCollectionItem &protocolo : protocolos) {
        const QString chave = SomenteNumeros(protocolo.chDFe);
        for (int i = 0; i < m_notas.Count(); ++i) {
            NotaFiscal &nota = m_notas[i];
            if (nota.NumID() != chave)
                continue;
            // A protocol that does not count as processed is still applied, with the flag False,
            // but the note is not saved. After the first note with the key the search stops.
            const bool processado = TNexoNFe::CstatProcessado(protocolo.cStat);
            nota.AplicarProtocolo(protocolo, FPVersaoServico, processado);
            if (processado)
                nota.GravarProcessado();
            break;
        }
    }
    // Every note must be authorised: a batch with a rejected or denied note is no success.
    bool todas = !m_notas.isEmpty();
    QString pendentes;
    for (int i = 0; i < m_notas.Count(); ++i) {
        const NotaFiscal &nota = m_notas[i];
        if (nota.Autorizada())
            continue;
        todas = false;
        // Each unconfirmed note gets one line: number 12 with status 204 reads "12->204-" and then
        // the note's message.
        pendentes += QString::number(nota.NFe().Ide.nNF) + u"->"_s + QString::number(nota.cStat()) + u'-'
                     + nota.Msg() + u"\r\n"_s;
    }
    if (!pendentes.isEmpty())
        FPMsg += (FPMsg.isEmpty() ? QString() : u"\r\n"_s) + u"Nota(s) não confirmadas:\r\n"_s + pendentes;
    if (!protocolos.isEmpty()) {
        // Done last: from here cStat holds the first note's status, such as 100, and no longer the
        // batch's 104. An answer without protocols leaves these three fields as they were.
        ChaveNFe = protocolos.first().chDFe;
        Protocolo = protocolos.first().nProt;
        cStat = protocolos.first().cStat;
    }
    return todas;
}

// TNFeRecibo logs this part alone; TextoDoRetorno adds cMsg and xMsg to it.
QString TNFeRetRecepcao::TextoDoRecibo() const
{
    return u"Versão Layout: %1 \r\n"_s.arg(versao) + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(TpAmb))
           + u"Versão Aplicativo: %1 \r\n"_s.arg(verAplic) + u"Recibo: %1 \r\n"_s.arg(Recibo)
           + u"Status Código: %1 \r\n"_s.arg(cStat) + u"Status Descrição: %1 \r\n"_s.arg(xMotivo)
           + u"UF: %1 \r\n"_s.arg(CodigoUFParaSigla(cUF));
}

QString TNFeRetRecepcao::TextoDoRetorno()
{
    return TextoDoRecibo() + u"cMsg: %1 \r\n"_s.arg(cMsg) + u"xMsg: %1 \r\n"_s.arg(xMsg);
}

void TNFeRetRecepcao::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    MetodoDoIntegrador(u"NfeRetAutorizacaoLote12"_s);
}

}  // namespace kivo

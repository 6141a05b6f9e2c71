/*
 * Sends a batch of events in one envEvento message and stores the authority's answer beside each
 * event. The first event alone decides address, layout and environment, so the events of a batch
 * have to belong together. DefinirDadosMsg writes and signs a copy of the batch, validates it and
 * keeps the signed texts in m_assinados. TratarResposta then joins those texts with the answer
 * items into processed documents, finding the signed text by the event's place in the batch, so
 * the batch must not change between the two steps.
 */
#include "nfe/transmission/TNFeEnvEvento.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/LeituraRetorno.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Maps an event type to the schema of its details. A type without an entry gives schErro, which
// makes DefinirDadosMsg refuse the batch, so a new type needs a line here before it can be sent.
TSchemaNFe schemaDoEvento(TTpEvento tipo)
{
    using enum TTpEvento;
    switch (tipo) {
    case teCCe: return TSchemaNFe::schEnvCCe;
    case teCancelamento: return TSchemaNFe::schcancNFe;
    case teCancSubst: return TSchemaNFe::schCancSubst;
    case teManifDestConfirmacao: return TSchemaNFe::schManifDestConfirmacao;
    case teManifDestCiencia: return TSchemaNFe::schManifDestCiencia;
    case teManifDestDesconhecimento: return TSchemaNFe::schManifDestDesconhecimento;
    case teManifDestOperNaoRealizada: return TSchemaNFe::schManifDestOperNaoRealizada;
    case teEPECNFe: return TSchemaNFe::schEnvEPEC;
    case tePedProrrog1: return TSchemaNFe::schPedProrrog1;
    case tePedProrrog2: return TSchemaNFe::schPedProrrog2;
    case teCanPedProrrog1: return TSchemaNFe::schCanPedProrrog1;
    case teCanPedProrrog2: return TSchemaNFe::schCanPedProrrog2;
    case teComprEntregaNFe: return TSchemaNFe::schCompEntrega;
    case teCancComprEntregaNFe: return TSchemaNFe::schCancCompEntrega;
    case teAtorInteressadoNFe: return TSchemaNFe::schAtorInteressadoNFe;
    case teInsucessoEntregaNFe: return TSchemaNFe::schInsucessoEntregaNFe;
    case teCancInsucessoEntregaNFe: return TSchemaNFe::schCancInsucessoEntregaNFe;
    case teConcFinanceira: return TSchemaNFe::schConcFinanceira;
    case teCancConcFinanceira: return TSchemaNFe::schCancConcFinanceira;
    default: return TSchemaNFe::schErro;
    }
}

// The evento elements of an envEvento text, whole, in order.
QStringList eventos(const QString &texto)
{
    QStringList pedacos;
    // The space after the name keeps longer element names that start the same way from matching;
    // it also means that an element without attributes is not found.
    qsizetype inicio = texto.indexOf(u"<evento "_s);
    while (inicio >= 0) {
        const qsizetype fim = texto.indexOf(u"</evento>"_s, inicio);
        // An element that is never closed ends the search, and the ones already collected are
        // returned.
        if (fim < 0)
            break;
        // The 9 is the length of the closing tag, so each piece includes it.
        pedacos << texto.mid(inicio, fim + 9 - inicio);
        inicio = texto.indexOf(u"<evento "_s, fim);
    }
    return pedacos;
}

}  // namespace

TNFeEnvEvento::TNFeEnvEvento(TNexoNFe *AOwner, TEventoNFe &AEvento) : TNFeWebService(AOwner), m_evento(AEvento)
{
    TNFeEnvEvento::Clear();
}

// Resets the answer and the service settings but not the batch, which is held by reference and
// belongs to the caller.
void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeEvento;
    FPLayout = TLayOut::LayNFeEvento;
    FPArqEnv = u"ped-eve"_s;
    FPArqResp = u"eve"_s;
    FPPrefixoUnico = true;
    cStat = 0;
    xMotivo.clear();
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    m_retorno = TRetEventoNFe();
}

void TNFeEnvEvento::DefinirURL()
{
    if (m_evento.Evento.Count() == 0)
        Falhar(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
    // The remaining events are not looked at here: they go wherever the first one goes.
    const TInfEvento &primeiro = m_evento.Evento.Items(0).InfEvento;
    FPLayout = TLayOut::LayNFeEvento;
    double versao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF);
    TpAmb = primeiro.tpAmb;
    QString autoridade = SecaoDoAutorizador(CodigoUFDaChave(primeiro.chNFe));
    using enum TTpEvento;
    const TTpEvento tipo = primeiro.tpEvento;
    // In São Paulo (35), with NFC-e configured, an EPEC stays with the state's own authoriser and
    // uses its own layout, so it must be singled out before the rule that sends EPECs to AN.
    if (tipo == teEPECNFe && FPConfiguracoesNFe->WebServices().UFCodigo() == 35
        && FPConfiguracoesNFe->Geral().ModeloDF() == TModeloDF::moNFCe) {
        FPLayout = TLayOut::LayNFCeEPEC;
    } else {
        // Correction letters, both kinds of cancellation, and extension requests with their
        // cancellations stay with the authoriser of the key's state. Other types go to AN, the
        // national environment.
        if (tipo != teCCe && tipo != teCancelamento && tipo != tePedProrrog1 && tipo != tePedProrrog2
            && tipo != teCanPedProrrog1 && tipo != teCanPedProrrog2 && tipo != teCancSubst) {
            FPLayout = TLayOut::LayNFeEventoAN;
            autoridade = u"AN"_s;
        }
        // These four types also met the condition above, so this test must come second to overrule
        // it: teConcFinanceira is first given AN and its layout, then ends with SVRS and
        // LayNFeEvento.
        if (tipo == teInsucessoEntregaNFe || tipo == teCancInsucessoEntregaNFe || tipo == teConcFinanceira
            || tipo == teCancConcFinanceira) {
            FPLayout = TLayOut::LayNFeEvento;
            autoridade = u"SVRS"_s;
        }
    }
    // The model comes from the event's key, not from the configuration, so the address fits the
    // note the event is about.
    LerEndereco(ModeloPorChave(primeiro.chNFe), autoridade, TpAmb, versao);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    // Before 4.00 both names are overwritten and the action equals the service; from 4.00 on,
    // names that are already filled are kept.
    if (FPConfiguracoesNFe->Geral().VersaoDF < TVersaoDF::ve400) {
        FPServico = PrefixoWsdl() + u"RecepcaoEvento"_s;
        FPSoapAction = FPServico;
        return;
    }
    if (FPServico.isEmpty())
        FPServico = PrefixoWsdl() + u"NFeRecepcaoEvento4"_s;
    if (FPSoapAction.isEmpty())
        FPSoapAction = FPServico + u"/nfeRecepcaoEvento"_s;
}

// Builds the message in a fixed order: write the copy, sign each event, validate the whole, then
// validate each event's details. An exception at one of these checks leaves the ids of the
// caller's events as they were.
void TNFeEnvEvento::DefinirDadosMsg()
{
    FusoHorarioDocumentos().Assign(FPConfiguracoesNFe->WebServices().TimeZoneConf);
    // A separate batch is written so that the authority and environment filled in below do not
    // alter the caller's events.
    TEventoNFe escritor;
    escritor.idLote = idLote;
    escritor.Versao = FPVersaoServico;
    for (qsizetype i = 0; i < m_evento.Evento.Count(); ++i) {
        const TInfEvento &origem = m_evento.Evento.Items(i).InfEvento;
        // A key that does not check would only be refused by the authority, or worse, name a file.
        if (!ChaveAcessoValida(origem.chNFe))
            throw ENexoNFeException(u"Chave de NFe inválida no evento: "_s + origem.chNFe);
        TInfEvento &copia = escritor.Evento.New().InfEvento;
        copia = origem;
        // The getter falls back to the state in the key when the stored authority is 0, and this
        // stores the result: 0 with a key beginning with 35 is written as 35.
        copia.setcOrgao(origem.cOrgao());
        // Each event takes the environment of the first one, which is also the one the address was
        // looked up for.
        copia.tpAmb = TpAmb;
    }
    escritor.GerarXml();
    const QString enviado = escritor.XmlEnvio;
    // Everything before the first event is kept as written; the signed events and a closing tag
    // are later put after it.
    const QString cabeca = enviado.left(enviado.indexOf(u"<evento "_s));
    const QStringList pedacos = eventos(enviado);

    // The signing and validating calls need a TDFeSSL. The pointer cast gives null for another
    // kind of component, which is reported before anything is signed.
    auto *ssl = dynamic_cast<TDFeSSL *>(FPNexoNFe->SSL());
    if (ssl == nullptr)
        throw ENexoNFeException(u"Componente sem assinador"_s);
    // Emptied so that signatures of an earlier send cannot shift the positions TratarResposta
    // relies on.
    m_assinados.clear();
    for (const QString &pedaco : pedacos) {
        try {
            // A declaration the signer puts in front would land inside the SOAP body.
            m_assinados << SemDeclaracaoXml(ssl->Assinar(pedaco, u"evento"_s, u"infEvento"_s));
        } catch (const std::exception &erro) {
            // Only ENexoDFeException carries a Qt message; the cast gives null for other
            // exceptions, whose what() text is read as UTF-8.
            const auto *dfe = dynamic_cast<const ENexoDFeException *>(&erro);
            Falhar(u"Falha ao assinar o Envio de Evento \r\n"_s + (dfe ? dfe->mensagem() : QString::fromUtf8(erro.what())));
        }
    }
    FPDadosMsg = cabeca + m_assinados.join(QString()) + u"</envEvento>"_s;

    const double versao = FPVersaoServico.toDouble();
    QString mensagem;
    const QString schemaMensagem = FPNexoNFe->GerarNomeArqSchema(FPLayout, versao);
    // With no schema name the validator is not called and the message stays empty, which is how
    // the error text tells a missing schema from a failed validation.
    if (schemaMensagem.isEmpty() || !ssl->Validar(FPDadosMsg, schemaMensagem, mensagem))
        throw ENexoNFeException(u"Falha na validação da Mensagem do Evento: "_s
                                + (mensagem.isEmpty() ? u"Schema do Evento não foi definido"_s : mensagem));
    // Each event's details against the schema of its own type.
    for (qsizetype i = 0; i < pedacos.size(); ++i) {
        // The pieces were cut in the order the events were written, so index i is the same event
        // in both.
        const TSchemaNFe schema = schemaDoEvento(escritor.Evento.Items(i).InfEvento.tpEvento);
        if (schema == TSchemaNFe::schErro)
            throw ENexoNFeException(u"Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"_s);
        const QString &pedaco = pedacos.at(i);
        const qsizetype abre = pedaco.indexOf(u"<detEvento"_s);
        const qsizetype conteudo = pedaco.indexOf(u'>', abre) + 1;
        const qsizetype fecha = pedaco.indexOf(u"</detEvento>"_s);
        // Cut out of its event, the element would lose the namespace declared further up, so it
        // gets a new opening tag that declares it. When the details are absent or empty, an empty
        // detEvento is validated and the schema decides.
        const QString detalhes = u"<detEvento versao=\""_s + FPVersaoServico + u"\" xmlns=\""_s
                                 + FPNexoNFe->GetNameSpaceURI() + u"\">"_s
                                 + (abre >= 0 && fecha > conteudo ? pedaco.mid(conteudo, fecha - conteudo) : QString())
                                 + u"</detEvento>"_s;
        mensagem.clear();
        if (!ssl->Validar(detalhes, FPNexoNFe->GerarNomeArqSchemaEvento(schema, versao), mensagem))
            throw ENexoNFeException(u"Falha na validação dos dados do Evento: "_s + mensagem);
    }
    // The ids generated in the copy go back only now, after all checks have passed. TratarResposta
    // needs them to name the saved files.
    for (qsizetype i = 0; i < m_evento.Evento.Count(); ++i)
        m_evento.Evento.Items(i).InfEvento.id = escritor.Evento.Items(i).InfEvento.id;
}

// True means that the batch was processed, not that its events were accepted: the caller has to
// look at RetInfEvento.cStat of each one.
bool TNFeEnvEvento::TratarResposta()
{
    m_evento.idLote = idLote;
    FPRetWS = ConteudoDoResultado(u"nfeRecepcaoEventoResult|nfeRecepcaoEventoNFResult|nfeResultMsg"_s, FPRetornoWS);
    VerificarRespostaVazia();
    m_retorno = TRetEventoNFe();
    m_retorno.XmlRetorno = FPRetWS;
    if (!m_retorno.LerXml())
        throw ENexoNFeException(u"Resposta do evento não reconhecida:\r\n"_s + FPRetWS);
    cStat = m_retorno.cStat;
    xMotivo = m_retorno.xMotivo;
    TpAmb = m_retorno.tpAmb;
    FPMsg = xMotivo;
    // 128 is the status of a processed batch. With any other, the events keep the answers they had
    // and nothing is saved.
    if (cStat != 128)
        return false;

    // Each answer item serves one event at most. If the batch holds two events with equal key,
    // type and sequence, the first takes the first matching item and the second the next.
    QList<bool> usados(m_retorno.retEvento.size(), false);
    for (qsizetype i = 0; i < m_evento.Evento.Count(); ++i) {
        TInfEventoCollectionItem &item = m_evento.Evento.Items(i);
        const TInfEvento &evento = item.InfEvento;
        // The answer item of this very event: the same key, type and sequence.
        qsizetype j = 0;
        for (; j < m_retorno.retEvento.size(); ++j) {
            const TRetInfEvento &r = m_retorno.retEvento.at(j).RetInfEvento;
            if (!usados.at(j) && r.chNFe == evento.chNFe && r.tpEvento == evento.tpEvento
                && r.nSeqEvento == evento.nSeqEvento)
                break;
        }
        // An event without a matching item keeps its RetInfEvento as it was, and the loop goes on
        // with the others.
        if (j == m_retorno.retEvento.size())
            continue;
        usados[j] = true;
        const TRetInfEventoCollectionItem &resposta = m_retorno.retEvento.at(j);
        TRetInfEvento &ret = item.RetInfEvento;
        ret = resposta.RetInfEvento;
        // Both fields are filled only for a registered event, so a refused one shows its status
        // and reason with no document or file name.
        ret.XML.clear();
        ret.NomeArquivo.clear();
        // Only these three statuses count as registered here; any other leaves the event without a
        // processed document.
        if (ret.cStat != 135 && ret.cStat != 136 && ret.cStat != 155)
            continue;
        // The signed event and the authority's item, each as written: no text is decoded on the way.
        const QString processado = u"<procEventoNFe versao=\""_s + FPVersaoServico + u"\" xmlns=\""_s
                                   + FPNexoNFe->GetNameSpaceURI() + u"\">"_s + m_assinados.value(i)
                                   + u"<retEvento versao=\""_s + FPVersaoServico + u"\">"_s + resposta.infEventoXML
                                   + u"</retEvento></procEventoNFe>"_s;
        // The signed part was chosen by the event's index in the batch. Reordering or removing
        // events after DefinirDadosMsg would pair an answer with another event's signature.
        ret.XML = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + processado;
        if (FPConfiguracoesNFe->Arquivos().Salvar) {
            // The name comes from the checked key, the type and the sequence, never from the answer.
            QString pasta = FPConfiguracoesNFe->Arquivos().GetPathEvento(m_evento.Evento.Items(0).InfEvento.tpEvento,
                                                                         evento.CNPJ, evento.detEvento.IE);
            if (!pasta.endsWith(u'/'))
                pasta += u'/';
            // Keeping only the digits drops the letters in front of the id and leaves type, key
            // and sequence as the file name.
            const QString nome = SomenteNumeros(evento.id) + u"-procEventoNFe.xml"_s;
            FPNexoNFe->Gravar(pasta + nome, ret.XML);
            // Recorded after the write, so an exception while saving leaves the name empty.
            ret.NomeArquivo = pasta + nome;
        }
    }
    return true;
}

QString TNFeEnvEvento::TextoDoRetorno()
{
    QString texto = u"Versão Layout: %1 \r\n"_s.arg(m_retorno.versao)
                    + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(m_retorno.tpAmb))
                    + u"Versão Aplicativo: %1 \r\n"_s.arg(m_retorno.verAplic)
                    + u"Status Código: %1 \r\n"_s.arg(m_retorno.cStat)
                    + u"Status Descrição: %1 \r\n"_s.arg(m_retorno.xMotivo);
    if (!m_retorno.retEvento.isEmpty()) {
        // The summary gives the registration time of the first answer item only, however many
        // events were sent.
        const QDateTime registro = m_retorno.retEvento.first().RetInfEvento.dhRegEvento;
        texto += u"Recebimento: %1 \r\n"_s.arg(registro.isNull() ? QString() : registro.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    }
    return texto;
}

// Only the first event and the first loaded note are considered. For other event types, or with no
// note loaded, the method is named without any note data.
void TNFeEnvEvento::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    // A cancellation carries the data of the note it cancels.
    if (m_evento.Evento.Count() > 0 && m_evento.Evento.Items(0).InfEvento.tpEvento == TTpEvento::teCancelamento
        && !FPNexoNFe->NotasFiscais().isEmpty())
        NotaParaOIntegrador(FPNexoNFe->NotasFiscais()[0]);
    MetodoDoIntegrador(u"RecepcaoEvento"_s, false);
}

}  // namespace kivo

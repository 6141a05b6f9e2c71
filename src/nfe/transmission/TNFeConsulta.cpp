/*
 * Queries the situation of one access key and carries the answer back into the loaded notes. The
 * key drives the request: its first digits give the state, and address, service name and message
 * follow from it. TratarResposta reads the reply into the public result fields, lets a
 * cancellation overrule the authorisation's protocol, and then updates and saves the loaded note
 * with the same key. The raw event texts in m_retorno and the parsed ones in procEventoNFe are
 * kept in the same order, because the step that writes event files pairs them by index.
 */
#include "nfe/transmission/TNFeConsulta.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "dfe/xml/TNexoXMLNodeList.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TConsSitNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"

using namespace Qt::StringLiterals;

namespace kivo {

TNFeConsulta::TNFeConsulta(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais) : TNFeWebService(AOwner), m_notas(ANotasFiscais)
{
    // Virtual dispatch inside a constructor stops at this class, and the qualified name makes that
    // plain: an override in a subclass would not run here.
    TNFeConsulta::Clear();
}

// Resets the answer but keeps the key, ExtrairEventos and the notes, so the same key can be
// queried again. The base reset comes first so that the values set here are the ones that remain.
void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    FPStatus = TStatusNexoNFe::stNFeConsulta;
    FPLayout = TLayOut::LayNfeConsulta;
    FPArqEnv = u"ped-sit"_s;
    FPArqResp = u"sit"_s;
    verAplic.clear();
    cStat = 0;
    XMotivo.clear();
    Protocolo.clear();
    DhRecbto = QDateTime();
    versao.clear();
    // Environment and state are only starting values: DefinirURL replaces the state with the key's
    // and may take the environment from a note.
    TpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    m_retorno = TRetConsSitNFe();
    RetNFeDFe.clear();
    procEventoNFe.clear();
}

void TNFeConsulta::setNFeChave(const QString &valor)
{
    // The comparison is with the stored digits, so the same key typed with separators is checked
    // again and ends as the same value. An empty text on a fresh object equals the empty key and
    // returns without raising.
    if (valor == m_chave)
        return;
    const QString digitos = SomenteNumeros(valor);
    // The check comes before the assignment, so a refused text leaves the previous key in place.
    if (!ChaveAcessoValida(digitos))
        throw ENexoNFeException(u"Chave \""_s + valor + u"\" inválida."_s);
    m_chave = digitos;
}

void TNFeConsulta::DefinirURL()
{
    // The key starts with the two-digit state code: a key beginning with 35 gives cUF 35. This
    // must be set before the address is looked up, and TagCUF sends the same value.
    cUF = m_chave.left(2).toInt();
    // The first loaded note decides the environment, whether or not it is the one being queried;
    // the configuration counts only when no note is loaded.
    TpAmb = !m_notas.isEmpty() ? m_notas[0].NFe().Ide.tpAmb : FPConfiguracoesNFe->WebServices().Ambiente;
    FPLayout = TLayOut::LayNfeConsulta;
    LerEndereco(ModeloPorChave(m_chave), SecaoDoAutorizador(cUF), TpAmb,
                VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF));
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TGeralConfNFe &geral = FPConfiguracoesNFe->Geral();
    // Under 4.00 a service name or action that is already filled is kept, while the older layouts
    // overwrite both on each call.
    if (geral.VersaoDF == TVersaoDF::ve400) {
        if (FPServico.isEmpty())
            FPServico = PrefixoWsdl() + u"NFeConsultaProtocolo4"_s;
        if (FPSoapAction.isEmpty())
            FPSoapAction = FPServico + u"/nfeConsultaNF"_s;
        return;
    }
    // The older service name applies only when all four conditions hold, and the state tested is
    // the configured one (29, Bahia), not the one taken from the key.
    if (FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && geral.ModeloDF() == TModeloDF::moNFe
        && geral.VersaoDF == TVersaoDF::ve310 && geral.FormaEmissao == TTipoEmissao::teNormal)
        FPServico = PrefixoWsdl() + u"NfeConsulta"_s;
    else
        FPServico = PrefixoWsdl() + u"NfeConsulta2"_s;
    FPSoapAction = FPServico;
}

// Relies on TpAmb as DefinirURL left it, so that the message names the environment whose address
// was looked up.
void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe consulta;
    consulta.tpAmb = TpAmb;
    consulta.chNFe = m_chave;
    consulta.Versao = FPVersaoServico;
    FPDadosMsg = consulta.GerarXML();
}

QString TNFeConsulta::TagCUF() { return u"<cUF>"_s + QString::number(cUF) + u"</cUF>"_s; }

// Three sources can supply the protocol, in rising order of precedence: the authorisation,
// retCancNFe, and a cancellation event. The return value speaks of the note's status alone;
// whether a loaded note was found or changed does not affect it.
bool TNFeConsulta::TratarResposta()
{
    FPRetWS = ConteudoDoResultado(u"NfeConsultaNF2Result|NfeConsultaNFResult|nfeResultMsg"_s, FPRetornoWS);
    VerificarRespostaVazia();
    // A fresh object keeps the events and protocol of an earlier answer from mixing with this one.
    m_retorno = TRetConsSitNFe();
    m_retorno.XmlRetorno = FPRetWS;
    if (!m_retorno.LerXml())
        throw ENexoNFeException(u"Resposta da consulta não reconhecida:\r\n"_s + FPRetWS);
    versao = m_retorno.versao;
    TpAmb = m_retorno.tpAmb;
    verAplic = m_retorno.verAplic;
    cStat = m_retorno.cStat;
    XMotivo = m_retorno.xMotivo;
    cUF = m_retorno.cUF;
    FPMsg = XMotivo;

    const TProtDFeCollectionItem &protocolo = m_retorno.protNFe;
    bool cancelamento = false;
    if (m_retorno.retCancNFe.cStat > 0) {
        cancelamento = true;
        Protocolo = m_retorno.retCancNFe.nProt;
        DhRecbto = m_retorno.retCancNFe.dhRecbto;
    }
    // Called after retCancNFe was read, because a cancellation event overwrites the protocol, date
    // and message taken from it.
    if (lerEventos())
        cancelamento = true;
    if (!cancelamento && !protocolo.nProt.isEmpty()) {
        Protocolo = protocolo.nProt;
        DhRecbto = protocolo.dhRecbto;
        FPMsg = protocolo.xMotivo;
    }

    const bool processada = TNexoNFe::CstatProcessado(cStat);
    const bool cancelada = TNexoNFe::CstatCancelada(cStat);
    // Any other status ends here with the result fields already filled, so the caller can still
    // report the code and the reason.
    if (!processada && !cancelada)
        return false;

    NotaFiscal *nota = nullptr;
    for (int i = 0; i < m_notas.Count() && nota == nullptr; ++i) {
        if (m_notas[i].NumID() == m_chave)
            nota = &m_notas[i];
    }
    if (nota == nullptr) {
        // Events are written without a note only when none is loaded at all. If notes are loaded
        // but none has this key, nothing is written and the result is still true.
        if (m_notas.isEmpty() && ExtrairEventos && FPConfiguracoesNFe->Arquivos().Salvar)
            gravarEventos();
        return true;
    }

    const bool atualizarCancelada = FPConfiguracoesNFe->Geral().AtualizarXMLCancelado;
    // Without a cancelled status, protocol XML in the answer is enough to update the note. With
    // one, either AtualizarXMLCancelado must be on or the protocol's own status must count as
    // processed, as it does when the answer still carries the earlier authorisation.
    const bool atualizar = (!m_retorno.XMLprotNFe.isEmpty() && (!cancelada || atualizarCancelada))
                           || TNexoNFe::CstatProcessado(protocolo.cStat);
    const bool atualizarComoCancelada = atualizar && cancelada && atualizarCancelada;
    if (atualizarComoCancelada) {
        // The note then carries the cancellation's protocol, not the authorisation's: whatever reads
        // the note's protocol afterwards reads the one that holds.
        nota->AplicarCancelamento(m_retorno.tpAmb, m_retorno.verAplic, m_retorno.chNfe, DhRecbto, Protocolo,
                                  protocolo.digVal, cStat, XMotivo, versao);
    } else if (atualizar && !m_retorno.XMLprotNFe.isEmpty()) {
        // The digest is checked before anything of the note changes.
        nota->AplicarProtocolo(protocolo, versao.isEmpty() ? FPVersaoServico : versao,
                               !cancelada || TNexoNFe::CstatProcessado(protocolo.cStat));
    }
    // Set after either branch, and also when neither ran, so the note ends with the status of the
    // query and not that of the protocol inside it.
    nota->NFe().procNFe.cStat = cStat;
    // Has to follow the protocol update: montarNFeDFe accepts only a note text whose root is
    // nfeProc.
    montarNFeDFe(nota->XMLOriginal());
    // True exactly when one of the two branches above changed the note, so an untouched note is
    // not written again.
    if (atualizarComoCancelada || (atualizar && !m_retorno.XMLprotNFe.isEmpty())) {
        const bool salvar = FPConfiguracoesNFe->Arquivos().Salvar;
        if (salvar && !RetNFeDFe.isEmpty()) {
            const QString pasta = FPConfiguracoesNFe->Arquivos().GetPathNFe(
                FPConfiguracoesNFe->Arquivos().EmissaoPathNFe ? nota->NFe().Ide.dEmi : QDateTime(),
                nota->NFe().Emit.CNPJCPF, nota->NFe().Emit.IE, nota->NFe().Ide.modelo);
            FPNexoNFe->Gravar(m_chave + u"-NFeDFe.xml"_s, RetNFeDFe, pasta);
        }
        nota->GravarProcessado();
        if (salvar && ExtrairEventos)
            gravarEventos();
    }
    return true;
}

// Parses each event of the answer and reports whether one is a cancellation. As a side effect the
// cancellation's protocol, date and reason replace the current ones; with several, the last in the
// list holds.
bool TNFeConsulta::lerEventos()
{
    bool cancelamento = false;
    procEventoNFe.clear();
    for (const QString &xml : m_retorno.procEventoNFe) {
        TRetEventoNFe evento;
        evento.XmlRetorno = xml;
        evento.LerXml();
        for (const TRetInfEventoCollectionItem &item : evento.retEvento) {
            const TRetInfEvento &ret = item.RetInfEvento;
            if (ret.tpEvento == TTpEvento::teCancelamento || ret.tpEvento == TTpEvento::teCancSubst) {
                cancelamento = true;
                Protocolo = ret.nProt;
                DhRecbto = ret.dhRegEvento;
                FPMsg = ret.xMotivo;
            }
        }
        // Appended once per source text, cancellation or not, so that index i means the same event
        // in both lists.
        procEventoNFe << evento;
    }
    return cancelamento;
}

namespace {

// The elements inside a document's root, each as written.
QString conteudoDaRaiz(const QString &xml, const QString &nomeRaiz)
{
    TNexoXmlDocument documento;
    documento.LoadFromXml(xml);
    const TNexoXmlNode *raiz = documento.Root();
    // A missing root or one of another name gives an empty text, which montarNFeDFe takes as
    // nothing to build.
    if (raiz == nullptr || raiz->LocalName() != nomeRaiz)
        return QString();
    QString conteudo;
    // The root tag is dropped with its attributes because both callers wrap the children in a new
    // root with a version they choose.
    for (const TNexoXmlNode *filho : raiz->Childrens())
        conteudo += filho->OuterXml();
    return conteudo;
}

}  // namespace

// The events are carried over as the elements the authority sent, never as decoded text.
void TNFeConsulta::montarNFeDFe(const QString &xmlNota)
{
    // Emptied first, so each early return leaves no combined document and TratarResposta then
    // skips its file.
    RetNFeDFe.clear();
    if (m_retorno.procEventoNFe.isEmpty())
        return;
    const QString nota = conteudoDaRaiz(xmlNota, u"nfeProc"_s);
    if (nota.isEmpty())
        return;
    const QString v = versao.isEmpty() ? FPVersaoServico : versao;
    RetNFeDFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\""_s + v + u"\">"_s + nota
                + u"</procNFe><procEventoNFe versao=\""_s + v + u"\">"_s + m_retorno.procEventoNFe.join(QString())
                + u"</procEventoNFe></NFeDFe>"_s;
}

void TNFeConsulta::gravarEventos()
{
    for (qsizetype i = 0; i < m_retorno.procEventoNFe.size() && i < procEventoNFe.size(); ++i) {
        const TInfEvento &evento = procEventoNFe[i].InfEvento;
        // The file is named after the event's type, key and sequence, and only when they make a valid
        // event id: nothing else of the answer reaches a path.
        const QString id = evento.id.startsWith(u"ID"_s) ? evento.id.mid(2) : QString();
        // The 52 digits are 6 of type, 44 of key and 2 of sequence: 110111, the key, then 01 for a
        // first cancellation. Hence the key is read from position 6.
        const bool idValido = id.size() == 52 && SomenteNumeros(id) == id && ChaveAcessoValida(id.mid(6, 44));
        // Skips this event only; the ones after it are still written.
        if (!idValido)
            continue;
        const QString conteudo = conteudoDaRaiz(m_retorno.procEventoNFe[i], u"procEventoNFe"_s);
        // The event keeps its own layout version (1.00), not the query's (4.00): the file stays valid
        // against the processed-event schema.
        const QString v = procEventoNFe[i].versao.isEmpty() ? u"1.00"_s : procEventoNFe[i].versao;
        const QString texto = u"<procEventoNFe versao=\""_s + v + u"\" xmlns=\""_s + FPNexoNFe->GetNameSpaceURI()
                              + u"\">"_s + conteudo + u"</procEventoNFe>"_s;
        const QString pasta = FPConfiguracoesNFe->Arquivos().GetPathEvento(evento.tpEvento, evento.CNPJ);
        FPNexoNFe->Gravar(id + u"-procEventoNFe.xml"_s, texto, pasta);
    }
}

// Protocol and receipt date are those of the source that took precedence, while the digest comes
// from the authorisation protocol even for a cancelled note. Each line fills its own placeholder
// before the lines are joined, so a percent sign in the authority's text cannot take a later
// value.
QString TNFeConsulta::TextoDoRetorno()
{
    return u"Versão Layout: %1 \r\n"_s.arg(versao) + u"Identificador: %1 \r\n"_s.arg(m_chave)
           + u"Ambiente: %1 \r\n"_s.arg(TipoAmbienteParaTexto(TpAmb)) + u"Versão Aplicativo: %1 \r\n"_s.arg(verAplic)
           + u"Status Código: %1 \r\n"_s.arg(cStat) + u"Status Descrição: %1 \r\n"_s.arg(XMotivo)
           + u"UF: %1 \r\n"_s.arg(CodigoUFParaSigla(cUF)) + u"Chave Acesso: %1 \r\n"_s.arg(m_chave)
           + u"Recebimento: %1 \r\n"_s.arg(DhRecbto.toString(u"dd/MM/yyyy HH:mm:ss"_s))
           + u"Protocolo: %1 \r\n"_s.arg(Protocolo) + u"Digest Value: %1 \r\n"_s.arg(m_retorno.protNFe.digVal);
}

void TNFeConsulta::PrepararIntegrador()
{
    TNFeWebService::PrepararIntegrador();
    // The integrator's method name stays the same whichever service name DefinirServicoEAction
    // chose.
    MetodoDoIntegrador(u"NfeConsulta2Soap12"_s);
}

}  // namespace kivo

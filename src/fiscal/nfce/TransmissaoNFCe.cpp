#include "fiscal/nfce/TransmissaoNFCe.h"

#include "app/ContadorGaveta.h"
#include "app/TLog.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "fiscal/nfce/MontagemNFCe.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeEnvEvento.h"
#include "nfe/transmission/TNFeInutilizacao.h"
#include "nfe/transmission/TNFeRecepcao.h"
#include "nfe/transmission/TNFeRetRecepcao.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TWebServices.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"

#include <QElapsedTimer>
#include <QTime>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString kFalhaConexao = u"Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!"_s;
const QString kJustificativa = u"FALHA NA CONEXAO COM O SERVIDOR DA SEFAZ"_s;
const QString kJustificativaCancelamento = u"NUMERO ABANDONADO APOS ENVIO SEM RESPOSTA, EMITIDA EM CONTINGENCIA"_s;
const QString kJustificativaInutilizacao = u"NUMERO ABANDONADO APOS ENVIO SEM RESPOSTA, NAO RECEBIDO PELA SEFAZ"_s;

// An abandoned number the authority does not know is voided only when the query is made this long
// after its last sending: an authority answers a synchronous sending in seconds and gives up on it
// within a minute or two, so by then no held request of that key can still be processed (and were
// one processed later, the voided number would refuse it with 206).
constexpr int kEsperaInutilizacaoPadrao = 5 * 60;

QString chaveDe(NotaFiscal &nota) { return CaracteresDaChave(nota.NFe().infNFe.ID); }

QString mensagemDe(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The authority's status of the sending, else of the batch result.
int statusDoEnvio(TNexoNFe &nexo)
{
    const int envio = nexo.WebServices().Enviar().cStat;
    return envio != 0 ? envio : nexo.WebServices().Retorno().cStat;
}

QString retorno(TNexoNFe &nexo)
{
    const TNFeRecepcao &envio = nexo.WebServices().Enviar();
    return u"Retorno:"_s + QString::number(envio.cStat) + u" - "_s + envio.xMotivo;
}

// The query found the key authorised with the very note stored here (its digest), not another one.
bool autorizadaComEsteXml(TNexoNFe &nexo, NotaFiscal &nota)
{
    const TNFeConsulta &consulta = nexo.WebServices().Consulta();
    const QString digest = consulta.Retorno().protNFe.digVal;
    return consulta.cStat == 100 && nota.Autorizada()
        && (digest.isEmpty() || digest == nota.NFe().signature.DigestValue);
}

// A request about a given-up number that got no status of the authority: the number stays open.
class SemPalavraDaSefaz : public std::runtime_error {
public:
    explicit SemPalavraDaSefaz(const QString &falha) : std::runtime_error(falha.toStdString()) {}
};

bool denegada(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

bool contem(const QString &mensagem, std::initializer_list<const char *> textos)
{
    const QString m = mensagem.toUpper();
    for (const char *t : textos)
        if (m.contains(QLatin1String(t)))
            return true;
    return false;
}

}  // namespace

TransmissaoNFCe::TransmissaoNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, RegistroNFCe &registro,
                                 DialogService &dialogos, int lote)
    : m_conexao(conexao), m_nexo(nexo), m_dialogos(dialogos), m_lote(lote), m_ciclo(conexao, chaves, registro, lote),
      m_esperaInutilizacao(kEsperaInutilizacaoPadrao)
{
}

bool TransmissaoNFCe::FalhaDeConexao(const QString &mensagem)
{
    return contem(mensagem, {"12007", "12002", "12029", "12030", "12157", "12175", "10060", "TIMED OUT"});
}

bool TransmissaoNFCe::NaoChegou(const QString &mensagem)
{
    return contem(mensagem, {"12007", "12029", "12157", "12175"});
}

TransmissaoNFCe::Envio TransmissaoNFCe::enviar(NotaFiscal &nota)
{
    // A failure before the sending must not be read with the answer of an earlier one.
    m_nexo.WebServices().Enviar().Clear();
    m_nexo.WebServices().Retorno().Clear();
    Envio envio{Envio::Incerta, 0, {}};
    try {
        // The bytes stored are the bytes sent: the note is not signed again here.
        if (m_nexo.WebServices().Envia(u"1"_s, true, false) && nota.Autorizada()) {
            envio.tipo = Envio::Autorizada;
            return envio;
        }
    } catch (const std::exception &e) {
        envio.mensagem = mensagemDe(e);
    }
    envio.cStat = statusDoEnvio(m_nexo);
    const int c = envio.cStat;
    if (c == 101 || nota.Cancelada())
        envio.tipo = Envio::Cancelada;
    else if (denegada(c))
        envio.tipo = Envio::Denegada;
    else if (c == 100 || c == 204 || c == 539 || envio.mensagem.toUpper().contains(u"DUPLICIDADE"_s))
        envio.tipo = Envio::Duplicada;
    else if (c == 206 || c == 563)
        envio.tipo = Envio::Rejeitada;
    else if (c > 200)
        envio.tipo = Envio::Recusada;
    else if (c == 108 || c == 109 || NaoChegou(envio.mensagem))
        envio.tipo = Envio::NaoChegou;  // 108, 109: the service is stopped and processed nothing
    if ((envio.tipo == Envio::NaoChegou && c == 0) || envio.tipo == Envio::Incerta)
        anotarFalha(envio.mensagem.isEmpty() ? kFalhaConexao : envio.mensagem);
    return envio;
}

void TransmissaoNFCe::anotarFalha(const QString &mensagem)
{
    if (!m_semResposta)
        TLog::instance().Logar(u"SEFAZ sem resposta; as pendências fiscais ficam para depois: "_s
                               + (mensagem.trimmed().isEmpty() ? u"tempo de resposta esgotado"_s : mensagem.trimmed()));
    m_semResposta = true;
}

QString TransmissaoNFCe::consultar()
{
    // An answer read before a failure (a digest that does not match, say) stays in the query's fields.
    m_nexo.WebServices().Consulta().Clear();
    try {
        m_nexo.Consultar();
    } catch (const std::exception &e) {
        const QString falha = mensagemDe(e);
        if (FalhaDeConexao(falha) && m_nexo.WebServices().Consulta().cStat == 0)
            anotarFalha(falha);
        return falha;
    }
    return {};
}

TransmissaoNFCe::Resultado TransmissaoNFCe::TransmitirNFCe(int venda, int registro, bool perguntaImpressao)
{
    NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
    try {
        // Whatever the component refuses is refused before the key is stored and anything leaves.
        nota.Assinar();
        nota.Validar();
    } catch (const std::exception &e) {
        m_dialogos.showMessage(mensagemDe(e));
        return Resultado::Recusada;
    }
    if (m_semResposta) {
        // The authority failed to answer in this F6: the note, never sent, goes offline on its number.
        m_dialogos.showMessage(kFalhaConexao);
        return emitirContingencia(venda, registro, nota, false);
    }
    m_ciclo.Assinar(registro, chaveDe(nota), nota.XMLAssinado());
    return desfecho(venda, registro, nota, enviar(nota), true, perguntaImpressao);
}

TransmissaoNFCe::Resultado TransmissaoNFCe::desfecho(int venda, int registro, NotaFiscal &nota, const Envio &envio,
                                                      bool primeiroEnvio, bool perguntaImpressao)
{
    switch (envio.tipo) {
    case Envio::Autorizada:
        finalizarAutorizada(venda, registro, nota, perguntaImpressao);
        return Resultado::Autorizada;
    case Envio::Duplicada:
        return confirmarDuplicidade(venda, registro, nota, envio.cStat != 0 ? retorno(m_nexo) : envio.mensagem,
                                    perguntaImpressao);
    case Envio::Cancelada:
        m_ciclo.Cancelar(venda, registro, chaveDe(nota), nota.NFe().procNFe.nProt, nota.XMLOriginal());
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Cancelada;
    case Envio::Denegada:
        m_ciclo.Denegar(venda, registro, chaveDe(nota), nota.NFe().procNFe.nProt, nota.XMLOriginal());
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Denegada;
    case Envio::Rejeitada:
        m_ciclo.Rejeitar(venda, registro);
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Rejeitada;
    case Envio::Recusada:
        // Refused: the authority keeps nothing of this key, the number waits for the fixed note.
        m_ciclo.Recusar(registro);
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Recusada;
    case Envio::NaoChegou:
        m_dialogos.showMessage(kFalhaConexao);
        // Only a freshly signed note that never left keeps its number offline; one sent before may
        // be at the authority.
        return emitirContingencia(venda, registro, nota, !primeiroEnvio);
    case Envio::Incerta:
        m_dialogos.showMessage(FalhaDeConexao(envio.mensagem) || envio.mensagem.isEmpty() ? kFalhaConexao
                                                                                           : envio.mensagem);
        return emitirContingencia(venda, registro, nota, true);
    }
    return Resultado::Indefinida;
}

TransmissaoNFCe::Resultado TransmissaoNFCe::confirmarDuplicidade(int venda, int registro, NotaFiscal &nota,
                                                                  const QString &texto, bool perguntaImpressao)
{
    const TNFeConsulta &consulta = m_nexo.WebServices().Consulta();
    const QString assinado = nota.XMLAssinado();
    const QString falha = consultar();
    const int cStat = consulta.cStat;
    if (autorizadaComEsteXml(m_nexo, nota)) {
        finalizarAutorizada(venda, registro, nota, perguntaImpressao);
        return Resultado::Autorizada;
    }
    if (cStat == 100) {
        autorizadaComOutroDigest(venda, registro, nota, assinado);
        return Resultado::Autorizada;
    }
    if (cStat == 101) {
        m_ciclo.Cancelar(venda, registro, chaveDe(nota), consulta.Protocolo, nota.XMLOriginal());
        m_dialogos.showMessage(texto);
        return Resultado::Cancelada;
    }
    if (denegada(cStat)) {
        m_ciclo.Denegar(venda, registro, chaveDe(nota), consulta.Protocolo, nota.XMLOriginal());
        m_dialogos.showMessage(texto);
        return Resultado::Denegada;
    }
    if (cStat == 0) {
        // The authority holds a note of this key and could not be asked which: the record keeps its
        // key and XML, and the next F6 asks again.
        m_dialogos.showMessage(texto + u"\r\n"_s + falha);
        return Resultado::Indefinida;
    }
    m_ciclo.Rejeitar(venda, registro);
    const QString mensagem = texto + u"\r\nChave: "_s + chaveDe(nota);
    TLog::instance().Logar(u"NFC-e em duplicidade não confirmada pela consulta (%1): "_s.arg(cStat) + mensagem);
    m_dialogos.showMessage(mensagem);
    return Resultado::Rejeitada;
}

void TransmissaoNFCe::autorizadaComOutroDigest(int venda, int registro, NotaFiscal &nota, const QString &xmlGuardado)
{
    // A note of this key was authorised with content other than the one stored here (left by an
    // earlier version that signed again): the sale's note is the authority's, recorded with its
    // protocol and left for the back office to fetch its XML.
    const TNFeConsulta &consulta = m_nexo.WebServices().Consulta();
    const QString chave = chaveDe(nota);
    m_ciclo.Autorizar(venda, registro, chave, consulta.Protocolo, xmlGuardado, nullptr, true);
    const QString mensagem = u"A NFC-e de chave %1 foi autorizada pela SEFAZ (protocolo %2) com um conteúdo diferente "
                             "do XML gravado neste caixa. A venda foi registrada com o protocolo da SEFAZ; a retaguarda "
                             "deve obter o XML autorizado."_s.arg(chave, consulta.Protocolo);
    TLog::instance().Logar(mensagem);
    m_dialogos.showMessage(mensagem);
}

TransmissaoNFCe::Resultado TransmissaoNFCe::emitirContingencia(int venda, int registro, NotaFiscal &nota,
                                                                bool novoNumero)
{
    QElapsedTimer tempo;
    tempo.start();
    if (novoNumero) {
        const CicloNFCe::NovoNumero novo = m_ciclo.Abandonar(venda, registro);
        nota.NFe().Ide.nNF = novo.numero;
        nota.NFe().Ide.cNF = novo.cnf;
    } else {
        // The number stays; the key the note had never reached the authority.
        m_ciclo.Recusar(registro);
    }
    QString erros;
    try {
        const TNFe &nfe = nota.NFe();
        MontagemNFCe::TornarContingencia(
            nota, MomentoFiscal(m_nexo.Configuracoes().WebServices().TimeZoneConf, SiglaUFParaFuso(nfe.Ide.cUF)),
            kJustificativa);
        nota.Assinar();
        nota.Validar();
        if (!m_nexo.NotasFiscais().ValidarRegrasdeNegocios(erros) && erros.trimmed().isEmpty())
            erros = nota.ErroRegrasdeNegocios;
    } catch (const std::exception &e) {
        erros = mensagemDe(e);
    }
    if (!erros.trimmed().isEmpty()) {
        m_dialogos.showMessage(u"Erros encontrados\r"_s + erros + u"\r\r\n\rTempo: "_s
                               + QTime(0, 0).addMSecs(int(tempo.elapsed())).toString(u"hh:mm:ss:zzz"_s));
        return Resultado::Recusada;
    }
    m_ciclo.EmitirContingencia(venda, registro, chaveDe(nota), nota.XMLAssinado());
    // A drawer that does not open ends the issuing here: the note is recorded, the receipt can be
    // printed again from the reprints.
    if (!abrirGaveta())
        return Resultado::Contingencia;
    imprimir(nota);
    return Resultado::Contingencia;
}

void TransmissaoNFCe::finalizarAutorizada(int venda, int registro, NotaFiscal &nota, bool perguntaImpressao)
{
    QString estoque;
    m_ciclo.Autorizar(venda, registro, chaveDe(nota), nota.NFe().procNFe.nProt, nota.XMLOriginal(), &estoque);
    // The note is authorised and recorded: what follows reports its own failure and changes no record.
    if (!estoque.isEmpty())
        m_dialogos.error(u"ERRO"_s, estoque);
    try {
        nota.GravarXML();
    } catch (const std::exception &e) {
        m_dialogos.error(u"ERRO"_s, mensagemDe(e));
    }
    abrirGaveta();
    if (perguntaImpressao && !m_dialogos.question(u"Confirmação"_s, u"Deseja Imprimir NFC-e?"_s, false))
        return;
    imprimir(nota);
}

bool TransmissaoNFCe::abrirGaveta()
{
    if (!m_abreGaveta)
        return true;
    try {
        m_abreGaveta();
    } catch (const std::exception &e) {
        m_dialogos.error(u"ERRO"_s, mensagemDe(e));
        return false;
    }
    ContadorGaveta::contaAbertura(m_conexao, m_lote);
    return true;
}

void TransmissaoNFCe::imprimir(NotaFiscal &nota)
{
    try {
        if (m_imprime)
            m_imprime(nota);
        else if (m_nexo.DANFE())
            nota.Imprimir();
    } catch (const std::exception &e) {
        m_dialogos.error(u"ERRO"_s, mensagemDe(e));
    }
}

void TransmissaoNFCe::paraRetaguarda(int registro, const QString &mensagem, const QString &motivo)
{
    m_ciclo.ParaRetaguarda(registro, motivo);
    TLog::instance().Logar(mensagem);
    m_dialogos.showMessage(mensagem);
}

std::optional<TransmissaoNFCe::Resultado> TransmissaoNFCe::RecuperarEnvio(int venda, int registro,
                                                                          bool perguntaImpressao)
{
    Query q(m_conexao, u"SELECT XML FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    const QString xml = FieldValue::toString(q.openScalar());
    if (m_ciclo.estado(registro) != CicloNFCe::Estado::Enviada || xml.isEmpty())
        return std::nullopt;
    m_nexo.NotasFiscais().Clear();
    m_nexo.NotasFiscais().LoadFromString(xml);
    NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
    const TNFeConsulta &consulta = m_nexo.WebServices().Consulta();
    // After a failure of the authority in this F6 it is not asked again: as when it cannot be asked.
    const QString falha = m_semResposta ? kFalhaConexao : consultar();
    const int cStat = m_semResposta ? 0 : consulta.cStat;
    Resultado resultado;
    if (m_semResposta) {
        m_dialogos.showMessage(kFalhaConexao);
        resultado = emitirContingencia(venda, registro, nota, true);
    } else if (autorizadaComEsteXml(m_nexo, nota)) {
        finalizarAutorizada(venda, registro, nota, perguntaImpressao);
        resultado = Resultado::Autorizada;
    } else if (cStat == 100) {
        autorizadaComOutroDigest(venda, registro, nota, xml);
        resultado = Resultado::Autorizada;
    } else if (cStat == 101) {
        m_ciclo.Cancelar(venda, registro, chaveDe(nota), consulta.Protocolo, nota.XMLOriginal());
        m_dialogos.showMessage(u"Retorno:%1 - %2"_s.arg(cStat).arg(consulta.XMotivo));
        resultado = Resultado::Cancelada;
    } else if (denegada(cStat)) {
        m_ciclo.Denegar(venda, registro, chaveDe(nota), consulta.Protocolo, nota.XMLOriginal());
        m_dialogos.showMessage(u"Retorno:%1 - %2"_s.arg(cStat).arg(consulta.XMotivo));
        resultado = Resultado::Denegada;
    } else if (cStat == 0 && FalhaDeConexao(falha)) {
        // The authority cannot be asked: the number may be there, so the offline note takes another.
        m_dialogos.showMessage(kFalhaConexao);
        resultado = emitirContingencia(venda, registro, nota, true);
    } else {
        // Not found (217), or an answer that settles nothing: the same bytes go out again, so that a
        // request the authority may still be processing and this one are one note.
        resultado = desfecho(venda, registro, nota, enviar(nota), false, perguntaImpressao);
    }
    m_nexo.NotasFiscais().Clear();
    return resultado;
}

int TransmissaoNFCe::EnviarPendentes(int empresa, const QString &serie)
{
    // After a failure of the authority in this F6 the backlog waits for a later moment.
    if (m_semResposta)
        return 0;
    Query q(m_conexao, u"SELECT CODIGO, XML, NUMERO, CHAVE FROM NFCE_MASTER WHERE SITUACAO = 'O' AND FKEMPRESA = :E "
                       "AND SERIE = :S AND FK_VENDA IS NOT NULL AND COALESCE(FLAG, 'N') <> 'I' AND CHAVE IS NOT NULL "
                       "AND SUBSTRING(CHAVE FROM 35 FOR 1) = '9' ORDER BY NUMERO"_s);
    q.setParam(u"E"_s, empresa);
    q.setParam(u"S"_s, serie);
    int autorizadas = 0;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int registro = FieldValue::toInt(q.value(u"CODIGO"_s));
        const QString chave = FieldValue::toString(q.value(u"CHAVE"_s));
        const QString guardado = FieldValue::toString(q.value(u"XML"_s));
        m_nexo.NotasFiscais().Clear();
        m_nexo.NotasFiscais().LoadFromString(guardado);
        NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
        const Envio envio = enviar(nota);
        if (envio.tipo == Envio::NaoChegou || envio.tipo == Envio::Incerta)
            break;
        QString protocolo = nota.NFe().procNFe.nProt;
        bool outroDigest = false;
        if (envio.tipo == Envio::Duplicada) {
            const TNFeConsulta &consulta = m_nexo.WebServices().Consulta();
            consultar();
            if (consulta.cStat == 0)
                break;
            outroDigest = consulta.cStat == 100 && !autorizadaComEsteXml(m_nexo, nota);
            protocolo = consulta.Protocolo;
        }
        if (envio.tipo == Envio::Autorizada || autorizadaComEsteXml(m_nexo, nota) || outroDigest) {
            QString estoque;
            m_ciclo.AutorizarContingencia(registro, protocolo, outroDigest ? guardado : nota.XMLOriginal(),
                                          &estoque, outroDigest);
            ++autorizadas;
            if (!estoque.isEmpty())
                m_dialogos.error(u"ERRO"_s, estoque);
            if (outroDigest) {
                const QString mensagem = u"A NFC-e em contingência de chave %1 foi autorizada pela SEFAZ (protocolo %2) "
                                         "com um conteúdo diferente do XML gravado neste caixa; a retaguarda deve "
                                         "obter o XML autorizado."_s.arg(chave, protocolo);
                TLog::instance().Logar(mensagem);
                m_dialogos.showMessage(mensagem);
                continue;
            }
            try {
                nota.GravarXML();
            } catch (const std::exception &e) {
                m_dialogos.error(u"ERRO"_s, mensagemDe(e));
            }
            continue;
        }
        // The authority refused the offline note as it was issued: it cannot go out again unchanged.
        const QString motivo = envio.cStat != 0 ? retorno(m_nexo) : envio.mensagem;
        paraRetaguarda(registro, u"NFC-e em contingência Nº %1 (chave %2) não autorizada: "_s.arg(
                                     FieldValue::toString(q.value(u"NUMERO"_s)), chave) + motivo, motivo);
    }
    m_nexo.NotasFiscais().Clear();
    return autorizadas;
}

void TransmissaoNFCe::ResolverAbandonados(int empresa, const QString &serie)
{
    if (m_semResposta)
        return;
    // FLAG 'I' without the authority's refusal: handed over by an earlier version on an answer that
    // could not be read, still open at the authority.
    Query q(m_conexao, u"SELECT CODIGO, XML, FLAG, OBSERVACOES FROM NFCE_MASTER WHERE FK_VENDA IS NULL AND "
                       "FLAG IN ('A', 'I') AND SITUACAO = 'O' AND CHAVE IS NOT NULL AND FKEMPRESA = :E AND SERIE = :S "
                       "ORDER BY NUMERO"_s);
    q.setParam(u"E"_s, empresa);
    q.setParam(u"S"_s, serie);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (CicloNFCe::EntregueARetaguarda(FieldValue::toString(q.value(u"FLAG"_s)),
                                           FieldValue::toString(q.value(u"OBSERVACOES"_s))))
            continue;
        const int registro = FieldValue::toInt(q.value(u"CODIGO"_s));
        m_nexo.NotasFiscais().Clear();
        if (!m_nexo.NotasFiscais().LoadFromString(FieldValue::toString(q.value(u"XML"_s)))
            || m_nexo.NotasFiscais().Count() == 0) {
            TLog::instance().Logar(u"Registro %1 da NFC-e abandonada sem XML legível: fica para a retaguarda."_s.arg(registro));
            continue;
        }
        try {
            resolverAbandonado(registro, m_nexo.NotasFiscais().Items(0));
        } catch (const SemPalavraDaSefaz &e) {
            // No word of the authority (a time-out, a connection lost, an answer that cannot be read):
            // the number stays open for the next moment, and nothing more is asked now.
            const QString falha = mensagemDe(e);
            if (FalhaDeConexao(falha))
                anotarFalha(falha);
            else
                TLog::instance().Logar(u"NFC-e abandonada (registro %1) sem resposta legível da SEFAZ; fica para "
                                       "o próximo momento: "_s.arg(registro) + falha);
            break;
        } catch (const std::exception &e) {
            m_dialogos.showMessage(mensagemDe(e));
        }
    }
    m_nexo.NotasFiscais().Clear();
}

void TransmissaoNFCe::resolverAbandonado(int registro, NotaFiscal &nota)
{
    const TNFeConsulta &consulta = m_nexo.WebServices().Consulta();
    const QString falha = consultar();
    const int cStat = consulta.cStat;
    if (cStat == 0)
        throw SemPalavraDaSefaz(falha);
    const QString chave = chaveDe(nota);
    if (cStat == 101) {
        // Cancelled: by this program, whose answer was lost, or by the back office.
        m_ciclo.CancelarAbandonada(registro, consulta.Protocolo, consulta.RetNFeDFe);
        return;
    }
    if (cStat == 100 || denegada(cStat)) {
        TNFeEnvEvento &evento = m_nexo.WebServices().EnvEvento();
        // The cancellation may fail before its event is sent (in its own query): the answer of an
        // earlier record's event must not be read as this one's.
        evento.Clear();
        QString falhaCancelamento;
        bool cancelada = false;
        try {
            cancelada = m_nexo.Cancelamento(kJustificativaCancelamento);
        } catch (const std::exception &e) {
            falhaCancelamento = mensagemDe(e);
        }
        const auto &itens = evento.EventoRetorno().retEvento;
        const int cStatEvento = itens.isEmpty() ? 0 : itens.first().RetInfEvento.cStat;
        // The event's own status decides: a batch processed may carry a refused event (501 past the
        // deadline), which is no cancellation.
        if (cStatEvento == 135 || cStatEvento == 155 || (cancelada && itens.isEmpty() && evento.cStat != 0)) {
            const QString protocolo = itens.isEmpty() ? QString() : itens.first().RetInfEvento.nProt;
            m_ciclo.CancelarAbandonada(registro, protocolo, itens.isEmpty() ? QString() : itens.first().RetInfEvento.XML);
            return;
        }
        if (cStatEvento == 573)
            return;  // cancelled already: the next query answers 101 and records it
        // Only the authority's own status hands the number over: the event's, or the batch's refusal.
        if (cStatEvento == 0 && evento.cStat == 0)
            throw SemPalavraDaSefaz(falhaCancelamento.isEmpty() ? u"cancelamento sem resposta"_s : falhaCancelamento);
        const QString motivo = cStatEvento != 0
                                   ? u"Retorno:%1 - %2"_s.arg(cStatEvento).arg(itens.first().RetInfEvento.xMotivo)
                                   : u"Retorno:%1 - %2"_s.arg(evento.cStat).arg(evento.xMotivo);
        paraRetaguarda(registro,
                       u"NFC-e Nº %1 (chave %2), abandonada após envio sem resposta e autorizada pela SEFAZ, "
                       "não pôde ser cancelada: "_s.arg(nota.NFe().Ide.nNF).arg(chave) + motivo,
                       motivo);
        return;
    }
    if (cStat == 217) {
        const QDateTime ultimo = m_ciclo.UltimoEnvio(registro);
        if (ultimo.isValid() && ultimo.secsTo(Clock::now()) < m_esperaInutilizacao)
            return;  // the authority may still be processing its last sending
        inutilizarAbandonado(registro, nota);
    }
}

void TransmissaoNFCe::inutilizarAbandonado(int registro, NotaFiscal &nota)
{
    const TIde &ide = nota.NFe().Ide;
    TNFeInutilizacao &inutilizacao = m_nexo.WebServices().Inutilizacao();
    inutilizacao.Clear();
    bool inutilizado = false;
    QString falha;
    try {
        inutilizado = m_nexo.Inutilizar(nota.NFe().Emit.CNPJCPF, kJustificativaInutilizacao, ide.dEmi.date().year(),
                                        ide.serie, ide.nNF, ide.nNF);
    } catch (const std::exception &e) {
        falha = mensagemDe(e);
    }
    // No status of the authority: asking again at the next moment is harmless (563).
    if (inutilizacao.cStat == 0)
        throw SemPalavraDaSefaz(falha.isEmpty() ? u"inutilização sem resposta"_s : falha);
    // 563: the range was asked to be voided before (an earlier answer that never arrived).
    if (inutilizacao.cStat == 102 || inutilizacao.cStat == 563)
        inutilizado = true;
    if (inutilizado) {
        m_ciclo.InutilizarAbandonada(registro, inutilizacao.Protocolo, inutilizacao.XML_ProcInutNFe);
        return;
    }
    // 241: the number was used meanwhile (a request held by the authority was authorised): the next
    // query finds it and cancels it.
    if (inutilizacao.cStat == 241)
        return;
    const QString motivo = u"Retorno:"_s + QString::number(inutilizacao.cStat) + u" - "_s + inutilizacao.xMotivo;
    paraRetaguarda(registro,
                   u"Inutilização da NFC-e Nº %1 (chave %2) não realizada: "_s.arg(ide.nNF).arg(chaveDe(nota)) + motivo,
                   motivo);
}

}  // namespace kivo

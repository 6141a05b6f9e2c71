#include "fiscal/nfce/TransmissaoNFCe.h"

#include "app/ContadorGaveta.h"
#include "app/GeradorChaves.h"
#include "app/Numerador.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "fiscal/nfce/ErroEmissaoNFCe.h"
#include "fiscal/nfce/MontagemNFCe.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNFeConsulta.h"
#include "nfe/transmission/TNFeInutilizacao.h"
#include "nfe/transmission/TNFeRecepcao.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TRetConsReciDFe.h"
#include "nfe/transmission/TNFeRetRecepcao.h"
#include "nfe/transmission/TWebServices.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "sale/venda/TDMEstoque.h"

#include <QElapsedTimer>
#include <QTime>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString kFalhaConexao = u"Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!"_s;
const QString kJustificativa = u"FALHA NA CONEXAO COM O SERVIDOR DA SEFAZ"_s;
const QString kJustificativaCancelamento = u"NUMERO ABANDONADO APOS ENVIO SEM RESPOSTA, EMITIDA EM CONTINGENCIA"_s;
const QString kJustificativaInutilizacao = u"NUMERO ABANDONADO APOS ENVIO SEM RESPOSTA, NAO RECEBIDO PELA SEFAZ"_s;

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

bool denegada(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

}  // namespace

TransmissaoNFCe::TransmissaoNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, RegistroNFCe &registro,
                                 DialogService &dialogos, int lote)
    : m_conexao(conexao), m_chaves(chaves), m_nexo(nexo), m_registro(registro), m_dialogos(dialogos), m_lote(lote)
{
}

bool TransmissaoNFCe::FalhaDeConexao(const QString &mensagem)
{
    const QString m = mensagem.toUpper();
    for (const char *codigo : {"12007", "12002", "12029", "10060", "TIMED OUT"})
        if (m.contains(QLatin1String(codigo)))
            return true;
    return false;
}

bool TransmissaoNFCe::TempoEsgotado(const QString &mensagem)
{
    const QString m = mensagem.toUpper();
    return m.contains(u"12002"_s) || m.contains(u"10060"_s) || m.contains(u"TIMED OUT"_s);
}

TransmissaoNFCe::Resultado TransmissaoNFCe::TransmitirNFCe(int venda, int registro, bool perguntaImpressao)
{
    NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
    // A failure before the sending must not be read with the answer of an earlier one.
    m_nexo.WebServices().Enviar().Clear();
    m_nexo.WebServices().Retorno().Clear();
    try {
        // Signed before it goes out, and stored with its key: whatever happens to this program
        // while the note travels, the next attempt finds the key and asks the authority first.
        m_nexo.NotasFiscais().Assinar();
        Query guarda(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML WHERE CODIGO = :C"_s);
        guarda.setParam(u"CHAVE"_s, chaveDe(nota));
        guarda.setParam(u"XML"_s, nota.XMLAssinado());
        guarda.setParam(u"C"_s, registro);
        guarda.exec();
        m_conexao.commitRetaining();

        if (m_nexo.Enviar(u"1"_s, false, true, false)) {
            finalizarAutorizada(venda, registro, nota, perguntaImpressao);
            return Resultado::Autorizada;
        }
    } catch (const std::exception &e) {
        return tratarFalha(venda, registro, nota, mensagemDe(e), perguntaImpressao);
    }
    return Resultado::Indefinida;
}

TransmissaoNFCe::Resultado TransmissaoNFCe::tratarFalha(int venda, int registro, NotaFiscal &nota,
                                                          const QString &mensagem, bool perguntaImpressao)
{
    const int cStat = statusDoEnvio(m_nexo);
    if (cStat == 101 || nota.Cancelada()) {
        registrar(venda, registro, u"C"_s, &nota, true);
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Cancelada;
    }
    if (denegada(cStat)) {
        registrar(venda, registro, u"X"_s, &nota, true);
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Denegada;
    }
    if (cStat == 204 || cStat == 539 || mensagem.toUpper().contains(u"DUPLICIDADE"_s))
        return duplicidade(venda, registro, nota, cStat, mensagem, perguntaImpressao);
    if (cStat == 206 || cStat == 563) {
        registrar(venda, registro, u"D"_s, &nota, false);
        m_dialogos.showMessage(retorno(m_nexo));
        return Resultado::Rejeitada;
    }
    if (FalhaDeConexao(mensagem)) {
        m_dialogos.showMessage(kFalhaConexao);
        return emitirContingencia(venda, registro, nota, TempoEsgotado(mensagem));
    }
    recusar(registro, cStat != 0 ? retorno(m_nexo) : mensagem);
    return Resultado::Recusada;
}

TransmissaoNFCe::Resultado TransmissaoNFCe::duplicidade(int venda, int registro, NotaFiscal &nota, int cStat,
                                                          const QString &motivo, bool perguntaImpressao)
{
    const QString texto = cStat != 0 ? retorno(m_nexo) : motivo;
    try {
        m_nexo.Consultar();
    } catch (const std::exception &e) {
        if (FalhaDeConexao(mensagemDe(e))) {
            // The authority holds a note of this key and cannot be asked which: the record keeps
            // its key and XML, and the next attempt asks again.
            m_dialogos.showMessage(texto + u"\r\n"_s + mensagemDe(e));
            return Resultado::Indefinida;
        }
    }
    if (m_nexo.WebServices().Consulta().cStat == 100 && nota.Autorizada()) {
        finalizarAutorizada(venda, registro, nota, perguntaImpressao);
        return Resultado::Autorizada;
    }
    registrar(venda, registro, u"D"_s, &nota, false);
    m_dialogos.showMessage(texto);
    return Resultado::Rejeitada;
}

TransmissaoNFCe::Resultado TransmissaoNFCe::emitirContingencia(int venda, int registro, NotaFiscal &nota,
                                                                bool novoNumero)
{
    QElapsedTimer tempo;
    tempo.start();
    QString erros;
    try {
        if (novoNumero)
            abandonarNumero(venda, registro, nota);
        MontagemNFCe::TornarContingencia(nota, Clock::now(), kJustificativa);
        nota.Assinar();
        nota.Validar();
        if (!m_nexo.NotasFiscais().ValidarRegrasdeNegocios(erros) && erros.trimmed().isEmpty())
            erros = nota.ErroRegrasdeNegocios;
    } catch (const std::exception &e) {
        erros = mensagemDe(e);
    }
    if (!erros.trimmed().isEmpty()) {
        recusar(registro, QString());
        m_dialogos.showMessage(u"Erros encontrados\r"_s + erros + u"\r\r\n\rTempo: "_s
                               + QTime(0, 0).addMSecs(int(tempo.elapsed())).toString(u"hh:mm:ss:zzz"_s));
        return Resultado::Recusada;
    }

    Query grava(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML, FLAG = 'N', ABERTO = 'N', "
                           "SITUACAO = 'O', DATA_EMISSAO = :HOJE, DATA_SAIDA = :HOJE, HORA_EMISSAO = :AGORA, "
                           "HORA_SAIDA = :AGORA, FK_VENDA = :VENDA WHERE CODIGO = :C"_s);
    grava.setParam(u"CHAVE"_s, chaveDe(nota));
    grava.setParam(u"XML"_s, nota.XMLAssinado());
    grava.setParam(u"HOJE"_s, Clock::today());
    grava.setParam(u"AGORA"_s, Clock::time());
    grava.setParam(u"VENDA"_s, venda);
    grava.setParam(u"C"_s, registro);
    grava.exec();
    m_registro.AtualizarVendaFiscal(venda, u"S"_s, m_lote);
    m_registro.LimparPagamentosZerados(venda);
    m_conexao.commitRetaining();
    // A drawer that does not open ends the issuing here: the note is recorded, the receipt can be
    // printed again from the reprints.
    if (!abrirGaveta())
        return Resultado::Contingencia;
    imprimir(nota);
    return Resultado::Contingencia;
}

void TransmissaoNFCe::abandonarNumero(int venda, int registro, NotaFiscal &nota)
{
    Query atual(m_conexao, u"SELECT FKEMPRESA, SERIE, NUMERO, CNF, MODELO, CHAVE, XML FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    atual.setParam(u"C"_s, registro);
    atual.open();
    const int empresa = FieldValue::toInt(atual.value(u"FKEMPRESA"_s));
    const QString serie = FieldValue::toString(atual.value(u"SERIE"_s));
    int novo = 0;
    int cnf = 0;
    Numerador::exclusivo(m_conexao, empresa, [&] {
        // The given-up number keeps its key and signed note, with no sale, until it is resolved.
        m_chaves.insere(u"NFCE_MASTER"_s, [&](int codigo) {
            Query ins(m_conexao, u"INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, CNF, MODELO, SITUACAO, FKEMPRESA, "
                                 "CHAVE, XML, FLAG, ABERTO, DATA_EMISSAO, OBSERVACOES) VALUES (:CODIGO, :NUMERO, :SERIE, "
                                 ":CNF, :MODELO, 'O', :EMPRESA, :CHAVE, :XML, 'A', 'N', :HOJE, :OBS)"_s);
            ins.setParam(u"CODIGO"_s, codigo);
            ins.setParam(u"NUMERO"_s, atual.value(u"NUMERO"_s));
            ins.setParam(u"SERIE"_s, serie);
            ins.setParam(u"CNF"_s, atual.value(u"CNF"_s));
            ins.setParam(u"MODELO"_s, atual.value(u"MODELO"_s));
            ins.setParam(u"EMPRESA"_s, empresa);
            ins.setParam(u"CHAVE"_s, atual.value(u"CHAVE"_s));
            ins.setParam(u"XML"_s, atual.value(u"XML"_s));
            ins.setParam(u"HOJE"_s, Clock::today());
            ins.setParam(u"OBS"_s, u"Número abandonado: envio sem resposta da venda %1"_s.arg(venda));
            ins.exec();
        });
        Query maior(m_conexao, u"SELECT COALESCE(MAX(NUMERO), 0) FROM NFCE_MASTER WHERE SERIE = :S AND FKEMPRESA = :E"_s);
        maior.setParam(u"S"_s, serie);
        maior.setParam(u"E"_s, empresa);
        novo = FieldValue::toInt(maior.openScalar()) + 1;
        cnf = GerarCodigoAleatorio(novo, 8);
        Query muda(m_conexao, u"UPDATE NFCE_MASTER SET NUMERO = :N, CNF = :CNF, CHAVE = NULL, XML = NULL WHERE CODIGO = :C"_s);
        muda.setParam(u"N"_s, novo);
        muda.setParam(u"CNF"_s, cnf);
        muda.setParam(u"C"_s, registro);
        muda.exec();
    });
    nota.NFe().Ide.nNF = novo;
    nota.NFe().Ide.cNF = cnf;
}

void TransmissaoNFCe::ResolverAbandonados(int empresa, const QString &serie)
{
    Query q(m_conexao, u"SELECT CODIGO, XML FROM NFCE_MASTER WHERE FK_VENDA IS NULL AND FLAG = 'A' AND FKEMPRESA = :E "
                       "AND SERIE = :S ORDER BY NUMERO"_s);
    q.setParam(u"E"_s, empresa);
    q.setParam(u"S"_s, serie);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int registro = FieldValue::toInt(q.value(u"CODIGO"_s));
        m_nexo.NotasFiscais().Clear();
        m_nexo.NotasFiscais().LoadFromString(FieldValue::toString(q.value(u"XML"_s)));
        NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
        try {
            m_nexo.Consultar();
            const int cStat = m_nexo.WebServices().Consulta().cStat;
            if (cStat == 100 && nota.Autorizada()) {
                if (m_nexo.Cancelamento(kJustificativaCancelamento)) {
                    Query c(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'C', FLAG = 'N', PROTOCOLO = :P, XML = :X "
                                       "WHERE CODIGO = :C"_s);
                    c.setParam(u"P"_s, nota.NFe().procNFe.nProt);
                    c.setParam(u"X"_s, nota.XMLOriginal());
                    c.setParam(u"C"_s, registro);
                    c.exec();
                }
            } else if (cStat == 217) {
                inutilizarNumero(registro, nota);
            } else if (cStat == 206) {
                // Voided already (by the back office, say): nothing left to do with this number.
                Query d(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'D', FLAG = 'N' WHERE CODIGO = :C"_s);
                d.setParam(u"C"_s, registro);
                d.exec();
            }
        } catch (const std::exception &e) {
            if (FalhaDeConexao(mensagemDe(e)))
                break;
            m_dialogos.showMessage(mensagemDe(e));
        }
    }
    m_nexo.NotasFiscais().Clear();
}

void TransmissaoNFCe::inutilizarNumero(int registro, NotaFiscal &nota)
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
        if (FalhaDeConexao(falha))
            throw;
    }
    // 563: the range was asked to be voided before (an earlier answer that never arrived).
    if (inutilizacao.cStat == 102 || inutilizacao.cStat == 563)
        inutilizado = true;
    if (inutilizado) {
        Query d(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'D', FLAG = 'N', PROTOCOLO = :P, XML = :X "
                           "WHERE CODIGO = :C"_s);
        d.setParam(u"P"_s, inutilizacao.Protocolo);
        d.setParam(u"X"_s, inutilizacao.XML_ProcInutNFe);
        d.setParam(u"C"_s, registro);
        d.exec();
        return;
    }
    const QString texto = u"Inutilização da NFC-e Nº %1 não realizada: "_s.arg(ide.nNF);
    if (inutilizacao.cStat == 0) {
        // No answer from the authority: asking again at the next issuing is harmless (563).
        m_dialogos.showMessage(texto + falha);
        return;
    }
    // Refused: kept aside (FLAG 'I') for the back office, reported once.
    Query i(m_conexao, u"UPDATE NFCE_MASTER SET FLAG = 'I' WHERE CODIGO = :C"_s);
    i.setParam(u"C"_s, registro);
    i.exec();
    m_dialogos.showMessage(texto + u"Retorno:"_s + QString::number(inutilizacao.cStat) + u" - "_s
                           + inutilizacao.xMotivo);
}

void TransmissaoNFCe::finalizarAutorizada(int venda, int registro, NotaFiscal &nota, bool perguntaImpressao)
{
    registrar(venda, registro, u"T"_s, &nota, true);
    // The note is authorised and recorded: what follows reports its own failure and changes no record.
    try {
        nota.GravarXML();
    } catch (const std::exception &e) {
        m_dialogos.error(u"ERRO"_s, mensagemDe(e));
    }
    try {
        moverEstoque(registro);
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

void TransmissaoNFCe::moverEstoque(int registro)
{
    if (!m_estoque)
        return;
    Query emp(m_conexao, u"SELECT E.EXIBE_ESTOQUE_FISCAL FROM NFCE_MASTER N JOIN EMPRESA E ON E.CODIGO = N.FKEMPRESA "
                         "WHERE N.CODIGO = :C"_s);
    emp.setParam(u"C"_s, registro);
    m_estoque->AtualizaEstoqueFiscal(u"NFCE"_s, registro, u"S"_s, FieldValue::toString(emp.openScalar()));
}

void TransmissaoNFCe::registrar(int venda, int registro, const QString &situacao, NotaFiscal *nota, bool comProtocolo)
{
    QString sql = u"UPDATE NFCE_MASTER SET FLAG = 'N', ABERTO = 'N', SITUACAO = :SIT, DATA_EMISSAO = :HOJE, "
                  "DATA_SAIDA = :HOJE, HORA_EMISSAO = :AGORA, HORA_SAIDA = :AGORA, FK_VENDA = :VENDA"_s;
    if (comProtocolo)
        sql += u", CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML"_s;
    Query q(m_conexao, sql + u" WHERE CODIGO = :C"_s);
    q.setParam(u"SIT"_s, situacao);
    q.setParam(u"HOJE"_s, Clock::today());
    q.setParam(u"AGORA"_s, Clock::time());
    q.setParam(u"VENDA"_s, venda);
    q.setParam(u"C"_s, registro);
    if (comProtocolo) {
        q.setParam(u"CHAVE"_s, chaveDe(*nota));
        q.setParam(u"PROTOCOLO"_s, nota->NFe().procNFe.nProt);
        q.setParam(u"XML"_s, nota->XMLOriginal());
    }
    q.exec();
    m_registro.AtualizarVendaFiscal(venda, u"S"_s, m_lote);
    m_registro.LimparPagamentosZerados(venda);
    m_conexao.commitRetaining();
}

void TransmissaoNFCe::recusar(int registro, const QString &mensagem)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = NULL, XML = NULL, SITUACAO = 'O' WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    q.exec();
    if (!mensagem.isEmpty())
        m_dialogos.showMessage(mensagem);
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

bool TransmissaoNFCe::RecuperarEnvio(int venda, int registro, bool perguntaImpressao)
{
    Query q(m_conexao, u"SELECT CHAVE, XML, SITUACAO FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    q.open();
    if (q.isEmpty())
        return false;
    const QString chave = FieldValue::toString(q.value(u"CHAVE"_s)).trimmed();
    const QString xml = FieldValue::toString(q.value(u"XML"_s));
    if (FieldValue::toString(q.value(u"SITUACAO"_s)) != u"O" || chave.isEmpty() || xml.isEmpty())
        return false;
    if (TipoEmissaoDaChave(chave) == 9) {
        // Already issued offline: it goes out with the pending ones.
        m_dialogos.showMessage(u"NFC-e já emitida em contingência: será enviada na próxima emissão."_s);
        return true;
    }
    m_nexo.NotasFiscais().Clear();
    m_nexo.NotasFiscais().LoadFromString(xml);
    NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
    m_nexo.Consultar();
    const int cStat = m_nexo.WebServices().Consulta().cStat;
    bool feito = true;
    if (cStat == 100 && nota.Autorizada())
        finalizarAutorizada(venda, registro, nota, perguntaImpressao);
    else if (cStat == 101)
        registrar(venda, registro, u"C"_s, &nota, true);
    else if (denegada(cStat))
        registrar(venda, registro, u"X"_s, &nota, true);
    else
        feito = false;
    m_nexo.NotasFiscais().Clear();
    return feito;
}

int TransmissaoNFCe::EnviarPendentes(int empresa, const QString &serie)
{
    Query q(m_conexao, u"SELECT CODIGO, XML, NUMERO FROM NFCE_MASTER WHERE SITUACAO = 'O' AND FKEMPRESA = "
                       ":E AND SERIE = :S AND CHAVE IS NOT NULL AND SUBSTRING(CHAVE FROM 35 FOR 1) = '9' "
                       "ORDER BY NUMERO"_s);
    q.setParam(u"E"_s, empresa);
    q.setParam(u"S"_s, serie);
    q.open();
    int autorizadas = 0;
    for (q.first(); !q.eof(); q.next()) {
        const int registro = FieldValue::toInt(q.value(u"CODIGO"_s));
        m_nexo.NotasFiscais().Clear();
        m_nexo.NotasFiscais().LoadFromString(FieldValue::toString(q.value(u"XML"_s)));
        NotaFiscal &nota = m_nexo.NotasFiscais().Items(0);
        QString falha;
        try {
            if (!m_nexo.Enviar(u"1"_s, false, true, false))
                continue;
        } catch (const std::exception &e) {
            falha = mensagemDe(e);
        }
        if (!falha.isEmpty()) {
            if (FalhaDeConexao(falha))
                break;
            const int cStat = statusDoEnvio(m_nexo);
            if (cStat == 204 || cStat == 539 || falha.toUpper().contains(u"DUPLICIDADE"_s)) {
                try {
                    m_nexo.Consultar();
                } catch (const std::exception &) {
                }
            }
            if (!nota.Autorizada()) {
                m_dialogos.showMessage(u"NFC-e em contingência Nº %1 não autorizada: "_s.arg(
                                           FieldValue::toInt(q.value(u"NUMERO"_s)))
                                       + (cStat != 0 ? retorno(m_nexo) : falha));
                continue;
            }
        }
        // The sale's fiscal fields were set when the note was issued offline.
        Query grava(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'T', PROTOCOLO = :PROTOCOLO, XML = :XML, FLAG = 'N', "
                               "ABERTO = 'N' WHERE CODIGO = :C"_s);
        grava.setParam(u"PROTOCOLO"_s, nota.NFe().procNFe.nProt);
        grava.setParam(u"XML"_s, nota.XMLOriginal());
        grava.setParam(u"C"_s, registro);
        grava.exec();
        ++autorizadas;
        try {
            nota.GravarXML();
            moverEstoque(registro);
        } catch (const std::exception &e) {
            m_dialogos.error(u"ERRO"_s, mensagemDe(e));
        }
    }
    m_nexo.NotasFiscais().Clear();
    return autorizadas;
}

}  // namespace kivo

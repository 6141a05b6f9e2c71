/*
 * Moves the NFC-e records of NFCE_MASTER from signing to their outcome, and closes the sale and
 * moves fiscal stock along with them. The state is not stored as such: EstadoDe derives it from
 * SITUACAO, FLAG, CHAVE and the link to the sale, so each update here is also a change of state.
 * Assinar stores key and XML, Recusar frees the record again, and an outcome method writes the
 * answer. An offline note goes through EmitirContingencia and later AutorizarContingencia, while a
 * number given up is split off by Abandonar and settled on its own.
 */
#include "fiscal/nfce/CicloNFCe.h"

#include "app/GeradorChaves.h"
#include "app/Numerador.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "sale/venda/TDMEstoque.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Runs `passos` as one transaction, or inside the caller's.
template <typename F>
void numaTransacao(Connection &conexao, F &&passos)
{
    // Inside a caller's transaction nothing is committed here, so the steps stand or fall with the
    // caller's work. Otherwise the commit is reached only when passos returns normally; an
    // exception skips it and goes on to the caller.
    if (conexao.inTransaction()) {
        passos();
        return;
    }
    TransactionGuard transacao(conexao);
    passos();
    transacao.commit();
}

}  // namespace

CicloNFCe::CicloNFCe(Connection &conexao, GeradorChaves &chaves, RegistroNFCe &registro, int lote)
    : m_conexao(conexao), m_chaves(chaves), m_registro(registro), m_lote(lote)
{
}

// The order of the tests decides. A final SITUACAO wins over FLAG, so a note authorised with
// conferir (SITUACAO 'T', FLAG 'I') reads as Autorizada and not as NaRetaguarda. The key matters
// last, except that its emission type 9 tells an offline note from an online one.
CicloNFCe::Estado CicloNFCe::EstadoDe(const QString &situacao, const QString &flag, const QString &chave,
                                      bool temVenda)
{
    const QString s = situacao.trimmed();
    const bool offline = TipoEmissaoDaChave(chave) == 9;
    if (s == u"T")
        return offline ? Estado::ContingenciaEnviada : Estado::Autorizada;
    if (s == u"C")
        return Estado::Cancelada;
    if (s == u"X")
        return Estado::Denegada;
    if (s == u"D")
        return Estado::Rejeitada;
    if (flag == u"I")
        return Estado::NaRetaguarda;
    // Both conditions are needed: Abandonar inserts its row with FLAG 'A' and without FK_VENDA.
    // This test must precede the one on the key, as that row keeps the old key and would otherwise
    // read as sent or pending.
    if (!temVenda && flag == u"A")
        return Estado::Abandonada;
    if (chave.trimmed().isEmpty())
        return Estado::NaoEnviada;
    return offline ? Estado::ContingenciaPendente : Estado::Enviada;
}

CicloNFCe::Estado CicloNFCe::estado(int registro)
{
    Query q(m_conexao, u"SELECT SITUACAO, FLAG, CHAVE, FK_VENDA FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    q.open();
    if (q.isEmpty())
        return Estado::Inexistente;
    return EstadoDe(FieldValue::toString(q.value(u"SITUACAO"_s)), FieldValue::toString(q.value(u"FLAG"_s)),
                    FieldValue::toString(q.value(u"CHAVE"_s)), !q.value(u"FK_VENDA"_s).isNull());
}

int CicloNFCe::registroDaVenda(int venda)
{
    Query q(m_conexao, u"SELECT CODIGO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s);
    q.setParam(u"V"_s, venda);
    return FieldValue::toInt(q.openScalar());
}

void CicloNFCe::Assinar(int registro, const QString &chave, const QString &xmlAssinado)
{
    // Only a record without a key takes one: a key stored may have gone out already.
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML, SITUACAO = 'O' "
                       "WHERE CODIGO = :C AND CHAVE IS NULL"_s);
    q.setParam(u"CHAVE"_s, chave);
    q.setParam(u"XML"_s, xmlAssinado);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] {
        // The test for a free key and the write are one statement, so no other signing can slip in
        // between. A count of 0 means that a key is there or that the record does not exist;
        // throwing inside the steps keeps the transaction from being committed.
        if (q.exec() != 1)
            throw std::runtime_error("O registro da NFC-e já tem uma chave assinada e não pode ser assinado de novo.");
    });
}

// Clearing CHAVE is what lets Assinar or EmitirContingencia take the record again. NUMERO and CNF
// are left alone, so the note can be signed anew under the same number.
void CicloNFCe::Recusar(int registro)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = NULL, XML = NULL, SITUACAO = 'O' WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] { q.exec(); });
}

// Called inside the transaction that writes the note's outcome, so that a sale is not marked
// closed without its note, nor the note settled with its sale still open.
void CicloNFCe::fecharVenda(int venda)
{
    m_registro.AtualizarVendaFiscal(venda, u"S"_s, m_lote);
    m_registro.LimparPagamentosZerados(venda);
}

// Needs an open transaction, since it works at a savepoint; its callers run it within
// numaTransacao. Without a stock module it does nothing. `aviso` is written only on failure, so
// the caller passes it in empty to tell the two cases apart.
void CicloNFCe::moverEstoque(int registro, QString *aviso)
{
    if (!m_estoque)
        return;
    Query emp(m_conexao, u"SELECT E.EXIBE_ESTOQUE_FISCAL FROM NFCE_MASTER N JOIN EMPRESA E ON E.CODIGO = N.FKEMPRESA "
                         "WHERE N.CODIGO = :C"_s);
    emp.setParam(u"C"_s, registro);
    const QString fiscal = FieldValue::toString(emp.openScalar());
    try {
        // At a savepoint of its own: a stock that cannot move must not undo the authorisation.
        Query(m_conexao, u"SAVEPOINT ESTOQUE_FISCAL"_s).exec();
        m_estoque->AtualizaEstoqueFiscal(u"NFCE"_s, registro, u"S"_s, fiscal);
        Query(m_conexao, u"RELEASE SAVEPOINT ESTOQUE_FISCAL"_s).exec();
    } catch (const std::exception &e) {
        // Takes back whatever part of the stock was already moved, while the outcome written
        // before the savepoint stays. The exception ends here, and its text reaches the caller
        // only through `aviso`.
        Query(m_conexao, u"ROLLBACK TO SAVEPOINT ESTOQUE_FISCAL"_s).exec();
        if (aviso)
            *aviso = QString::fromUtf8(e.what());
    }
}

void CicloNFCe::gravarDesfecho(int venda, int registro, const QString &situacao, const QString &flag, bool comDatas,
                               const QString &chave, const QString &protocolo, const QString &xml)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET FLAG = :FLAG, ABERTO = 'N', SITUACAO = :SIT, FK_VENDA = :VENDA, "
                       "CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML"_s
                           + (comDatas ? u", DATA_EMISSAO = :HOJE, DATA_SAIDA = :HOJE, HORA_EMISSAO = :AGORA, "
                                         "HORA_SAIDA = :AGORA"_s
                                       : QString())
                           + u" WHERE CODIGO = :C"_s);
    q.setParam(u"FLAG"_s, flag);
    q.setParam(u"SIT"_s, situacao);
    q.setParam(u"VENDA"_s, venda);
    q.setParam(u"CHAVE"_s, chave);
    q.setParam(u"PROTOCOLO"_s, protocolo);
    q.setParam(u"XML"_s, xml);
    q.setParam(u"C"_s, registro);
    // The two parameters are bound only when the statement names them. Each fills an emission and
    // an exit column, so both pairs hold the same moment.
    if (comDatas) {
        q.setParam(u"HOJE"_s, Clock::today());
        q.setParam(u"AGORA"_s, Clock::time());
    }
    q.exec();
}

// The outcome is written first, ahead of the stock's savepoint, so a failed stock movement cannot
// undo it. A failure in closing the sale does leave the whole transaction uncommitted. With
// `conferir` the record gets FLAG 'I' instead of 'N' but still counts as authorised.
void CicloNFCe::Autorizar(int venda, int registro, const QString &chave, const QString &protocolo,
                          const QString &xml, QString *aviso, bool conferir)
{
    numaTransacao(m_conexao, [&] {
        gravarDesfecho(venda, registro, u"T"_s, conferir ? u"I"_s : u"N"_s, true, chave, protocolo, xml);
        moverEstoque(registro, aviso);
        fecharVenda(venda);
    });
}

void CicloNFCe::Cancelar(int venda, int registro, const QString &chave, const QString &protocolo, const QString &xml)
{
    numaTransacao(m_conexao, [&] {
        // Without new dates, the record keeps the emission date and time it already had.
        gravarDesfecho(venda, registro, u"C"_s, u"N"_s, false, chave, protocolo, xml);
        fecharVenda(venda);
    });
}

// Closes the sale with the note's dates but moves no stock: moverEstoque is called only where a
// note becomes authorised.
void CicloNFCe::Denegar(int venda, int registro, const QString &chave, const QString &protocolo, const QString &xml)
{
    numaTransacao(m_conexao, [&] {
        gravarDesfecho(venda, registro, u"X"_s, u"N"_s, true, chave, protocolo, xml);
        fecharVenda(venda);
    });
}

// Unlike the outcomes that go through gravarDesfecho, this one leaves CHAVE, PROTOCOLO and XML as
// they stand and sets only the state, the dates and the sale.
void CicloNFCe::Rejeitar(int venda, int registro)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET FLAG = 'N', ABERTO = 'N', SITUACAO = 'D', DATA_EMISSAO = :HOJE, "
                       "DATA_SAIDA = :HOJE, HORA_EMISSAO = :AGORA, HORA_SAIDA = :AGORA, FK_VENDA = :VENDA "
                       "WHERE CODIGO = :C"_s);
    q.setParam(u"HOJE"_s, Clock::today());
    q.setParam(u"AGORA"_s, Clock::time());
    q.setParam(u"VENDA"_s, venda);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] {
        q.exec();
        fecharVenda(venda);
    });
}

// Signs and closes in one step: the sale is finished before the authority has answered. With an
// emission type 9 key the record then reads as ContingenciaPendente. As in Assinar, a record that
// holds a key is refused, and the exception comes before the sale is closed.
void CicloNFCe::EmitirContingencia(int venda, int registro, const QString &chave, const QString &xmlAssinado)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML, FLAG = 'N', ABERTO = 'N', "
                       "SITUACAO = 'O', DATA_EMISSAO = :HOJE, DATA_SAIDA = :HOJE, HORA_EMISSAO = :AGORA, "
                       "HORA_SAIDA = :AGORA, FK_VENDA = :VENDA WHERE CODIGO = :C AND CHAVE IS NULL"_s);
    q.setParam(u"CHAVE"_s, chave);
    q.setParam(u"XML"_s, xmlAssinado);
    q.setParam(u"HOJE"_s, Clock::today());
    q.setParam(u"AGORA"_s, Clock::time());
    q.setParam(u"VENDA"_s, venda);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] {
        if (q.exec() != 1)
            throw std::runtime_error("O registro da NFC-e já tem uma chave assinada: a nota em contingência não foi gravada.");
        fecharVenda(venda);
    });
}

// Completes a note issued by EmitirContingencia. The key, the dates and the closed sale date from
// then and are not touched; only the stock is still to be moved.
void CicloNFCe::AutorizarContingencia(int registro, const QString &protocolo, const QString &xml, QString *aviso,
                                      bool conferir)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'T', PROTOCOLO = :PROTOCOLO, XML = :XML, FLAG = :FLAG, "
                       "ABERTO = 'N' WHERE CODIGO = :C"_s);
    q.setParam(u"FLAG"_s, conferir ? u"I"_s : u"N"_s);
    q.setParam(u"PROTOCOLO"_s, protocolo);
    q.setParam(u"XML"_s, xml);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] {
        q.exec();
        moverEstoque(registro, aviso);
    });
}

// Gives up the number of a sale whose sending got no answer. The old number, key and XML move to a
// new row without a sale, and the sale's own record gets a fresh number. If `registro` holds 120,
// the highest of its series, the new row keeps 120 and `registro` becomes 121. The caller gets the
// new number and CNF back to build the note again.
CicloNFCe::NovoNumero CicloNFCe::Abandonar(int venda, int registro)
{
    NovoNumero novo;
    // The company is read beforehand because the lock is taken per company.
    Query empresaDoRegistro(m_conexao, u"SELECT FKEMPRESA FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    empresaDoRegistro.setParam(u"C"_s, registro);
    const int empresa = FieldValue::toInt(empresaDoRegistro.openScalar());
    // One transaction under the company's lock, which waits for another terminal drawing a number.
    Numerador::exclusivo(m_conexao, empresa, [&] {
        Query atual(m_conexao, u"SELECT SERIE, NUMERO, CNF, MODELO, CHAVE, XML FROM NFCE_MASTER "
                               "WHERE CODIGO = :C"_s);
        atual.setParam(u"C"_s, registro);
        atual.open();
        const QString serie = FieldValue::toString(atual.value(u"SERIE"_s));
        // The copy must be made before the update further down, which blanks the key and XML in
        // the original record.
        m_chaves.insere(u"NFCE_MASTER"_s, [&](int codigo) {
            Query ins(m_conexao, u"INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, CNF, MODELO, SITUACAO, "
                                 "FKEMPRESA, CHAVE, XML, FLAG, ABERTO, DATA_EMISSAO, HORA_EMISSAO, OBSERVACOES) "
                                 "VALUES (:CODIGO, :NUMERO, :SERIE, :CNF, :MODELO, 'O', :EMPRESA, :CHAVE, :XML, "
                                 "'A', 'N', :HOJE, :AGORA, :OBS)"_s);
            ins.setParam(u"CODIGO"_s, codigo);
            ins.setParam(u"NUMERO"_s, atual.value(u"NUMERO"_s));
            ins.setParam(u"SERIE"_s, serie);
            ins.setParam(u"CNF"_s, atual.value(u"CNF"_s));
            ins.setParam(u"MODELO"_s, atual.value(u"MODELO"_s));
            ins.setParam(u"EMPRESA"_s, empresa);
            ins.setParam(u"CHAVE"_s, atual.value(u"CHAVE"_s));
            ins.setParam(u"XML"_s, atual.value(u"XML"_s));
            ins.setParam(u"HOJE"_s, Clock::today());
            ins.setParam(u"AGORA"_s, Clock::time());
            ins.setParam(u"OBS"_s, u"Número abandonado: envio sem resposta da venda %1"_s.arg(venda));
            ins.exec();
        });
        // The highest number is read under the lock, so two terminals that draw through it cannot
        // get the same one. Series and company both limit the search, as each pair counts on its
        // own.
        Query maior(m_conexao, u"SELECT COALESCE(MAX(NUMERO), 0) FROM NFCE_MASTER WHERE SERIE = :S "
                               "AND FKEMPRESA = :E"_s);
        maior.setParam(u"S"_s, serie);
        maior.setParam(u"E"_s, empresa);
        novo.numero = FieldValue::toInt(maior.openScalar()) + 1;
        novo.cnf = GerarCodigoAleatorio(novo.numero, 8);
        // FK_VENDA is not changed, so the sale stays with this record, which is now without a key
        // and ready for Assinar.
        Query muda(m_conexao, u"UPDATE NFCE_MASTER SET NUMERO = :N, CNF = :CNF, CHAVE = NULL, XML = NULL, "
                              "SITUACAO = 'O' WHERE CODIGO = :C"_s);
        muda.setParam(u"N"_s, novo.numero);
        muda.setParam(u"CNF"_s, novo.cnf);
        muda.setParam(u"C"_s, registro);
        muda.exec();
    });
    return novo;
}

// The row has no sale, so there is none to close. SITUACAO 'C' makes EstadoDe report Cancelada,
// and the number leaves the abandoned ones.
void CicloNFCe::CancelarAbandonada(int registro, const QString &protocolo, const QString &xml)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'C', FLAG = 'N', PROTOCOLO = :P, XML = :X WHERE CODIGO = :C"_s);
    q.setParam(u"P"_s, protocolo);
    q.setParam(u"X"_s, xml);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] { q.exec(); });
}

// Settles the number with SITUACAO 'D', the same code Rejeitar writes, so EstadoDe reports both as
// Rejeitada.
void CicloNFCe::InutilizarAbandonada(int registro, const QString &protocolo, const QString &xml)
{
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET SITUACAO = 'D', FLAG = 'N', PROTOCOLO = :P, XML = :X WHERE CODIGO = :C"_s);
    q.setParam(u"P"_s, protocolo);
    q.setParam(u"X"_s, xml);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] { q.exec(); });
}

namespace {
// Written by ParaRetaguarda and searched for by EntregueARetaguarda. A changed text would no
// longer be found in records already stored.
const QString kMarcaRetaguarda = u"Recusada pela SEFAZ, para a retaguarda: "_s;
}

void CicloNFCe::ParaRetaguarda(int registro, const QString &motivo)
{
    // Joining text to NULL gives NULL in SQL, hence the IIF. Earlier remarks are kept and the new
    // one goes on a line of its own, so a second call adds a second line.
    Query q(m_conexao, u"UPDATE NFCE_MASTER SET FLAG = 'I', OBSERVACOES = IIF(OBSERVACOES IS NULL, '', "
                       "OBSERVACOES || ASCII_CHAR(13) || ASCII_CHAR(10)) || :M WHERE CODIGO = :C"_s);
    q.setParam(u"M"_s, kMarcaRetaguarda + motivo);
    q.setParam(u"C"_s, registro);
    numaTransacao(m_conexao, [&] { q.exec(); });
}

// FLAG 'I' alone does not tell, because Autorizar and AutorizarContingencia also set it with
// `conferir`. The mark is looked for anywhere in the text, since older remarks may stand before
// it.
bool CicloNFCe::EntregueARetaguarda(const QString &flag, const QString &observacoes)
{
    return flag.trimmed() == u"I" && observacoes.contains(kMarcaRetaguarda);
}

namespace {

// The record's key and sale, refused when it holds a key other than `chave`.
int vendaDoRegistroDaChave(Connection &conexao, int registro, const QString &chave)
{
    Query q(conexao, u"SELECT CHAVE, FK_VENDA FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    q.open();
    if (q.isEmpty())
        throw std::runtime_error(u"Registro %1 da NFC-e não encontrado."_s.arg(registro).toStdString());
    const QString atual = FieldValue::toString(q.value(u"CHAVE"_s)).trimmed();
    // An empty key passes, so a record never signed, or freed by Recusar, can take the key given.
    if (!atual.isEmpty() && atual != chave)
        throw std::runtime_error(u"O registro %1 da NFC-e é da chave %2, não da chave %3."_s.arg(registro).arg(atual, chave)
                                     .toStdString());
    return FieldValue::toInt(q.value(u"FK_VENDA"_s));
}

}  // namespace

void CicloNFCe::Recuperar(int registro, const QString &chave, const QString &protocolo, const QString &xml,
                          QString *aviso)
{
    numaTransacao(m_conexao, [&] {
        const int venda = vendaDoRegistroDaChave(m_conexao, registro, chave);
        // Read before the update, which sets SITUACAO 'T' and would hide what the record was.
        const Estado antes = estado(registro);
        // A number given up has had its sale issued on another: authorised, it is cancelled (the
        // abandoned numbers' road), never taken as the sale's note.
        if (antes == Estado::Abandonada)
            throw std::runtime_error(u"O registro %1 da NFC-e é de um número abandonado: autorizado, ele é cancelado, "
                                     "não recuperado."_s.arg(registro).toStdString());
        Query q(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML, SITUACAO = 'T', "
                           "FLAG = 'N', ABERTO = 'N' WHERE CODIGO = :C"_s);
        q.setParam(u"CHAVE"_s, chave);
        q.setParam(u"PROTOCOLO"_s, protocolo);
        q.setParam(u"XML"_s, xml);
        q.setParam(u"C"_s, registro);
        q.exec();
        // Leaves only the steps, so the update is still committed by numaTransacao or the caller.
        // The stock was dealt with when the note was first authorised and must not move twice.
        if (antes == Estado::Autorizada || antes == Estado::ContingenciaEnviada)
            return;
        moverEstoque(registro, aviso);
        // Only a note still waiting for its outcome has a sale not yet closed.
        if (venda > 0 && (antes == Estado::NaoEnviada || antes == Estado::Enviada))
            fecharVenda(venda);
    });
}

void CicloNFCe::CancelarAutorizada(int registro, const QString &chave, const QString &protocolo, const QString &xml)
{
    numaTransacao(m_conexao, [&] {
        // Called for its checks alone: a missing record or one of another key throws before
        // anything is written. The sale it returns is not needed, as this method does not touch
        // the sale.
        vendaDoRegistroDaChave(m_conexao, registro, chave);
        Query q(m_conexao, u"UPDATE NFCE_MASTER SET CHAVE = :CHAVE, PROTOCOLO = :PROTOCOLO, XML = :XML, SITUACAO = 'C', "
                           "FLAG = 'N', ABERTO = 'N' WHERE CODIGO = :C"_s);
        q.setParam(u"CHAVE"_s, chave);
        q.setParam(u"PROTOCOLO"_s, protocolo);
        q.setParam(u"XML"_s, xml);
        q.setParam(u"C"_s, registro);
        q.exec();
    });
}

QDateTime CicloNFCe::UltimoEnvio(int registro)
{
    Query q(m_conexao, u"SELECT DATA_EMISSAO, HORA_EMISSAO FROM NFCE_MASTER WHERE CODIGO = :C"_s);
    q.setParam(u"C"_s, registro);
    q.open();
    const QDate data = q.value(u"DATA_EMISSAO"_s).toDate();
    const QTime hora = q.value(u"HORA_EMISSAO"_s).toTime();
    // Without a date the result is an invalid QDateTime, which callers must test for. With a date
    // but no time it is midnight of that day. For a row made by Abandonar this is the moment the
    // number was given up, not that of the sending.
    if (!data.isValid())
        return {};
    return QDateTime(data, hora.isValid() ? hora : QTime(0, 0), Clock::timeZone());
}

}  // namespace kivo

/*
 * Settles and reports the fiscal numbers a series still has open. The caller first asks the static
 * SerieComPendencias for the series; an empty answer means there is no work. Resolver then lets
 * m_transmissao talk to the authority, reads what stayed open through Abertas, logs it and returns
 * it, and Aviso turns that list into the operator's text. The backlog lives in the NFCE_MASTER
 * rows, so Abertas can also be called on its own.
 */
#include "fiscal/nfce/PendenciasNFCe.h"

#include "app/TLog.h"
#include "fiscal/nfce/CicloNFCe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

using namespace Qt::StringLiterals;

namespace kivo {

// m_transmissao receives a reference to m_registro, so m_registro must stay declared before it in
// the class: members are built in declaration order, whatever the order here.
PendenciasNFCe::PendenciasNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, DialogService &dialogos,
                               int lote)
    : m_conexao(conexao), m_registro(conexao, chaves), m_transmissao(conexao, chaves, nexo, m_registro, dialogos, lote)
{
}

QString PendenciasNFCe::SerieComPendencias(Connection &conexao, int empresa, const QString &terminal)
{
    // The LEFT JOIN keeps the terminal's row when the company has no parameters row;
    // TIPO_APLICATIVO is then NULL and fails the test for N below.
    Query q(conexao, u"SELECT T.SERIE, P.TIPO_APLICATIVO FROM VENDAS_TERMINAIS T LEFT JOIN VENDAS_PARAMETROS P "
                     "ON P.EMPRESA = :E WHERE T.NOME = :N"_s);
    q.setParam(u"E"_s, empresa);
    q.setParam(u"N"_s, terminal);
    q.open();
    const QString serie = q.isEmpty() ? QString() : FieldValue::toString(q.value(u"SERIE"_s)).trimmed();
    if (serie.isEmpty() || FieldValue::toString(q.value(u"TIPO_APLICATIVO"_s)).trimmed() != u"N")
        return {};
    // Position 35 of the key is tpEmis: state (2), year and month (4), CNPJ (14), model (2),
    // series (3) and number (9) fill the first 34. FLAG is not tested, so notes left for the back
    // office count too.
    Query abertos(conexao, u"SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'O' AND CHAVE IS NOT NULL "
                           "AND FKEMPRESA = :E AND SERIE = :S AND (FK_VENDA IS NULL OR SUBSTRING(CHAVE FROM 35 FOR 1) = '9')"_s);
    abertos.setParam(u"E"_s, empresa);
    abertos.setParam(u"S"_s, serie);
    return FieldValue::toInt(abertos.openScalar()) == 0 ? QString() : serie;
}

QList<PendenciasNFCe::Pendente> PendenciasNFCe::Resolver(int empresa, const QString &serie)
{
    try {
        // Offline notes go first. If the authority does not answer one of them, m_transmissao
        // remembers it and the second call returns at once.
        m_transmissao.EnviarPendentes(empresa, serie);
        m_transmissao.ResolverAbandonados(empresa, serie);
    } catch (const std::exception &e) {
        TLog::instance().Logar(u"Pendências da NFC-e não resolvidas: "_s + QString::fromUtf8(e.what()));
    }
    // Read after the try, so the list shows the database as it stands even when the settling
    // failed; an error of this query reaches the caller.
    const QList<Pendente> abertas = Abertas(empresa, serie);
    for (const Pendente &p : abertas)
        TLog::instance().Logar(u"NFC-e Nº %1 (chave %2) %3 ainda não resolvida%4"_s.arg(
            QString::number(p.numero), p.chave,
            p.contingencia ? u"em contingência"_s : u"abandonada após envio sem resposta"_s,
            p.retaguarda ? u": aguarda a retaguarda"_s : QString()));
    return abertas;
}

QList<PendenciasNFCe::Pendente> PendenciasNFCe::Abertas(int empresa, const QString &serie)
{
    // Given-up numbers first (no sale), then the sales' offline notes (tpEmis 9 in the key).
    Query q(m_conexao, u"SELECT NUMERO, CHAVE, FLAG, OBSERVACOES, IIF(FK_VENDA IS NULL, 0, 1) AS CONTINGENCIA "
                       "FROM NFCE_MASTER WHERE SITUACAO = 'O' AND CHAVE IS NOT NULL AND FKEMPRESA = :E AND SERIE = :S "
                       "AND ((FK_VENDA IS NULL AND FLAG IN ('A', 'I')) OR (FK_VENDA IS NOT NULL AND "
                       "SUBSTRING(CHAVE FROM 35 FOR 1) = '9')) ORDER BY 5, NUMERO"_s);
    q.setParam(u"E"_s, empresa);
    q.setParam(u"S"_s, serie);
    q.open();
    QList<Pendente> abertas;
    for (q.first(); !q.eof(); q.next()) {
        const QString flag = FieldValue::toString(q.value(u"FLAG"_s)).trimmed();
        const bool contingencia = FieldValue::toInt(q.value(u"CONTINGENCIA"_s)) == 1;
        // An offline note in FLAG 'I' was always the authority's refusal; a given-up number only with
        // the refusal's mark (see CicloNFCe::EntregueARetaguarda).
        const bool retaguarda = contingencia ? flag == u"I"
                                             : CicloNFCe::EntregueARetaguarda(
                                                   flag, FieldValue::toString(q.value(u"OBSERVACOES"_s)));
        // The last two values are positional and both bool: swapped, they would still compile.
        abertas << Pendente{FieldValue::toInt(q.value(u"NUMERO"_s)), FieldValue::toString(q.value(u"CHAVE"_s)).trimmed(),
                            retaguarda, contingencia};
    }
    return abertas;
}

QString PendenciasNFCe::Aviso(const QList<Pendente> &pendentes)
{
    if (pendentes.isEmpty())
        return {};
    QStringList linhas;
    // One pass per group, whatever the order of the list. Given-up number 12 and offline note 15
    // give five lines: heading, 12, heading, 15 and the closing sentence.
    for (const bool contingencia : {false, true}) {
        QStringList grupo;
        for (const Pendente &p : pendentes)
            if (p.contingencia == contingencia)
                grupo << u"Nº %1 - chave %2%3"_s.arg(QString::number(p.numero), p.chave,
                                                     p.retaguarda ? u" (aguarda a retaguarda)"_s : QString());
        if (grupo.isEmpty())
            continue;
        linhas << (contingencia ? u"NFC-e em contingência ainda não autorizadas pela SEFAZ:"_s
                                : u"NFC-e abandonadas após envio sem resposta ainda não resolvidas pela SEFAZ:"_s)
               << grupo;
    }
    linhas << u"Serão enviadas ou consultadas de novo na próxima emissão; informe a retaguarda se persistirem."_s;
    return linhas.join(u"\r\n"_s);
}

}  // namespace kivo

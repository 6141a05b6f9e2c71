/*
 * Counts a terminal's offline notes by comparing two looks at the database. Each call of olha
 * lists the notes pending now, checks how many from the previous list have been authorised, and
 * then keeps the new list for the next call. The queries only fetch candidate rows;
 * CicloNFCe::EstadoDe decides the state of each one.
 */
#include "fiscal/nfce/NotasOffline.h"

#include "fiscal/nfce/CicloNFCe.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

CicloNFCe::Estado estadoDaLinhaOffline(const Query &q)
{
    return CicloNFCe::EstadoDe(FieldValue::toString(q.value(u"SITUACAO"_s)), FieldValue::toString(q.value(u"FLAG"_s)),
                               FieldValue::toString(q.value(u"CHAVE"_s)), !q.value(u"FK_VENDA"_s).isNull());
}

}  // namespace

NotasOffline::NotasOffline(Connection &conexao, int empresa, QString terminal)
    : m_conexao(conexao), m_empresa(empresa), m_terminal(std::move(terminal))
{
}

NotasOffline::Situacao NotasOffline::olha()
{
    const QList<int> agora = pendentes(m_conexao, m_empresa, m_terminal);
    Situacao s;
    s.pendentes = int(agora.size());
    // Must run before m_vistas is replaced. If 10, 11 and 12 were pending, and now 12 still is, 10
    // was authorised and 11 refused, the answer is 1 pending and 1 sent. The first look has no
    // earlier list and reports 0 sent.
    s.enviadas = autorizadas(m_conexao, m_vistas);
    m_vistas = agora;
    return s;
}

QList<int> NotasOffline::pendentes(Connection &conexao, int empresa, const QString &terminal)
{
    // A terminal name with no row gives a null series, which matches no note, so the list is
    // empty.
    Query q(conexao, u"SELECT N.CODIGO, N.SITUACAO, N.FLAG, N.CHAVE, N.FK_VENDA FROM NFCE_MASTER N "
                     "WHERE N.FKEMPRESA = :EMPRESA AND N.SITUACAO = 'O' AND N.CHAVE IS NOT NULL "
                     "AND N.SERIE = (SELECT T.SERIE FROM VENDAS_TERMINAIS T WHERE T.NOME = :TERMINAL)"_s);
    q.setParam(u"EMPRESA"_s, empresa);
    q.setParam(u"TERMINAL"_s, terminal);
    q.open();
    QList<int> registros;
    // The state is the fiscal cycle's reading of the row's columns.
    for (q.first(); !q.eof(); q.next()) {
        if (estadoDaLinhaOffline(q) == CicloNFCe::Estado::ContingenciaPendente)
            registros << FieldValue::toInt(q.value(u"CODIGO"_s));
    }
    return registros;
}

int NotasOffline::autorizadas(Connection &conexao, const QList<int> &registros)
{
    int total = 0;
    for (int registro : registros) {
        Query q(conexao, u"SELECT N.CODIGO, N.SITUACAO, N.FLAG, N.CHAVE, N.FK_VENDA FROM NFCE_MASTER N WHERE N.CODIGO = :C"_s);
        q.setParam(u"C"_s, registro);
        q.open();
        // A record that no longer exists is not counted.
        if (!q.isEmpty() && estadoDaLinhaOffline(q) == CicloNFCe::Estado::ContingenciaEnviada)
            ++total;
    }
    return total;
}

}  // namespace kivo

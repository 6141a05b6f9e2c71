#include "fiscal/nfce/NotasOffline.h"

#include "fiscal/nfce/CicloNFCe.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

using namespace Qt::StringLiterals;

namespace kivo {

int NotasOffline::pendentes(Connection &conexao, int empresa, const QString &terminal)
{
    Query q(conexao, u"SELECT N.SITUACAO, N.FLAG, N.CHAVE, N.FK_VENDA FROM NFCE_MASTER N "
                     "WHERE N.FKEMPRESA = :EMPRESA AND N.SITUACAO = 'O' AND N.CHAVE IS NOT NULL "
                     "AND N.SERIE = (SELECT T.SERIE FROM VENDAS_TERMINAIS T WHERE T.NOME = :TERMINAL)"_s);
    q.setParam(u"EMPRESA"_s, empresa);
    q.setParam(u"TERMINAL"_s, terminal);
    q.open();
    int total = 0;
    // The state is the fiscal cycle's reading of the row's columns.
    for (q.first(); !q.eof(); q.next()) {
        if (CicloNFCe::EstadoDe(FieldValue::toString(q.value(u"SITUACAO"_s)), FieldValue::toString(q.value(u"FLAG"_s)),
                                FieldValue::toString(q.value(u"CHAVE"_s)), !q.value(u"FK_VENDA"_s).isNull())
            == CicloNFCe::Estado::ContingenciaPendente)
            ++total;
    }
    return total;
}

}  // namespace kivo

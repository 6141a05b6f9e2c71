/*
 * Looks up receipts and finished sales and copies the rows into plain structures. The three
 * searches hand their SQL and bound values to lista, while nfce and nfcePorChave both end in
 * registro, which reads one record with its XML. The receipt search and registro share one
 * printability condition, so listing and printing follow the same rule, tested again when the
 * record is fetched.
 */
#include "sale/reimpressao/Reimpressao.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "sale/venda/ErroVenda.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {
// A null column becomes a default Decimal instead of reaching the conversion.
Decimal decimalReimpressao(const QVariant &v) { return v.isValid() && !v.isNull() ? FieldValue::toDecimal(v) : Decimal(); }

// The records that print as a receipt (alias vm): a sale's authorised note (a CF-e accepted
// included) or its offline note still pending (tpEmis 9 at the key's 35th digit, not left for the
// back office). A cancelled, denied or rejected note is no receipt the consumer may carry.
const QString kReimpressaoImprimivel = u"vm.fk_venda is not null and (vm.situacao = 'T' "
                            "or (vm.situacao = 'O' and vm.chave is not null and substring(vm.chave from 35 for 1) = '9' "
                            "and vm.xml is not null and coalesce(vm.flag, 'N') <> 'I'))"_s;
}  // namespace

Reimpressao::Reimpressao(TDados &dados) : m_conexao(dados.Conexao) {}
Reimpressao::Reimpressao(Connection &conexao) : m_conexao(conexao) {}

// Runs one search and turns each row into a Linha. With numeroProprio the SQL must also select
// NUMERO, SITUACAO and CHAVE; without it those columns are not read, the sale's code doubles as
// the number and situacao stays empty.
QList<Reimpressao::Linha> Reimpressao::lista(const QString &sql, const QVariantMap &parametros, bool numeroProprio) const
{
    Query q(m_conexao, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QList<Linha> linhas;
    for (q.first(); !q.eof(); q.next()) {
        Linha l;
        l.codigo = FieldValue::toInt(q.value(u"CODIGO"_s));
        l.numero = numeroProprio ? FieldValue::toInt(q.value(u"NUMERO"_s)) : l.codigo;
        l.emissao = FieldValue::toDate(q.value(u"DATA_EMISSAO"_s));
        l.cliente = FieldValue::toString(q.value(u"RAZAO"_s));
        l.total = decimalReimpressao(q.value(u"TOTAL"_s));
        if (numeroProprio)
            l.situacao = SituacaoImpressa(FieldValue::toString(q.value(u"SITUACAO"_s)),
                                          FieldValue::toString(q.value(u"CHAVE"_s)));
        linhas << l;
    }
    return linhas;
}

QList<Reimpressao::Linha> Reimpressao::nfces(const QDate &de, const QDate &ate) const
{
    // The shared condition keeps its OR inside its own parentheses, so it can be joined with AND
    // here without loosening the period.
    return lista(u"select vm.codigo, vm.numero, vm.data_emissao, pes.razao, vm.total, vm.situacao, vm.chave "
                 "from NFCE_MASTER vm left join pessoa pes on pes.codigo=vm.id_cliente where (vm.data_emissao "
                 "between :data1 and :data2) and "_s
                     + kReimpressaoImprimivel + u" order by vm.numero desc, vm.codigo desc"_s,
                 {{u"DATA1"_s, de}, {u"DATA2"_s, ate}}, true);
}

QList<Reimpressao::Linha> Reimpressao::vendasPeriodo(const QDate &de, const QDate &ate) const
{
    return lista(u"select VM.codigo, vm.data_emissao, pes.razao, vm.total from VENDAS_MASTER vm "
                 "left join pessoa pes on pes.codigo=vm.id_cliente where (vm.data_emissao between :data1 and :data2) "
                 "and (vm.situacao in ('F')) order by vm.codigo desc"_s,
                 {{u"DATA1"_s, de}, {u"DATA2"_s, ate}}, false);
}

QList<Reimpressao::Linha> Reimpressao::vendasCliente(const QString &nome) const
{
    // The name is matched anywhere: silva is bound as %SILVA%. An empty name gives %%, which still
    // drops sales without a customer, since the left join leaves their RAZAO null.
    return lista(u"select VM.codigo, vm.data_emissao, pes.razao, vm.total from VENDAS_MASTER vm "
                 "left join pessoa pes on pes.codigo=vm.id_cliente where (vm.situacao in ('F')) "
                 "and UPPER(pes.razao) like :NOME order by vm.codigo desc"_s,
                 {{u"NOME"_s, u"%"_s + nome.toUpper() + u"%"_s}}, false);
}

Reimpressao::NFCe Reimpressao::nfce(const Linha &linha) const
{
    if (linha.numero == 0)
        throw ErroVenda(u"Informe o número da NFC-e"_s);
    return registro(u"CODIGO=:ID"_s, linha.codigo);
}

QString Reimpressao::SituacaoImpressa(const QString &situacao, const QString &chave)
{
    // Index 34 counts from zero, so it is the same 35th digit that the SQL condition reads with
    // substring from 35. The length test comes first and keeps at() inside the string when the key
    // is empty or short.
    const bool offline = chave.trimmed().size() == 44 && chave.trimmed().at(34) == u'9';
    if (situacao.trimmed() == u"C")
        return u"Cancelada"_s;
    if (situacao.trimmed() == u"O")
        return u"Contingência pendente"_s;
    return offline ? u"Autorizada (contingência)"_s : u"Autorizada"_s;
}

Reimpressao::NFCe Reimpressao::nfcePorChave(const QString &chave) const { return registro(u"CHAVE=:ID"_s, chave); }

Reimpressao::NFCe Reimpressao::registro(const QString &condicao, const QVariant &valor) const
{
    // The condition is joined into the SQL text right after the alias, so it must be a fixed
    // fragment such as CHAVE=:ID. If several records match, the highest CODIGO wins.
    Query q(m_conexao, u"SELECT FIRST 1 vm.XML, vm.SITUACAO, vm.TRIB_FED, vm.TRIB_MUN, vm.TRIB_EST, vm.TRIB_IMP, "
                       "vm.SAT_NUMERO_CFE FROM NFCE_MASTER vm WHERE vm."_s
                           + condicao + u" and "_s + kReimpressaoImprimivel + u" ORDER BY vm.CODIGO DESC"_s);
    q.setParam(u"ID"_s, valor);
    q.open();
    q.first();
    if (q.isEmpty())
        throw ErroVenda(u"NFC-e não encontrado!"_s);
    // Presence alone marks a CF-e: a recorded number of 0 would count too.
    const QVariant numeroCFe = q.value(u"SAT_NUMERO_CFE"_s);
    return NFCe{FieldValue::toString(q.value(u"XML"_s)),
                FieldValue::toString(q.value(u"SITUACAO"_s)),
                decimalReimpressao(q.value(u"TRIB_FED"_s)),
                decimalReimpressao(q.value(u"TRIB_MUN"_s)),
                decimalReimpressao(q.value(u"TRIB_EST"_s)),
                decimalReimpressao(q.value(u"TRIB_IMP"_s)),
                numeroCFe.isValid() && !numeroCFe.isNull()};
}

}  // namespace kivo

/*
 * Computes the next value of a key column by reading the column's current maximum and adding one.
 * Table and column names are normalised, checked against a fixed list and then placed in the SQL
 * text, while the condition's value travels as a bound parameter. Nothing is stored here, so a
 * caller must save its row before the next call or it draws the same number again.
 */
#include "receivables/TDB.h"

#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "receivables/ErroContasReceber.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace kivo {

int TDB::GetMaximo(const QString &vTabela, const QString &vCampo, const QString &vColunaCondicao,
                   const QVariant &vValorCondicao)
{
    const QString tabela = vTabela.trimmed().toUpper();
    const QString campo = vCampo.trimmed().toUpper();
    const QString condicao = vColunaCondicao.trimmed().toUpper();
    if (tabela.isEmpty() || campo.isEmpty())
        throw ErroContasReceber(u"Erro com a função Máximo, paramentros informados."_s);
    // The only names that reach the query text.
    static const QHash<QString, QStringList> colunas = {
        {u"CBR_REMESSA"_s, {u"ID_CBR_REMESSA"_s}},
        {u"CBR_TITULOS"_s, {u"ID_CBR_TITULOS"_s}},
        {u"CBR_RETORNO"_s, {u"ID_CBR_RETORNO"_s}},
        {u"CBR_RETORNO_TITULOS"_s, {u"ID_CBR_RETORNO_TITULOS"_s, u"ID_CBR_RETORNO"_s}},
        {u"CRECEBER"_s, {u"CODIGO"_s, u"NBOLETO"_s}},
    };
    // An unknown table yields an empty list here, so it fails the test below just as an unknown
    // column does.
    const QStringList permitidas = colunas.value(tabela);
    if (!permitidas.contains(campo) || (!condicao.isEmpty() && !permitidas.contains(condicao)))
        throw ErroContasReceber(u"Erro com a função Máximo, paramentros informados."_s);
    try {
        QString sql = u"SELECT MAX(%1) from %2 "_s.arg(campo, tabela);
        if (!condicao.isEmpty())
            sql += u" WHERE %1 = :VALOR "_s.arg(condicao);
        Query q(m_conexao(), sql);
        if (!condicao.isEmpty())
            q.setParam(u"VALOR"_s, vValorCondicao);
        // A largest stored key of 41 gives 42.
        return int(FieldValue::toInt64(q.openScalar())) + 1;
    } catch (const std::exception &e) {
        throw ErroContasReceber(u"Erro com a função Máximo, erro na execução :\r\n"_s + QString::fromUtf8(e.what()));
    }
}

}  // namespace kivo

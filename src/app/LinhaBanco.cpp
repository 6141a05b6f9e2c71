/*
 * Copies rows out of datasets and queries into maps keyed by upper-case column name, then reads
 * typed values from those maps. The maps are independent of the cursor, so a row stays readable
 * after the dataset moves on. Readers must ask for columns in upper case, since map look-ups are
 * case-sensitive.
 */
#include "app/LinhaBanco.h"

#include "platform/data/DatasetBase.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

QVariantMap LinhaBanco::atual(const DatasetBase &dataset)
{
    QVariantMap linha;
    if (!dataset.isActive() || dataset.isEmpty())
        return linha;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const Field &campo = dataset.fieldAt(i);
        linha.insert(campo.name().toUpper(), campo.value());
    }
    return linha;
}

namespace {

QVariantMap daLinha(const Query &query, const QList<QVariant> &valores)
{
    QVariantMap linha;
    // Stops at the shorter of the two lists. When two columns share a name, the later one replaces
    // the earlier.
    for (qsizetype i = 0; i < query.columns().size() && i < valores.size(); ++i)
        linha.insert(query.columns().at(i).name.toUpper(), valores.at(i));
    return linha;
}

}  // namespace

QVariantMap LinhaBanco::primeira(const Query &query)
{
    return query.rows().isEmpty() ? QVariantMap() : daLinha(query, query.rows().first());
}

QList<QVariantMap> LinhaBanco::todas(const Query &query)
{
    QList<QVariantMap> linhas;
    for (const QList<QVariant> &valores : query.rows())
        linhas << daLinha(query, valores);
    return linhas;
}

QString LinhaBanco::texto(const QVariantMap &linha, const char *coluna)
{
    return FieldValue::toString(linha.value(QString::fromLatin1(coluna)));
}

int LinhaBanco::inteiro(const QVariantMap &linha, const char *coluna)
{
    // A column that is not in the map gives an invalid QVariant, which counts as null and so reads
    // as 0.
    const QVariant valor = linha.value(QString::fromLatin1(coluna));
    return valor.isNull() ? 0 : FieldValue::toInt(valor, QString::fromLatin1(coluna));
}

Decimal LinhaBanco::decimal(const QVariantMap &linha, const char *coluna)
{
    const QVariant valor = linha.value(QString::fromLatin1(coluna));
    return valor.isNull() ? Decimal() : FieldValue::toDecimal(valor, QString::fromLatin1(coluna));
}

// Only a capital 'S' counts; 's' reads as false.
bool LinhaBanco::sim(const QVariantMap &linha, const char *coluna) { return texto(linha, coluna).trimmed() == u"S"; }

}  // namespace kivo

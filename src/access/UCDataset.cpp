/*
 * Holds a query's rows as variants and reads them by column name. Each read goes through
 * indiceColuna(), so a wrong name or row number gives a null value, an empty text or 0 instead of
 * an error.
 */
#include "access/UCDataset.h"

#include <algorithm>

namespace kivo {

UCDataset::UCDataset(QStringList colunas, QList<QVariantList> linhas)
    : m_colunas(std::move(colunas)), m_linhas(std::move(linhas))
{
}

int UCDataset::indiceColuna(const QString &coluna) const
{
    for (qsizetype i = 0; i < m_colunas.size(); ++i) {
        if (m_colunas[i].compare(coluna, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant UCDataset::valor(int linha, const QString &coluna) const
{
    const int c = indiceColuna(coluna);
    if (c < 0 || linha < 0 || linha >= count())
        return {};
    // value() also covers a row shorter than the column list: it yields a null variant where
    // operator[] would assert.
    return m_linhas[linha].value(c);
}

QString UCDataset::texto(int linha, const QString &coluna) const
{
    const QVariant v = valor(linha, coluna);
    // Bytes are decoded as UTF-8 and returned with their trailing blanks; the trimming below is
    // for other types.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

int UCDataset::inteiro(int linha, const QString &coluna) const
{
    bool ok = false;
    // Only a whole number counts: " 12 " gives 12, "12.5" gives 0.
    const int n = texto(linha, coluna).trimmed().toInt(&ok);
    return ok ? n : 0;
}

int UCDataset::localiza(const QString &coluna, const QString &procurado) const
{
    for (int i = 0; i < count(); ++i) {
        if (texto(i, coluna) == procurado)
            return i;
    }
    return -1;
}

void UCDataset::ordena(const QString &coluna, bool descendente)
{
    const int c = indiceColuna(coluna);
    if (c < 0)
        return;
    // Stable, so rows with equal or incomparable values keep their previous order, in both
    // directions.
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const QVariantList &a, const QVariantList &b) {
        const int r = QVariant::compare(a.value(c), b.value(c)) == QPartialOrdering::Less ? -1
                      : QVariant::compare(a.value(c), b.value(c)) == QPartialOrdering::Greater ? 1
                                                                                              : 0;
        return descendente ? r > 0 : r < 0;
    });
    IndexFieldNames = descendente ? coluna + QStringLiteral(":D") : coluna;
}

}  // namespace kivo

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kivo {

// The rows a user-access query returned, held in memory (the tables are small).
class UCDataset {
public:
    UCDataset() = default;
    UCDataset(QStringList colunas, QList<QVariantList> linhas);

    int count() const { return int(m_linhas.size()); }
    bool isEmpty() const { return m_linhas.isEmpty(); }
    const QStringList &colunas() const { return m_colunas; }
    bool temColuna(const QString &coluna) const { return indiceColuna(coluna) >= 0; }

    // Columns are found without regard to letter case; a missing column reads as NULL.
    QVariant valor(int linha, const QString &coluna) const;
    QString texto(int linha, const QString &coluna) const;  // trailing blanks of CHAR removed
    int inteiro(int linha, const QString &coluna) const;    // NULL and non-numbers read as 0

    // The first row whose column holds exactly this text (letter case counts), or -1.
    int localiza(const QString &coluna, const QString &texto) const;

    // Sorted by the column; IndexFieldNames says how ("COL" or "COL:D").
    void ordena(const QString &coluna, bool descendente);
    QString IndexFieldNames;

private:
    int indiceColuna(const QString &coluna) const;

    QStringList m_colunas;
    QList<QVariantList> m_linhas;
};

}  // namespace kivo

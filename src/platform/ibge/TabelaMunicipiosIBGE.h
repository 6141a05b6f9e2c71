#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The IBGE municipality table: code, state and name of every municipality. The program's own
// table is built in (resources/municipios, with its source and version); a table in the same
// layout (code TAB state TAB name, UTF-8, a line each) can be read from a file.
class TabelaMunicipiosIBGE {
public:
    struct Municipio {
        int codigo = 0;
        QString uf;
        QString nome;
    };

    // The built-in table, read once on first use and shared by the whole process (read only).
    static const TabelaMunicipiosIBGE &instancia();
    explicit TabelaMunicipiosIBGE(const QString &arquivo);

    // Empty when the table was read; else why not.
    QString erro() const { return m_erro; }
    qsizetype tamanho() const { return m_municipios.size(); }

    std::optional<Municipio> porCodigo(int codigo) const;
    // The municipalities of that name in that state (any state when `uf` is empty), compared
    // without accents, letter case, blanks or punctuation: the exact names first, then names
    // that start with it, then names holding it; each group in code order. Nothing for an
    // empty name.
    QList<Municipio> porNome(const QString &nome, const QString &uf) const;

    // The name as compared: no accents, upper case, letters and digits only.
    static QString normalizar(const QString &nome);

private:
    QList<Municipio> m_municipios;  // in code order
    QList<QString> m_normalizados;  // the same order
    QHash<int, qsizetype> m_porCodigo;
    QString m_erro;
};

}  // namespace kivo

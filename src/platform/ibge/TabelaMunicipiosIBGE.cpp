/*
 * Loads the municipality table into a list sorted by code and answers look-ups by code or by name.
 * The constructor does all the loading; m_normalizados and m_porCodigo both rely on positions in
 * m_municipios, so that list must not be reordered afterwards. A file that cannot be used raises
 * no exception: the table stays empty and m_erro says why.
 */
#include "platform/ibge/TabelaMunicipiosIBGE.h"

#include <QFile>

#include <algorithm>

namespace kivo {

const TabelaMunicipiosIBGE &TabelaMunicipiosIBGE::instancia()
{
    static const TabelaMunicipiosIBGE tabela(QStringLiteral(":/ibge/municipios.tsv"));
    return tabela;
}

TabelaMunicipiosIBGE::TabelaMunicipiosIBGE(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("Tabela de municípios do IBGE não encontrada: %1").arg(arquivo);
        return;
    }
    int linha = 0;
    while (!f.atEnd()) {
        ++linha;
        const QString texto = QString::fromUtf8(f.readLine()).trimmed();
        if (texto.isEmpty())
            continue;
        const QStringList partes = texto.split(QLatin1Char('\t'));
        bool ok = false;
        const int codigo = partes.value(0).toInt(&ok);
        // The count is tested before at(1) and at(2), which need three parts. `3550308 TAB SP TAB
        // São Paulo` passes: seven characters, two, and a name.
        if (partes.size() != 3 || !ok || partes.at(0).size() != 7 || partes.at(1).size() != 2 || partes.at(2).isEmpty()) {
            m_erro = QStringLiteral("Tabela de municípios do IBGE inválida na linha %1: %2").arg(linha).arg(arquivo);
            // One bad line rejects the whole table, so a partial one is never searched.
            m_municipios.clear();
            return;
        }
        m_municipios.append({codigo, partes.at(1).toUpper(), partes.at(2)});
    }
    // Must come before the loop below, which records positions.
    std::stable_sort(m_municipios.begin(), m_municipios.end(),
                     [](const Municipio &a, const Municipio &b) { return a.codigo < b.codigo; });
    for (qsizetype i = 0; i < m_municipios.size(); ++i) {
        m_normalizados.append(normalizar(m_municipios.at(i).nome));
        m_porCodigo.insert(m_municipios.at(i).codigo, i);
    }
    if (m_municipios.isEmpty())
        m_erro = QStringLiteral("Tabela de municípios do IBGE vazia: %1").arg(arquivo);
}

QString TabelaMunicipiosIBGE::normalizar(const QString &nome)
{
    // Decomposition splits `ã` into `a` and a combining tilde, which the loop drops: `São João`
    // becomes `SAOJOAO`.
    const QString decomposto = nome.normalized(QString::NormalizationForm_D);
    QString saida;
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        if (c.isLetterOrNumber() && c.category() != QChar::Mark_NonSpacing)
            saida.append(c.toUpper());
    }
    return saida;
}

std::optional<TabelaMunicipiosIBGE::Municipio> TabelaMunicipiosIBGE::porCodigo(int codigo) const
{
    const auto it = m_porCodigo.constFind(codigo);
    if (it == m_porCodigo.constEnd())
        return std::nullopt;
    return m_municipios.at(*it);
}

QList<TabelaMunicipiosIBGE::Municipio> TabelaMunicipiosIBGE::porNome(const QString &nome, const QString &uf) const
{
    const QString procurado = normalizar(nome);
    const QString estado = uf.trimmed().toUpper();
    // An empty text is the start of every name and would match the whole table; punctuation alone
    // also ends up empty.
    if (procurado.isEmpty())
        return {};
    QList<Municipio> exatos, inicio, contem;
    for (qsizetype i = 0; i < m_municipios.size(); ++i) {
        if (!estado.isEmpty() && m_municipios.at(i).uf != estado)
            continue;
        const QString &n = m_normalizados.at(i);
        if (n == procurado)
            exatos.append(m_municipios.at(i));
        else if (n.startsWith(procurado))
            inicio.append(m_municipios.at(i));
        else if (n.contains(procurado))
            contem.append(m_municipios.at(i));
    }
    return exatos + inicio + contem;
}

}  // namespace kivo

#pragma once

#include <QString>

namespace kivo {

class IniFile;

// Reads a settings INI for the fiscal settings tree, so that a malformed file gets a clear error
// naming the file and the line (ENexoDFeException) instead of a value silently taken or lost.
class LeitorIni {
public:
    // Checks every line: blank, a comment (";"), "[section]" or "key=value" inside a section.
    explicit LeitorIni(const IniFile &ini);

    QString texto(const QString &secao, const QString &chave, const QString &padrao) const;
    // A present value that is not a whole number is an error.
    int inteiro(const QString &secao, const QString &chave, int padrao) const;
    // An ordinal of an enumeration: a whole number from 0 to `maximo`.
    int ordinal(const QString &secao, const QString &chave, int padrao, int maximo) const;
    bool logico(const QString &secao, const QString &chave, bool padrao) const;
    bool existe(const QString &secao, const QString &chave) const;

    // "Arquivo "x", linha 3: ..." for a line of any INI text. Raises ENexoDFeException.
    [[noreturn]] static void falhar(const QString &arquivo, int linha, const QString &problema);
    // Raises for the first line of the text that is not INI.
    static void verificar(const QString &texto, const QString &arquivo);
    // The 1-based line of the key within the section; 0 when absent.
    static int linhaDaChave(const QString &texto, const QString &secao, const QString &chave);

private:
    const IniFile &m_ini;
    QString m_texto;
    QString m_arquivo;
};

}  // namespace kivo

/*
 * Puts a strict layer over IniFile: the whole text is checked line by line on construction, and
 * later reads turn bad numbers into errors that name the file and the line. Values come from
 * IniFile, while a captured copy of its text serves only to find the line number for a message.
 * Errors of form and of number leave through falhar as ENexoDFeException.
 */
#include "dfe/conf/LeitorIni.h"

#include "dfe/ENexoDFeException.h"
#include "platform/ini/IniFile.h"
#include "platform/money/ConversionError.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// "\r\n" has to be replaced before the lone '\r'; the other way round each Windows line end would
// become two breaks and double the line numbers.
QStringList linhasDe(const QString &texto)
{
    QString normalizado = texto;
    normalizado.replace(u"\r\n"_s, u"\n"_s);
    normalizado.replace(u'\r', u'\n');
    return normalizado.split(u'\n');
}

bool comentarioOuBranca(const QString &linha)
{
    const QString limpa = linha.trimmed();
    return limpa.isEmpty() || limpa.startsWith(u';');
}

}  // namespace

// ini is kept by reference and must outlive this reader. The text is taken once, so line numbers
// refer to the content at construction. The check runs last, when the file name for its message is
// set.
LeitorIni::LeitorIni(const IniFile &ini)
    : m_ini(ini), m_texto(ini.toText()), m_arquivo(ini.fileName().isEmpty() ? u"(texto)"_s : ini.fileName())
{
    verificar(m_texto, m_arquivo);
}

void LeitorIni::falhar(const QString &arquivo, int linha, const QString &problema)
{
    throw ENexoDFeException(u"Arquivo \""_s + arquivo + u"\", linha "_s + QString::number(linha) + u": "_s + problema);
}

void LeitorIni::verificar(const QString &texto, const QString &arquivo)
{
    const QStringList linhas = linhasDe(texto);
    bool dentroDeSecao = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).trimmed();
        const int numero = int(i) + 1;
        if (comentarioOuBranca(linha))
            continue;
        if (linha.startsWith(u'[')) {
            // Three characters are the least for a name between brackets: "[a]" passes, "[]" does
            // not.
            if (!linha.endsWith(u']') || linha.size() < 3)
                falhar(arquivo, numero, u"seção mal formada: "_s + linha);
            dentroDeSecao = true;
            continue;
        }
        // Only the first "=" counts, so a value may hold more of them; an empty value is accepted
        // too.
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            falhar(arquivo, numero, u"linha sem \"=\": "_s + linha);
        if (igual == 0)
            falhar(arquivo, numero, u"chave vazia: "_s + linha);
        if (!dentroDeSecao)
            falhar(arquivo, numero, u"chave fora de uma seção: "_s + linha);
    }
}

// Follows the section headers and compares names without regard to letter case or outer blanks.
// The first match wins, and blank and comment lines still count towards the number.
int LeitorIni::linhaDaChave(const QString &texto, const QString &secao, const QString &chave)
{
    const QStringList linhas = linhasDe(texto);
    bool naSecao = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString linha = linhas.at(i).trimmed();
        if (comentarioOuBranca(linha))
            continue;
        if (linha.startsWith(u'[')) {
            // Drops the two brackets: "[ NFe ]" becomes "NFe". Each header resets the flag, so a
            // section that appears twice is searched in both places.
            naSecao = linha.mid(1, linha.size() - 2).trimmed().compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        if (naSecao && igual > 0 && linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

QString LeitorIni::texto(const QString &secao, const QString &chave, const QString &padrao) const
{
    return m_ini.readString(secao, chave, padrao);
}

int LeitorIni::inteiro(const QString &secao, const QString &chave, int padrao) const
{
    try {
        return m_ini.readInteger(secao, chave, padrao);
    } catch (const ConversionError &) {
        // falhar never returns, which is why no value follows the catch. The raw text is read
        // again as a string to show it in the message.
        falhar(m_arquivo, linhaDaChave(m_texto, secao, chave),
               u"\""_s + chave + u"\" deve ser um número inteiro: "_s + m_ini.readString(secao, chave, QString()));
    }
}

int LeitorIni::ordinal(const QString &secao, const QString &chave, int padrao, int maximo) const
{
    // A default is held to the same range as a value from the file. With maximo 3, the values 0 to
    // 3 pass and 4 is an error.
    const int valor = inteiro(secao, chave, padrao);
    if (valor < 0 || valor > maximo) {
        falhar(m_arquivo, linhaDaChave(m_texto, secao, chave),
               u"\""_s + chave + u"\" fora da faixa de 0 a "_s + QString::number(maximo) + u": "_s + QString::number(valor));
    }
    return valor;
}

bool LeitorIni::logico(const QString &secao, const QString &chave, bool padrao) const
{
    return m_ini.readBool(secao, chave, padrao);
}

bool LeitorIni::existe(const QString &secao, const QString &chave) const { return m_ini.valueExists(secao, chave); }

}  // namespace kivo

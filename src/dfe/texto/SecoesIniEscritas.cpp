/*
 * Collects sections and keys in memory and joins them into INI text on request. The typed writers
 * turn their value into text and end in Texto, so every value passes through ValorSeguro before it
 * is stored, and TextoIni can join the stored parts without further escaping.
 */
#include "dfe/texto/SecoesIniEscritas.h"

#include "dfe/texto/ValoresIni.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

QString SecoesIniEscritas::ValorSeguro(const QString &valor)
{
    QString seguro = valor;
    // The pair goes first so that CR LF becomes one ";"; replacing the single characters first
    // would give two.
    seguro.replace(u"\r\n"_s, u";"_s);
    seguro.replace(u'\r', u';');
    seguro.replace(u'\n', u';');
    // The lookahead matches only the backslash and leaves the digits in place: "\x3D" is written
    // "\x5Cx3D", which DecodificarEscapesIni turns back into "\x3D". A backslash not followed by x
    // and two hexadecimal digits stays as it is.
    static const QRegularExpression escape(u"\\\\(?=[xX][0-9A-Fa-f]{2})"_s);
    seguro.replace(escape, u"\\x5C"_s);
    return seguro.trimmed();
}

void SecoesIniEscritas::Texto(const QString &secao, const QString &chave, const QString &valor)
{
    const QString seguro = ValorSeguro(valor);
    for (Secao &s : m_secoes) {
        if (s.nome.compare(secao, Qt::CaseInsensitive) != 0)
            continue;
        for (auto &par : s.chaves) {
            // On a match only the value changes, so the key keeps its position and the letter case
            // of its first write.
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0) {
                par.second = seguro;
                return;
            }
        }
        s.chaves.append({chave, seguro});
        return;
    }
    m_secoes.append(Secao{secao, {{chave, seguro}}});
}

void SecoesIniEscritas::Inteiro(const QString &secao, const QString &chave, qint64 valor)
{
    Texto(secao, chave, QString::number(valor));
}

void SecoesIniEscritas::Numero(const QString &secao, const QString &chave, const Decimal &valor)
{
    Texto(secao, chave, ValoresIni::TextoDecimal(valor));
}

void SecoesIniEscritas::Numero(const QString &secao, const QString &chave, const Currency &valor)
{
    Numero(secao, chave, valor.toDecimal());
}

void SecoesIniEscritas::Numero(const QString &secao, const QString &chave, double valor)
{
    Numero(secao, chave, Decimal::fromDouble(valor, 10));
}

void SecoesIniEscritas::Data(const QString &secao, const QString &chave, const QDate &valor)
{
    Texto(secao, chave, ValoresIni::TextoData(valor));
}

void SecoesIniEscritas::DataHora(const QString &secao, const QString &chave, const QDateTime &valor)
{
    Texto(secao, chave, ValoresIni::TextoDataHora(valor));
}

void SecoesIniEscritas::DataHoraFixa(const QString &secao, const QString &chave, const QDateTime &valor)
{
    Texto(secao, chave, ValoresIni::TextoDataHoraFixa(valor));
}

// Sections are joined without a separator, and with nothing written the result is empty.
QString SecoesIniEscritas::TextoIni() const
{
    QString texto;
    for (const Secao &s : m_secoes) {
        texto += u'[' + s.nome + u"]\r\n"_s;
        for (const auto &par : s.chaves)
            texto += par.first + u'=' + par.second + u"\r\n"_s;
    }
    return texto;
}

}  // namespace kivo

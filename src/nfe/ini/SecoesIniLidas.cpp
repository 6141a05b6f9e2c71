/*
 * Looks up values in an IniFile by section and a list of keys, and converts them to text, numbers,
 * money or dates. Texto picks the key through UltimaChavePresente and is the base of the other
 * conversions, except the two integer readers, which fetch the value themselves. Optional numbers
 * fall back to a default when unreadable, whereas InteiroObrigatorio and DataHora throw through
 * falhar.
 */
#include "nfe/ini/SecoesIniLidas.h"

#include "dfe/texto/ValoresIni.h"
#include "platform/money/ConversionError.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

[[noreturn]] void falhar(const QString &secao, const QString &chave, const QString &problema)
{
    throw ConversionError(u"Seção ["_s + secao + u"], chave \""_s + chave + u"\": "_s + problema);
}

}  // namespace

SecoesIniLidas::SecoesIniLidas(IniFile ini) : m_ini(std::move(ini)) {}

bool SecoesIniLidas::Existe(const QString &secao) const { return m_ini.sectionExists(secao); }

bool SecoesIniLidas::Presente(const QString &secao, QStringView chave) const
{
    return m_ini.valueExists(secao, chave.toString());
}

QString SecoesIniLidas::UltimaChavePresente(const QString &secao, Chaves chaves) const
{
    QString ultima;
    // There is no early exit: a later key overrides an earlier one even when its value is empty.
    // With Origem=1 and an empty orig, the list {Origem, orig} gives orig.
    for (QStringView chave : chaves)
        if (Presente(secao, chave))
            ultima = chave.toString();
    return ultima;
}

QString SecoesIniLidas::Texto(const QString &secao, Chaves chaves, const QString &padrao) const
{
    const QString chave = UltimaChavePresente(secao, chaves);
    return chave.isEmpty() ? padrao : m_ini.readString(secao, chave, padrao);
}

QString SecoesIniLidas::Valor(const QString &secao, Chaves chaves) const
{
    const QString valor = Texto(secao, chaves);
    return valor == u"FIM"_s ? QString() : valor;
}

int SecoesIniLidas::Inteiro(const QString &secao, Chaves chaves, int padrao) const
{
    // Unlike Texto, an unreadable later key does not hide an earlier good one: the values 5 and
    // then abc give 5.
    int resultado = padrao;
    for (QStringView chave : chaves) {
        if (!Presente(secao, chave))
            continue;
        bool ok = false;
        const int valor = m_ini.readString(secao, chave.toString(), QString()).toInt(&ok);
        if (ok)
            resultado = valor;
    }
    return resultado;
}

int SecoesIniLidas::InteiroObrigatorio(const QString &secao, Chaves chaves) const
{
    const QString chave = UltimaChavePresente(secao, chaves);
    // The first key stands for the missing one in the message, so chaves must hold at least one.
    if (chave.isEmpty())
        falhar(secao, chaves.begin()->toString(), u"número inteiro obrigatório não informado"_s);
    const QString texto = m_ini.readString(secao, chave, QString());
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!ok)
        falhar(secao, chave, u"'"_s + texto + u"' não é um número inteiro válido"_s);
    return valor;
}

Decimal SecoesIniLidas::Numero(const QString &secao, Chaves chaves, const Decimal &padrao) const
{
    return ValoresIni::LerDecimal(Texto(secao, chaves)).value_or(padrao);
}

Currency SecoesIniLidas::Moeda(const QString &secao, Chaves chaves, const Currency &padrao) const
{
    const std::optional<Decimal> valor = ValoresIni::LerDecimal(Texto(secao, chaves));
    if (!valor)
        return padrao;
    // A number that parses but is too large for Currency counts as unreadable and gives the
    // default.
    try {
        return Currency::fromDecimal(*valor);
    } catch (const std::overflow_error &) {
        return padrao;
    }
}

QDateTime SecoesIniLidas::DataHora(const QString &secao, Chaves chaves, const QString &padrao) const
{
    const QString texto = Texto(secao, chaves, padrao);
    const std::optional<QDateTime> valor = ValoresIni::LerDataHora(texto);
    if (!valor) {
        // When it was the default text that failed, no key is present and the first one is named.
        const QString chave = UltimaChavePresente(secao, chaves);
        falhar(secao, chave.isEmpty() ? chaves.begin()->toString() : chave,
               u"'"_s + texto + u"' não é uma data válida"_s);
    }
    return *valor;
}

}  // namespace kivo

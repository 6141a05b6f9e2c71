#pragma once

#include "platform/ini/IniFile.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <initializer_list>

namespace kivo {

// Lenient reading of an INI form. Section and key names are matched without regard to case. Where a
// property has several keys, they are read in order, each one's value serving as the default of the
// next: the last key present wins (present with an empty value counts), the default applies when none
// is present.
class SecoesIniLidas {
public:
    using Chaves = std::initializer_list<QStringView>;

    explicit SecoesIniLidas(IniFile ini);

    bool Existe(const QString &secao) const;
    bool Presente(const QString &secao, QStringView chave) const;

    QString Texto(const QString &secao, Chaves chaves, const QString &padrao = QString()) const;
    // The text when it is not empty and not the end mark "FIM"; empty otherwise.
    QString Valor(const QString &secao, Chaves chaves) const;
    // A present value that is not an integer leaves the earlier keys' result.
    int Inteiro(const QString &secao, Chaves chaves, int padrao) const;
    // A value that must be an integer: missing or not one raises ConversionError naming the
    // section and the key.
    int InteiroObrigatorio(const QString &secao, Chaves chaves) const;
    // Read leniently (ValoresIni::LerDecimal); missing or unreadable gives the default.
    Decimal Numero(const QString &secao, Chaves chaves, const Decimal &padrao = Decimal()) const;
    Currency Moeda(const QString &secao, Chaves chaves, const Currency &padrao = Currency()) const;
    // Read leniently (ValoresIni::LerDataHora); missing gives the default text read the same way. A
    // value that is not a date raises ConversionError naming the section and the key.
    QDateTime DataHora(const QString &secao, Chaves chaves, const QString &padrao = QStringLiteral("0")) const;
    QDate Data(const QString &secao, Chaves chaves) const { return DataHora(secao, chaves).date(); }

    // A coded value: the text (or the default text) through the code-to-member conversion, whose
    // fallback stands for a code it does not know.
    template <typename E>
    E Codigo(E (*conversao)(bool &, const QString &), const QString &secao, Chaves chaves,
             const QString &padrao = QString()) const
    {
        bool ok = false;
        return conversao(ok, Texto(secao, chaves, padrao));
    }

private:
    QString UltimaChavePresente(const QString &secao, Chaves chaves) const;

    IniFile m_ini;
};

}  // namespace kivo

#pragma once

#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace kivo {

// The INI text a form is written into: sections in the order they were first written, keys in the
// order written (a second write to a key replaces its value in place), names matched without regard
// to case, no blank line and CR LF after every line.
//
// Values are made safe for the text: a line break, which would start a line (and so a key or a
// section) of its own, becomes ";" (what the XML writer makes of a line break in a text), and a
// "\x" followed by two hexadecimal digits, which the INI loading turns into that character, is
// written with its "\" escaped, so that it reads back as written.
class SecoesIniEscritas {
public:
    void Texto(const QString &secao, const QString &chave, const QString &valor);
    void Inteiro(const QString &secao, const QString &chave, qint64 valor);
    void Numero(const QString &secao, const QString &chave, const Decimal &valor);
    void Numero(const QString &secao, const QString &chave, const Currency &valor);
    void Numero(const QString &secao, const QString &chave, double valor);
    void Data(const QString &secao, const QString &chave, const QDate &valor);
    void DataHora(const QString &secao, const QString &chave, const QDateTime &valor);
    void DataHoraFixa(const QString &secao, const QString &chave, const QDateTime &valor);

    QString TextoIni() const;

    // The value as written: line breaks and "\xHH" made safe (see above).
    static QString ValorSeguro(const QString &valor);

private:
    struct Secao {
        QString nome;
        QList<QPair<QString, QString>> chaves;
    };
    QList<Secao> m_secoes;
};

}  // namespace kivo

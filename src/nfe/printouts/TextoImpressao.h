#pragma once

#include "platform/money/Currency.h"

#include <QString>

namespace kivo::TextoImpressao {

// Money with two places, "." between thousands and "," for decimals (1234.5 -> "1.234,50");
// sinal '-' or '+' goes in front.
QString Moeda(const Currency &valor, QChar sinal = QChar());
QString Zeros(qint64 numero, int digitos);
// Cut to n, then padded with blanks.
QString PadR(const QString &texto, int n);
QString PadL(const QString &texto, int n);
// (n - length) / 2 fill characters, the text, then fill up to n.
QString PadC(const QString &texto, int n, QChar preenche);
// Lines of at most n columns broken at blanks (a word longer than n is cut), joined by CR LF.
// Tags ("<n>", "</n>"...) take no columns.
QString Quebrar(const QString &texto, int n);
// The "|"-separated fields spread over exactly n columns; the leftover blanks go one each to the
// last gaps. Without "|" it is PadR.
QString Espalhar(const QString &texto, int n);
// 14 digits as 99.999.999/9999-99, other lengths as the CPF 999.999.999-99.
QString FormatarCNPJCPF(const QString &documento);
QString FormatarCEP(int cep);
QString FormatarFone(const QString &fone);
// The state registration with its state's mask; "ISENTO", an unknown state or a number of digits
// the state does not use are printed as given.
QString FormatarIE(const QString &ie, const QString &uf);
// Groups of four digits separated by blanks.
QString EmBlocos(const QString &chave);

}  // namespace kivo::TextoImpressao

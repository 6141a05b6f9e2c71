/*
 * Decides whether a state registration is valid for a given state and answers the reason when it
 * is not, or an empty text when it is. The entry point at the end normalises both texts, lets the
 * exemption word through, strips the mask and calls the function of the state, which receives
 * digits only. That function settles the length, and the prefix where the state has one, before
 * reading positions, because the digit helpers do not check bounds. It then weighs the leading
 * digits, turns the sum into the expected check digit and compares. No state is kept between
 * calls.
 */
#include "dfe/validacao/ValidadorInscricaoEstadual.h"

#include "dfe/validacao/ValidadorDocumento.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The caller must have settled the length and left only digits in the text.
int d(const QString &s, qsizetype i) { return s.at(i).unicode() - u'0'; }

// Sum of the first digits of `s`, each times its weight (as many digits as weights).
int soma(const QString &s, std::initializer_list<int> pesos)
{
    // The list's length decides how far the text is read, so it must not exceed the text. Digits
    // after the last weight, usually the check digits, stay out of the sum.
    int total = 0;
    qsizetype i = 0;
    for (int peso : pesos)
        total += d(s, i++) * peso;
    return total;
}

// The usual modulo-11 digit: 11 minus the remainder, 0 when the remainder is 0 or 1.
int mod11(int total)
{
    // A sum of 25 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which do not fit
    // in one digit.
    const int resto = total % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// 11 minus the remainder, less 10 when that has two digits (RO, the old PE form).
int mod11Menos10(int total)
{
    // This differs from mod11 only for remainder 0: a sum of 22 gives 11 and then 1, where mod11
    // gives 0. Remainder 1 gives 0 in both.
    const int digito = 11 - total % 11;
    return digito > 9 ? digito - 10 : digito;
}

bool ac(const QString &s)
{
    if (s.size() != 13 || !s.startsWith(u"01"_s))
        return false;
    // The second sum includes the first check digit. For 01 and nine zeros the first sum is 3 and
    // the digit 8; the second is 4 + 8*2 = 20 and the digit 2.
    return d(s, 11) == mod11(soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
        && d(s, 12) == mod11(soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool al(const QString &s)
{
    // The state no longer restricts the third digit (the kind of company): any digit is issued.
    if (s.size() != 9 || !s.startsWith(u"24"_s))
        return false;
    // Multiplying by 10 before the modulo gives the same as 11 minus the remainder: 24000000 sums
    // to 50, and 500 % 11 = 5. A result of 10 becomes 0.
    const int digito = soma(s, {9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
    return d(s, 8) == (digito == 10 ? 0 : digito);
}

bool ap(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(u"03"_s))
        return false;
    const int numero = s.left(8).toInt();
    int p = 0;
    int digitoOnze = 0;
    // The number without its check digit selects a constant to add to the sum and the digit that
    // replaces a result of 11. Both limits are inclusive; above 3019022 the two values stay 0.
    if (numero <= 3017000) {
        p = 5;
    } else if (numero <= 3019022) {
        p = 9;
        digitoOnze = 1;
    }
    // For 03000000 the sum is 24, plus 5 makes 29, remainder 7, digit 4.
    int digito = 11 - (p + soma(s, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    if (digito == 10)
        digito = 0;
    else if (digito == 11)
        digito = digitoOnze;
    return d(s, 8) == digito;
}

bool am(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int total = soma(s, {9, 8, 7, 6, 5, 4, 3, 2});
    // Eight zeros sum to 0 and give 11 here, which no digit equals, so that number is refused.
    // mod11 would give 0 and accept it.
    const int digito = total < 11 ? 11 - total : mod11(total);
    return d(s, 8) == digito;
}

bool ba(const QString &s)
{
    if (s.size() != 8 && s.size() != 9)
        return false;
    // The first digit (second with 9 digits) chooses modulo 10 or modulo 11.
    const int tamanho = int(s.size());
    // The digits 6, 7 and 9 select modulo 11. The choice holds for both check digits.
    const bool modulo10 = QStringLiteral("0123458").contains(s.at(tamanho == 8 ? 0 : 1));
    auto digito = [modulo10](int total) {
        if (modulo10) {
            const int resto = total % 10;
            return resto == 0 ? 0 : 10 - resto;
        }
        return mod11(total);
    };
    const int base = tamanho - 2;  // digits before the two check digits
    // The second check digit comes first: weights base+1 .. 2 over the base digits.
    int total = 0;
    for (int i = 0; i < base; ++i)
        total += d(s, i) * (base + 1 - i);
    // Computed first because the other check digit depends on it. For 123456 the sum is 77, which
    // gives 3 under modulo 10.
    const int segundo = digito(total);
    // The first: weights base+2 .. 3 over the base digits, and 2 on the second check digit.
    total = 0;
    for (int i = 0; i < base; ++i)
        total += d(s, i) * (base + 2 - i);
    // Continuing with 123456, the sum is 98 + 3*2 = 104, which gives 6, so the full number is
    // 12345663.
    total += segundo * 2;
    const int primeiro = digito(total);
    return d(s, base) == primeiro && d(s, base + 1) == segundo;
}

// Nine digits, one modulo-11 digit on weights 9..2 (CE, ES, MA, PA, PB, PI, SC, SE).
bool noveDigitos(const QString &s, const QString &inicio = {})
{
    // Callers that pass no prefix have only the length tested here.
    if (s.size() != 9 || !s.startsWith(inicio))
        return false;
    return d(s, 8) == mod11(soma(s, {9, 8, 7, 6, 5, 4, 3, 2}));
}

bool df(const QString &s)
{
    if (s.size() != 13 || !(s.startsWith(u"07"_s) || s.startsWith(u"08"_s)))
        return false;
    // Same weights as in ac: they run 2 to 9 from the right and start again at 2.
    return d(s, 11) == mod11(soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))
        && d(s, 12) == mod11(soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool go(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int inicio = s.left(2).toInt();
    if (inicio != 10 && inicio != 11 && inicio != 15 && (inicio < 20 || inicio > 29))
        return false;
    const int numero = s.left(8).toInt();
    // Either digit is accepted for this number. The rule below would allow only 0, since its sum
    // is 111, remainder 1, and it lies outside the special range.
    if (numero == 11094402)
        return d(s, 8) == 0 || d(s, 8) == 1;
    const int resto = soma(s, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    int digito = 11 - resto;
    if (resto == 0)
        digito = 0;
    else if (resto == 1)
        digito = (numero >= 10103105 && numero <= 10119997) ? 1 : 0;
    return d(s, 8) == digito;
}

bool mt(QString s)
{
    if (s.size() > 11)
        return false;
    // Leading zeros add nothing to the sum but line the digits up with their weights, and the
    // check digit stays last. "130000019" becomes "00130000019": 9 + 24 + 2 = 35, remainder 2,
    // digit 9.
    s = s.rightJustified(11, u'0');
    return d(s, 10) == mod11(soma(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ms(const QString &s)
{
    if (s.size() != 9 || !(s.startsWith(u"28"_s) || s.startsWith(u"50"_s)))
        return false;
    const int resto = soma(s, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    // Remainder 1 gives 10, which the next test turns into 0.
    int digito = resto == 0 ? 0 : 11 - resto;
    if (digito > 9)
        digito = 0;
    return d(s, 8) == digito;
}

bool mg(const QString &s)
{
    if (s.size() != 13)
        return false;
    // First digit: a zero goes after the three digits of the city, then weights 1 and 2 alternate
    // and the digits of the products are added.
    const QString base = s.left(3) + u'0' + s.mid(3, 8);
    int total = 0;
    for (int i = 0; i < 12; ++i) {
        const int produto = d(base, i) * (i % 2 == 0 ? 1 : 2);
        total += produto / 10 + produto % 10;
    }
    const int primeiro = (10 - total % 10) % 10;
    // This sum uses the number without the inserted zero, followed by the first check digit, and
    // its weights rise to 11. For 1 and ten zeros the first digit is 9; then 3 + 9*2 = 21 gives 1.
    const int segundo = mod11(soma(s.left(11) + QString::number(primeiro), {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d(s, 11) == primeiro && d(s, 12) == segundo;
}

bool pr(const QString &s)
{
    if (s.size() != 10)
        return false;
    // Weights wrap after 7 here, not after 9. 10000000 gives 3 and the digit 8, then 4 + 8*2 = 20
    // and the digit 2.
    return d(s, 8) == mod11(soma(s, {3, 2, 7, 6, 5, 4, 3, 2})) && d(s, 9) == mod11(soma(s, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool pe(const QString &s)
{
    // The nine-digit form has two check digits, the second covering the first; the 14-digit form
    // has one, with a weight 1 before the 9.
    if (s.size() == 9)
        return d(s, 7) == mod11(soma(s, {8, 7, 6, 5, 4, 3, 2})) && d(s, 8) == mod11(soma(s, {9, 8, 7, 6, 5, 4, 3, 2}));
    if (s.size() == 14)
        return d(s, 13) == mod11Menos10(soma(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool rj(const QString &s)
{
    // Weights wrap after 7, so the first digit weighs 2.
    return s.size() == 8 && d(s, 7) == mod11(soma(s, {2, 7, 6, 5, 4, 3, 2}));
}

bool rn(const QString &s)
{
    if (!s.startsWith(u"20"_s))
        return false;
    int total = 0;
    // The ten-digit form only adds a leading weight of 10. 20000000 sums to 18 and gives 180 % 11
    // = 4.
    if (s.size() == 9)
        total = soma(s, {9, 8, 7, 6, 5, 4, 3, 2});
    else if (s.size() == 10)
        total = soma(s, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    else
        return false;
    const int digito = total * 10 % 11;
    return d(s, s.size() - 1) == (digito == 10 ? 0 : digito);
}

bool rs(const QString &s)
{
    return s.size() == 10 && d(s, 9) == mod11(soma(s, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ro(const QString &s)
{
    if (s.size() == 14)
        return d(s, 13) == mod11Menos10(soma(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (s.size() == 9)  // former form: three digits of the city, five of the company, the check digit
        return d(s, 8) == mod11Menos10(soma(s.mid(3), {6, 5, 4, 3, 2}));
    // Both forms use mod11Menos10, so a sum divisible by 11 expects 1, not 0.
    return false;
}

bool rr(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(u"24"_s))
        return false;
    // The remainder of 9 is itself the check digit, so a number ending in 9 never passes. 24000000
    // sums to 10 and gives 1.
    return d(s, 8) == soma(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool sp(const QString &s)
{
    if (s.size() != 12)
        return false;
    // The first check digit sits at the ninth place, and the second covers it and the two digits
    // after it. A remainder of 10 counts as 0. For 100000001007 the sums are 1 and 3 + 4 = 7.
    return d(s, 8) == soma(s, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10
        && d(s, 11) == soma(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

// Rural producer of SP: "P", eight digits, the check digit, three digits.
bool spProdutorRural(const QString &s)
{
    // The caller has already removed the "P". The last three digits are not checked.
    return s.size() == 12 && d(s, 8) == soma(s, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
}

bool to(const QString &s)
{
    if (s.size() == 9)
        return d(s, 8) == mod11(soma(s, {9, 8, 7, 6, 5, 4, 3, 2}));
    if (s.size() != 11)
        return false;
    const QString tipo = s.mid(2, 2);
    if (tipo != u"01"_s && tipo != u"02"_s && tipo != u"03"_s && tipo != u"99"_s)
        return false;
    // The type digits do not enter the check.
    return d(s, 10) == mod11(soma(s.left(2) + s.mid(4, 6), {9, 8, 7, 6, 5, 4, 3, 2}));
}

}  // namespace

QString ValidadorInscricaoEstadual::validar(const QString &ie, const QString &uf)
{
    const QString texto = ie.trimmed().toUpper();
    const QString sigla = uf.trimmed().toUpper();
    if (texto.isEmpty())
        return u"Inscrição Estadual não informada"_s;
    // The exemption is accepted before the state is looked at, so it passes with any state text.
    if (texto == u"ISENTO"_s)
        return {};

    // In other states a leading "P" stays in the text and is refused as an invalid character.
    const bool produtorRuralSP = sigla == u"SP"_s && texto.startsWith(u'P');
    QString s;
    if (!ValidadorDocumento::extrairDigitos(produtorRuralSP ? texto.mid(1) : texto, s))
        return u"Inscrição Estadual com caracteres inválidos"_s;
    // A text made only of separators passes the first empty test and is caught here.
    if (s.isEmpty())
        return u"Inscrição Estadual não informada"_s;

    // An unknown state leaves through the last branch with its own message, so below this chain a
    // false result means that the state's rule refused the number.
    bool valida = false;
    if (sigla == u"AC"_s) valida = ac(s);
    else if (sigla == u"AL"_s) valida = al(s);
    else if (sigla == u"AP"_s) valida = ap(s);
    else if (sigla == u"AM"_s) valida = am(s);
    else if (sigla == u"BA"_s) valida = ba(s);
    else if (sigla == u"CE"_s) valida = noveDigitos(s);
    else if (sigla == u"DF"_s) valida = df(s);
    else if (sigla == u"ES"_s) valida = noveDigitos(s);
    else if (sigla == u"GO"_s) valida = go(s);
    else if (sigla == u"MA"_s) valida = noveDigitos(s, u"12"_s);
    else if (sigla == u"MT"_s) valida = mt(s);
    else if (sigla == u"MS"_s) valida = ms(s);
    else if (sigla == u"MG"_s) valida = mg(s);
    else if (sigla == u"PA"_s) valida = noveDigitos(s, u"15"_s) || noveDigitos(s, u"75"_s);
    else if (sigla == u"PB"_s) valida = noveDigitos(s);
    else if (sigla == u"PR"_s) valida = pr(s);
    else if (sigla == u"PE"_s) valida = pe(s);
    else if (sigla == u"PI"_s) valida = noveDigitos(s);
    else if (sigla == u"RJ"_s) valida = rj(s);
    else if (sigla == u"RN"_s) valida = rn(s);
    else if (sigla == u"RS"_s) valida = rs(s);
    else if (sigla == u"RO"_s) valida = ro(s);
    else if (sigla == u"RR"_s) valida = rr(s);
    else if (sigla == u"SC"_s) valida = noveDigitos(s);
    else if (sigla == u"SP"_s) valida = produtorRuralSP ? spProdutorRural(s) : sp(s);
    else if (sigla == u"SE"_s) valida = noveDigitos(s);
    else if (sigla == u"TO"_s) valida = to(s);
    else
        return u"UF inválida para a Inscrição Estadual"_s;

    if (!valida)
        return u"Inscrição Estadual inválida para "_s + sigla;
    return {};
}

}  // namespace kivo

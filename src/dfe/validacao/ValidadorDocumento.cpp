#include "dfe/validacao/ValidadorDocumento.h"

#include "dfe/validacao/Validacoes.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

bool digitosIguais(const QString &digitos)
{
    return digitos.count(digitos.at(0)) == digitos.size();
}

// A character's worth in the check digits: its ASCII code less 48, so '0'-'9' are 0-9 and 'A' is 17.
int valor(const QString &digitos, qsizetype posicao) { return digitos.at(posicao).unicode() - u'0'; }

// The digits and upper-case letters of a typed CNPJ; false when it holds something else than those,
// lower-case letters and the usual separators.
bool extrairCaracteresCNPJ(const QString &texto, QString &caracteres)
{
    caracteres.clear();
    for (QChar c : texto) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            caracteres.append(c);
        else if (c >= u'a' && c <= u'z')
            caracteres.append(c.toUpper());
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return false;
    }
    return true;
}

// Modulo-11 digit with the weights 2..limite from the right, 0 for a remainder below 2.
int digitoModulo11Ate(const QString &digitos, int limite)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += valor(digitos, i) * peso;
        peso = peso == limite ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Check digit of a GTIN: weights 3 and 1 alternating from the right of the digits before it.
int digitoGTIN(const QString &corpo)
{
    int soma = 0;
    int peso = 3;
    for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
        soma += valor(corpo, i) * peso;
        peso = peso == 3 ? 1 : 3;
    }
    return (10 - soma % 10) % 10;
}

// GS1 prefixes assigned to member organisations or to special uses (restricted circulation,
// coupons, ISSN, ISBN...), as closed ranges of the first three digits of the GTIN-13 form.
struct FaixaPrefixo {
    int inicio;
    int fim;
};

constexpr FaixaPrefixo prefixosGS1[] = {
    {0, 139},   {200, 299}, {300, 380}, {383, 383}, {385, 385}, {387, 387}, {389, 390}, {400, 440},
    {450, 471}, {474, 499}, {500, 509}, {520, 521}, {528, 531}, {535, 535}, {539, 549}, {560, 560},
    {569, 579}, {590, 590}, {594, 594}, {599, 601}, {603, 609}, {611, 611}, {612, 613}, {615, 632},
    {640, 649}, {680, 681}, {690, 709}, {729, 746}, {750, 750}, {754, 755}, {759, 771}, {773, 773},
    {775, 775}, {777, 780}, {784, 784}, {786, 786}, {789, 790}, {800, 850}, {858, 860}, {865, 865},
    {867, 881}, {883, 885}, {888, 888}, {890, 890}, {893, 894}, {896, 896}, {899, 919}, {930, 951},
    {955, 955}, {958, 958}, {960, 969}, {977, 984}, {990, 999},
};

bool prefixoAtribuido(int prefixo)
{
    for (const FaixaPrefixo &faixa : prefixosGS1) {
        if (prefixo >= faixa.inicio && prefixo <= faixa.fim)
            return true;
    }
    return false;
}

}  // namespace

bool ValidadorDocumento::extrairDigitos(const QString &texto, QString &digitos)
{
    digitos.clear();
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return false;
    }
    return true;
}

QString ValidadorDocumento::validarCNPJ(const QString &cnpj)
{
    QString digitos;
    if (!extrairCaracteresCNPJ(cnpj, digitos))
        return u"CNPJ com caracteres inválidos"_s;
    if (digitos.isEmpty())
        return u"CNPJ não informado"_s;
    if (digitos.size() != 14)
        return u"CNPJ deve ter 14 caracteres"_s;
    // The base may hold letters; the two check digits are always digits.
    if (!digitos.at(12).isDigit() || !digitos.at(13).isDigit())
        return u"Dígito verificador do CNPJ inválido"_s;
    if (digitosIguais(digitos))
        return u"CNPJ inválido"_s;
    const int dv1 = digitoModulo11Ate(digitos.left(12), 9);
    const int dv2 = digitoModulo11Ate(digitos.left(12) + QString::number(dv1), 9);
    if (valor(digitos, 12) != dv1 || valor(digitos, 13) != dv2)
        return u"Dígito verificador do CNPJ inválido"_s;
    return {};
}

QString ValidadorDocumento::validarCPF(const QString &cpf)
{
    QString digitos;
    if (!extrairDigitos(cpf, digitos))
        return u"CPF com caracteres inválidos"_s;
    if (digitos.isEmpty())
        return u"CPF não informado"_s;
    if (digitos.size() != 11)
        return u"CPF deve ter 11 dígitos"_s;
    if (digitosIguais(digitos))
        return u"CPF inválido"_s;
    // The CPF weights grow without wrapping: 2..10 and 2..11.
    const int dv1 = digitoModulo11Ate(digitos.left(9), 10);
    const int dv2 = digitoModulo11Ate(digitos.left(9) + QString::number(dv1), 11);
    if (valor(digitos, 9) != dv1 || valor(digitos, 10) != dv2)
        return u"Dígito verificador do CPF inválido"_s;
    return {};
}

QString ValidadorDocumento::validarGTIN(const QString &gtin)
{
    QString digitos;
    if (!extrairDigitos(gtin.trimmed(), digitos) || digitos.size() != gtin.trimmed().size())
        return u"GTIN deve conter apenas dígitos"_s;
    if (digitos.isEmpty())
        return u"GTIN não informado"_s;
    const qsizetype tamanho = digitos.size();
    if (tamanho != 8 && tamanho != 12 && tamanho != 13 && tamanho != 14)
        return u"GTIN deve ter 8, 12, 13 ou 14 dígitos"_s;
    if (valor(digitos, tamanho - 1) != digitoGTIN(digitos.left(tamanho - 1)))
        return u"Dígito verificador do GTIN inválido"_s;
    return {};
}

QString ValidadorDocumento::validarPrefixoGTIN(const QString &gtin)
{
    const QString formato = validarGTIN(gtin);
    if (!formato.isEmpty() && formato != u"Dígito verificador do GTIN inválido"_s)
        return formato;
    const QString digitos = gtin.trimmed();
    // The prefix is read on the GTIN-13 form: GTIN-12 gains a leading zero, GTIN-14 loses its
    // packaging indicator.
    int prefixo = 0;
    switch (digitos.size()) {
    case 12: prefixo = (u'0' + digitos.left(2)).toInt(); break;
    case 14: prefixo = digitos.mid(1, 3).toInt(); break;
    default: prefixo = digitos.left(3).toInt(); break;
    }
    // ISSN, ISBN and coupons have no GTIN-8 form.
    const bool atribuido = prefixoAtribuido(prefixo) && !(digitos.size() == 8 && prefixo >= 977);
    if (!atribuido)
        return u"Prefixo do GTIN não atribuído pelo GS1"_s;
    return {};
}

}  // namespace kivo

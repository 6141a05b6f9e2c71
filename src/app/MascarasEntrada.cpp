/*
 * Turns typed text into the masked text a form shows. The formatting entry point reduces its input
 * to digits, so punctuation from an earlier pass disappears, then picks by kind a fixed mask, a
 * state's mask or a numeric layout. Masks are filled from the left, while numbers are laid out
 * from the right. No state is kept between calls.
 */
#include "app/MascarasEntrada.h"

#include <QDate>
#include <QHash>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The digits as a number with `casas` decimals, thousands grouped with dots and a decimal comma.
QString numero(const QString &digitos, int casas)
{
    QString d = digitos;
    while (d.size() > 1 && d.front() == u'0')
        d.remove(0, 1);
    // Padding guarantees a digit before the comma: 5 with 2 places becomes 005 and then 0,05, and
    // an empty text with 3 places gives 0,000.
    d = d.rightJustified(casas + 1, u'0');
    const QString inteiros = d.left(d.size() - casas);
    QString agrupado;
    for (qsizetype i = 0; i < inteiros.size(); ++i) {
        // Counts from the right: in 1234 three digits remain at index 1, so the dot lands before
        // the 2. The test on i keeps 123 from starting with a dot.
        if (i > 0 && (inteiros.size() - i) % 3 == 0)
            agrupado += u'.';
        agrupado += inteiros[i];
    }
    return agrupado + u',' + d.right(casas);
}

}  // namespace

QString MascarasEntrada::somenteDigitos(const QString &texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

QString MascarasEntrada::aplica(const QString &mascara, const QString &digitos)
{
    QString r;
    qsizetype proximo = 0;
    for (const QChar c : mascara) {
        // Stops before copying a literal, so 12 on ##/## gives 12 without the slash. Digits beyond
        // the mask are dropped.
        if (proximo >= digitos.size())
            break;
        r += c == u'#' ? digitos[proximo++] : c;
    }
    return r;
}

QString MascarasEntrada::valor(const QString &digitos)
{
    return digitos.isEmpty() ? u"0"_s : numero(digitos, 2);
}

QString MascarasEntrada::quantidade(const QString &digitos) { return numero(digitos, 3); }

QString MascarasEntrada::data(const QString &digitos)
{
    const QString oito = digitos.left(8);
    const QString r = aplica(u"##/##/####"_s, oito);
    // Only a complete date is checked: 3102 gives 31/02, but 31022024 gives an empty text.
    if (oito.size() == 8 && !QDate::fromString(r, u"dd/MM/yyyy"_s).isValid())
        return {};
    return r;
}

QString MascarasEntrada::mascaraInscricao(const QString &uf)
{
    static const QHash<QString, QString> mascaras = {
        {u"AC"_s, u"##.###.###/###-##"_s}, {u"AL"_s, u"#########"_s},          {u"AP"_s, u"#########"_s},
        {u"ES"_s, u"#########"_s},         {u"MA"_s, u"#########"_s},          {u"MS"_s, u"#########"_s},
        {u"PI"_s, u"#########"_s},         {u"AM"_s, u"##.###.###-#"_s},       {u"GO"_s, u"##.###.###-#"_s},
        {u"RN"_s, u"##.###.###-#"_s},      {u"BA"_s, u"######-##"_s},          {u"CE"_s, u"########-#"_s},
        {u"RR"_s, u"########-#"_s},        {u"DF"_s, u"###########-##"_s},     {u"MT"_s, u"##########-#"_s},
        {u"MG"_s, u"###.###.###/####"_s},  {u"PA"_s, u"##-######-#"_s},        {u"PB"_s, u"########-#"_s},
        {u"PR"_s, u"########-##"_s},       {u"PE"_s, u"##.#.###.#######-#"_s}, {u"RJ"_s, u"##.###.##-#"_s},
        {u"RS"_s, u"###/#######"_s},       {u"RO"_s, u"###.#####-#"_s},        {u"SC"_s, u"###.###.###"_s},
        {u"SP"_s, u"###.###.###.###"_s},   {u"SE"_s, u"#########-#"_s},        {u"TO"_s, u"###########"_s},
    };
    // An unknown state yields an empty mask, and aplica then returns an empty text whatever the
    // digits.
    return mascaras.value(uf.trimmed().toUpper());
}

QString MascarasEntrada::inscricao(const QString &uf, const QString &digitos)
{
    return aplica(mascaraInscricao(uf), digitos);
}

QString MascarasEntrada::formata(const QString &texto, Tipo tipo, const QString &extra)
{
    const QString d = somenteDigitos(texto);
    switch (tipo) {
    case Tipo::Cnpj: return aplica(u"##.###.###/####-##"_s, d);
    case Tipo::Cpf: return aplica(u"###.###.###-##"_s, d);
    case Tipo::Inscricao: return inscricao(extra, d);
    // Recurses once, as the chosen kind has a fixed mask. Up to 11 digits take the CPF layout,
    // even when a longer number is still being typed.
    case Tipo::CpfOuCnpj: return formata(texto, d.size() > 11 ? Tipo::Cnpj : Tipo::Cpf);
    case Tipo::Telefone: return aplica(u"(##) ####-####"_s, d);
    case Tipo::Celular: return aplica(u"(##) #####-####"_s, d);
    case Tipo::Livre: return aplica(extra, d);
    case Tipo::Valor: return valor(d);
    case Tipo::ValorMoeda: return (extra.isEmpty() ? u"R$"_s : extra) + u' ' + valor(d);
    case Tipo::Cep: return aplica(u"##.###-###"_s, d);
    case Tipo::Data: return data(d);
    case Tipo::Quantidade: return quantidade(d);
    }
    return texto;
}

}  // namespace kivo

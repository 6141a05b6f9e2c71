/*
 * Turns the text of the code field into the description, price and quantity of the item entry.
 * SelecionaProduto drives it: EhEtiqueta decides whether the text is a label of the product
 * already found, then either the quantity*code helpers or QuantidadeEtiqueta supply the quantity.
 * PrefixoProduto and Codigo serve the product lookup, which has to happen before SelecionaProduto
 * can be called. Nothing is kept between calls; each result depends on the arguments alone.
 */
#include "sale/balanca/EtiquetaBalanca.h"

#include "app/TDados.h"

#include "platform/money/NumberFormat.h"

namespace kivo {

namespace {

// Both factors are exact decimals (0.01 and 0.001), so the digits of a label are scaled without
// binary rounding errors.
const Decimal umCentesimo = Decimal::fromUnscaled(1, 2);
const Decimal umMilesimo = Decimal::fromUnscaled(1, 3);

// Products counted rather than weighed: a label carries the count itself.
bool unidadeContada(const QString &unidade)
{
    const QString u = unidade.trimmed().toUpper();
    return u == QLatin1String("UN") || u == QLatin1String("PC");
}

// Hides an unreadable text behind `padrao`, unlike NumberFormat::toDecimal, which model 1 uses and
// which throws.
Decimal numeroOu(const QString &texto, const Decimal &padrao)
{
    const auto valor = NumberFormat::parse(texto);
    return valor ? *valor : padrao;
}

int posicaoAsterisco(const QString &texto) { return texto.indexOf(QLatin1Char('*')); }

}  // namespace

bool EtiquetaBalanca::EhEtiqueta(const QString &texto, const QString &prefixoProduto, const QString &prefixoEmpresa)
{
    const QString prefixo = prefixoProduto.trimmed();
    // The emptiness tests come first because at(0) below needs at least one character in both
    // strings.
    if (prefixo.isEmpty() || prefixoEmpresa.isEmpty() || texto.isEmpty())
        return false;
    return texto.left(6) == prefixo.left(6) && texto.at(0) == prefixoEmpresa.at(0);
}

std::optional<QString> EtiquetaBalanca::PrefixoProduto(const QString &texto, int modelo)
{
    switch (modelo) {
    case 1:
    case 2:
    case 4:
        return texto.left(7);
    case 3:
    case 5:
        return texto.left(6);
    default:
        return std::nullopt;
    }
}

QString EtiquetaBalanca::ValorEtiqueta(const QString &texto) { return texto.mid(7, 5); }

bool EtiquetaBalanca::DigitoConfere(const QString &texto)
{
    if (texto.size() != 13)
        return true;
    // The first twelve digits are weighted 1, 3, 1, 3 and so on from the left. For 2000123012506
    // the sum is 12 + 3 * 4 = 24, so the check digit is 10 - 4 = 6, the last digit. The outer % 10
    // below turns the 10 of a sum such as 30 into 0.
    int soma = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = texto.at(i);
        if (c < u'0' || c > u'9')
            return true;  // not a barcode: the value decides (see QuantidadeEtiqueta)
        if (i < 12)
            soma += c.digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return (10 - soma % 10) % 10 == texto.at(12).digitValue();
}

std::optional<QString> EtiquetaBalanca::QuantidadeEtiqueta(int modelo, const QString &valor, const QString &unidade,
                                                           const Decimal &preco)
{
    switch (modelo) {
    case 1: {
        // Price label: the amount to pay. A counted product gets the nearest whole number of
        // units (the label carries no count, and the scale rounds the amount to cents); a product
        // without a price gets 1, and is then refused for its price.
        const Decimal quantia = NumberFormat::toDecimal(valor) * umCentesimo;
        // Tested before the division, which would otherwise get a zero divisor.
        if (preco.sign() <= 0)
            return NumberFormat::format(u"0.000", Decimal(1));
        // Value "01250" is an amount of 12.50: at a price of 5.00 a KG product gets 2.500, while a
        // UN product at 4.00 gets 3.125 rounded to 3.
        const Decimal quantidade = quantia.divide(preco, unidadeContada(unidade) ? 0 : 3);
        return NumberFormat::format(u"0.000", quantidade);
    }
    case 2:
    case 4: {
        // Weight in grams, or the count for counted products; cut, never rounded up.
        const Decimal lido = numeroOu(valor, Decimal(1));
        // "01250" becomes 1.250 for a KG product and stays 1250 for a UN one.
        const Decimal quantidade = unidadeContada(unidade) ? lido : lido * umMilesimo;
        return NumberFormat::format(u"0.000", TDados::Truncar(3, quantidade));
    }
    case 3: {
        // An unreadable value counts as 0 here instead of throwing as in model 1, and the unit is
        // not looked at.
        const Decimal quantia = (numeroOu(valor, Decimal(0)) * umCentesimo).roundAbnt(2);
        const Decimal quantidade = preco.sign() > 0 ? quantia.divide(preco, 3) : Decimal(1);
        return NumberFormat::general(quantidade.roundHalfAwayFromZero(3));
    }
    case 5: {
        const Decimal peso = (numeroOu(valor, Decimal(0)) * umMilesimo).roundAbnt(3);
        // The price is no factor in the result; it just decides whether the weight is used or
        // replaced by 1.
        const Decimal quantidade = preco.sign() > 0 ? peso : Decimal(1);
        return NumberFormat::general(quantidade.roundHalfAwayFromZero(3));
    }
    default:
        return std::nullopt;
    }
}

bool EtiquetaBalanca::TemQuantidade(const QString &texto) { return posicaoAsterisco(texto) >= 1; }

QString EtiquetaBalanca::TextoQuantidade(const QString &texto)
{
    return TemQuantidade(texto) ? texto.left(posicaoAsterisco(texto)) : QString();
}

Decimal EtiquetaBalanca::Quantidade(const QString &texto)
{
    return TemQuantidade(texto) ? numeroOu(TextoQuantidade(texto), Decimal(1)) : Decimal(1);
}

QString EtiquetaBalanca::Codigo(const QString &texto)
{
    return TemQuantidade(texto) ? texto.mid(posicaoAsterisco(texto) + 1).trimmed() : texto.trimmed();
}

EntradaProduto EtiquetaBalanca::SelecionaProduto(const QString &texto, const ProdutoSelecionado &produto,
                                                 const ParametrosEtiqueta &parametros)
{
    EntradaProduto entrada;
    entrada.descricao = produto.descricao;
    const QString preco = NumberFormat::format(u"0.00", produto.preco);

    if (!EhEtiqueta(texto, produto.prefixoBalanca, parametros.prefixo)) {
        entrada.preco = preco;
        if (TemQuantidade(texto))
            entrada.quantidade = TextoQuantidade(texto);
        return entrada;
    }

    entrada.etiqueta = true;
    if (texto.contains(QLatin1Char('*'))) {
        entrada.preco = preco;
        if (TemQuantidade(texto))
            entrada.quantidade = TextoQuantidade(texto);
        // Has to stay after the assignment above, which it overrides; a variant price of 0 keeps
        // the product's price.
        if (produto.precoGrade.sign() > 0)
            entrada.preco = NumberFormat::format(u"0.00", produto.precoGrade);
        return entrada;
    }

    entrada.quantidade = QuantidadeEtiqueta(parametros.modelo, ValorEtiqueta(texto), produto.unidade, produto.preco);
    // For a model that decodes nothing, price and quantity both stay nullopt although `etiqueta`
    // is already true.
    if (entrada.quantidade)
        entrada.preco = preco;
    return entrada;
}

}  // namespace kivo

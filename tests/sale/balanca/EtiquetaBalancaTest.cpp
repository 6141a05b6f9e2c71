#include "sale/balanca/EtiquetaBalanca.h"

#include "platform/money/ConversionError.h"
#include "platform/money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using kivo::Decimal;
using kivo::EntradaProduto;
using kivo::EtiquetaBalanca;
using kivo::ParametrosEtiqueta;
using kivo::ProdutoSelecionado;

namespace {

Decimal d(const char *texto)
{
    const auto valor = Decimal::parse(QString::fromLatin1(texto));
    if (!valor)
        throw std::invalid_argument(texto);
    return *valor;
}

std::optional<QString> opt(const char *texto)
{
    return texto ? std::optional<QString>(QString::fromUtf8(texto)) : std::nullopt;
}

// The demo shop's labels: company prefix "2", the product "2000010" in the first 7 characters,
// the value at positions 8 to 12 and a check digit.
ProdutoSelecionado produto(const char *unidade, const char *preco)
{
    ProdutoSelecionado p;
    p.descricao = QStringLiteral("QUEIJO MUÇARELA FATIADO");
    p.unidade = QString::fromLatin1(unidade);
    p.prefixoBalanca = QStringLiteral("2000010");
    p.preco = d(preco);
    return p;
}

EntradaProduto seleciona(const char *texto, const ProdutoSelecionado &p, int modelo)
{
    return EtiquetaBalanca::SelecionaProduto(QString::fromLatin1(texto), p, ParametrosEtiqueta{QStringLiteral("2"), modelo});
}

}  // namespace

TEST(EtiquetaBalanca, LabelsByModel)
{
    struct Caso {
        int modelo;
        const char *unidade;
        const char *preco;
        const char *texto;
        const char *quantidade;  // nullptr: the quantity field is left alone
        const char *precoLabel;  // nullptr: the price label is left alone
    };
    const Caso casos[] = {
        // weight in grams, or the count of a counted product, cut to 3 decimals
        {2, "KG", "39.90", "2000010012507", "1,250", "39,90"},
        {2, "UN", "4.00", "2000010000034", "3,000", "4,00"},
        {2, "PC", "4.00", "2000010000125", "12,000", "4,00"},
        {2, "KG", "39.90", "2000010999,97", "0,999", "39,90"},  // 0.9999: cut, not rounded
        {2, "KG", "39.90", "20000100A2507", "0,001", "39,90"},  // not a number: counts as 1 gram
        {2, "UN", "4.00", "20000100A2507", "1,000", "4,00"},    // ... and as 1 unit
        {4, "KG", "12.00", "2000010002501", "0,250", "12,00"},
        // amount in cents divided by the price, "0.000"
        {1, "KG", "20.00", "2000010005002", "0,250", "20,00"},
        {1, "KG", "3.00", "2000010010003", "3,333", "3,00"},
        {1, "KG", "20.00", "2000010000095", "0,005", "20,00"},  // 0.0045 rounds half away
        {1, "UN", "2.50", "2000010010000", "4,000", "2,50"},    // counted: nearest whole unit
        {1, "UN", "0.33", "2000010000982", "3,000", "0,33"},
        {1, "KG", "0.00", "2000010005002", "1,000", "0,00"},    // no price: 1, refused later for the price
        // amount (ABNT to cents) over the price, 3 decimals half away, shortest form
        {3, "KG", "8.00", "2000010010008", "1,25", "8,00"},
        {3, "KG", "0.00", "2000010010008", "1", "0,00"},
        {3, "KG", "3.00", "2000010010008", "3,333", "3,00"},
        {3, "KG", "20.00", "2000010000015", "0,001", "20,00"},  // 0.0005 -> 0.001
        {3, "KG", "8.00", "2000010X10008", "0", "8,00"},        // not a number: amount 0
        // weight (ABNT to 3 decimals) when there is a price, else 1
        {5, "KG", "10.00", "2000010007505", "0,75", "10,00"},
        {5, "KG", "10.00", "2000010012500", "1,25", "10,00"},
        {5, "KG", "10.00", "2000010000011", "0,001", "10,00"},
        {5, "KG", "0.00", "2000010007505", "1", "0,00"},
        {5, "KG", "10.00", "2000010X07505", "0", "10,00"},
        // models that decode nothing write nothing
        {0, "KG", "10.00", "2000010012507", nullptr, nullptr},
        {6, "KG", "10.00", "2000010012507", nullptr, nullptr},
        {28, "KG", "10.00", "2000010012507", nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "model " << c.modelo << " " << c.unidade << " " << c.texto);
        const EntradaProduto e = seleciona(c.texto, produto(c.unidade, c.preco), c.modelo);
        EXPECT_TRUE(e.etiqueta);
        EXPECT_EQ(e.quantidade, opt(c.quantidade));
        EXPECT_EQ(e.preco, opt(c.precoLabel));
        EXPECT_EQ(e.descricao, QStringLiteral("QUEIJO MUÇARELA FATIADO"));
    }
}

TEST(EtiquetaBalanca, TheCheckDigitOfAThirteenDigitLabel)
{
    const std::pair<const char *, bool> casos[] = {
        {"2000010012503", true},  {"2000010012507", false}, {"2000010000982", true},
        {"2000010000983", false}, {"7894561000011", true},  {"7894561000012", false},
        {"200001001250", true},   // twelve characters: no check digit to check
        {"20000100A2507", true},  // not a barcode
        {"2000010999,97", true},
    };
    for (const auto &[texto, confere] : casos)
        EXPECT_EQ(EtiquetaBalanca::DigitoConfere(QString::fromLatin1(texto)), confere) << texto;
}

TEST(EtiquetaBalanca, ModelOneRefusesAValueThatIsNotANumber)
{
    EXPECT_THROW(seleciona("20000100A5002", produto("KG", "20.00"), 1), kivo::ConversionError);
}

TEST(EtiquetaBalanca, PlainCodesAndTheQuantityPrefix)
{
    struct Caso {
        const char *texto;
        const char *quantidade;
    };
    const Caso casos[] = {
        {"7894561000011", nullptr},  // plain barcode: the quantity stays as typed
        {"3*1234", "3"},
        {"2,5*7894561000011", "2,5"},
        {"x*1234", "x"},             // taken as typed; reads as 1
        {"*1234", nullptr},          // nothing before the "*"
        // the company prefix but not this product's label: read as a plain code
        {"2000020012507", nullptr},
        {"3000010012507", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const EntradaProduto e = seleciona(c.texto, produto("KG", "7.5"), 2);
        EXPECT_FALSE(e.etiqueta);
        EXPECT_EQ(e.preco, opt("7,50"));
        EXPECT_EQ(e.quantidade, opt(c.quantidade));
    }

    ProdutoSelecionado semPrefixo = produto("KG", "7.5");
    semPrefixo.prefixoBalanca = QStringLiteral("   ");
    EXPECT_FALSE(seleciona("2000010012507", semPrefixo, 2).etiqueta);
    EXPECT_FALSE(EtiquetaBalanca::SelecionaProduto(QStringLiteral("2000010012507"), produto("KG", "7.5"),
                                                   ParametrosEtiqueta{QString(), 2})
                     .etiqueta);
}

TEST(EtiquetaBalanca, LabelWithQuantityTakesTheVariantPrice)
{
    ProdutoSelecionado p = produto("UN", "39.90");
    const EntradaProduto semGrade = seleciona("2000010*1", p, 2);
    EXPECT_TRUE(semGrade.etiqueta);
    EXPECT_EQ(semGrade.quantidade, opt("2000010"));
    EXPECT_EQ(semGrade.preco, opt("39,90"));

    p.precoGrade = d("44.9");
    EXPECT_EQ(seleciona("2000010*1", p, 2).preco, opt("44,90"));
    // Only a label with "*" takes it.
    EXPECT_EQ(seleciona("2000010000034", p, 2).preco, opt("39,90"));
    EXPECT_EQ(seleciona("3*1234", p, 2).preco, opt("39,90"));
}

TEST(EtiquetaBalanca, ProductPartOfALabelByModel)
{
    const QString label = QStringLiteral("2000010012507");
    for (int modelo : {1, 2, 4})
        EXPECT_EQ(EtiquetaBalanca::PrefixoProduto(label, modelo), opt("2000010")) << modelo;
    for (int modelo : {3, 5})
        EXPECT_EQ(EtiquetaBalanca::PrefixoProduto(label, modelo), opt("200001")) << modelo;
    for (int modelo : {0, 6, 28, -1})
        EXPECT_EQ(EtiquetaBalanca::PrefixoProduto(label, modelo), std::nullopt) << modelo;
    EXPECT_EQ(EtiquetaBalanca::ValorEtiqueta(label), QStringLiteral("01250"));
    EXPECT_EQ(EtiquetaBalanca::ValorEtiqueta(QStringLiteral("20000100")), QStringLiteral("0"));
}

TEST(EtiquetaBalanca, QuantityAndCodeOfTheTypedText)
{
    struct Caso {
        const char *texto;
        const char *quantidade;
        const char *codigo;
    };
    const Caso casos[] = {
        {"3*1234", "3", "1234"},
        {"2,5* 7894561000011 ", "2.5", "7894561000011"},
        {"x*1234", "1", "1234"},
        {"*1234", "1", "*1234"},
        {" 1234 ", "1", "1234"},
        {"2*3*4", "2", "3*4"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const QString texto = QString::fromLatin1(c.texto);
        EXPECT_EQ(EtiquetaBalanca::Quantidade(texto), d(c.quantidade));
        EXPECT_EQ(EtiquetaBalanca::Codigo(texto), QString::fromLatin1(c.codigo));
    }
}

#pragma once

#include "platform/money/Decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kivo {

// What the entry area needs of the product just found (the current row of the product query).
struct ProdutoSelecionado {
    QString descricao;       // DESCRICAO
    QString unidade;         // UNIDADE ("KG", "UN", "PC", ...)
    QString prefixoBalanca;  // PREFIXO_BALANCA of the product (empty when null)
    Decimal preco;           // VIRTUAL_PRECO: the product's price in this sale (promotion, wholesale)
    // PRECO of the variant chosen for this item; 0 when the product has no variant or none was
    // chosen. Only a label typed with "*" takes it.
    Decimal precoGrade;
};

// The company's scale-label settings (VENDAS_PARAMETROS).
struct ParametrosEtiqueta {
    QString prefixo;  // PREFIXO_BALANCA: the first character of every scale label
    int modelo = 0;   // MODELO_BALANCA: how the label's value is read (1 to 5; others read nothing)
};

// What SelecionaProduto puts into the entry area. Texts use the Brazilian decimal comma.
struct EntradaProduto {
    QString descricao;  // the description label
    // The price label ("0.00", e.g. "12,50"); nullopt: leave it as it is (a label of a scale
    // model that decodes nothing).
    std::optional<QString> preco;
    // The new text of the quantity field; nullopt: leave what the operator typed.
    std::optional<QString> quantidade;
    bool etiqueta = false;  // the text was read as a scale label
};

// Scale labels and the quantity*code form of the code field.
//
// A scale label is a barcode printed by a shop scale: the company's prefix as first character,
// the product in the first 7 characters (models 1, 2, 4) or 6 (models 3, 5), a five-character
// value at positions 8 to 12 (an amount or a weight, by model) and a check digit that is not
// read. The quantity*code form is typed by the operator: "3*1234" sells 3 of product 1234.
//
// Pure routines: no database, no screen. The caller has looked the product up and computed its
// price; what comes back is what goes into the entry area, which InsereItemVenda reads.
class EtiquetaBalanca {
public:
    // SelecionaProduto: description, price and quantity for the product found with `texto`
    // (the code field's text as typed).
    // Throws ConversionError for a model 1 label whose value is not a number; a plain code or
    // the quantity*code form always gives an entry.
    static EntradaProduto SelecionaProduto(const QString &texto, const ProdutoSelecionado &produto,
                                           const ParametrosEtiqueta &parametros);

    // The text is a label of this product: its first 6 characters equal the first 6 of the
    // product's prefix (not blank) and its first character is the company's prefix.
    static bool EhEtiqueta(const QString &texto, const QString &prefixoProduto, const QString &prefixoEmpresa);

    // The product part of a label, matched against PRODUTO.PREFIXO_BALANCA by the label lookup:
    // the first 7 characters for models 1, 2 and 4, the first 6 for models 3 and 5; nullopt for
    // any other model (no product is found by label).
    static std::optional<QString> PrefixoProduto(const QString &texto, int modelo);

    // The value of a label: the 5 characters at positions 8 to 12 (fewer when the text is short).
    static QString ValorEtiqueta(const QString &texto);
    // False for a label of 13 digits whose last one is not its EAN-13 check digit (a misread
    // or a mistyped label); a shorter label carries no check digit.
    static bool DigitoConfere(const QString &texto);

    // The quantity field's text for a label of `modelo` carrying `valor`, for a product sold in
    // `unidade` at `preco`; nullopt for models 0 and 6 and above, which decode nothing.
    // Throws ConversionError for a model 1 value that is not a number.
    static std::optional<QString> QuantidadeEtiqueta(int modelo, const QString &valor, const QString &unidade,
                                                     const Decimal &preco);

    // ---- the quantity*code form
    // The text has the form: a "*" at position 2 or later ("3*1234"; "*1234" is not).
    static bool TemQuantidade(const QString &texto);
    // The text before the first "*" as typed ("3" of "3*1234"); empty when not the form.
    static QString TextoQuantidade(const QString &texto);
    // The quantity the text asks for: the number before the first "*" (pt-BR, 1 when it is not
    // a number), or 1 when the text is not the form.
    static Decimal Quantidade(const QString &texto);
    // The code to look up: the trimmed text after the first "*" for the form, else the trimmed text.
    static QString Codigo(const QString &texto);
};

}  // namespace kivo

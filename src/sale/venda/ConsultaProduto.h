#pragma once

#include "platform/data/Dataset.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>

namespace kivo {

class ConfiguracoesLoja;
class TDados;
struct AreaEntrada;

// The product look-up of the sale screen: the product query `qryPesqProd` over the company's
// active products, the look-ups by code, scale label and description, and the price of the
// product in this sale (`VIRTUAL_PRECO`: promotion and wholesale).
class ConsultaProduto {
public:
    // The prices and dates that decide VIRTUAL_PRECO.
    struct Precos {
        Decimal PR_VENDA;
        Decimal PRECO_ATACADO;
        Decimal QTD_ATACADO;
        Decimal PRECO_PROMO_VAREJO;
        Decimal PRECO_PROMO_ATACADO;
        QDate INICIO_PROMOCAO;  // null: no date
        QDate FIM_PROMOCAO;
    };

    ConsultaProduto(TDados &dados, ConfiguracoesLoja &configuracoes, const AreaEntrada &entrada);
    ConsultaProduto(const ConsultaProduto &) = delete;
    ConsultaProduto &operator=(const ConsultaProduto &) = delete;

    Dataset qryPesqProd;
    QString vSql;
    QString ehCaixaRapido = QStringLiteral("N");  // "S": fast checkout for the current product
    Decimal Qtde_Item = Decimal(1);               // quantity that decides the wholesale price

    // Chooses the product statement by CHECA_ESTOQUE_FISCAL ('N': only products with stock)
    // and opens the product query with it (empty until a look-up).
    void MontaSqlProduto();
    // The look-ups; each leaves the product found (or none) current and says whether it found one.
    // By barcode only when PESQUISA_POR_CODBARRA is 'S'; otherwise also by reference and by
    // internal code. A text of digits as long as a barcode is tried as a barcode first, and a
    // text is taken as an internal code only when it is that code whole (up to six digits).
    bool BuscaProdutoCodigo(int empresa, const QString &T);
    // By the scale-label prefix: the first 7 characters (models 1, 2, 4) or 6 (models 3, 5).
    bool BuscaProdutoBalanca(int empresa, const QString &T, int modeloBalanca);
    // By description (from its start, or anywhere when PESQUISA_POR_PARTE is 'S') or reference.
    bool BuscaProdutoDescricao(int empresa, const QString &T);
    // Fast checkout for the current product when the company's CAIXA_RAPIDO is 'S': not for a
    // product whose price is typed at the counter.
    void DefineCaixaRapido();

    bool temProduto() const;
    Precos precos() const;  // of the current product

    // The quantity a code text sells: n for "n*code" (1 when n is not a number), the quantity
    // field's for "*code", 1 for a plain code.
    static Decimal quantidadeItem(const QString &C, const Decimal &Q);
    // INICIO_PROMOCAO <= today <= FIM_PROMOCAO, a missing date counting as day zero.
    static bool emPromocao(const QDate &inicio, const QDate &fim, const QDate &hoje);
    static Decimal CalculaPrecoVirtual(const Precos &p, const Decimal &qtdeItem, const QDate &hoje);
    // Digits only, as long as an EAN-8, UPC-A, EAN-13 or GTIN-14.
    static bool pareceCodigoDeBarras(const QString &T);

private:
    bool abre(int empresa, const QString &condicao, const QVariantMap &parametros);

    TDados &m_dados;
    ConfiguracoesLoja &m_configuracoes;
    const AreaEntrada &m_entrada;
};

}  // namespace kivo

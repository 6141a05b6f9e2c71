/*
 * Finds the product for a code, a scale label or a description and works out its price in the
 * current sale. MontaSqlProduto has to run first: it builds the statement in vSql, and each
 * look-up starts again from that text, puts its own condition in place of the marker and opens the
 * shared dataset qryPesqProd. The price is a calculated field of that dataset: its callback reads
 * the code and quantity from the live entry area, stores the quantity in Qtde_Item and chooses
 * among the retail, wholesale and promotion prices.
 */
#include "sale/venda/ConsultaProduto.h"

#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/money/NumberFormat.h"
#include "sale/balanca/EtiquetaBalanca.h"
#include "sale/venda/AreaEntrada.h"

namespace kivo {

namespace {

const QString marcaWhere = QStringLiteral("/*where*/");

// A null price or quantity column becomes zero, which the sign() > 0 tests in CalculaPrecoVirtual
// read as not set.
Decimal decimalDe(const Field &f) { return f.isNull() ? Decimal() : f.asDecimal(); }

}  // namespace

ConsultaProduto::ConsultaProduto(TDados &dados, ConfiguracoesLoja &configuracoes, const AreaEntrada &entrada)
    : qryPesqProd(dados.Conexao), m_dados(dados), m_configuracoes(configuracoes), m_entrada(entrada)
{
    qryPesqProd.addCalculatedField(QStringLiteral("VIRTUAL_PRECO"), FieldType::Numeric, 2).setDisplayFormat(QStringLiteral(",0.00"));
    // The callback captures this and reads the entry area by reference, so the entry area must
    // outlive this object and already hold the code and quantity when the price is calculated. A
    // quantity that cannot be parsed counts as 1.
    qryPesqProd.onCalcFields = [this](DatasetBase &ds) {
        const Decimal q = NumberFormat::parse(m_entrada.quantidade).value_or(Decimal(1));
        Qtde_Item = quantidadeItem(m_entrada.codigo, q);
        ds.field(QStringLiteral("VIRTUAL_PRECO")).setValue(CalculaPrecoVirtual(precos(), Qtde_Item, Clock::today()));
    };
}

void ConsultaProduto::MontaSqlProduto()
{
    const QString estoque = !m_configuracoes.empresa().checaEstoqueFiscal ? QStringLiteral(" and (PRO.QTD_ATUAL>0)")
                                                                              : QString();
    vSql = QStringLiteral(
               " SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CFOP, PRO.CODBARRA, PRO.NCM, PRO.REFERENCIA, PRO.PR_VENDA, "
               "PRO.PRECO_ATACADO, PRO.QTD_ATACADO, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.UNIDADE, PRO.EFISCAL,PRO.E_MEDIO, "
               "PRO.LOCALIZACAO, PRO.PRODUTO_PESADO, PRO.PRECO_PROMO_VAREJO,PRO.PRECO_PROMO_ATACADO, PRO.PRECO_VARIAVEL, "
               "PRO.DESCONTO, PRO.INICIO_PROMOCAO,PRO.FIM_PROMOCAO, PRO.SERVICO, PRO.REMEDIO, PRO.GRADE, PRO.SERIAL, "
               "PRO.PREFIXO_BALANCA FROM PRODUTO PRO WHERE (PRO.EMPRESA=:EMP)%1 AND (PRO.ATIVO='S') /*where*/")
               .arg(estoque);
    qryPesqProd.setSql(vSql);
    qryPesqProd.open();
}

bool ConsultaProduto::abre(int empresa, const QString &condicao, const QVariantMap &parametros)
{
    // Setting vSql again brings back the marker that the previous look-up replaced. The parameters
    // come last, because those named in the condition are part of the statement only after the
    // replacement.
    qryPesqProd.setSql(vSql);
    qryPesqProd.replaceMarker(marcaWhere, condicao, true);
    qryPesqProd.setParam(QStringLiteral("EMP"), empresa);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        qryPesqProd.setParam(it.key(), it.value());
    qryPesqProd.open();
    return temProduto();
}

bool ConsultaProduto::pareceCodigoDeBarras(const QString &T)
{
    const qsizetype n = T.size();
    return (n == 8 || n == 12 || n == 13 || n == 14) && TDados::EhNumero(T);
}

bool ConsultaProduto::BuscaProdutoCodigo(int empresa, const QString &T)
{
    // No code ("3*" and nothing after it) is no product, though some may have a blank barcode.
    if (T.trimmed().isEmpty())
        return abre(empresa, QStringLiteral(" AND (1=0)"), {});
    const QVariantMap barra{{QStringLiteral("BARRA"), T.left(14)}};
    const QString porBarra = QStringLiteral(" AND PRO.CODBARRA=:BARRA ORDER BY PRO.CODBARRA");
    if (m_configuracoes.empresa().pesquisaPorCodbarra)
        return abre(empresa, porBarra, barra);
    // A scanned barcode is its product's, never another found by reference or by a piece of it.
    if (pareceCodigoDeBarras(T) && abre(empresa, porBarra, barra))
        return true;
    QVariantMap parametros = barra;
    parametros.insert(QStringLiteral("REF"), T.left(19));
    // A null CODIGO matches no row in SQL, so only a short number is compared with the internal
    // code: "000123" looks for 123, while the seven digits of "0000123" can match only as barcode
    // or reference. The limit also keeps toInt within range.
    parametros.insert(QStringLiteral("CODIGO"), TDados::EhNumero(T) && T.size() <= 6 ? QVariant(T.toInt()) : QVariant());
    return abre(empresa,
                QStringLiteral(" AND ((PRO.CODBARRA=:BARRA) or (PRO.REFERENCIA=:REF) or (PRO.CODIGO =:CODIGO)) "
                               "ORDER BY PRO.CODBARRA"),
                parametros);
}

bool ConsultaProduto::BuscaProdutoBalanca(int empresa, const QString &T, int modeloBalanca)
{
    // Other models leave the prefix unset: nothing is found.
    const std::optional<QString> produto = EtiquetaBalanca::PrefixoProduto(T, modeloBalanca);
    const QVariant prefixo = produto ? QVariant(*produto) : QVariant();
    qryPesqProd.setSql(vSql);
    qryPesqProd.replaceMarker(marcaWhere, QStringLiteral(" AND (PRO.PREFIXO_BALANCA=:PREFIXO) ORDER BY PRO.PREFIXO_BALANCA"));
    qryPesqProd.setParam(QStringLiteral("EMP"), empresa);
    qryPesqProd.setParam(QStringLiteral("PREFIXO"), prefixo);
    qryPesqProd.open();
    return temProduto();
}

bool ConsultaProduto::BuscaProdutoDescricao(int empresa, const QString &T)
{
    // The description column holds 550 characters: a longer pattern could not match anyway.
    const QString texto = T.left(548);
    const QString descricao = m_configuracoes.empresa().pesquisaPorParte ? u'%' + texto + u'%' : texto + u'%';
    return abre(empresa,
                QStringLiteral(" AND ((PRO.DESCRICAO LIKE :DESCRICAO) or (PRO.REFERENCIA LIKE :REF)) ORDER BY DESCRICAO"),
                {{QStringLiteral("DESCRICAO"), descricao}, {QStringLiteral("REF"), T.left(19) + u'%'}});
}

void ConsultaProduto::DefineCaixaRapido()
{
    // With the setting off, ehCaixaRapido keeps the value it had. With it on and no product found,
    // the result is "S".
    if (m_configuracoes.empresa().caixaRapido != u"S")
        return;
    const bool precoVariavel = temProduto() && qryPesqProd.field(QStringLiteral("PRECO_VARIAVEL")).asString() == u"S";
    ehCaixaRapido = precoVariavel ? QStringLiteral("N") : QStringLiteral("S");
}

bool ConsultaProduto::temProduto() const { return qryPesqProd.isActive() && !qryPesqProd.isEmpty(); }

ConsultaProduto::Precos ConsultaProduto::precos() const
{
    Precos p;
    p.PR_VENDA = decimalDe(qryPesqProd.field(QStringLiteral("PR_VENDA")));
    p.PRECO_ATACADO = decimalDe(qryPesqProd.field(QStringLiteral("PRECO_ATACADO")));
    p.QTD_ATACADO = decimalDe(qryPesqProd.field(QStringLiteral("QTD_ATACADO")));
    p.PRECO_PROMO_VAREJO = decimalDe(qryPesqProd.field(QStringLiteral("PRECO_PROMO_VAREJO")));
    p.PRECO_PROMO_ATACADO = decimalDe(qryPesqProd.field(QStringLiteral("PRECO_PROMO_ATACADO")));
    p.INICIO_PROMOCAO = qryPesqProd.field(QStringLiteral("INICIO_PROMOCAO")).asDate();
    p.FIM_PROMOCAO = qryPesqProd.field(QStringLiteral("FIM_PROMOCAO")).asDate();
    return p;
}

// For "*789" with 5 in the quantity field the result is 5. For any other form the field is ignored
// and the text alone decides.
Decimal ConsultaProduto::quantidadeItem(const QString &C, const Decimal &Q)
{
    return C.startsWith(u'*') ? Q : EtiquetaBalanca::Quantidade(C);
}

// Both end days belong to the promotion: with no start and an end of 10 March, 10 March still
// counts and 11 March does not. Without an end date there is no promotion.
bool ConsultaProduto::emPromocao(const QDate &inicio, const QDate &fim, const QDate &hoje)
{
    // Day zero is before any real date: no start counts as started, no end as ended.
    return (inicio.isNull() || inicio <= hoje) && fim.isValid() && hoje <= fim;
}

// With PR_VENDA 10.00, PRECO_ATACADO 8.00 and QTD_ATACADO 12, a quantity of 12 costs 8.00 each and
// 11 costs 10.00. During a promotion only the promotion prices are considered: with 9.00 retail
// and no wholesale promotion price, 12 units cost 9.00 each, not 8.00.
Decimal ConsultaProduto::CalculaPrecoVirtual(const Precos &p, const Decimal &qtdeItem, const QDate &hoje)
{
    const bool atacado = p.QTD_ATACADO.sign() > 0 && qtdeItem >= p.QTD_ATACADO;
    if (emPromocao(p.INICIO_PROMOCAO, p.FIM_PROMOCAO, hoje))
        return atacado && p.PRECO_PROMO_ATACADO.sign() > 0 ? p.PRECO_PROMO_ATACADO : p.PRECO_PROMO_VAREJO;
    return atacado && p.PRECO_ATACADO.sign() > 0 ? p.PRECO_ATACADO : p.PR_VENDA;
}

}  // namespace kivo

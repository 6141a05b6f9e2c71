/*
 * Reads sales and their details from the database and feeds them to a report. vendas() assembles
 * one query from a fixed text and optional conditions, and each row it returns carries a TIPO and
 * an ID that together identify the document. montar() loads the template, attaches the sales as
 * the master dataset and adds two rowsets that start empty. Those two are filled by callbacks
 * during the report run, which pass the TIPO and ID of the current sale to itens() and
 * pagamentos(). The connection and the Report must therefore outlive montar() until the report has
 * been prepared.
 */
#include "app/reports/RelatorioVendas.h"

#include "app/reports/RelatorioComum.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"

namespace kivo {

namespace {

// The checkout's sales (not cancelled, not open) and the NF-e that moved stock outside a sale,
// both of identified customers only.
const char *const SqlVendas =
    "SELECT CAST('PDV' AS VARCHAR(3)) AS TIPO, VM.CODIGO AS ID, VM.DATA_EMISSAO AS DATA, VM.CODIGO AS NUMERO, "
    "       PE.CNPJ, PE.RAZAO AS CLIENTE, VE.NOME AS VENDEDOR, VM.SUBTOTAL, VM.DESCONTO, VM.ACRESCIMO, VM.TOTAL "
    "  FROM VENDAS_MASTER VM "
    "  JOIN PESSOA PE ON PE.CODIGO = VM.ID_CLIENTE "
    "  LEFT JOIN VENDEDORES VE ON VE.CODIGO = VM.FK_VENDEDOR "
    " WHERE VM.SITUACAO NOT IN ('C', 'A') "
    "   AND TRIM(PE.CNPJ) NOT IN ('000.000.000-00', '00.000.000/0000-00', '') "
    "   AND VM.DATA_EMISSAO BETWEEN :DATA1 AND :DATA2 /*pdv*/ "
    "UNION ALL "
    "SELECT CAST('NFE' AS VARCHAR(3)), NM.CODIGO, NM.DATA_EMISSAO, NM.NUMERO, "
    "       PE.CNPJ, PE.RAZAO, VE.NOME, NM.SUBTOTAL, NM.DESCONTO, "
    "       COALESCE(NM.DESPESAS, 0) + COALESCE(NM.FRETE, 0) + COALESCE(NM.OUTROS, 0) "
    "         + COALESCE(NM.TOTAL_IPI, 0) + COALESCE(NM.SEGURO, 0), NM.TOTAL "
    "  FROM NFE_MASTER NM "
    "  JOIN PESSOA PE ON PE.CODIGO = NM.ID_CLIENTE "
    "  LEFT JOIN VENDEDORES VE ON VE.CODIGO = NM.FK_VENDEDOR "
    " WHERE NM.SITUACAO = '2' AND COALESCE(NM.FKVENDA, 0) = 0 AND NM.GERA_ES = 'S' "
    "   AND PE.CNPJ <> '000.000.000-00' "
    "   AND NM.DATA_EMISSAO BETWEEN :DATA1 AND :DATA2 /*nfe*/ "
    "/*ordem*/";

}  // namespace

// The list is not narrowed by CNPJ as vendas() is, so a customer registered with 000.000.000-00
// can be chosen here and still give a report without sales.
QList<QPair<int, QString>> RelatorioVendas::clientes() const
{
    Query query(m_connection, QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE CLI = 'S' ORDER BY RAZAO"));
    return RelatorioComum::lista(query);
}

QList<QPair<int, QString>> RelatorioVendas::vendedores(int empresa) const
{
    Query query(m_connection, QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE EMPRESA = :EMPRESA ORDER BY NOME"));
    query.setParam(QStringLiteral("EMPRESA"), empresa);
    return RelatorioComum::lista(query);
}

QString RelatorioVendas::modelo(bool detalhado)
{
    return detalhado ? QStringLiteral("\\Report\\A4\\HistoricoVendasDetalhada.fr3")
                     : QStringLiteral("\\Report\\A4\\VendasPDVIdentificada.fr3");
}

// The SQL text carries comment markers at the end of each half of the UNION ALL and after it.
// Unused markers are replaced by nothing, so with no customer and no seller only the fixed
// conditions remain.
std::shared_ptr<ReportRows> RelatorioVendas::vendas(const Filtro &filtro) const
{
    Query query(m_connection, QString::fromLatin1(SqlVendas));
    QString pdv, nfe;
    // The condition goes into both halves because each has its own WHERE and its own alias. Added
    // to one only, the other half would still return every customer's documents.
    if (filtro.cliente != 0) {
        pdv += QStringLiteral(" AND VM.ID_CLIENTE = :CLIENTE");
        nfe += QStringLiteral(" AND NM.ID_CLIENTE = :CLIENTE");
    }
    if (filtro.vendedor != 0) {
        pdv += QStringLiteral(" AND VM.FK_VENDEDOR = :VENDEDOR");
        nfe += QStringLiteral(" AND NM.FK_VENDEDOR = :VENDEDOR");
    }
    query.replaceMarker(QStringLiteral("/*pdv*/"), pdv);
    query.replaceMarker(QStringLiteral("/*nfe*/"), nfe);
    // A UNION is ordered by column position here: 3 is DATA, 4 is NUMERO and 11 is TOTAL. Adding
    // or moving a column in SqlVendas means changing these numbers too.
    query.replaceMarker(QStringLiteral("/*ordem*/"), filtro.ordem == Ordem::Valor ? QStringLiteral("ORDER BY 11 DESC, 4")
                                                                                  : QStringLiteral("ORDER BY 3, 4"));
    // :CLIENTE and :VENDEDOR exist in the SQL only when their condition was inserted above, so
    // each value is set under the same test.
    if (filtro.cliente != 0)
        query.setParam(QStringLiteral("CLIENTE"), filtro.cliente);
    if (filtro.vendedor != 0)
        query.setParam(QStringLiteral("VENDEDOR"), filtro.vendedor);
    // Both halves always contain the BETWEEN, so the two dates must be set even without a period;
    // RelatorioComum then supplies the bounds.
    query.setParam(QStringLiteral("DATA1"), filtro.periodo ? filtro.inicio : RelatorioComum::inicioSemPeriodo());
    query.setParam(QStringLiteral("DATA2"), filtro.periodo ? filtro.fim : RelatorioComum::fimSemPeriodo());
    return RelatorioComum::linhas(query);
}

// The id is the document's CODIGO, not its printed NUMERO, and means nothing without tipo, as
// sales and NF-e are numbered in separate tables. Any tipo other than NFE is read as a checkout
// sale. Both queries return the same column names, so one detail band serves both.
std::shared_ptr<ReportRows> RelatorioVendas::itens(const QString &tipo, int id) const
{
    Query query(m_connection);
    if (tipo.trimmed() == QLatin1String("NFE")) {
        // The item's own description wins and the product's fills in when it is null. The LEFT
        // JOIN keeps an item whose product is not found, though its UNIDADE is then null, since
        // here it comes from PRODUTO.
        query.setSql(QStringLiteral(
            "SELECT ND.ITEM, ND.ID_PRODUTO AS PRODUTO, COALESCE(ND.DESCRICAO, P.DESCRICAO) AS DESCRICAO, P.UNIDADE, "
            "       ND.QTD, ND.PRECO, ND.TOTAL "
            "  FROM NFE_DETALHE ND LEFT JOIN PRODUTO P ON P.CODIGO = ND.ID_PRODUTO "
            " WHERE ND.FKNFE = :ID ORDER BY ND.ITEM, ND.CODIGO"));
    } else {
        query.setSql(QStringLiteral(
            "SELECT VD.ITEM, VD.ID_PRODUTO AS PRODUTO, COALESCE(VD.DESCRICAO_SL, P.DESCRICAO) AS DESCRICAO, VD.UNIDADE, "
            "       VD.QTD, VD.PRECO, VD.TOTAL "
            "  FROM VENDAS_DETALHE VD LEFT JOIN PRODUTO P ON P.CODIGO = VD.ID_PRODUTO "
            " WHERE VD.FKVENDA = :ID ORDER BY VD.ITEM, VD.CODIGO"));
    }
    query.setParam(QStringLiteral("ID"), id);
    return RelatorioComum::linhas(query);
}

std::shared_ptr<ReportRows> RelatorioVendas::pagamentos(const QString &tipo, int id) const
{
    // An empty rowset that still has its two columns lets the template find FORMA and VALOR while
    // printing no payment.
    if (tipo.trimmed() == QLatin1String("NFE"))
        return std::make_shared<ReportRows>(QStringList{QStringLiteral("FORMA"), QStringLiteral("VALOR")});
    Query query(m_connection, QStringLiteral(
        "SELECT FORMA, VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = :ID AND VALOR > 0 ORDER BY CODIGO"));
    query.setParam(QStringLiteral("ID"), id);
    return RelatorioComum::linhas(query);
}

void RelatorioVendas::montar(Report &report, const Filtro &filtro, int empresa, const QString &parametro,
                             const QString &titulo) const
{
    ReportTemplate::load(report, modelo(filtro.detalhado));
    const std::shared_ptr<ReportRows> rows = vendas(filtro);
    report.setDataset(QStringLiteral("EMPRESA"), RelatorioComum::empresa(m_connection, empresa));
    report.setDataset(QStringLiteral("VENDAS"), rows);
    report.setMasterDataset(QStringLiteral("VENDAS"));
    // the current sale's items and payments, read when its detail bands start
    Connection *connection = &m_connection;
    // Reads a field of the sale being printed. It holds the rows by shared pointer but the report
    // by reference, so the callbacks may run only while that report exists.
    const auto atual = [&report, rows](const QString &campo) {
        return rows->value(report.currentRow(QStringLiteral("VENDAS")), campo);
    };
    auto itensVenda = std::make_shared<ReportRows>();
    // Captures the connection instead of this, because the form calls montar() on a temporary
    // RelatorioVendas that is gone when the report is prepared. For a current row with TIPO PDV
    // and ID 57, it runs itens("PDV", 57) and replaces the previous sale's items with those of
    // sale 57.
    itensVenda->onOpen = [connection, atual](ReportRows &r) {
        r.assign(*RelatorioVendas(*connection).itens(atual(QStringLiteral("TIPO")).toString(),
                                                      FieldValue::toInt(atual(QStringLiteral("ID")))));
    };
    auto pagamentosVenda = std::make_shared<ReportRows>();
    pagamentosVenda->onOpen = [connection, atual](ReportRows &r) {
        r.assign(*RelatorioVendas(*connection).pagamentos(atual(QStringLiteral("TIPO")).toString(),
                                                           FieldValue::toInt(atual(QStringLiteral("ID")))));
    };
    report.setDataset(QStringLiteral("ITENS"), itensVenda);
    report.setDataset(QStringLiteral("PAGAMENTOS"), pagamentosVenda);
    report.setVariable(QStringLiteral("PARAMETRO"), parametro);
    report.setVariable(QStringLiteral("TITULO"), titulo);
}

}  // namespace kivo

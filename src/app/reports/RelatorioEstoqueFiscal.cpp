/*
 * Reports the fiscal stock of products, either as one balance per product or as the list of
 * movements behind it. Both statements draw on purchases, stock adjustments, NFC-e sales and NF-e
 * items, and share their document conditions through macros joined into the SQL text. The
 * adjustment conditions are written out in each statement, so a change to them must be made in
 * both. One flag selects the statement and the matching template, and the rows become the master
 * dataset ESTOQUE.
 */
#include "app/reports/RelatorioEstoqueFiscal.h"

#include "app/reports/RelatorioComum.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"

namespace kivo {

namespace {

// Names are ordered as the Portuguese alphabet orders them ("ÁGUA" with "AGUA", before "BOLO"),
// not by the code page's byte values, which put every accented capital after "Z".
// Conditions on the documents that move the fiscal stock.
#define KIVO_COMPRA_FISCAL "C.STATUS = 'F' AND C.FISCAL = 'S' AND C.FKEMPRESA = :EMPRESA AND COALESCE(CI.BLOQUEADO, 'N') <> 'S'"
// Usable only where the query names the document NM and its item ND. COALESCE lets an item with a
// NULL BLOQUEADO count as not blocked; a bare comparison with NULL would drop it.
#define KIVO_NFCE_SAIDA "NM.FKEMPRESA = :EMPRESA AND NM.SITUACAO IN ('T', 'D', 'O') AND COALESCE(ND.BLOQUEADO, 'N') <> 'S'"
#define KIVO_NFE "NM.FKEMPRESA = :EMPRESA AND NM.SITUACAO IN ('2', '4', '7')"
// The first digit of a CFOP tells the direction: 1102 is an entry, 5102 an exit. The two
// conditions cannot both hold for one item, and a code starting with any other digit counts in
// neither.
#define KIVO_CFOP_ENTRADA "SUBSTRING(TRIM(ND.CFOP) FROM 1 FOR 1) IN ('1', '2', '3')"
#define KIVO_CFOP_SAIDA "SUBSTRING(TRIM(ND.CFOP) FROM 1 FOR 1) IN ('5', '6', '7')"

// Each source is summed in a subquery of its own. Joined together they would multiply: 2 purchase
// items and 3 sale items of a product make 6 rows, counting each purchase three times. SUM over no
// rows is NULL, which would turn the whole addition into NULL, so each sum falls back to 0.
// Entries of 10 + 2 + 0 and exits of 1 + 4 + 0 give a SALDO of 7. A product without movements
// still appears, with zeros.
const char *const SqlResumido =
    "SELECT X.CODIGO, X.DESCRICAO, X.REFERENCIA, X.UNIDADE, X.ENTRADAS, X.SAIDAS, X.ENTRADAS - X.SAIDAS AS SALDO "
    "  FROM (SELECT P.CODIGO, P.DESCRICAO, P.REFERENCIA, P.UNIDADE, "
    "          COALESCE((SELECT SUM(CI.E_MEDIO) FROM COMPRA_ITENS CI JOIN COMPRA C ON C.CODIGO = CI.FK_COMPRA "
    "                     WHERE CI.FK_PRODUTO = P.CODIGO AND " KIVO_COMPRA_FISCAL "), 0) "
    "        + COALESCE((SELECT SUM(A.QTD_F) FROM ACERTA_ESTOQUE A "
    "                     WHERE A.FKPRODUTO = P.CODIGO AND A.E_S = 'E' AND A.QTD_F > 0), 0) "
    "        + COALESCE((SELECT SUM(ND.QTD) FROM NFE_DETALHE ND JOIN NFE_MASTER NM ON NM.CODIGO = ND.FKNFE "
    "                     WHERE ND.ID_PRODUTO = P.CODIGO AND " KIVO_NFE " AND " KIVO_CFOP_ENTRADA "), 0) AS ENTRADAS, "
    "          COALESCE((SELECT SUM(A.QTD_F) FROM ACERTA_ESTOQUE A WHERE A.FKPRODUTO = P.CODIGO AND A.E_S = 'S'), 0) "
    "        + COALESCE((SELECT SUM(ND.QTD) FROM NFCE_DETALHE ND JOIN NFCE_MASTER NM ON NM.CODIGO = ND.FKVENDA "
    "                     WHERE ND.ID_PRODUTO = P.CODIGO AND " KIVO_NFCE_SAIDA "), 0) "
    "        + COALESCE((SELECT SUM(ND.QTD) FROM NFE_DETALHE ND JOIN NFE_MASTER NM ON NM.CODIGO = ND.FKNFE "
    "                     WHERE ND.ID_PRODUTO = P.CODIGO AND " KIVO_NFE " AND " KIVO_CFOP_SAIDA "), 0) AS SAIDAS "
    "          FROM PRODUTO P WHERE CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO) X "
    " WHERE 1 = 1 /*opcao*/ "
    " ORDER BY X.DESCRICAO COLLATE WIN_PTBR, X.CODIGO";

// The argument is a C string that includes the SQL quotes. The cast gives TIPO one type in every
// branch of the union, though the labels differ in length; without it CHAR literals could come
// back padded with blanks.
#define KIVO_LINHA(tipo) "SELECT P.CODIGO, P.DESCRICAO, CAST(" tipo " AS VARCHAR(20)) AS TIPO, "
// Each branch fills one side and passes "0" for the other; the casts give the zero and the sum the
// same type with three decimals.
#define KIVO_QTD(entrada, saida) \
    "CAST(" entrada " AS NUMERIC(18,3)) AS ENTRADA, CAST(" saida " AS NUMERIC(18,3)) AS SAIDA "

// Column names come from the first branch, so the others must keep its order: their second and
// third expressions after TIPO land in CHAVE and DATA. UNION ALL keeps rows that happen to be
// equal, which UNION would merge and so lose a movement. Grouping yields one row per product and
// document: purchase items of 5 and 3 of the same product show as ENTRADA 8. NM.CODIGO is in the
// grouping so that two documents with the same number stay apart.
const char *const SqlDetalhado =
    "SELECT * FROM ("
    KIVO_LINHA("'COMPRA'") "C.CODIGO AS DOCUMENTO, CAST(NULL AS VARCHAR(44)) AS CHAVE, "
    "       COALESCE(C.DTENTRADA, C.DTEMISSAO) AS DATA, " KIVO_QTD("SUM(CI.E_MEDIO)", "0")
    "  FROM COMPRA_ITENS CI JOIN COMPRA C ON C.CODIGO = CI.FK_COMPRA JOIN PRODUTO P ON P.CODIGO = CI.FK_PRODUTO "
    " WHERE " KIVO_COMPRA_FISCAL " AND CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO "
    " GROUP BY P.CODIGO, P.DESCRICAO, C.CODIGO, COALESCE(C.DTENTRADA, C.DTEMISSAO) "
    "UNION ALL "
    KIVO_LINHA("'AJUSTE ENTRADA'") "A.CODIGO, NULL, A.DATA, " KIVO_QTD("SUM(A.QTD_F)", "0")
    "  FROM ACERTA_ESTOQUE A JOIN PRODUTO P ON P.CODIGO = A.FKPRODUTO "
    " WHERE A.E_S = 'E' AND A.QTD_F > 0 AND CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO "
    " GROUP BY P.CODIGO, P.DESCRICAO, A.CODIGO, A.DATA "
    "UNION ALL "
    KIVO_LINHA("'AJUSTE SAIDA'") "A.CODIGO, NULL, A.DATA, " KIVO_QTD("0", "SUM(A.QTD_F)")
    "  FROM ACERTA_ESTOQUE A JOIN PRODUTO P ON P.CODIGO = A.FKPRODUTO "
    " WHERE A.E_S = 'S' AND CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO "
    " GROUP BY P.CODIGO, P.DESCRICAO, A.CODIGO, A.DATA "
    "UNION ALL "
    KIVO_LINHA("'NFCE/SAT'") "NM.NUMERO, NM.CHAVE, NM.DATA_EMISSAO, " KIVO_QTD("0", "SUM(ND.QTD)")
    "  FROM NFCE_DETALHE ND JOIN NFCE_MASTER NM ON NM.CODIGO = ND.FKVENDA JOIN PRODUTO P ON P.CODIGO = ND.ID_PRODUTO "
    " WHERE " KIVO_NFCE_SAIDA " AND CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO "
    " GROUP BY P.CODIGO, P.DESCRICAO, NM.CODIGO, NM.NUMERO, NM.CHAVE, NM.DATA_EMISSAO "
    "UNION ALL "
    KIVO_LINHA("'NFE ENTRADA'") "NM.NUMERO, NM.CHAVE, NM.DATA_EMISSAO, " KIVO_QTD("SUM(ND.QTD)", "0")
    "  FROM NFE_DETALHE ND JOIN NFE_MASTER NM ON NM.CODIGO = ND.FKNFE JOIN PRODUTO P ON P.CODIGO = ND.ID_PRODUTO "
    " WHERE " KIVO_NFE " AND " KIVO_CFOP_ENTRADA " AND CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO "
    " GROUP BY P.CODIGO, P.DESCRICAO, NM.CODIGO, NM.NUMERO, NM.CHAVE, NM.DATA_EMISSAO "
    "UNION ALL "
    KIVO_LINHA("'NFE SAIDA'") "NM.NUMERO, NM.CHAVE, NM.DATA_EMISSAO, " KIVO_QTD("0", "SUM(ND.QTD)")
    "  FROM NFE_DETALHE ND JOIN NFE_MASTER NM ON NM.CODIGO = ND.FKNFE JOIN PRODUTO P ON P.CODIGO = ND.ID_PRODUTO "
    " WHERE " KIVO_NFE " AND " KIVO_CFOP_SAIDA " AND CAST(P.CODIGO AS VARCHAR(11)) LIKE :PRODUTO "
    " GROUP BY P.CODIGO, P.DESCRICAO, NM.CODIGO, NM.NUMERO, NM.CHAVE, NM.DATA_EMISSAO "
    ") L ORDER BY L.DESCRICAO COLLATE WIN_PTBR, L.CODIGO, L.DATA, L.TIPO, L.DOCUMENTO";

}  // namespace

QList<RelatorioEstoqueFiscal::Produto> RelatorioEstoqueFiscal::produtos() const
{
    // CODIGO fixes the order of products that share a description.
    Query query(m_connection, QStringLiteral("SELECT CODIGO, DESCRICAO, REFERENCIA FROM PRODUTO ORDER BY DESCRICAO COLLATE WIN_PTBR, CODIGO"));
    query.open();
    QList<Produto> lista;
    for (const QList<QVariant> &row : query.rows())
        lista.append({FieldValue::toInt(row.value(0)), FieldValue::toString(row.value(1)), FieldValue::toString(row.value(2))});
    return lista;
}

QString RelatorioEstoqueFiscal::modelo(bool detalhado)
{
    return detalhado ? QStringLiteral("\\Report\\A4\\EstoqueFiscalDetalhado.fr3")
                     : QStringLiteral("\\Report\\A4\\EstoqueFiscalResumido.fr3");
}

// The value is compared by LIKE with the code cast to text. Product 0 becomes "%", which matches
// every code; 25 becomes "25", which without a wildcard matches 25 but not 125 or 250.
QString RelatorioEstoqueFiscal::parametroProduto(int produto)
{
    return produto == 0 ? QStringLiteral("%") : QString::number(produto);
}

std::shared_ptr<ReportRows> RelatorioEstoqueFiscal::resumido(const Filtro &filtro, int empresa) const
{
    Query query(m_connection, QString::fromLatin1(SqlResumido));
    QString opcao;
    switch (filtro.opcao) {
    case Opcao::Todos: break;
    case Opcao::Negativo: opcao = QStringLiteral("AND X.ENTRADAS - X.SAIDAS < 0"); break;
    case Opcao::Zerado: opcao = QStringLiteral("AND X.ENTRADAS - X.SAIDAS = 0"); break;
    case Opcao::Positivo: opcao = QStringLiteral("AND X.ENTRADAS - X.SAIDAS > 0"); break;
    }
    query.replaceMarker(QStringLiteral("/*opcao*/"), opcao);
    query.setParam(QStringLiteral("EMPRESA"), empresa);
    query.setParam(QStringLiteral("PRODUTO"), parametroProduto(filtro.produto));
    return RelatorioComum::linhas(query);
}

// Lists movements, not balances, so opcao is not applied, and a product that never moved has no
// row.
std::shared_ptr<ReportRows> RelatorioEstoqueFiscal::detalhado(const Filtro &filtro, int empresa) const
{
    Query query(m_connection, QString::fromLatin1(SqlDetalhado));
    query.setParam(QStringLiteral("EMPRESA"), empresa);
    query.setParam(QStringLiteral("PRODUTO"), parametroProduto(filtro.produto));
    return RelatorioComum::linhas(query);
}

void RelatorioEstoqueFiscal::montar(Report &report, const Filtro &filtro, int empresa) const
{
    ReportTemplate::load(report, modelo(filtro.detalhado));
    report.setDataset(QStringLiteral("EMPRESA"), RelatorioComum::empresa(m_connection, empresa));
    // The chosen query runs right here, so a database error surfaces while the report is being set
    // up, not when it is printed.
    report.setDataset(QStringLiteral("ESTOQUE"), filtro.detalhado ? detalhado(filtro, empresa) : resumido(filtro, empresa));
    report.setMasterDataset(QStringLiteral("ESTOQUE"));
}

}  // namespace kivo

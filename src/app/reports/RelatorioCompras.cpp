/*
 * Builds the purchase history report from finished purchases. The SQL carries comment-like markers
 * that are replaced with joins, conditions and column names before the parameters are set and the
 * query opened. The chosen order decides both the sorting and the date column that the period
 * filters. The purchases drive the report as master dataset, and the items are queried again for
 * whichever purchase is current.
 */
#include "app/reports/RelatorioCompras.h"

#include "app/reports/RelatorioComum.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"

namespace kivo {

QList<QPair<int, QString>> RelatorioCompras::fornecedores() const
{
    Query query(m_connection, QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE FORN = 'S' ORDER BY RAZAO"));
    return RelatorioComum::lista(query);
}

QString RelatorioCompras::modelo(bool detalhado)
{
    return detalhado ? QStringLiteral("\\Relatorio\\RelHist_ComprasD.fr3") : QStringLiteral("\\Relatorio\\RelHist_Compras.fr3");
}

QString RelatorioCompras::colunaData(Ordem ordem)
{
    return ordem == Ordem::Entrada ? QStringLiteral("DTENTRADA") : QStringLiteral("DTEMISSAO");
}

std::pair<QDate, QDate> RelatorioCompras::periodoCompleto(Ordem ordem) const
{
    // The marker stands in both MIN and MAX, and both must become the column name.
    Query query(m_connection, QStringLiteral("SELECT MIN(C./*data*/), MAX(C./*data*/) FROM COMPRA C WHERE C.STATUS = 'F'"));
    query.replaceMarker(QStringLiteral("/*data*/"), colunaData(ordem), true);
    query.open();
    // An aggregate without GROUP BY returns one row even when no purchase matches, so that case
    // shows up as NULLs in the conversion below, not as an empty result.
    if (query.isEmpty())
        return {};
    const QList<QVariant> &row = query.rows().first();
    return {FieldValue::toDate(row.value(0)), FieldValue::toDate(row.value(1))};
}

std::shared_ptr<ReportRows> RelatorioCompras::compras(const Filtro &filtro) const
{
    Query query(m_connection, QStringLiteral(
        "SELECT C.CODIGO, C.DTEMISSAO, C.DTENTRADA, C.FKFORNECE, PE.RAZAO AS FORNECEDOR, C.TOTAL "
        "  FROM COMPRA C /*pessoa*/ PESSOA PE ON PE.CODIGO = C.FKFORNECE "
        " WHERE C.STATUS = 'F' /*fornecedores*/ AND C./*data*/ BETWEEN :DATA1 AND :DATA2 /*fornecedor*/ "
        " ORDER BY /*ordem*/"));
    // The detailed layout keeps a purchase whose supplier record is missing, with FORNECEDOR null;
    // the inner join of the summary drops it.
    query.replaceMarker(QStringLiteral("/*pessoa*/"), filtro.detalhado ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"));
    query.replaceMarker(QStringLiteral("/*fornecedores*/"), filtro.detalhado ? QString() : QStringLiteral("AND PE.FORN = 'S'"));
    query.replaceMarker(QStringLiteral("/*data*/"), colunaData(filtro.ordem));
    query.replaceMarker(QStringLiteral("/*fornecedor*/"),
                        filtro.fornecedor != 0 ? QStringLiteral("AND C.FKFORNECE = :FORNECEDOR") : QString());
    QString ordem;
    // CODIGO settles ties, so purchases of the same date or value keep a fixed order.
    switch (filtro.ordem) {
    case Ordem::Emissao: ordem = QStringLiteral("C.DTEMISSAO, C.CODIGO"); break;
    case Ordem::Entrada: ordem = QStringLiteral("C.DTENTRADA, C.CODIGO"); break;
    case Ordem::Valor: ordem = QStringLiteral("C.TOTAL DESC, C.CODIGO"); break;
    }
    query.replaceMarker(QStringLiteral("/*ordem*/"), ordem);
    // The parameter is in the SQL only when the marker above put it there, hence the same
    // condition.
    if (filtro.fornecedor != 0)
        query.setParam(QStringLiteral("FORNECEDOR"), filtro.fornecedor);
    QDate inicio = filtro.inicio, fim = filtro.fim;
    // The range is taken over all suppliers, even when one is chosen. A purchase with no date in
    // that column is still left out, because BETWEEN is not true for NULL.
    if (!filtro.periodo)
        std::tie(inicio, fim) = periodoCompleto(filtro.ordem);
    query.setParam(QStringLiteral("DATA1"), inicio);
    query.setParam(QStringLiteral("DATA2"), fim);
    return RelatorioComum::linhas(query);
}

std::shared_ptr<ReportRows> RelatorioCompras::itens(int compra) const
{
    // The description stored on the item wins over the product's present one, and the LEFT JOIN
    // keeps items whose product no longer exists.
    Query query(m_connection, QStringLiteral(
        "SELECT CI.FK_PRODUTO AS PRODUTO, COALESCE(CI.DESCRICAO, P.DESCRICAO) AS DESCRICAO, CI.QTD "
        "  FROM COMPRA_ITENS CI LEFT JOIN PRODUTO P ON P.CODIGO = CI.FK_PRODUTO "
        " WHERE CI.FK_COMPRA = :COMPRA ORDER BY CI.CODIGO"));
    query.setParam(QStringLiteral("COMPRA"), compra);
    return RelatorioComum::linhas(query);
}

void RelatorioCompras::montar(Report &report, const Filtro &filtro, int empresa, const QString &parametro,
                              const QString &titulo) const
{
    ReportTemplate::load(report, modelo(filtro.detalhado));
    const std::shared_ptr<ReportRows> rows = compras(filtro);
    report.setDataset(QStringLiteral("EMPRESA"), RelatorioComum::empresa(m_connection, empresa));
    report.setDataset(QStringLiteral("COMPRAS"), rows);
    report.setMasterDataset(QStringLiteral("COMPRAS"));
    Connection *connection = &m_connection;
    auto itensCompra = std::make_shared<ReportRows>();
    // Runs when ITENS is opened and replaces its rows with those of the current purchase. The
    // lambda shares ownership of the purchase rows but holds the report and the connection by
    // address, so both must still exist then. It builds its own RelatorioCompras instead of
    // capturing this, which may be gone by that time.
    itensCompra->onOpen = [connection, rows, &report](ReportRows &r) {
        const QVariant codigo = rows->value(report.currentRow(QStringLiteral("COMPRAS")), QStringLiteral("CODIGO"));
        r.assign(*RelatorioCompras(*connection).itens(FieldValue::toInt(codigo)));
    };
    report.setDataset(QStringLiteral("ITENS"), itensCompra);
    report.setVariable(QStringLiteral("PARAMETRO"), parametro);
    report.setVariable(QStringLiteral("TITULO"), titulo);
}

}  // namespace kivo

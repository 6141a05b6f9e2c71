#include "app/reports/RelatorioComum.h"

#include "platform/data/Query.h"
#include "platform/reports/ReportRows.h"

namespace kivo {

QString RelatorioComum::parametro(const QString &vtipo, const QString &cliente, const QString &vendedor,
                                  const QString &fornecedor, bool periodo, const QDate &inicio, const QDate &fim)
{
    QString texto;
    if (vtipo == QLatin1String("1"))
        texto = QStringLiteral(" CLIENTE:") + cliente;
    else if (vtipo == QLatin1String("2"))
        texto = QStringLiteral(" VENDEDOR:") + vendedor;
    else if (vtipo == QLatin1String("3"))
        texto = QStringLiteral(" FORNECEDOR:") + fornecedor;
    else if (vtipo == QLatin1String("4"))
        texto = QStringLiteral(" CLIENTE:") + cliente + QStringLiteral(" VENDEDOR:") + vendedor;
    if (periodo) {
        texto += QStringLiteral(" | PERÍODO DE:") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ATÉ ")
                 + fim.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return texto;
}

std::shared_ptr<ReportRows> RelatorioComum::empresa(Connection &connection, int empresa)
{
    Query query(connection, QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = :CODIGO"));
    query.setParam(QStringLiteral("CODIGO"), empresa);
    return linhas(query);
}

std::shared_ptr<ReportRows> RelatorioComum::linhas(Query &query)
{
    query.open();
    return ReportRows::fromQuery(query);
}

}  // namespace kivo

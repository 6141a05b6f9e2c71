/*
 * Prepares the printed summary of one cash session, either from a full template chosen by paper
 * and detail or as a narrow receipt. montaResumo and montaRecibo load a layout and then call
 * dados, which gives both the same datasets and variables. The queries use the session number and
 * operator passed to the constructor, while the headings use the names held in the current
 * session. The layouts refer to datasets and variables by name, so the names set in dados form a
 * contract with the template files and with layoutRecibo.
 */
#include "sale/caixa/RelatorioResumoCaixa.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "app/reports/RelatorioComum.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/NumberFormat.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "sale/caixa/TResumo.h"

#include <QFileInfo>

namespace kivo {

// The caller has to pass the `lote` and `usuario` that belong to `sessao`; nothing compares them,
// and headings and figures would otherwise describe different sessions.
RelatorioResumoCaixa::RelatorioResumoCaixa(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao,
                                           int lote, int usuario)
    : m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao), m_lote(lote), m_usuario(usuario)
{
}

// modelo(false, true) gives "\Report\Bubina\MovimentoCaixaPdvItens.fr3". The folder and file names
// are part of the lookup, so their spelling must match the installed templates.
QString RelatorioResumoCaixa::modelo(bool a4, bool itens)
{
    return QStringLiteral("\\Report\\%1\\MovimentoCaixaPdv%2.fr3")
        .arg(a4 ? QStringLiteral("A4") : QStringLiteral("Bubina"), itens ? QStringLiteral("Itens") : QString());
}

QString RelatorioResumoCaixa::modeloRecibo() { return QStringLiteral("\\Relatorio\\RelReciboCaixaBobina.fr3"); }

// Fills the report for either layout, so a new figure added here is available to both. Rows are
// read as they stand at the moment of the call.
void RelatorioResumoCaixa::dados(Report &report, const Decimal &contado)
{
    report.setDataset(QStringLiteral("EMPRESA"), RelatorioComum::empresa(m_dados.Conexao, m_dados.codigoEmpresa()));

    // The OVER () sums repeat the totals on every row while leaving the rows ungrouped. Rows of
    // 100 and 50 in and 30 out each carry TENTRADA 150, TSAIDA 30 and TTOTAL 120.
    Query resumo(m_dados.Conexao, QStringLiteral(
        "SELECT R.*, SUM(R.ENTRADA) OVER () AS TENTRADA, SUM(R.SAIDA) OVER () AS TSAIDA, "
        "       SUM(R.ENTRADA - R.SAIDA) OVER () AS TTOTAL "
        "  FROM RESUMO_CAIXA R WHERE R.LOTE=:LOTE AND R.USUARIO=:USUARIO ORDER BY R.FLAG, R.HISTORICO"));
    resumo.setParam(QStringLiteral("LOTE"), m_lote);
    resumo.setParam(QStringLiteral("USUARIO"), m_usuario);
    report.setDataset(QStringLiteral("RESUMO"), RelatorioComum::linhas(resumo));

    // The inner SUM totals one product and the outer one adds up those totals: products of 20 and
    // 30 both show TOTAL_VENDAS 50. The LEFT JOIN keeps sale lines whose product no longer matches
    // a PRODUTO row. The filter is the session number alone, not the operator.
    Query produtos(m_dados.Conexao, QStringLiteral(
        "SELECT D.ID_PRODUTO, P.DESCRICAO, SUM(D.QTD) AS QUANTIDADE, SUM(D.TOTAL) AS TOTAL, "
        "       SUM(SUM(D.TOTAL)) OVER () AS TOTAL_VENDAS "
        "  FROM VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO=D.FKVENDA "
        "  LEFT JOIN PRODUTO P ON P.CODIGO=D.ID_PRODUTO "
        " WHERE M.LOTE=:LOTE GROUP BY D.ID_PRODUTO, P.DESCRICAO ORDER BY P.DESCRICAO"));
    produtos.setParam(QStringLiteral("LOTE"), m_lote);
    report.setDataset(QStringLiteral("PRODUTOS"), RelatorioComum::linhas(produtos));

    // The drawer openings of the session (the counter the drawer action keeps per session).
    Query gaveta(m_dados.Conexao, QStringLiteral("SELECT * FROM GAVETA WHERE FLAG=:FLAG"));
    gaveta.setParam(QStringLiteral("FLAG"), m_lote);
    // The rows are fetched once and shared by the GAVETA dataset and the count below.
    const std::shared_ptr<ReportRows> linhasGaveta = RelatorioComum::linhas(gaveta);
    report.setDataset(QStringLiteral("GAVETA"), linhasGaveta);
    // Adds up all rows of the session; a session without a counter row gives 0.
    qint64 aberturas = 0;
    for (int i = 0; i < linhasGaveta->recordCount(); ++i)
        aberturas += FieldValue::toInt64(linhasGaveta->value(i, QStringLiteral("QTD_ABERTO")));

    // These sums come from TResumo rather than from the window totals of the query above, and they
    // feed ENTRADAS, SAIDAS and TOTAL.
    const TResumo::Somas s = TResumo(m_dados, m_configuracoes, m_sessao).SomasResumo(m_lote, m_usuario);
    const QString formato = QStringLiteral(",0.00");
    report.setVariable(QStringLiteral("CAIXA"), m_sessao.vConta);
    report.setVariable(QStringLiteral("USUARIO"), m_sessao.vUsuario);
    // The counted amount is shown as passed in and does not enter TOTAL: with 150 in and 30 out,
    // TOTAL is 120 whatever was counted. The amounts are handed over as finished text, so a layout
    // must not format them again.
    report.setVariable(QStringLiteral("VALOR"), NumberFormat::format(formato, contado));
    report.setVariable(QStringLiteral("ENTRADAS"), NumberFormat::format(formato, s.entradas()));
    report.setVariable(QStringLiteral("SAIDAS"), NumberFormat::format(formato, s.saidas()));
    report.setVariable(QStringLiteral("TOTAL"), NumberFormat::format(formato, s.entradas() - s.saidas()));
    // The date is the day the report is built, not the day the session was opened.
    report.setVariable(QStringLiteral("PARAMETROS"), QStringLiteral("DATA: ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy")) +
                                                         QStringLiteral(" | USUÁRIO: ") + m_sessao.vUsuario +
                                                         QStringLiteral(" | CAIXA: ") + QString::number(m_sessao.idCaixa));
    report.setVariable(QStringLiteral("QTD_GAVETA"), aberturas);
}

// clear() has to come before the template and the data, so that nothing from an earlier build is
// mixed in.
void RelatorioResumoCaixa::montaResumo(Report &report, bool a4, bool itens, const Decimal &contado)
{
    report.clear();
    const QString arquivo = ReportTemplatePaths::resolve(modelo(a4, itens));
    // An empty path and a missing file are treated alike: no template is loaded, and the data is
    // still set.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        ReportTemplate::loadFile(report, arquivo);
    dados(report, contado);
}

// A template file on disk takes precedence, so a shop can change its receipt without a new build;
// the built-in layout steps in when there is none.
void RelatorioResumoCaixa::montaRecibo(Report &report, const Decimal &contado)
{
    const QString arquivo = ReportTemplatePaths::resolve(modeloRecibo());
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
        ReportTemplate::loadFile(report, arquivo);
    else
        ReportTemplate::loadJson(report, layoutRecibo(), QStringLiteral("RelReciboCaixaBobina"));
    dados(report, contado);
}

// Names in brackets must match what dados sets: RESUMO fields come from the dataset, while
// QTD_GAVETA, ENTRADAS, SAIDAS, TOTAL and PARAMETROS are variables. Row amounts carry a "0.00"
// format because the dataset holds plain values; the totals have none because they arrive
// formatted. The three columns of a row span 0 to 148, 150 to 214 and 216 to 280, and the headings
// above them repeat the last two positions, so move them together.
QByteArray RelatorioResumoCaixa::layoutRecibo()
{
    // The raw string ends at the first closing parenthesis followed by a quote, so that pair must
    // not appear inside the JSON. The accented labels need the source stored as UTF-8, the
    // encoding JSON expects.
    return QByteArrayLiteral(R"({
  "title": "Resumo Caixa",
  "page": {"size": "Continuous", "widthMm": 80},
  "margins": {"top": 3, "bottom": 3, "left": 3, "right": 3},
  "font": {"family": "Courier New", "size": 7},
  "bands": [
    {"kind": "PageHeader", "name": "cabecalho", "height": 48, "borders": {"bottom": true},
     "controls": [
       {"type": "Memo", "name": "memParametros", "text": "[PARAMETROS]", "left": 0, "top": 0, "width": 280, "height": 22, "autoSize": true},
       {"type": "Label", "name": "lblTitulo", "text": "RESUMO CAIXA", "left": 0, "top": 22, "width": 280, "height": 12, "align": "center", "font": {"bold": true}},
       {"type": "Label", "text": "ENTRADAS", "left": 150, "top": 34, "width": 64, "height": 12, "align": "right", "font": {"bold": true}},
       {"type": "Label", "text": "SAIDAS", "left": 216, "top": 34, "width": 64, "height": 12, "align": "right", "font": {"bold": true}}
     ]},
    {"kind": "SubDetail", "name": "linhas", "dataset": "RESUMO",
     "bands": [
       {"kind": "Detail", "name": "linha", "height": 13,
        "controls": [
          {"type": "Label", "text": "[RESUMO.HISTORICO]", "left": 0, "top": 0, "width": 148, "height": 12},
          {"type": "Label", "text": "[RESUMO.ENTRADA]", "left": 150, "top": 0, "width": 64, "height": 12, "align": "right", "format": "0.00"},
          {"type": "Label", "text": "[RESUMO.SAIDA]", "left": 216, "top": 0, "width": 64, "height": 12, "align": "right", "format": "0.00"}
        ]}
     ]},
    {"kind": "Summary", "name": "totais", "height": 60, "borders": {"top": true},
     "controls": [
       {"type": "Label", "text": "QUANTIDADE ABERTURA GAVETA", "left": 0, "top": 3, "width": 200, "height": 12},
       {"type": "Label", "text": "[QTD_GAVETA]", "left": 200, "top": 3, "width": 80, "height": 12, "align": "right"},
       {"type": "Label", "text": "TOTAL ENTRADA:", "left": 0, "top": 16, "width": 160, "height": 12},
       {"type": "Label", "text": "[ENTRADAS]", "left": 160, "top": 16, "width": 120, "height": 12, "align": "right"},
       {"type": "Label", "text": "TOTAL SAÍDA:", "left": 0, "top": 29, "width": 160, "height": 12},
       {"type": "Label", "text": "[SAIDAS]", "left": 160, "top": 29, "width": 120, "height": 12, "align": "right"},
       {"type": "Label", "text": "SALDO GERAL CAIXA:", "left": 0, "top": 42, "width": 160, "height": 12, "font": {"bold": true}},
       {"type": "Label", "text": "[TOTAL]", "left": 160, "top": 42, "width": 120, "height": 12, "align": "right", "font": {"bold": true}}
     ]},
    {"kind": "PageFooter", "name": "rodape", "height": 16, "borders": {"top": true},
     "controls": [
       {"type": "Label", "text": "Relatório emitido em [DATE|dd/MM/yyyy] [TIME|hh:mm:ss]", "left": 0, "top": 2, "width": 280, "height": 12}
     ]}
  ]
})");
}

}  // namespace kivo

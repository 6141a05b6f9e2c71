/*
 * Keeps one plan in m_plano: gera fills it, the altera methods change single instalments, and
 * confere and carne read it. The caller fills the plan's header through plano() first, because
 * gera takes the sale and first instalment number from it and carne the customer and seller.
 */
#include "payment/prazo/ParcelasPrazo.h"

#include "app/TDados.h"
#include "app/reports/RelatorioComum.h"
#include "payment/prazo/DivisaoParcelas.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/reports/ReportRows.h"

namespace kivo {

ParcelasPrazo::ParcelasPrazo(TDados &dados) : m_dados(dados) {}

QString ParcelasPrazo::gera(Currency valor, int n, int intervalo)
{
    // Both refusals come before the plan is cleared, so a refused call keeps the old instalments.
    if (n < 1)
        return QStringLiteral("Digite o numero de parcelas ");
    if (intervalo < 1)
        return QStringLiteral("Digite o Intervalo entre parcelas ");
    const QDate hoje = Clock::today();
    const QList<Currency> valores = DivisaoParcelas::Divide(valor, n, DivisaoParcelas::Ajuste::Primeira);
    m_plano.parcelas.clear();
    // With sale 57, primeiraParcela 3, n 2 and an interval of 30, the documents are 57/3 and 57/4,
    // due 30 and 60 days from today. The product is made in qint64 so that it cannot overflow an
    // int.
    for (int k = 1; k <= n; ++k)
        m_plano.parcelas.append({QStringLiteral("%1/%2").arg(m_plano.idVenda).arg(m_plano.primeiraParcela + k - 1),
                                 hoje.addDays(qint64(k) * intervalo),
                                 valores.at(k - 1)});
    return {};
}

void ParcelasPrazo::alteraValor(int linha, Currency valor)
{
    if (linha >= 0 && linha < m_plano.parcelas.size())
        m_plano.parcelas[linha].valor = valor;
}

void ParcelasPrazo::alteraVencimento(int linha, const QDate &vencimento)
{
    // An unreadable date arrives here as an invalid QDate and leaves the old due date in place.
    if (linha >= 0 && linha < m_plano.parcelas.size() && vencimento.isValid())
        m_plano.parcelas[linha].vencimento = vencimento;
}

bool ParcelasPrazo::confere(Currency valor) const
{
    if (m_plano.parcelas.isEmpty())
        return true;
    return m_plano.total().toDecimal().roundHalfAwayFromZero(2) == valor.toDecimal().roundHalfAwayFromZero(2);
}

bool ParcelasPrazo::emiteCarneBoleto()
{
    m_dados.codigoEmpresa();  // opens the company row when closed
    return !m_dados.qryEmpresa.isEmpty()
           && m_dados.qryEmpresa.field(QStringLiteral("EMISSAO_CARNE_BOLETO")).asString() == QLatin1String("S");
}

QString ParcelasPrazo::nome(const QString &sql, int codigo)
{
    // sql must select one value and name its parameter C.
    Query q(m_dados.Conexao, sql);
    q.setParam(QStringLiteral("C"), codigo);
    return FieldValue::toString(q.openScalar());
}

std::shared_ptr<ReportRows> ParcelasPrazo::carne()
{
    const QString razao = nome(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = :C"), m_plano.idCliente);
    const QString vendedor = nome(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = :C"), m_plano.idVendedor);
    const QString historico = QStringLiteral("REF.VENDA Nº%1").arg(m_plano.idVenda);
    auto linhas = std::make_shared<ReportRows>(QStringList{
        QStringLiteral("DATA"), QStringLiteral("DOC"), QStringLiteral("DTVENCIMENTO"), QStringLiteral("HISTORICO"),
        QStringLiteral("VALOR"), QStringLiteral("RAZAO"), QStringLiteral("VENDEDOR")});
    // One row per instalment, in plan order; the values must follow the column order declared
    // above.
    for (const PlanoParcelas::Parcela &p : m_plano.parcelas)
        linhas->addRow({Clock::today(), p.doc, p.vencimento, historico, FieldValue::fromDecimal(p.valor.toDecimal()),
                        razao, vendedor});
    return linhas;
}

std::shared_ptr<ReportRows> ParcelasPrazo::empresa()
{
    return RelatorioComum::empresa(m_dados.Conexao, m_dados.codigoEmpresa());
}

}  // namespace kivo

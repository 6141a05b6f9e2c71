/*
 * Runs the detailed product search. Each call of filtra builds one select from the filled fields
 * and the company settings, gathers the parameter values beside the text, then reopens the public
 * dataset with both. The screen shows that dataset and moves its cursor, and codigoDeBarras reads
 * the barcode of the row where the cursor stands.
 */
#include "sale/tela/PesquisaProdutos.h"

#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"

#include <QVariantMap>

namespace kivo {

PesquisaProdutos::PesquisaProdutos(TDados &dados, ConfiguracoesLoja &configuracoes)
    : produtos(dados.Conexao), m_configuracoes(configuracoes)
{
}

void PesquisaProdutos::filtra(const Filtro &filtro)
{
    const DadosEmpresa &empresa = m_configuracoes.empresa();
    // The prefix decides where a text may match: CABO is sent as CABO% when it is empty and as
    // %CABO% with the search by part.
    const QString prefixo = empresa.pesquisaPorParte ? QStringLiteral("%") : QString();

    QString sql = QStringLiteral(
        "select P.CODIGO, P.DESCRICAO, M.DESCRICAO as MARCA, P.PR_VENDA, P.QTD_ATUAL, P.REFERENCIA, P.CODBARRA "
        "from PRODUTO P left join MARCA M on M.CODIGO = P.FK_MARCA where P.ATIVO = 'S'");
    if (!empresa.checaEstoqueFiscal)
        sql += QStringLiteral(" and P.QTD_ATUAL > 0");
    QVariantMap valores;
    // Adds the SQL fragment and its value together, so a parameter is bound only when its
    // placeholder is in the text. A field with nothing but blanks adds neither.
    auto condicao = [&](const QString &campo, const QString &trecho, const QString &nome, const QVariant &valor) {
        if (campo.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and ") + trecho;
        valores.insert(nome, valor);
    };
    // The value is worked out even for an empty code, where the conversion gives 0; condicao then
    // drops it, so 0 is not searched for.
    condicao(filtro.codigo, QStringLiteral("P.CODIGO = :CODIGO"), QStringLiteral("CODIGO"), filtro.codigo.trimmed().toLongLong());
    condicao(filtro.descricao, QStringLiteral("P.DESCRICAO like :DESCRICAO"), QStringLiteral("DESCRICAO"),
             prefixo + filtro.descricao.trimmed() + QStringLiteral("%"));
    condicao(filtro.referencia, QStringLiteral("P.REFERENCIA like :REFERENCIA"), QStringLiteral("REFERENCIA"),
             prefixo + filtro.referencia.trimmed());
    // With the search by part the application matches anywhere too (an equality with the
    // wildcard would only find values that begin with it).
    if (prefixo.isEmpty())
        condicao(filtro.aplicacao, QStringLiteral("P.APLICACAO = :APLICACAO"), QStringLiteral("APLICACAO"),
                 filtro.aplicacao.trimmed());
    else
        condicao(filtro.aplicacao, QStringLiteral("P.APLICACAO like :APLICACAO"), QStringLiteral("APLICACAO"),
                 prefixo + filtro.aplicacao.trimmed() + QStringLiteral("%"));
    condicao(filtro.marca, QStringLiteral("M.DESCRICAO like :MARCA"), QStringLiteral("MARCA"),
             prefixo + filtro.marca.trimmed() + QStringLiteral("%"));
    condicao(filtro.codBarra, QStringLiteral("P.CODBARRA = :CODBARRA"), QStringLiteral("CODBARRA"), filtro.codBarra.trimmed());
    sql += QStringLiteral(" order by P.DESCRICAO");

    // The order matters: the old result is closed before its SQL is replaced, and the parameters
    // are set on the new text before it is opened.
    produtos.close();
    produtos.setSql(sql);
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        produtos.setParam(it.key(), it.value());
    produtos.open();
    produtos.field(QStringLiteral("PR_VENDA")).setDisplayFormat(QStringLiteral(",0.00"));
    produtos.field(QStringLiteral("QTD_ATUAL")).setDisplayFormat(QStringLiteral(",0.00"));
}

// The active test comes first, so a call made before the first filtra gives an empty text instead
// of reading a field of a closed dataset.
QString PesquisaProdutos::codigoDeBarras() const
{
    return produtos.isActive() && !produtos.isEmpty() ? produtos.field(QStringLiteral("CODBARRA")).asString().trimmed()
                                                      : QString();
}

}  // namespace kivo

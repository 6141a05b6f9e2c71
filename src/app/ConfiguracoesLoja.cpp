/*
 * Keeps the company, terminal and sale-parameter rows as plain values, built on first use. The
 * object listens to the three datasets, and a change in one drops the value built from it, so the
 * next getter call converts the row again. The le... methods re-read a dataset and rely on that
 * notification instead of storing values themselves. The ...Atual methods run a query of their own
 * and bypass the kept values.
 */
#include "app/ConfiguracoesLoja.h"

#include "app/LinhaBanco.h"
#include "app/TDados.h"
#include "platform/data/Query.h"

namespace kivo {

ConfiguracoesLoja::ConfiguracoesLoja(TDados &dados) : m_dados(dados)
{
    // A row read again, or moved, is turned into values again on its next use.
    m_linhas = {&m_dados.qryEmpresa, &m_dados.qryTerminal, &m_dados.qryConfig};
    for (DatasetBase *linha : m_linhas)
        linha->addListener(this);
}

ConfiguracoesLoja::~ConfiguracoesLoja()
{
    for (DatasetBase *linha : m_linhas)
        linha->removeListener(this);
}

void ConfiguracoesLoja::datasetChanged(DatasetBase &dataset, Change, const Field *)
{
    // Only the three datasets in m_linhas are listened to, so the last branch can only be
    // qryConfig.
    if (&dataset == &m_dados.qryEmpresa)
        m_empresa.reset();
    else if (&dataset == &m_dados.qryTerminal)
        m_terminal.reset();
    else
        m_parametros.reset();
}

// Forgets a dataset that goes away first, so the destructor does not call removeListener on a dead
// object.
void ConfiguracoesLoja::datasetDestroyed(DatasetBase &dataset) { m_linhas.removeAll(&dataset); }

// The reference points into the kept value, which a change in the dataset discards; copy it if it
// must outlive a re-read. The same holds for terminal() and parametros().
const DadosEmpresa &ConfiguracoesLoja::empresa()
{
    if (!m_empresa) {
        m_dados.codigoEmpresa();  // opens the row when it is closed
        m_empresa = DadosEmpresa::deLinha(LinhaBanco::atual(m_dados.qryEmpresa));
    }
    return *m_empresa;
}

void ConfiguracoesLoja::leEmpresa()
{
    if (m_dados.qryEmpresa.isActive())
        m_dados.qryEmpresa.refresh();
    else
        m_dados.qryEmpresa.open();
}

DadosEmpresa ConfiguracoesLoja::empresaAtual()
{
    // The left join still returns the company when its city is missing; the two VIRTUAL_ columns
    // are then null.
    Query q(m_dados.Conexao, QStringLiteral(
        "SELECT E.*, C.CODUF AS VIRTUAL_ID_UF, C.UF AS VIRTUAL_UF FROM EMPRESA E "
        "LEFT JOIN CIDADE C ON C.CODIGO = E.ID_CIDADE WHERE E.CODIGO = :C"));
    q.setParam(QStringLiteral("C"), m_dados.codigoEmpresa());
    q.open();
    return DadosEmpresa::deLinha(LinhaBanco::primeira(q));
}

const DadosTerminal &ConfiguracoesLoja::terminal()
{
    if (!m_terminal) {
        if (!m_dados.qryTerminal.isActive())
            m_dados.AbreTerminal();
        m_terminal = DadosTerminal::deLinha(LinhaBanco::atual(m_dados.qryTerminal));
    }
    return *m_terminal;
}

void ConfiguracoesLoja::leTerminal()
{
    // Closed and reopened rather than refreshed, so that the computer's name is bound anew.
    m_dados.qryTerminal.close();
    m_dados.qryTerminal.setParam(QStringLiteral("NOME"), m_dados.Getcomputer());
    m_dados.qryTerminal.open();
}

DadosTerminal ConfiguracoesLoja::terminalAtual()
{
    Query q(m_dados.Conexao, QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = :NOME"));
    q.setParam(QStringLiteral("NOME"), m_dados.Getcomputer());
    q.open();
    return DadosTerminal::deLinha(LinhaBanco::primeira(q));
}

const ParametrosVenda &ConfiguracoesLoja::parametros()
{
    if (!m_parametros) {
        Dataset &config = m_dados.qryConfig;
        if (!config.isActive()) {
            // The company code has to be bound before the open, since it selects the row.
            config.setParam(QStringLiteral("ID"), m_dados.codigoEmpresa());
            config.open();
        }
        m_parametros = ParametrosVenda::deLinha(LinhaBanco::atual(config));
    }
    return *m_parametros;
}

void ConfiguracoesLoja::leParametros()
{
    if (m_dados.qryConfig.isActive())
        m_dados.qryConfig.refresh();
    else
        parametros();
}

}  // namespace kivo

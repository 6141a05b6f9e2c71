#pragma once

#include "app/DadosEmpresa.h"
#include "app/DadosTerminal.h"
#include "app/ParametrosVenda.h"
#include "platform/data/DatasetBase.h"

#include <QList>

#include <optional>

namespace kivo {

class TDados;

// The one reader of the shop's settings: the company row, this workstation's terminal row and
// the company's sale parameters, from the rows the data module holds (qryEmpresa, qryTerminal,
// qryConfig). Each row is turned into plain values once, when first asked for after the row was
// read; a change made in the database afterwards is seen only once the row is read again (the
// sale screen re-reads the company when it opens the checkout and the terminal when it checks
// it). Bookings take the company as it stands at that moment through empresaAtual().
class ConfiguracoesLoja : private DatasetListener {
public:
    explicit ConfiguracoesLoja(TDados &dados);
    ~ConfiguracoesLoja() override;
    ConfiguracoesLoja(const ConfiguracoesLoja &) = delete;
    ConfiguracoesLoja &operator=(const ConfiguracoesLoja &) = delete;

    const DadosEmpresa &empresa();
    // Reads the company row again (qryEmpresa refreshed, opened when closed).
    void leEmpresa();
    // The current company's row as the database holds it now; what empresa() keeps is untouched.
    DadosEmpresa empresaAtual();

    const DadosTerminal &terminal();
    // Reads this workstation's row again (qryTerminal reopened by the computer's name).
    void leTerminal();
    // This workstation's row as the database holds it now; what terminal() keeps is untouched.
    DadosTerminal terminalAtual();

    const ParametrosVenda &parametros();
    // Reads the company's parameter row again.
    void leParametros();

private:
    void datasetChanged(DatasetBase &dataset, Change change, const Field *field) override;
    void datasetDestroyed(DatasetBase &dataset) override;

    TDados &m_dados;
    QList<DatasetBase *> m_linhas;
    std::optional<DadosEmpresa> m_empresa;
    std::optional<DadosTerminal> m_terminal;
    std::optional<ParametrosVenda> m_parametros;
};

}  // namespace kivo

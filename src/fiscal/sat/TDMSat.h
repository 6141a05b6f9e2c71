#pragma once

#include "fiscal/sat/LinhasConfiguracaoSAT.h"
#include "sat/TNexoSAT.h"

#include <QString>

#include <memory>

namespace kivo {

class Connection;
class TDados;
class TEnviarPagamento;
class TRespostaPagamento;
class TNexoIntegrador;
class TNexoPosPrinter;
class TNexoSATExtratoClass;
class TNexoSATExtratoESCPOS;
class TNexoSATExtratoFortes;

// The SAT component of the fiscal issuing side and its settings: before every CF-e the component
// is configured again from the terminal, parameter and company rows. The activation code and the
// application signature are handed to the component only when it asks for them, and never logged.
class TDMSat {
public:
    // pastaPrograma: the folder the CFe/ and CFe/Log/ folders live in.
    explicit TDMSat(const QString &pastaPrograma);
    ~TDMSat();
    TDMSat(const TDMSat &) = delete;
    TDMSat &operator=(const TDMSat &) = delete;

    TNexoSAT &NexoSAT() { return m_sat; }
    TNexoIntegrador &Integrador() { return *m_integrador; }
    // The roll printer's log file, "POSPRINTER_yyyymmdd.TXT" in the log folder.
    const QString &ArqLogImpressora() const { return m_arqLogImpressora; }

    // Raises "Módulo DF-e ainda não foi configurado, impossível continuar!" without a parameter row.
    // Ends with the receipt's printer (ConfiguraImpressoraSAT).
    void ConfiguraSAT(const LinhasConfiguracaoSAT &linhas);
    // The terminal's TIPOIMPRESSORA "1": the report receipt on the printer named by PORTA; any
    // other: the roll receipt on the ESC/POS printer, activated (a port that cannot be opened
    // raises here, before anything is sent to the SAT).
    void ConfiguraImpressoraSAT(const LinhasConfiguracaoSAT &linhas);

    // Where the receipt ConfiguraImpressoraSAT chose prints, as the operator reads it: the roll
    // printer's port (a file's full path), or the report's printer or preview.
    QString DestinoImpressao() const;

    TNexoPosPrinter &PosPrinter() { return *m_posPrinter; }
    TNexoSATExtratoESCPOS &ExtratoESCPOS() { return *m_extratoESCPOS; }
    TNexoSATExtratoFortes &ExtratoFortes() { return *m_extratoFortes; }
    // "TESTAR SAT": configures the component, starts it and tells whether it started (stopped
    // again after). Throws ENexoSATErro saying why it could not start.
    bool TestaSAT(const LinhasConfiguracaoSAT &linhas);
    // The same from this terminal's rows, the terminal values given (those on the settings
    // screen, saved or not) in place of the row's.
    static bool TestaTerminal(TDados &dados, int idCaixa, const QVariantMap &terminal);

    QString PastaCFe() const;
    QString PastaLog() const;

    // ---- MF-e payment routines that no screen calls yet. Each goes through the component's MF-e
    // binding (started when needed) when the component is configured for the integrator, else
    // through the module's integrator. An error answer is raised (ENexoSATErro) with GetErroMFe's text.

    // The content of the "Valor" of the error group (or of the first "Valor") of a text holding
    // "Erro" and "Valor"; any other text as it is.
    static QString GetErroMFe(const QString &texto);
    // A payment to the validator of the integrator's test kit, with the POS serial asked of the
    // operator; the answer is shown. The kit's keys are this installation's own (Config.ini, section
    // [MFE]: CHAVE_VALIDADOR_TESTE and CHAVE_REQUISICAO_TESTE); without them nothing is sent.
    void EnviaPagamentoTeste(const QString &CNPJ, double ValorTotalVenda, double IcmsBase);
    // The status of each payment of sale `venda` made through TEF, under the validator key of the
    // parameter row (CODIGO_VINCULACAO; ConfiguraSAT first).
    void EnviarPagamentoTEF(Connection &conexao, int venda);
    // A payment request under a new request key, origin "Caixa " + Origem.
    std::unique_ptr<TRespostaPagamento> EnviarPagamentoPOS(const QString &ChaveValidador, const QString &Estabelecimento,
                                                           const QString &Origem, double ValorTotalVenda,
                                                           double IcmsBase, const QString &CNPJ,
                                                           const QString &SerialPOS);

private:
    std::unique_ptr<TRespostaPagamento> enviarPagamento(TEnviarPagamento &pagamento);
    QString configMFe(const char *chave) const;
    // The component and its folders from the rows (ConfiguraSAT without the printer).
    void ConfiguraComponente(const LinhasConfiguracaoSAT &linhas);
    void NexoSAT1GetcodigoDeAtivacao(QByteArray &chave) const;
    void NexoSAT1GetsignAC(QByteArray &chave) const;

    QString m_pastaPrograma;
    TNexoSAT m_sat;
    std::unique_ptr<TNexoIntegrador> m_integrador;
    std::unique_ptr<TNexoPosPrinter> m_posPrinter;
    std::unique_ptr<TNexoSATExtratoESCPOS> m_extratoESCPOS;
    std::unique_ptr<TNexoSATExtratoFortes> m_extratoFortes;
    QString m_arqLogImpressora;
    QByteArray m_codigoAtivacao;
    QByteArray m_signAC;
};

}  // namespace kivo

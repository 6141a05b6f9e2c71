#pragma once

#include "sat/TNexoSATClass.h"

#include <functional>
#include <memory>

namespace kivo {

class TNexoIntegrador;
class TEnviarPagamento;
class TRespostaPagamento;
class TStatusPagamento;
class TRespostaStatusPagamento;
class TVerificarStatusValidador;
class TRespostaVerificarStatusValidador;
class TRespostaFiscal;
class TRetornoRespostaFiscal;

// The MF-e: each SAT command goes to the fiscal integrator as a method of the component "MF-e".
// While it exists, the integrator's session number is the driver's (so the driver's session check
// holds) and the integrator's log lines go to the driver's log.
class TNexoSATMFe_integrador_XML : public TNexoSATClass {
public:
    explicit TNexoSATMFe_integrador_XML(TNexoSAT *dono);
    ~TNexoSATMFe_integrador_XML() override;

    void LoadDLLFunctions() override {}
    void FreeDLLFunctions() override {}

    QByteArray AssociarAssinatura(const QByteArray &CNPJvalue, const QByteArray &assinaturaCNPJs) override;
    QByteArray AtivarSAT(int subComando, const QByteArray &CNPJ, int cUF) override;
    QByteArray AtualizarSoftwareSAT() override;
    QByteArray BloquearSAT() override;
    QByteArray CancelarUltimaVenda(const QByteArray &chave, const QByteArray &dadosCancelamento) override;
    QByteArray ComunicarCertificadoICPBRASIL(const QByteArray &certificado) override;
    QByteArray ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao) override;
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QByteArray ConsultarSAT() override;
    QByteArray ConsultarStatusOperacional() override;
    QByteArray DesbloquearSAT() override;
    QByteArray EnviarDadosVenda(const QByteArray &dadosVenda) override;
    QByteArray ExtrairLogs() override;
    QByteArray TesteFimAFim(const QByteArray &dadosVenda) override;
    QByteArray TrocarCodigoDeAtivacao(const QByteArray &codigo, int opcao, const QByteArray &novoCodigo) override;

    // The payment validator's commands inside the driver's command cycle: the answer file's text is
    // the command's answer.
    std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento &pagamento);
    std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento &status);
    std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(TVerificarStatusValidador &consulta);
    std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal &resposta);

    // A document as a parameter value: one line, blanks collapsed, in a CDATA section.
    static QString DocumentoCDATA(const QString &xml, const QString &finalDentro = QString());

private:
    QByteArray enviar(const QString &metodo, const QStringList &parametros);
    QString codigo() const;
    template <class TResposta>
    std::unique_ptr<TResposta> pagamento(const QString &metodo, const std::function<std::unique_ptr<TResposta>()> &chamada);

    TNexoIntegrador *m_integrador;
    std::function<void(int &)> m_sessaoAnterior;
    std::function<void(const QString &, bool &)> m_logAnterior;
};

}  // namespace kivo

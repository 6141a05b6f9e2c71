#pragma once

#include "sat/TNexoSATClass.h"

#include <functional>

namespace kivo {

class TNexoIntegrador;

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

    // A document as a parameter value: one line, blanks collapsed, in a CDATA section.
    static QString DocumentoCDATA(const QString &xml, const QString &finalDentro = QString());

private:
    QByteArray enviar(const QString &metodo, const QStringList &parametros);
    QString codigo() const;

    TNexoIntegrador *m_integrador;
    std::function<void(int &)> m_sessaoAnterior;
    std::function<void(const QString &, bool &)> m_logAnterior;
};

}  // namespace kivo

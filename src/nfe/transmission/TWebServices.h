#pragma once

#include <QString>

#include <memory>

namespace kivo {

class TNexoNFe;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeConsulta;
class TNFeConsultaCadastro;
class TNFeInutilizacao;
class TNFeEnvEvento;
class TNFeEnvioWebService;
class TNFeRecepcao;
class TNFeRecibo;
class TNFeRetRecepcao;
class TNFeStatusServico;

// The component's web-service clients, one object per service, each keeping its last answer until
// its next call.
class TWebServices {
public:
    explicit TWebServices(TNexoNFe *AOwner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    TNexoNFe &NexoNFe() const { return *m_nexoNFe; }
    TNFeStatusServico &StatusServico() const { return *m_statusServico; }
    TNFeRecepcao &Enviar() const { return *m_enviar; }
    TNFeRetRecepcao &Retorno() const { return *m_retorno; }
    TNFeRecibo &Recibo() const { return *m_recibo; }
    TNFeConsulta &Consulta() const { return *m_consulta; }
    TNFeEnvEvento &EnvEvento() const { return *m_envEvento; }
    TNFeEnvioWebService &EnvioWebService() const { return *m_envioWebService; }
    TNFeInutilizacao &Inutilizacao() const { return *m_inutilizacao; }
    TNFeConsultaCadastro &ConsultaCadastro() const { return *m_consultaCadastro; }
    TDistribuicaoDFe &DistribuicaoDFe() const { return *m_distribuicaoDFe; }
    TAdministrarCSCNFCe &AdministrarCSCNFCe() const { return *m_administrarCSCNFCe; }

    // Sends the batch and, for an asynchronous send, fetches its receipt. True when every step
    // succeeded; a failure raises its text (False when the log handler took it).
    bool Envia(const QString &ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(qint64 ALote, bool ASincrono = false, bool AZipado = false);
    // Voids the number range; refuses an invalid CNPJ or CPF ("CNPJ: <digits>, inválido.") and raises
    // the authority's text for any answer but 102.
    void Inutiliza(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TNexoNFe *m_nexoNFe;
    std::unique_ptr<TNFeStatusServico> m_statusServico;
    std::unique_ptr<TNFeRecepcao> m_enviar;
    std::unique_ptr<TNFeRetRecepcao> m_retorno;
    std::unique_ptr<TNFeRecibo> m_recibo;
    std::unique_ptr<TNFeConsulta> m_consulta;
    std::unique_ptr<TNFeEnvEvento> m_envEvento;
    std::unique_ptr<TNFeEnvioWebService> m_envioWebService;
    std::unique_ptr<TNFeInutilizacao> m_inutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> m_consultaCadastro;
    std::unique_ptr<TDistribuicaoDFe> m_distribuicaoDFe;
    std::unique_ptr<TAdministrarCSCNFCe> m_administrarCSCNFCe;
};

}  // namespace kivo

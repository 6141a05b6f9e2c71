#pragma once

#include "nfe/model/ConversaoNFe.h"
#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TRetAdmCSCNFCe.h"

#include <QString>

#include <memory>

namespace kivo {

// Lists, creates or revokes the NFC-e CSC codes of a company at its state's authority (admCscNFCe).
// True on 150 to 153. The codes are secrets: the saved copies of request and answer have every
// codigoCsc emptied, and no log line, error text or transport-error handler ever sees one; only
// retAdmCSCNFCe hands them to the caller.
class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void Clear() override;

    QString RaizCNPJ;
    TIndOperacao indOP = TIndOperacao::ioConsultaCSC;
    int idCsc = 0;
    QString codigoCsc;
    TRetAdmCSCNFCe &retAdmCSCNFCe() { return *m_retAdmCSCNFCe; }

    // The text with the content of every codigoCsc element (plain or escaped) emptied.
    static QString SemCodigos(const QString &texto);

protected:
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void PrepararIntegrador() override;
    void SalvarEnvio() override;
    void TransmitirEnvelope() override;
    bool TratarResposta() override;
    void SalvarResposta() override;
    void RegistrarLog(const QString &Msg, bool Exibir = false) override;
    void LevantarErro(const QString &Msg, const std::exception *E = nullptr) override;
    QString TextoDoRetorno() override;
    QString TextoDoErro(const std::exception &E) override;

private:
    // SemCodigos, and every code known to this exchange taken out wherever it stands.
    QString ocultar(const QString &texto) const;

    std::unique_ptr<TRetAdmCSCNFCe> m_retAdmCSCNFCe;
};

}  // namespace kivo

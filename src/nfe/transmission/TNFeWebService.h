#pragma once

#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/ws/TDFeWebService.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/IdentificadoresNFe.h"

#include <QString>

namespace kivo {

class TConfiguracoesNFe;
class TNexoNFe;

// What every NF-e web-service client shares over the SOAP template: the address, service and action
// from the endpoint table (the contingency authoriser's section when the emission form names one),
// no SOAP header from layout 4.00 on, the component's status while the exchange runs, and the SSL
// type and header put back at its end whatever happened.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TNFeWebService"); }
    void Clear() override;

    TStatusNexoNFe Status() const { return FPStatus; }
    TLayOut Layout() const { return FPLayout; }
    // The model in characters 21-22 of the key; the configured model for any other key.
    TModeloDF ModeloPorChave(const QString &chave) const;

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void PrepararIntegrador() override;
    void TransmitirEnvelope() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // The trimmed content of the first element of the '|'-separated names found non-empty in the
    // text, names compared in any letter case and with any prefix.
    static QString ConteudoDoResultado(const QString &nomes, const QString &texto);

    TNexoNFe *FPNexoNFe;
    TConfiguracoesNFe *FPConfiguracoesNFe;
    TStatusNexoNFe FPStatus = TStatusNexoNFe::stIdle;
    TLayOut FPLayout = TLayOut::LayNfeStatusServico;

private:
    TSSLType FOldSSLType = TSSLType::LT_TLSv1_2;
    QString FOldHeaderElement;
    bool m_preparado = false;
};

}  // namespace kivo

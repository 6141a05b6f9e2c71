#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TRetEventoNFe.h"

#include <QString>
#include <QStringList>

namespace kivo {

class TEventoNFe;

// Sends the component's event batch (envEvento): each event signed, the message and each event's
// details checked against their schemas before anything is sent, routed to the authority the first
// event's type names. Each registered event (135, 136, 155) gets its procEventoNFe, built from the
// signed request and the authority's answer item of the same key, type and sequence.
class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TNexoNFe *AOwner, TEventoNFe &AEvento);

    QString NomeClasse() const override { return QStringLiteral("TNFeEnvEvento"); }
    void Clear() override;

    qint64 idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TTipoAmbiente TpAmb = TTipoAmbiente::taHomologacao;
    const TRetEventoNFe &EventoRetorno() const { return m_retorno; }

protected:
    void PrepararIntegrador() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString PrefixoBase() override { return QString::number(idLote); }

private:
    TEventoNFe &m_evento;
    TRetEventoNFe m_retorno;
    QStringList m_assinados;
};

}  // namespace kivo

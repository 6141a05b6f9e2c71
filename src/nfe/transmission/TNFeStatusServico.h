#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TNFeWebService.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// Whether the authoriser is in operation (consStatServ); True on 107, False with the authority's
// text in Msg for any other status.
class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;

    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void PrepararIntegrador() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString TextoDoErro(const std::exception &E) override;
};

}  // namespace kivo

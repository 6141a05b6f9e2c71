#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TRetConsReciDFe.h"

#include <QString>

namespace kivo {

class TNotasFiscais;

// The receipt query of an asynchronous batch: waits, asks while the batch is in processing (105),
// at most Tentativas + 1 times with a pause of IntervaloTentativas (at least one second) between,
// and merges the protocols of the processed batch into its notes. True only when every note of the
// batch was authorised; otherwise Msg lists the notes that were not.
class TNFeRetRecepcao : public TNFeWebService {
public:
    TNFeRetRecepcao(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais);

    QString NomeClasse() const override { return QStringLiteral("TNFeRetRecepcao"); }
    void Clear() override;
    bool Executar() override;

    // The longest first wait, whatever the authority's average time set it to.
    static constexpr unsigned MaximoAguardar = 30000;

    QString versao;
    TTipoAmbiente TpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString Recibo;
    QString Protocolo;
    QString ChaveNFe;
    const TRetConsReciDFe &NFeRetorno() const { return m_retorno; }

protected:
    void PrepararIntegrador() override;
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    // The lines both the batch's and the lone receipt query's log texts begin with.
    QString TextoDoRecibo() const;
    QString PrefixoBase() override { return Recibo.trimmed(); }

private:
    bool mesclarProtocolos();

    TNotasFiscais &m_notas;
    TVersaoDF m_versaoDF = TVersaoDF::ve400;
    TRetConsReciDFe m_retorno;
};

}  // namespace kivo

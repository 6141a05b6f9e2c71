#pragma once

#include "nfe/transmission/TNFeRetRecepcao.h"

namespace kivo {

// The receipt query on its own: one exchange, no waiting, no repeat, and the notes of the batch left
// as they are (the protocols stay readable in NFeRetorno). True when the batch was processed (104).
class TNFeRecibo : public TNFeRetRecepcao {
public:
    TNFeRecibo(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais);

    QString NomeClasse() const override { return QStringLiteral("TNFeRecibo"); }
    void Clear() override;
    bool Executar() override;

protected:
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString PrefixoBase() override;
};

}  // namespace kivo

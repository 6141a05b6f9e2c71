#pragma once

#include "nfe/transmission/TNexoNFe.h"

#include <QString>

#include <memory>

namespace kivo::teste {

class ServidorSefazTeste;

// The NF-e component as the checkout's settings make it for an NFC-e of the demo shop in SP,
// homologation, pointed at the local tax-authority server (or at `url` for its services), with
// the server's client certificate, files under `pasta` and every log line kept.
std::unique_ptr<TNexoNFe> ComponenteFiscal(const ServidorSefazTeste &servidor, const QString &pasta,
                                           const QString &urlBase = QString());

}  // namespace kivo::teste

#pragma once

#include <QtGlobal>

namespace kivo {

// NF-e enumerations the NF-e settings hold. Ordinals are what the settings INI stores.

// Document model: NF-e (55) or NFC-e (65).
enum class TModeloDF : quint8 { moNFe, moNFCe };
// Layout version of the documents.
enum class TVersaoDF : quint8 { ve200, ve300, ve310, ve400 };
// Version of the NFC-e QR code and consultation address.
enum class TVersaoQrCode : quint8 { veqr000, veqr100, veqr200 };
// When the writer forces the optional tags that avoid the rejections 938 and 906.
enum class TForcarGeracaoTag : quint8 { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

}  // namespace kivo

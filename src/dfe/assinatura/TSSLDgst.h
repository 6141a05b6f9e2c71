#pragma once

#include <QtGlobal>

namespace kivo {

// Digest of hashes and XML signatures.
enum class TSSLDgst : quint8 { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };

}  // namespace kivo

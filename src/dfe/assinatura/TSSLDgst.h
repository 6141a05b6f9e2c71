#pragma once

#include <QtGlobal>

namespace kivo {

// Digest of hashes and XML signatures.
enum class TSSLDgst : quint8 { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
// Encoding of a hash result: upper-case hexadecimal, Base64 (padded), the raw bytes.
enum class TSSLHashOutput : quint8 { outHexa, outBase64, outBinary };

}  // namespace kivo

#pragma once

#include <QtGlobal>

namespace kivo {

// Provider choices of the certificate, signing and transport facade (TDFeSSL), shared with the
// settings tree. Ordinals are what the settings INI stores.

enum class TSSLCryptLib : quint8 { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib : quint8 { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib : quint8 { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLType : quint8 { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

// A preset of the three providers at once (a setting of the tree; the facade knows only the three).
enum class TSSLLib : quint8 { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };

}  // namespace kivo

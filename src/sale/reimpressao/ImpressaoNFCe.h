#pragma once

#include "sale/reimpressao/Reimpressao.h"

namespace kivo {

class TDMImpressao;

// A stored NFC-e printed again on the terminal's roll printer: the document read back from its
// XML, the approximate tax amounts of its record, the receipt in the printer's tag language.
class ImpressaoNFCe {
public:
    explicit ImpressaoNFCe(TDMImpressao &impressao);

    // Throws ErroVenda when the terminal has no roll printer or the XML cannot be read; the
    // printer's errors reach the caller.
    void imprime(const Reimpressao::NFCe &nfce);

private:
    TDMImpressao &m_impressao;
};

}  // namespace kivo

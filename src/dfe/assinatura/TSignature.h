#pragma once

#include "dfe/texto/TGerador.h"

#include <QString>

namespace kivo {

// The four values of a document's XML-DSig Signature element, and the writer that writes the element
// (rsa-sha1, sha1, enveloped signature, C14N).
class TSignature {
public:
    TSignature() = default;
    // Copies take the four values, never the writer's state.
    TSignature(const TSignature &outra);
    TSignature &operator=(const TSignature &outra);

    QString URI;  // written unchanged (readers keep its "#")
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
    TGerador Gerador;

    void Clear();
    void Assign(const TSignature &Source);
    // Writes the element into Gerador.ArquivoFormatoXML; true when it raised no alert.
    bool GerarXML();
};

}  // namespace kivo

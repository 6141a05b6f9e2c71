/*
 * Holds the values of an XML signature and writes them out as a Signature element; it computes no
 * digest or signature itself. The caller fills the four strings, calls GerarXML, and then reads
 * the text and the alerts from Gerador. Gerador is reset at the start of each run, so the previous
 * output has to be taken before the next call.
 */
#include "dfe/assinatura/TSignature.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace kivo {

// Gerador starts at its default here, and assignment leaves the target's Gerador as it was,
// because Assign touches only the strings.
TSignature::TSignature(const TSignature &outra) { Assign(outra); }

TSignature &TSignature::operator=(const TSignature &outra)
{
    Assign(outra);
    return *this;
}

void TSignature::Clear()
{
    URI.clear();
    DigestValue.clear();
    SignatureValue.clear();
    X509Certificate.clear();
}

void TSignature::Assign(const TSignature &Source)
{
    if (&Source == this)
        return;
    URI = Source.URI;
    DigestValue = Source.DigestValue;
    SignatureValue = Source.SignatureValue;
    X509Certificate = Source.X509Certificate;
}

// Opening and closing tags are separate wGrupo calls, so each opened group needs its "/" call in
// reverse order. Names ending in " /" are empty elements and have no closing call.
bool TSignature::GerarXML()
{
    // Each run starts clean, so the answer speaks of this element only.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.FTagNivel.clear();
    Gerador.Opcoes.FNivelIdentacao = 0;
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    Gerador.FIgnorarTagIdentacao =
        u"|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR/|/Transforms|/Reference|"_s;

    using enum TTipoCampo;
    Gerador.wGrupo(u"Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\""_s, u"XS01"_s);
    Gerador.wGrupo(u"SignedInfo"_s, u"XS02"_s);
    Gerador.wGrupo(u"CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /"_s, u"XS03"_s);
    Gerador.wGrupo(u"SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" /"_s, u"XS05"_s);
    // URI must already carry its "#", unlike in MontarModeloAssinatura, which adds one.
    Gerador.wGrupo(u"Reference URI=\""_s + URI + u'"', u"XS07"_s);
    Gerador.wGrupo(u"Transforms"_s, u"XS10"_s);
    // Transforms apply in the order listed: the Signature is taken out first, and what remains is
    // then canonicalised for the digest.
    Gerador.wGrupo(u"Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" /"_s, u"SX12"_s);
    Gerador.wGrupo(u"Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /"_s, u"SX12"_s);
    Gerador.wGrupo(u"/Transforms"_s);
    Gerador.wGrupo(u"DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /"_s, u"XS15"_s);
    Gerador.wCampo(tcStr, u"XS17"_s, u"DigestValue"_s, 0, 999, 1, DigestValue, u"Digest Value"_s, false);
    Gerador.wGrupo(u"/Reference"_s);
    Gerador.wGrupo(u"/SignedInfo"_s);
    Gerador.wCampo(tcStr, u"XS18"_s, u"SignatureValue"_s, 0, 999, 1, SignatureValue, u"Signature Value"_s, false);
    Gerador.wGrupo(u"KeyInfo"_s, u"XS19"_s);
    Gerador.wGrupo(u"X509Data"_s, u"XS20"_s);
    // A signer's certificate in Base64 is well over a thousand characters: no size limit here.
    Gerador.wCampo(tcStr, u"XS21"_s, u"X509Certificate"_s, 0, std::numeric_limits<int>::max(), 1, X509Certificate,
                   u"X509 Certificate"_s, false);
    Gerador.wGrupo(u"/X509Data"_s);
    Gerador.wGrupo(u"/KeyInfo"_s);
    Gerador.wGrupo(u"/Signature"_s);

    // The XML stays in Gerador even when the answer is false, with the reasons in ListaDeAlertas.
    return Gerador.ListaDeAlertas.isEmpty();
}

}  // namespace kivo

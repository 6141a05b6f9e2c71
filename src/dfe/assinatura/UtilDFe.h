#pragma once

#include "dfe/assinatura/TSSLDgst.h"

#include <QString>

namespace kivo {

// Text routines shared by the signers, the web-service template and the document families.

// True when the text holds a Signature element ("<signature" in any letter case).
bool XmlContemAssinatura(const QString &xml);

// The empty enveloped-signature template, one line, into which a signer puts the digest and the
// signature: C14N 1.0, the enveloped transform, and RSA with SHA-1 (SHA-256 or SHA-512 by the digest).
// IdSignature and IdSignatureValue are attribute texts with their leading blank, or empty.
QString MontarModeloAssinatura(const QString &URI, bool IncluirX509, const QString &IdSignature = QString(),
                               const QString &IdSignatureValue = QString(),
                               TSSLDgst digest = TSSLDgst::dgstSHA1);

// The value of the Id attribute (IdAttr, "Id" by default) of the element docElement, the reference URI
// of a signature; empty when absent. Raises ENexoDFeException when the value is not quoted.
QString ObterURIReferencia(const QString &xml, const QString &docElement, const QString &IdAttr = QString());

// The element `tag` of the text with a default namespace: unchanged when it declares one, rebuilt with
// xmlns = `namespace` otherwise; the text's XML declaration goes in front. Empty when absent.
QString GarantirNamespaceDFe(const QString &xml, const QString &tag, const QString &namespaceDFe);

// hashCSRT: Base64 of the SHA-1 digest of the Windows-1252 bytes of CSRT followed by the access key
// (always 28 characters).
QString CalcularResumoCSRT(const QString &CSRT, const QString &chave);

// City look-ups in the IBGE municipality table. The table is the one built into the program
// (platform/ibge): `pasta`, where a downloaded copy of the table was kept, is not needed here.
//
// The state and the name of the municipality `codigo`; both empty when the code's state prefix is
// not a state or no municipality has it. A table that cannot be read raises ENexoDFeException
// when gerarExcecao, and leaves both empty otherwise.
void BuscarMunicipioPorCodigo(int codigo, QString &UF, QString &municipio, const QString &pasta = QString(),
                              bool gerarExcecao = false);
// The code of the first municipality of that name in that state (accents, letter case and
// punctuation aside; an exact name before a partial one), 0 when none.
int BuscarCodigoMunicipio(const QString &cidade, const QString &UF, const QString &pasta = QString());

}  // namespace kivo

#pragma once

#include "nfe/model/TNFe.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QString>

namespace kivo::teste {

inline Currency moeda(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }
inline Decimal decimal(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// An NFC-e of layout 4.00 from a Simples Nacional issuer in SP: three items (CSOSN 102, 500, 102),
// PIS and COFINS 49, a card and a cash payment with change, no recipient, a technical contact with
// CSRT, the QR code and a test signature.
void PreencherNFCe(TNFe &nfe);

// An NF-e (model 55) of layout 4.00 from an issuer of the normal regime to a company in MG: ICMS 00,
// 10 and 60, IPI taxed and untaxed, transport with carrier, vehicle and volumes with seals, billing
// with three instalments, payment on term, and a test signature.
void PreencherNFe55(TNFe &nfe);

// The element `tag` of the text, from its start tag to its end tag (the n-th occurrence); empty when
// absent.
QString Trecho(const QString &xml, const QString &tag, int ocorrencia = 1);
// How many elements `tag` the text holds.
int Ocorrencias(const QString &xml, const QString &tag);

// The digits of a key: the check digit of the first 43 by modulus 11, weights 2..9 from the right.
int DigitoMod11(const QString &digitos43);

}  // namespace kivo::teste

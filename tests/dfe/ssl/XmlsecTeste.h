#pragma once

#include <QString>

namespace kivo::teste {

// Verifies an NF-e-shaped signed text with the xmlsec1 command (the independent XML-DSig engine):
// against trustedPem when given, else trusting the certificate in KeyInfo. Writes into pasta; the
// command's messages go to saida. False also when xmlsec1 is missing (saida says so).
bool xmlsecVerifica(const QString &xml, const QString &pasta, QString &saida, const QString &trustedPem = QString());

}  // namespace kivo::teste

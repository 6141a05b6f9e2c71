#pragma once

#include <QString>

namespace kivo::teste {

// An NF-e to sign, with what must survive signing: a declaration and line breaks outside the root,
// a line break inside a text, accented text and an escaped ampersand.
QString nfeParaAssinar();

// Verifies an NF-e-shaped signed text with the xmlsec1 command (the independent XML-DSig engine):
// against trustedPem when given, else trusting the certificate in KeyInfo. Writes into pasta; the
// command's messages go to saida. A missing xmlsec1 fails the running test. elementoAssinado names
// the element whose Id attribute the reference points at.
bool xmlsecVerifica(const QString &xml, const QString &pasta, QString &saida, const QString &trustedPem = QString(),
                    const QString &elementoAssinado = QStringLiteral("infNFe"));

}  // namespace kivo::teste

#pragma once

#include <QString>

namespace kivo {

// Texts and small routines shared by the parts of the NF-e writer.

extern const QString msgNenhumValor;
extern const QString msgInvalido;
extern const QString msgMaior;
extern const QString msgLimite;      // followed by the limit
extern const QString msgCaracteres;  // followed by the written text in brackets
extern const QString msgNegativo;    // followed by the value in brackets

// The text with every character the national schema's texts refuse (above U+00FF, and the control
// characters other than line breaks) replaced by a blank; `trocados` tells whether any was.
QString SomenteLatin1(const QString &texto, bool &trocados);
// The five XML special characters escaped as the text writer escapes content.
QString EscaparXml(const QString &texto);
// A product code of the health agency: 13 digits, or "ISENTO".
bool CodigoANVISAValido(const QString &codigo);

}  // namespace kivo

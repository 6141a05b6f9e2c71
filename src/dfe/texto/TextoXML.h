#pragma once

#include <QString>

namespace kivo {

// The text filter of element content: accents replaced (and every character that is not printable
// ASCII blanked) with RetirarAcentos, the five XML special characters escaped, runs of blanks
// collapsed with RetirarEspacos, line breaks replaced by QuebraLinha with SubstituirQuebras, trimmed.
// Characters that XML 1.0 does not allow are always blanked. `caracteresTrocados`, when given, tells
// whether a character outside Windows-1252 or not allowed in XML was blanked.
QString PrepararTextoXML(bool RetirarEspacos, const QString &Texto, bool RetirarAcentos = true,
                         bool SubstituirQuebras = true, const QString &QuebraLinha = QString(),
                         bool *caracteresTrocados = nullptr);

// Undoes the escaping of element content: a CDATA section loses its markers; otherwise the five
// entities and the numeric character references (&#xHH; and &#DD;) become their characters.
QString RestaurarTextoXML(const QString &texto);

}  // namespace kivo

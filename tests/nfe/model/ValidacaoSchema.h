#pragma once

#include <QString>

#include <optional>

namespace kivo::teste {

// The national NF-e schema pack the program validates with (installed by scripts/install-schemas).
QString PastaSchemasNFe();

// libxml2's XSD validation of the text against the schema file: the empty text when valid, otherwise
// the validator's messages.
QString ValidarComLibxml2(const QString &xml, const QString &arquivoXsd);

// The same check by a second, independent validator (Python's xmlschema): nothing when that validator
// is not installed, else the empty text when valid or its message.
std::optional<QString> ValidarComXmlschema(const QString &xml, const QString &arquivoXsd);

}  // namespace kivo::teste

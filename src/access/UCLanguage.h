#pragma once

#include <QString>

namespace kivo {

enum class TUCLanguage { ucPortuguesBr = 0, ucEnglish = 1, ucSpanish = 2, ucFrench = 3 };

// The built-in texts of the user-access component, one table per language, looked up by key.
// The key compare ignores letter case; when a key appears more than once the last one wins.
QString LookupLanguageText(TUCLanguage idioma, const QString &chave);
QString TextOrDefault(TUCLanguage idioma, const QString &atual, const QString &chave);
// Number of pairs in each language table.
int LanguageTableSize();

}  // namespace kivo

#pragma once

#include <QString>

namespace kivo {

// Fills the first "%s" or "%d" of a message text with the value (the texts keep their
// printf-style markers as the settings carry them).
QString UCFormata(const QString &texto, const QString &valor);
QString UCFormata(const QString &texto, long long valor);

}  // namespace kivo

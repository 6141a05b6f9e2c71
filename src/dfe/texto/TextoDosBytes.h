#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// The text of a file's bytes, as every loader of fiscal documents reads it: a byte-order mark
// decides (UTF-8, UTF-16 LE or BE); else UTF-8 when the bytes are valid UTF-8; else the single-byte
// code page (Windows-1252, which holds the accented letters of ISO-8859-1 at the same bytes), so a
// note saved by an older program in ISO-8859-1 keeps its accents.
QString TextoDosBytes(const QByteArray &bytes);

}  // namespace kivo

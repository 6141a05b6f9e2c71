#pragma once

#include <QByteArray>

namespace kivo {

// The bytes as a gzip stream (RFC 1952).
QByteArray CompactarGzip(const QByteArray &dados);

// The bytes of a gzip stream (RFC 1952), a zlib stream (RFC 1950) or the first entry of a zip
// archive, inflated. Raises ENexoNFeException for damaged data and, before inflating any further,
// for data that would grow beyond `limite` bytes: a small document from outside cannot fill the memory.
QByteArray DescompactarLimitado(const QByteArray &dados, qsizetype limite);

}  // namespace kivo

#include "nfe/transmission/Gzip.h"

#include "nfe/transmission/ENexoNFeException.h"

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace kivo {

QByteArray CompactarGzip(const QByteArray &dados)
{
    z_stream fluxo{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&fluxo, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ENexoNFeException(u"Falha ao compactar o lote"_s);
    QByteArray saida(int(deflateBound(&fluxo, uLong(dados.size()))), Qt::Uninitialized);
    fluxo.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    fluxo.avail_in = uInt(dados.size());
    fluxo.next_out = reinterpret_cast<Bytef *>(saida.data());
    fluxo.avail_out = uInt(saida.size());
    const int resultado = deflate(&fluxo, Z_FINISH);
    deflateEnd(&fluxo);
    if (resultado != Z_STREAM_END)
        throw ENexoNFeException(u"Falha ao compactar o lote"_s);
    saida.resize(qsizetype(fluxo.total_out));
    return saida;
}

}  // namespace kivo

/*
 * Packs bytes into a gzip stream in one pass and unpacks gzip, zlib or zip data under a size
 * ceiling. DescompactarLimitado goes by the leading bytes: a zip local header sends the data to
 * entradaZip, which finds where the first entry starts, and other data goes straight to inflar.
 * The compressed routes meet in inflar and differ there just in the window bits they pass.
 * Failures leave as ENexoNFeException, so no partial output reaches a caller.
 */
#include "nfe/transmission/Gzip.h"

#include "nfe/transmission/ENexoNFeException.h"

#include <zlib.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kivo {

QByteArray CompactarGzip(const QByteArray &dados)
{
    z_stream fluxo{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&fluxo, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ENexoNFeException(u"Falha ao compactar o lote"_s);
    // deflateBound gives an upper bound for a one-call deflate, which is why a single Z_FINISH
    // below is enough and Z_STREAM_END is the one good result. It needs the stream already
    // initialised.
    QByteArray saida(int(deflateBound(&fluxo, uLong(dados.size()))), Qt::Uninitialized);
    fluxo.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    fluxo.avail_in = uInt(dados.size());
    fluxo.next_out = reinterpret_cast<Bytef *>(saida.data());
    fluxo.avail_out = uInt(saida.size());
    const int resultado = deflate(&fluxo, Z_FINISH);
    deflateEnd(&fluxo);
    if (resultado != Z_STREAM_END)
        throw ENexoNFeException(u"Falha ao compactar o lote"_s);
    // The buffer was sized for the worst case; total_out is what was really written.
    saida.resize(qsizetype(fluxo.total_out));
    return saida;
}

namespace {

// Little-endian read from the last byte down: the bytes 34 12 give 0x12, then 0x1234. Callers
// check the size first, and four bytes are the most a quint32 holds.
quint32 lerLE(const QByteArray &dados, qsizetype de, int bytes)
{
    quint32 valor = 0;
    for (int i = bytes - 1; i >= 0; --i)
        valor = (valor << 8) | quint8(dados.at(de + i));
    return valor;
}

[[noreturn]] void dadosDanificados() { throw ENexoNFeException(u"Dados compactados inválidos"_s); }

[[noreturn]] void limiteExcedido(qsizetype limite)
{
    throw ENexoNFeException(u"Documento compactado excede o limite de %1 bytes"_s.arg(limite));
}

// Inflates with the window bits given (15 + 32: gzip or zlib by their headers; -15: raw deflate).
QByteArray inflar(const char *dados, qsizetype tamanho, int janela, qsizetype limite)
{
    z_stream fluxo{};
    if (inflateInit2(&fluxo, janela) != Z_OK)
        dadosDanificados();
    // Releases the inflate state on every way out, the throws below included. It is set up after
    // inflateInit2 has succeeded.
    const std::unique_ptr<z_stream, int (*)(z_stream *)> fim(&fluxo, inflateEnd);
    fluxo.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    fluxo.avail_in = uInt(tamanho);
    QByteArray saida;
    char bloco[16384];
    int resultado = Z_OK;
    do {
        fluxo.next_out = reinterpret_cast<Bytef *>(bloco);
        fluxo.avail_out = sizeof(bloco);
        resultado = inflate(&fluxo, Z_NO_FLUSH);
        if (resultado != Z_OK && resultado != Z_STREAM_END)
            dadosDanificados();
        const qsizetype novos = qsizetype(sizeof(bloco) - fluxo.avail_out);
        // Tested before the append, so saida never exceeds limite. With a limite of 20000, a first
        // block of 16384 passes and a second full one would make 32768 and raises.
        if (saida.size() + novos > limite)
            limiteExcedido(limite);
        saida.append(bloco, novos);
        // Input used up before the end of the stream: truncated data.
        if (resultado == Z_OK && fluxo.avail_in == 0 && novos == 0)
            dadosDanificados();
    } while (resultado != Z_STREAM_END);
    return saida;
}

QByteArray entradaZip(const QByteArray &dados, qsizetype limite)
{
    // Local file header: signature, version, flags, method (8), ..., compressed size (18),
    // name length (26), extra length (28), then the name, the extra field and the data.
    if (dados.size() < 30)
        dadosDanificados();
    const quint32 metodo = lerLE(dados, 8, 2);
    const quint32 compactado = lerLE(dados, 18, 4);
    // A name of 8 bytes and no extra field put the data at 30 + 8 + 0 = 38.
    const qsizetype inicio = 30 + qsizetype(lerLE(dados, 26, 2)) + qsizetype(lerLE(dados, 28, 2));
    if (inicio > dados.size())
        dadosDanificados();
    // Method 0 is stored data: it is copied without inflar, so the limit has to be checked here.
    if (metodo == 0) {
        if (qsizetype(compactado) > limite)
            limiteExcedido(limite);
        if (inicio + qsizetype(compactado) > dados.size())
            dadosDanificados();
        return dados.mid(inicio, qsizetype(compactado));
    }
    if (metodo != 8)
        dadosDanificados();
    // A deflate stream marks its own end, so the rest of the archive can be passed without the
    // compressed size.
    return inflar(dados.constData() + inicio, dados.size() - inicio, -15, limite);
}

}  // namespace

QByteArray DescompactarLimitado(const QByteArray &dados, qsizetype limite)
{
    if (dados.startsWith("PK\x03\x04"))
        return entradaZip(dados, limite);
    if (dados.isEmpty())
        dadosDanificados();
    return inflar(dados.constData(), dados.size(), 15 + 32, limite);
}

}  // namespace kivo

/*
 * Converts a picture file to text for storage and back. leArquivo() reads the bytes within the
 * size limit, codifica() compresses them and writes Base64, and decodifica() reverses both steps.
 * The two conversions report failure as an empty result, leArquivo() through erro.
 */
#include "access/UCImagemUsuario.h"

#include "access/UCFormata.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace kivo {

QString UCImagemUsuario::codifica(const QByteArray &arquivo)
{
    if (arquivo.isEmpty())
        return {};
    // The worst-case size; compress2() then sets tamanho to the bytes really written, and the
    // buffer is cut to that.
    uLongf tamanho = compressBound(uLong(arquivo.size()));
    QByteArray zlib(qsizetype(tamanho), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(zlib.data()), &tamanho,
                  reinterpret_cast<const Bytef *>(arquivo.constData()), uLong(arquivo.size()), 9) != Z_OK)
        return {};
    zlib.truncate(qsizetype(tamanho));
    const QByteArray base64 = zlib.toBase64();
    // MIME lines of 76 characters.
    QByteArray linhas;
    // 200 characters become lines of 76, 76 and 48, with no line break after the last.
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0)
            linhas += "\r\n";
        linhas += base64.mid(i, 76);
    }
    return QString::fromLatin1(linhas);
}

QByteArray UCImagemUsuario::decodifica(const QString &texto)
{
    QByteArray base64 = texto.toLatin1();
    base64.replace("\r", "").replace("\n", "").replace(" ", "");
    if (base64.isEmpty())
        return {};
    const auto r = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return {};
    const QByteArray zlib = *r;
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zlib.constData()));
    z.avail_in = uInt(zlib.size());
    QByteArray saida;
    char bloco[16384];
    int estado;
    do {
        z.next_out = reinterpret_cast<Bytef *>(bloco);
        z.avail_out = sizeof bloco;
        estado = inflate(&z, Z_NO_FLUSH);
        // A stream cut short ends here too: with no input left inflate() returns Z_BUF_ERROR, so
        // the loop cannot run forever and no partial picture is returned.
        if (estado != Z_OK && estado != Z_STREAM_END) {
            inflateEnd(&z);
            return {};
        }
        saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
    } while (estado != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

QByteArray UCImagemUsuario::leArquivo(const QString &caminho, const QString &textoMuitoGrande, QString &erro)
{
    erro.clear();
    // A missing file has size 0 here and passes; open() below then reports it.
    if (QFileInfo(caminho).size() > TamanhoMaximo) {
        erro = UCFormata(textoMuitoGrande, QString::number(TamanhoMaximo));
        return {};
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        erro = f.errorString();
        return {};
    }
    // The read has its own cap, in case the file grew after the size test.
    return f.read(TamanhoMaximo + 1);
}

}  // namespace kivo

/*
 * Has libqrencode build the code and copies its modules, row by row, into a matrix of its own.
 */
#include "platform/reports/QrMatrix.h"

#include "platform/reports/ReportError.h"

#include <qrencode.h>

namespace kivo {

QrMatrix QrMatrix::encode(const QByteArray &data, Level level)
{
    if (data.isEmpty())
        throw ReportError(QStringLiteral("QR Code sem conteúdo"));
    QRecLevel ec = QR_ECLEVEL_M;
    switch (level) {
    case Level::L: ec = QR_ECLEVEL_L; break;
    case Level::M: ec = QR_ECLEVEL_M; break;
    case Level::Q: ec = QR_ECLEVEL_Q; break;
    case Level::H: ec = QR_ECLEVEL_H; break;
    }
    // Version 0 lets the library choose the smallest version that fits; a null result means it
    // could not encode the data.
    QRcode *code = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0, ec);
    if (!code)
        throw ReportError(QStringLiteral("Não foi possível gerar o QR Code (%1 bytes)").arg(data.size()));
    QrMatrix matrix;
    matrix.m_size = code->width;
    matrix.m_modules.resize(qsizetype(code->width) * code->width);
    // Only the lowest bit of a module byte tells dark from light; the others describe its role in
    // the code.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.m_modules[i] = (code->data[i] & 1) != 0;
    // The caller owns the library's result, so it is freed once copied.
    QRcode_free(code);
    return matrix;
}

}  // namespace kivo

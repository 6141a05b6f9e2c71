/*
 * Turns raw file bytes into text, going from the surest evidence to the weakest: a byte-order
 * mark, a UTF-8 check, then the single-byte code page. The mark is cut off before decoding, so it
 * does not reach the text.
 */
#include "dfe/texto/TextoDosBytes.h"

#include "platform/text/Windows1252.h"

#include <QStringDecoder>

namespace kivo {

QString TextoDosBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decodificador(QStringConverter::Utf16LE);
        return decodificador.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decodificador(QStringConverter::Utf16BE);
        return decodificador.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return Windows1252::decode(bytes);
}

}  // namespace kivo

#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// A user's picture as the users table keeps it: the file's bytes, compressed as a zlib stream
// (best compression) and written in MIME Base64.
class UCImagemUsuario {
public:
    static constexpr qint64 TamanhoMaximo = 8100;

    static QString codifica(const QByteArray &arquivo);
    // The file's bytes again; line breaks are ignored; empty for an empty or damaged text.
    static QByteArray decodifica(const QString &texto);
    // The picture file's bytes, or the "too large" text in `erro` (nothing read).
    static QByteArray leArquivo(const QString &caminho, const QString &textoMuitoGrande, QString &erro);
};

}  // namespace kivo

#pragma once

// What the printout tests share: a POS printer writing to a file, the receipt viewer, zbarimg, and
// the message of a refusal.

#include "FixturesNFe.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <exception>
#include <functional>

namespace kivo::teste {

inline QString rodar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline QString pastaSaida()
{
    const QString pasta = QStringLiteral(KIVO_BINARY_DIR "/test-output/danfce/");
    QDir().mkpath(pasta);
    return pasta;
}

inline QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The roll printer of the checkout: Epson, code page 860, QR module 6, 5 lines between receipts.
inline void configurarImpressora(TNexoPosPrinter &pos, int colunas, const QString &arquivo)
{
    pos.setModelo(ppEscPosEpson);
    pos.setPaginaDeCodigo(pc860);
    pos.setColunasFonteNormal(colunas);
    pos.ConfigQRCode().LarguraModulo = 6;
    pos.setLinhasEntreCupons(5);
    QFile::remove(arquivo);
    pos.setPorta(QStringLiteral("file:") + arquivo);
}

// The receipt's bytes drawn by the viewer into a PNG a person can look at.
inline bool desenharPNG(const QString &bytes, int colunas, const QString &png)
{
    QFile::remove(png);
    rodar(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
          {QStringLiteral("--colunas"), QString::number(colunas), QStringLiteral("--pagina"), QStringLiteral("860"),
           QStringLiteral("--png"), png, bytes});
    return QFile::exists(png);
}

// The text of the QR codes on the receipt's PNG, one a line.
inline QString lerQRCodes(const QString &bytes, int colunas, const QString &png)
{
    desenharPNG(bytes, colunas, png);
    return rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
}

// The message of what the action raised; empty when it raised nothing.
inline QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

inline QString textoDoCupom(const QString &bytes, int colunas)
{
    return rodar(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
                 {QStringLiteral("--colunas"), QString::number(colunas), QStringLiteral("--pagina"),
                  QStringLiteral("860"), QStringLiteral("--texto"), QStringLiteral("-"), bytes});
}

}  // namespace kivo::teste

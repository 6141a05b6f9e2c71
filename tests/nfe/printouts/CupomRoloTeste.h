#pragma once

// What the roll receipt tests share: a POS printer writing to a file, the receipt viewer and zbarimg.

#include "FixturesNFe.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>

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

// The receipt's bytes as the viewer draws them; the text of the PNG's QR codes, one a line.
inline QString lerQRCodes(const QString &bytes, int colunas, const QString &png)
{
    rodar(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
          {QStringLiteral("--colunas"), QString::number(colunas), QStringLiteral("--pagina"), QStringLiteral("860"),
           QStringLiteral("--png"), png, bytes});
    return rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
}

inline QString textoDoCupom(const QString &bytes, int colunas)
{
    return rodar(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
                 {QStringLiteral("--colunas"), QString::number(colunas), QStringLiteral("--pagina"),
                  QStringLiteral("860"), QStringLiteral("--texto"), QStringLiteral("-"), bytes});
}

}  // namespace kivo::teste

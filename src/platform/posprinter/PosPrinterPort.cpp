/*
 * Chooses the kind of port from the form of its name and returns it unopened. Explicit prefixes
 * are tested first, then serial devices, then other absolute paths, and last a bare host and port;
 * a name that fits none of them throws. The order matters, because the test for absolute paths
 * would also take the serial devices.
 */
#include "platform/posprinter/PosPrinterPort.h"

#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/PosCupsPort.h"
#include "platform/posprinter/PosFilePort.h"
#include "platform/posprinter/PosSerialPort.h"
#include "platform/posprinter/PosTcpPort.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kivo {

PosPrinterPort::~PosPrinterPort() = default;

std::unique_ptr<PosPrinterPort> PosPrinterPort::criar(const QString &porta, int velocidade)
{
    const QString nome = porta.trimmed();
    if (nome.isEmpty())
        throw ENexoPosPrinterException(QStringLiteral("Porta da impressora não informada"));

    if (nome.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        return std::make_unique<PosTcpPort>(nome);
    // The prefix is cut off here, whereas a "tcp:" name goes on whole because PosTcpPort strips it
    // itself.
    if (nome.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive))
        return std::make_unique<PosCupsPort>(nome.mid(5));
    if (nome.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString caminho = nome.mid(5);
        if (caminho.isEmpty())
            throw ENexoPosPrinterException(QStringLiteral("Arquivo da porta da impressora não informado: \"%1\"").arg(nome));
        return std::make_unique<PosFilePort>(caminho, true);
    }
    // Links such as /dev/serial/by-id/... are serial lines too.
    const QString real = nome.startsWith(QLatin1Char('/')) ? QFileInfo(nome).canonicalFilePath() : QString();
    // Both the name and its resolved target are tested, so a link is recognised by what it points
    // to, yet the port still opens the name that was given.
    for (const char *prefixo : {"/dev/tty", "/dev/pts/", "/dev/rfcomm"})
        if (nome.startsWith(QLatin1String(prefixo)) || real.startsWith(QLatin1String(prefixo)))
            return std::make_unique<PosSerialPort>(nome, velocidade);
    // Only paths outside /dev/ may be created: a missing device must fail to open, not leave a
    // plain file in its place.
    if (nome.startsWith(QLatin1Char('/')))
        return std::make_unique<PosFilePort>(nome, !nome.startsWith(QLatin1String("/dev/")));

    static const QRegularExpression hostPorta(QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+):\d{1,5}$)"));
    if (hostPorta.match(nome).hasMatch())
        return std::make_unique<PosTcpPort>(nome);

    // Names of another system ("COM1", "LPT1", "RAW:printer") or a bare relative name.
    throw ENexoPosPrinterException(
        QStringLiteral("Porta da impressora não suportada: \"%1\" (use um dispositivo como /dev/usb/lp0 ou "
                       "/dev/ttyS0, tcp:host:9100, cups:fila ou file:arquivo)")
            .arg(nome));
}

}  // namespace kivo

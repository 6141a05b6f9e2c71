/*
 * Writes the printer's bytes to a device or plain file through a POSIX descriptor. The descriptor
 * is the whole state: -1 means closed, sending opens it when needed, and closing or destroying the
 * port releases it.
 */
#include "platform/posprinter/PosFilePort.h"

#include "platform/posprinter/ENexoPosPrinterException.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kivo {

PosFilePort::PosFilePort(const QString &caminho, bool criarArquivo)
    : m_caminho(caminho)
    , m_criarArquivo(criarArquivo)
{
}

PosFilePort::~PosFilePort() { fechar(); }

void PosFilePort::abrir()
{
    if (aberta())
        return;
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    // O_APPEND puts each write at the current end of the file, so reopening never overwrites
    // earlier receipts.
    if (m_criarArquivo)
        flags |= O_CREAT | O_APPEND;
    // A signal can interrupt open before it finishes; that is no failure, so the call is repeated.
    do {
        m_fd = ::open(QFile::encodeName(m_caminho).constData(), flags, 0644);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        throw ENexoPosPrinterException(QStringLiteral("Não foi possível abrir a porta da impressora \"%1\": %2")
                                           .arg(m_caminho, QString::fromLocal8Bit(std::strerror(errno))));
}

void PosFilePort::fechar()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void PosFilePort::enviar(const QByteArray &bytes)
{
    if (!aberta())
        abrir();
    qsizetype enviados = 0;
    // write may take only part of the block, so each round goes on from the first byte not yet
    // accepted.
    while (enviados < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + enviados, static_cast<size_t>(bytes.size() - enviados));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ENexoPosPrinterException(QStringLiteral("Erro ao enviar para a impressora na porta \"%1\": %2")
                                               .arg(m_caminho, QString::fromLocal8Bit(std::strerror(errno))));
        enviados += n;
    }
}

}  // namespace kivo

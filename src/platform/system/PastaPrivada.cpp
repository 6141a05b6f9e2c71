/*
 * Keeps files in a folder that belongs to this user alone. The three methods build on each other:
 * grava() gets its path from arquivo(), which first passes the folder through garante(). Each one
 * ends in std::runtime_error when a check or a write fails, so a returned path has passed the
 * checks.
 */
#include "platform/system/PastaPrivada.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

[[noreturn]] void recusa(const QString &caminho, const QString &motivo)
{
    throw std::runtime_error(QStringLiteral("A pasta %1 não pode guardar os arquivos do programa: %2")
                                 .arg(QDir::toNativeSeparators(caminho), motivo)
                                 .toStdString());
}

}  // namespace

QString PastaPrivada::garante(const QString &caminho)
{
    // Cleaning drops a trailing slash, with which open() would follow a link in spite of
    // O_NOFOLLOW and the parent would come out as the folder itself.
    const QString pasta = QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
    const QByteArray local = QFile::encodeName(pasta);
    const QString pai = QFileInfo(pasta).absolutePath();
    if (!QDir().mkpath(pai))
        recusa(pasta, QStringLiteral("não foi possível criar %1").arg(pai));
    // Created with 0700 from the start; EEXIST passes because the checks below judge what is
    // there.
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
        recusa(pasta, QString::fromLocal8Bit(std::strerror(errno)));
    // Opened without following a link, then checked through that handle: what is checked is
    // what the rights are set on.
    const int fd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        recusa(pasta, errno == ELOOP || errno == ENOTDIR ? QStringLiteral("não é uma pasta (é um link ou um arquivo)")
                                                         : QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    const bool leu = ::fstat(fd, &info) == 0;
    if (!leu || !S_ISDIR(info.st_mode)) {
        ::close(fd);
        recusa(pasta, QStringLiteral("não é uma pasta"));
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        recusa(pasta, QStringLiteral("pertence a outro usuário"));
    }
    // The mask takes in the setuid, setgid and sticky bits: 0755 and 02700 are both narrowed, 0700
    // needs no call. errno is saved because close() may change it.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        const int erro = errno;
        ::close(fd);
        recusa(pasta, QString::fromLocal8Bit(std::strerror(erro)));
    }
    ::close(fd);
    return pasta;
}

QString PastaPrivada::arquivo(const QString &pasta, const QString &nome)
{
    const QString caminho = QDir(garante(pasta)).filePath(nome);
    // The folder is this user's alone from here on; a link left in it from before (when it was
    // open to others) goes, or a save would write to wherever it points.
    struct stat info {};
    const QByteArray local = QFile::encodeName(caminho);
    // lstat() looks at the name itself, not a link's target. A missing name passes, a plain file
    // stays, and a directory makes unlink() fail and so throws.
    if (::lstat(local.constData(), &info) == 0 && !S_ISREG(info.st_mode) && ::unlink(local.constData()) != 0)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    return caminho;
}

void PastaPrivada::grava(const QString &destino, const QByteArray &conteudo)
{
    const QFileInfo info(destino);
    const QString arquivo = PastaPrivada::arquivo(info.absolutePath(), info.fileName());
    // A new file renamed over the name.
    QSaveFile saida(arquivo);
    // Without the fallback, open() fails when no temporary file can be made, instead of writing
    // over the existing file.
    saida.setDirectWriteFallback(false);
    // The rights are narrowed before the first byte is written. A failure stops the chain before
    // commit() succeeds, so a plain file already there keeps its content.
    if (!saida.open(QIODevice::WriteOnly) || !saida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || saida.write(conteudo) != conteudo.size() || !saida.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(QDir::toNativeSeparators(arquivo), saida.errorString())
                                     .toStdString());
}

}  // namespace kivo

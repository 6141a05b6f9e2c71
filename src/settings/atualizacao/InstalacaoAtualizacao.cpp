/*
 * Installs an update package over the program folder by renames that can be undone. instala first
 * lists the package and unpacks it into a temporary folder, then moves the running executable away
 * and swaps in the new files one at a time, noting each move that worked so the catch block can
 * reverse them. It does not check the signature, so the caller has to do that first.
 */
#include "settings/atualizacao/InstalacaoAtualizacao.h"

#include "settings/atualizacao/PacoteAtualizacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

[[noreturn]] void falha(const QString &texto) { throw std::runtime_error(texto.toStdString()); }

#ifdef Q_OS_WIN
// With the name abc, the program is abc.exe and the one moved aside abc_old.exe.
const QString extensao = u".exe"_s;
#else
const QString extensao;
#endif

}  // namespace

InstalacaoAtualizacao::InstalacaoAtualizacao(const QString &pastaPrograma, const QString &nomeSistema,
                                             const QString &pastaBackup, bool backup)
    : m_pasta(pastaPrograma), m_nome(nomeSistema), m_backup(pastaBackup), m_fazBackup(backup)
{
}

QString InstalacaoAtualizacao::executavel() const { return QDir(m_pasta).filePath(m_nome + extensao); }

QString InstalacaoAtualizacao::executavelAntigo() const
{
    return QDir(QDir(m_pasta).filePath(m_backup)).filePath(m_nome + u"_old"_s + extensao);
}

void InstalacaoAtualizacao::instala(const PacoteAtualizacao &pacote, const std::function<void(int)> &antes,
                                   const std::function<void(int)> &depois) const
{
    const QStringList arquivos = pacote.arquivos();
    const QString nomeExecutavel = m_nome + extensao;
    // The old executable is moved away below, so a package without a new one would leave no
    // program to start. The match is on the full entry name: one inside a subfolder does not
    // count.
    if (!arquivos.contains(nomeExecutavel))
        falha(u"O pacote de atualização não traz o programa %1"_s.arg(nomeExecutavel));

    // Unpacked beside the program (same disk, so every later step is a rename).
    QTemporaryDir area(QDir(m_pasta).filePath(u".atualizacao-XXXXXX"_s));
    if (!area.isValid())
        falha(u"Não foi possível preparar a atualização em %1"_s.arg(m_pasta));
    const QDir novos(area.filePath(u"novos"_s));
    // What the package replaces waits here for a rollback, and goes with the temporary folder when
    // instala returns.
    const QDir anteriores(area.filePath(u"anteriores"_s));
    if (!QDir().mkpath(novos.path()) || !QDir().mkpath(anteriores.path()))
        falha(u"Não foi possível preparar a atualização em %1"_s.arg(m_pasta));
    if (antes)
        antes(int(arquivos.size()));
    // Nothing in use has moved yet, so a failed unpacking needs no rollback.
    pacote.extrai(novos.path());

    const QString exe = executavel();
    const QString antigo = executavelAntigo();
    if (m_fazBackup) {
        if (!QDir().mkpath(QFileInfo(antigo).absolutePath()))
            falha(u"Não foi possível criar a pasta de backup %1"_s.arg(QFileInfo(antigo).absolutePath()));
        QFile::remove(antigo);
    }

    bool executavelMovido = false;
    QList<std::pair<QString, QString>> substituidos;  // (file in the program folder, its old copy)
    QStringList colocados;
    const QDir programa(m_pasta);
    try {
        if (QFileInfo::exists(exe)) {
            if (!QFile::rename(exe, antigo))
                falha(u"Não foi possível mover o programa em uso para %1"_s.arg(antigo));
            executavelMovido = true;
        }
        // The executable is one of these files too, but its place is already free, so it is not
        // noted in substituidos.
        for (const QString &arquivo : arquivos) {
            const QString destino = programa.filePath(arquivo);
            if (!QDir().mkpath(QFileInfo(destino).absolutePath()))
                falha(u"Não foi possível criar a pasta de %1"_s.arg(arquivo));
            // A folder would also pass the exists test below and be moved as if it were a file.
            if (QFileInfo(destino).isDir())
                falha(u"%1 é uma pasta no computador e um arquivo no pacote"_s.arg(arquivo));
            if (QFileInfo::exists(destino)) {
                const QString copia = anteriores.filePath(arquivo);
                QDir().mkpath(QFileInfo(copia).absolutePath());
                if (!QFile::rename(destino, copia))
                    falha(u"Não foi possível substituir %1"_s.arg(arquivo));
                substituidos.append({destino, copia});
            }
            if (!QFile::rename(novos.filePath(arquivo), destino))
                falha(u"Não foi possível gravar %1"_s.arg(arquivo));
            colocados << destino;
        }
    } catch (...) {
        // New files go first because QFile::rename does not overwrite: the old copy needs its name
        // free.
        for (const QString &colocado : std::as_const(colocados))
            QFile::remove(colocado);
        for (const auto &[destino, copia] : std::as_const(substituidos))
            QFile::rename(copia, destino);
        if (executavelMovido) {
            QFile::remove(exe);
            QFile::rename(antigo, exe);
        }
        throw;
    }
    if (depois)
        depois(int(arquivos.size()));
}

}  // namespace kivo

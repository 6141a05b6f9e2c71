/*
 * Vets a shared library file, opens it with dlopen and looks up its symbols. CaminhoSeguro only
 * examines a path and returns the resolved one; Carregar does not repeat the checks, so pass it
 * that result rather than the raw setting. Simbolo answers from the handle Carregar keeps, and its
 * pointers must not be used after Liberar or the destructor.
 */
#include "sat/BibliotecaSAT.h"

#include "sat/ENexoSATErro.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

[[noreturn]] void recusar(const QString &motivo) { throw ENexoSATErro(u"Biblioteca do SAT recusada: "_s + motivo); }

// The owner matters besides the mode bits, because an owner can give himself write permission at
// any time.
bool donoConfiavel(const struct stat &st) { return st.st_uid == 0 || st.st_uid == geteuid(); }

}  // namespace

BibliotecaSAT::~BibliotecaSAT() { Liberar(); }

QString BibliotecaSAT::CaminhoSeguro(const QString &nomeDLL)
{
    if (!QDir::isAbsolutePath(nomeDLL))
        recusar(u"informe o caminho completo do arquivo (%1)"_s.arg(nomeDLL));
    // Links and ".." are resolved first, so the checks below concern the real file and its real
    // folders; a missing file gives an empty path.
    const QString real = QFileInfo(nomeDLL).canonicalFilePath();
    if (real.isEmpty())
        throw ENexoSATErro(u"Arquivo não encontrado: "_s + nomeDLL);
    struct stat st {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        recusar(u"%1 não é um arquivo comum"_s.arg(real));
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) || !donoConfiavel(st))
        recusar(u"o arquivo %1 pode ser alterado por outros usuários"_s.arg(real));
    QDir pasta = QFileInfo(real).absoluteDir();
    bool propria = true;
    for (;;) {
        struct stat sp {};
        if (::stat(QFile::encodeName(pasta.absolutePath()).constData(), &sp) != 0)
            recusar(u"a pasta %1 não pode ser examinada"_s.arg(pasta.absolutePath()));
        const bool gravavel = (sp.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        // With the sticky bit, other users cannot rename or remove entries they do not own. A
        // root-owned /tmp with mode 1777 therefore passes as a higher folder, but is refused as
        // the file's own folder.
        if ((gravavel && (propria || !(sp.st_mode & S_ISVTX))) || !donoConfiavel(sp))
            recusar(u"a pasta %1 pode ser alterada por outros usuários"_s.arg(pasta.absolutePath()));
        propria = false;
        if (pasta.isRoot())
            break;
        pasta.cdUp();
    }
    return real;
}

void BibliotecaSAT::Carregar(const QString &caminho)
{
    if (m_handle)
        return;
    // Drops any older error, so the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call.
    m_handle = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *erro = dlerror();
        throw ENexoSATErro(u"Erro ao carregar a biblioteca: %1 (%2)"_s.arg(caminho, QString::fromLocal8Bit(erro ? erro : "")));
    }
}

void BibliotecaSAT::Liberar()
{
    if (m_handle) {
        dlclose(m_handle);
        // The null handle makes a second Liberar harmless and lets Carregar open a library again.
        m_handle = nullptr;
    }
}

void *BibliotecaSAT::Simbolo(const char *nome) const { return m_handle ? dlsym(m_handle, nome) : nullptr; }

}  // namespace kivo

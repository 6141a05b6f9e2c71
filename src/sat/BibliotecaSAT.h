#pragma once

#include <QString>

namespace kivo {

// The SAT library file, opened with dlopen. Its path comes from a setting any back-office user may
// edit, so only a file that nobody but its owner (root or this user) can change is ever loaded:
// an absolute path to a regular file, not writable by group or others, in folders that are not
// either (a folder with the sticky bit, like /tmp, may be shared above the file's own folder).
class BibliotecaSAT {
public:
    BibliotecaSAT() = default;
    ~BibliotecaSAT();
    BibliotecaSAT(const BibliotecaSAT &) = delete;
    BibliotecaSAT &operator=(const BibliotecaSAT &) = delete;

    // The real path of a file that may be loaded; throws ENexoSATErro saying why not.
    static QString CaminhoSeguro(const QString &nomeDLL);
    // Loads the library once (later calls keep it); throws ENexoSATErro with dlopen's reason.
    void Carregar(const QString &caminho);
    void Liberar();
    bool Carregada() const { return m_handle != nullptr; }
    // The exported symbol, or null.
    void *Simbolo(const char *nome) const;

private:
    void *m_handle = nullptr;
};

}  // namespace kivo

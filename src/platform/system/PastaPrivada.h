#pragma once

#include <QString>

namespace kivo {

// Folders and files that only this user may read or write: printouts and their copies that go
// out by message hold customers' names and debts. Nothing is written through a link or into a
// folder someone else owns, so another local user can neither make the program overwrite one
// of its files nor swap a file between its writing and its sending.
class PastaPrivada {
public:
    // The folder, created owner-only (0700) when missing, its parents as usual. An existing one
    // must be a real folder (not a link) owned by this user; its rights are narrowed to the
    // owner. Throws std::runtime_error naming the folder otherwise: nothing is written there.
    static QString garante(const QString &caminho);
    // The path of the file `nome` in the folder (which garante() makes sure of), with whatever
    // was planted under that name that is not a plain file (a link) taken away, so the caller's
    // save writes a new file of its own there instead of writing through it.
    static QString arquivo(const QString &pasta, const QString &nome);
    // Writes the bytes as the file, owner-only (0600), in place of whatever was there: a planted
    // link is replaced, never followed. The folder must pass garante(). Throws
    // std::runtime_error when it cannot be written.
    static void grava(const QString &arquivo, const QByteArray &conteudo);
};

}  // namespace kivo

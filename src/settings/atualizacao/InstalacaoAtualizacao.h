#pragma once

#include <QString>

#include <functional>

namespace kivo {

class PacoteAtualizacao;

// Puts a checked update package in place over the program folder, all or nothing: the package
// is unpacked into a folder of its own first; then the running executable is moved aside
// (`nomeSistema` + "_old" in the backup folder) and each file takes its place, what it replaces
// kept aside. Any failure from the move on puts every file back, the executable included, so
// the old program still starts.
class InstalacaoAtualizacao {
public:
    // `pastaBackup` empty or relative: under the program folder.
    InstalacaoAtualizacao(const QString &pastaPrograma, const QString &nomeSistema, const QString &pastaBackup,
                          bool backup);

    QString executavel() const;        // the program folder + the executable's name
    QString executavelAntigo() const;  // where the running executable is moved to

    // `antes` gets the number of files before the first is written, `depois` after the last.
    // Throws std::runtime_error; the folder is then as it was.
    void instala(const PacoteAtualizacao &pacote, const std::function<void(int)> &antes = {},
                 const std::function<void(int)> &depois = {}) const;

private:
    QString m_pasta;
    QString m_nome;
    QString m_backup;
    bool m_fazBackup;
};

}  // namespace kivo

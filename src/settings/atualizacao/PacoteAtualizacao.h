#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kivo {

// A downloaded update package (a ZIP) and its detached signature, checked before anything of
// it touches the program folder:
//  - the signature must verify over the package's bytes with the public key the program was
//    built with (Ed25519, or RSA with SHA-256), so only packages made by whoever holds the
//    private key are installed;
//  - every entry must be a plain file or folder with a relative name inside the folder it is
//    unpacked into: no absolute name, no drive, no "..", no link.
// Failures throw std::runtime_error with the reason, in Portuguese.
class PacoteAtualizacao {
public:
    PacoteAtualizacao(const QString &arquivoZip, const QString &arquivoAssinatura);

    // Checks the signature against `chavePublicaPem`; an empty key refuses every package.
    void verificaAssinatura(const QByteArray &chavePublicaPem) const;
    // The file entries (folders left out), after checking every name.
    QStringList arquivos() const;
    // The contents of one entry; throws when it is missing.
    QByteArray conteudo(const QString &entrada) const;
    // Unpacks every file into `pasta` (which must exist), folders made as needed.
    void extrai(const QString &pasta) const;

    // True when the name may be unpacked under a folder.
    static bool nomeSeguro(const QString &nome);

private:
    QString m_zip;
    QString m_assinatura;
};

}  // namespace kivo

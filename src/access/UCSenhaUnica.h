#pragma once

#include <QString>

namespace kivo {

class TUserControl;

// One-time passwords of the forgotten-password mail: only their hash is kept, one per user, for
// one login within a day. The user's own password keeps working until the new one is set.
class UCSenhaUnica {
public:
    static constexpr int Tamanho = 10;
    static constexpr int ValidadeHoras = 24;
    static inline const QString Tabela = QStringLiteral("UCTABSENHATEMP");

    explicit UCSenhaUnica(TUserControl &uc) : m_uc(uc) {}

    // A new password from the cryptographic random source, in what the login box accepts.
    static QString gera();

    void criaTabela();
    // Replaces the user's one-time password with this one.
    void grava(int idUsuario, const QString &senha);
    // True, and the password is spent, when it is the user's valid one-time password.
    bool consome(int idUsuario, const QString &senha);

private:
    TUserControl &m_uc;
};

}  // namespace kivo

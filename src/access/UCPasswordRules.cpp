/*
 * Judges a new password and returns the first broken rule as a message with the field it concerns,
 * or an empty result when it passes. The two dialogs share the rules but test them in different
 * orders, so the order decides which message the user sees.
 */
#include "access/UCPasswordRules.h"

#include "access/UCFormata.h"

namespace kivo {

namespace {

const QString kSequencia = QStringLiteral("abcdeasdfqwerzxcv1234567890321654987teste");

}  // namespace

QString UCPasswordRules::normaliza(const QString &senha, TEditCharCase caso)
{
    // Anything but ecLowerCase gives upper case, ecNormal included. The cut comes last because
    // changing case can lengthen a text ("ß" becomes "SS"): "abcdefghijkl" gives "ABCDEFGHIJ".
    const QString texto = caso == TEditCharCase::ecLowerCase ? senha.toLower() : senha.toUpper();
    return texto.left(TamanhoMaximo);
}

bool UCPasswordRules::obvia(const QString &senha, const QString &nome, const QString &login)
{
    // Every text contains the empty one, so without this an empty password would count as obvious;
    // forcePassword decides about it instead.
    if (senha.isEmpty())
        return false;
    // Lowering both sides lets a password in upper case match. "3456" is refused as part of the
    // sequence, and so is a single letter found in it.
    return (kSequencia + nome.toLower() + login.toLower()).contains(senha.toLower());
}

UCPasswordRules::Resultado UCPasswordRules::verificaDefinicao(const QString &senha,
                                                              const QString &confirmacao,
                                                              const Opcoes &o,
                                                              const TUCChangePassError &t)
{
    if (o.forcePassword && senha.isEmpty())
        return {t.PasswordRequired, Campo::NovaSenha};
    if (senha.size() < o.minPasswordLength)
        return {UCFormata(t.MinPasswordLength, o.minPasswordLength), Campo::NovaSenha};
    if (obvia(senha, o.nomeUsuario, o.loginUsuario))
        return {t.InvalidNewPassword, Campo::NovaSenha};
    if (senha != confirmacao)
        return {t.NewPasswordError, Campo::NovaSenha};
    return {};
}

UCPasswordRules::Resultado UCPasswordRules::verificaTroca(bool atualConfere, const QString &atual,
                                                          const QString &nova,
                                                          const QString &confirmacao,
                                                          const Opcoes &o,
                                                          const TUCChangePassError &t)
{
    if (!atualConfere)
        return {t.InvalidCurrentPassword, Campo::SenhaAtual};
    if (nova != confirmacao)
        return {t.NewPasswordError, Campo::NovaSenha};
    // The current password is already confirmed here, so comparing the two texts is enough.
    if (nova == atual)
        return {t.NewEqualCurrent, Campo::NovaSenha};
    if (o.forcePassword && nova.isEmpty())
        return {t.PasswordRequired, Campo::NovaSenha};
    if (nova.size() < o.minPasswordLength)
        return {UCFormata(t.MinPasswordLength, o.minPasswordLength), Campo::NovaSenha};
    if (obvia(nova, o.nomeUsuario, o.loginUsuario))
        return {t.InvalidNewPassword, Campo::NovaSenha};
    return {};
}

}  // namespace kivo

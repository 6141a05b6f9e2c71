/*
 * Checks how passwords are hashed and which new ones are accepted, with no database or window. The
 * first two tests make values with gera and give them, whole or damaged, to confere. The others
 * pass plain texts through normaliza and through the two rule checks, which return a result whose
 * mensagem is empty when the password is accepted. Since a check reports one message, inputs that
 * break two rules at once show which rule is tested first.
 */
#include "access/Embaralhador.h"
#include "access/TUCSettings.h"
#include "access/UCPasswordHash.h"
#include "access/UCPasswordRules.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(UCPasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachValue)
{
    // Both calls get the same password and iteration count, so a difference between the results
    // can come only from a salt drawn per call. confere accepts both later, so it has to read the
    // salt from the stored value.
    const QString a = UCPasswordHash::gera(QStringLiteral("SENHA1"), 1000);
    const QString b = UCPasswordHash::gera(QStringLiteral("SENHA1"), 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(UCPasswordHash::ehHash(a));
    EXPECT_TRUE(UCPasswordHash::confere(QStringLiteral("SENHA1"), a));
    EXPECT_TRUE(UCPasswordHash::confere(QStringLiteral("SENHA1"), b));
    // Hashing keeps letter case: "senha1" fails against "SENHA1". Callers that want case ignored
    // have to put both texts in one case first, as normaliza does.
    EXPECT_FALSE(UCPasswordHash::confere(QStringLiteral("senha1"), a));
    EXPECT_FALSE(UCPasswordHash::confere(QStringLiteral("SENHA2"), a));
    EXPECT_FALSE(UCPasswordHash::confere(QString(), a));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    // The password column of the users table is VARCHAR(250), as the old-table test in the
    // database tests creates it, so a longer value would not fit.
    EXPECT_LE(a.size(), 250);
    // The value carries nothing the scrambler turns back into the password.
    EXPECT_FALSE(a.contains(QStringLiteral("SENHA1")));
    // Section 3 onward is what follows the third '$', after the scheme name, the iteration count
    // and one more field.
    EXPECT_NE(DesembaralhaTexto(a.section(QLatin1Char('$'), 3), 0), QStringLiteral("SENHA1"));
}

TEST(UCPasswordHash, RejectsMalformedStoredValues)
{
    // An empty password hashes and verifies like any other. The refusals below therefore come from
    // the damaged stored value, not from the empty password typed.
    const QString ok = UCPasswordHash::gera(QString(), 10);
    EXPECT_TRUE(UCPasswordHash::confere(QString(), ok));
    // In order: no value, no '$' structure, the scrambled form, a zero count, a count that is no
    // number, a count changed from 10 to 11, and an end cut by four characters. The changed count
    // is still well formed but derives a different result.
    for (const QString &mau : {QString(), QStringLiteral("abc"), EmbaralhaTexto(QStringLiteral("X"), 0),
                               QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"),
                               QStringLiteral("pbkdf2-sha256$x$AAAA$AAAA"),
                               QString(ok).replace(QStringLiteral("$10$"), QStringLiteral("$11$")),
                               ok.left(ok.size() - 4)})
        EXPECT_FALSE(UCPasswordHash::confere(QString(), mau)) << mau.toStdString();
}

TEST(UCPasswordRules, OneCaseAndLengthRuleForEveryBox)
{
    // Twelve letters go in and the first ten come out in upper case, so "kl" is lost. Stored and
    // typed passwords need the same cut, or a long one would not match itself.
    EXPECT_EQ(UCPasswordRules::normaliza(QStringLiteral("abcdefghijkl")), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(UCPasswordRules::normaliza(QStringLiteral("ação")), QStringLiteral("AÇÃO"));
    EXPECT_EQ(UCPasswordRules::normaliza(QString()), QString());
}

namespace {

// The texts are UTF-8 bytes because the messages have accents. They must be read with fromUtf8, as
// the loop does; a Latin-1 reading would garble "não".
struct CasoTroca {
    const char *nome;
    bool atualConfere;
    const char *atual, *nova, *confirmacao;
    const char *mensagem;  // empty: accepted
};

}  // namespace

TEST(UCPasswordRules, ChangeOwnPasswordRulesInOrder)
{
    TUCSettings s = TUCSettings::ConfiguracaoPrincipal();
    // A reference into s, so s has to live as long as the checks use t.
    const auto &t = s.CommonMessages.ChangePasswordError;
    UCPasswordRules::Opcoes o;
    o.nomeUsuario = QStringLiteral("Maria Souza");
    o.loginUsuario = QStringLiteral("MSOUZA");
    // Where a row breaks two rules, the expected message gives the order. "X1" three times is both
    // equal to the current one and correctly confirmed, so it reaches the equality rule. "SOUZ" is
    // found in "Maria Souza" only if letter case is ignored.
    const CasoTroca casos[] = {
        {"current wrong", false, "X1", "9182", "9182", "Senha Atual não confere!"},
        {"current wrong beats mismatch", false, "X1", "9182", "9999", "Senha Atual não confere!"},
        {"confirmation differs", true, "X1", "9182", "9183", "Os campos: Nova Senha e Confirmação devem ser iguais."},
        {"same as current", true, "X1", "X1", "X1", "Nova senha igual a senha atual"},
        {"1234 obvious", true, "X1", "1234", "1234", "Proibido utilizar senhas obvias!"},
        {"teste obvious", true, "X1", "TESTE", "TESTE", "Proibido utilizar senhas obvias!"},
        {"QWER obvious", true, "X1", "QWER", "QWER", "Proibido utilizar senhas obvias!"},
        {"piece of name", true, "X1", "SOUZ", "SOUZ", "Proibido utilizar senhas obvias!"},
        {"piece of login", true, "X1", "MSOU", "MSOU", "Proibido utilizar senhas obvias!"},
        {"4321 passes", true, "X1", "4321", "4321", ""},
        {"unrelated passes", true, "X1", "K9P2W", "K9P2W", ""},
        {"empty passes with ForcePassword off", true, "X1", "", "", ""},
    };
    for (const CasoTroca &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = UCPasswordRules::verificaTroca(c.atualConfere, QString::fromUtf8(c.atual),
                                                      QString::fromUtf8(c.nova),
                                                      QString::fromUtf8(c.confirmacao), o, t);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    }
    // Set after the loop because the table's last case needs an empty password to pass. With a
    // minimum of 6, "K9P2W" has 5 characters and fails on length alone.
    o.forcePassword = true;
    o.minPasswordLength = 6;
    EXPECT_EQ(UCPasswordRules::verificaTroca(true, QStringLiteral("X1"), QString(), QString(), o, t).mensagem,
              QStringLiteral("A Senha é obrigatória"));
    EXPECT_EQ(UCPasswordRules::verificaTroca(true, QStringLiteral("X1"), QStringLiteral("K9P2W"),
                                             QStringLiteral("K9P2W"), o, t).mensagem,
              QStringLiteral("A senha deve conter no mínimo 6 caracteres"));
}

TEST(UCPasswordRules, AdministratorDialogOrderUsesTheLoggedInUser)
{
    TUCSettings s = TUCSettings::ConfiguracaoPrincipal();
    const auto &t = s.CommonMessages.ChangePasswordError;
    UCPasswordRules::Opcoes o;
    // "PORT" is a piece of "SUPORTE", so it counts as obvious here.
    o.nomeUsuario = QStringLiteral("SUPORTE");
    o.loginUsuario = QStringLiteral("SUPORTE");
    // Obvious is checked before the confirmation.
    EXPECT_EQ(UCPasswordRules::verificaDefinicao(QStringLiteral("PORT"), QStringLiteral("XX"), o, t).mensagem,
              QStringLiteral("Proibido utilizar senhas obvias!"));
    EXPECT_EQ(UCPasswordRules::verificaDefinicao(QStringLiteral("K9P2W"), QStringLiteral("K9P2X"), o, t).mensagem,
              QStringLiteral("Os campos: Nova Senha e Confirmação devem ser iguais."));
    // Without forcePassword, two empty texts are equal and accepted, which leaves the user with no
    // password.
    EXPECT_TRUE(UCPasswordRules::verificaDefinicao(QString(), QString(), o, t).ok());
    o.forcePassword = true;
    o.minPasswordLength = 8;
    EXPECT_EQ(UCPasswordRules::verificaDefinicao(QString(), QString(), o, t).mensagem,
              QStringLiteral("A Senha é obrigatória"));
    // "PORT" breaks two rules: 4 characters are fewer than 8, and it is part of the name. The
    // length message wins, so length is tested before obviousness.
    EXPECT_EQ(UCPasswordRules::verificaDefinicao(QStringLiteral("PORT"), QStringLiteral("PORT"), o, t).mensagem,
              QStringLiteral("A senha deve conter no mínimo 8 caracteres"));
}

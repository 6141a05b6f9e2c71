/*
 * Checks the texts and options that configure the user access: the language table, the settings
 * filled from it, and the copies between settings objects. Empty fields are filled by
 * FillEmptyTexts, the sale screen's own texts are laid over them by CopiaDoFormulario, and
 * ReloadTexts goes back to the table. The order matters, because filling touches empty fields
 * while reloading replaces what is there.
 */
#include "access/TUCSettings.h"
#include "access/TUCUserSettings.h"
#include "access/UCFormata.h"
#include "access/UCLanguage.h"

#include <QSet>
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(UCLanguage, LookupIgnoresCaseAndUnknownKeyIsEmpty)
{
    // Pins the number of entries, so adding or removing a text means changing this figure too.
    EXPECT_EQ(LanguageTableSize(), 234);
    EXPECT_EQ(LookupLanguageText(TUCLanguage::ucPortuguesBr, QStringLiteral("const_men_logininvalido")),
              QStringLiteral("Usuário ou Senha inválidos!"));
    EXPECT_EQ(LookupLanguageText(TUCLanguage::ucPortuguesBr, QStringLiteral("Const_Nao_Existe")), QString());
    // A number cast to the enum, here 9, gets the Portuguese text rather than an empty one.
    EXPECT_EQ(LookupLanguageText(static_cast<TUCLanguage>(9), QStringLiteral("Const_Men_LoginInativo")),
              QStringLiteral("Atenção, seu login esta inativo"));
    EXPECT_EQ(TextOrDefault(TUCLanguage::ucPortuguesBr, QStringLiteral("ENTRAR [ENTER]"), QStringLiteral("Const_Log_BtOK")),
              QStringLiteral("ENTRAR [ENTER]"));
    // TextOrDefault returns the given text when it has one and looks the key up only when it is
    // empty.
    EXPECT_EQ(TextOrDefault(TUCLanguage::ucPortuguesBr, QString(), QStringLiteral("Const_Log_BtOK")), QStringLiteral("&OK"));
}

TEST(TUCSettings, EveryKeyedTextIsFilledAndTheKeysAreDistinct)
{
    TUCSettings s;
    s.FillEmptyTexts();
    QSet<QString> chaves;
    for (const auto &t : s.Textos()) {
        EXPECT_FALSE(t.campo->isEmpty()) << t.chave;
        // Keys are gathered in upper case because the lookup ignores case; two keys that differ
        // only in case would name the same entry.
        chaves.insert(QString::fromLatin1(t.chave).toUpper());
    }
    // 151 distinct keys plus the initial message make 152. A key used for two fields would shrink
    // the set and fail here.
    EXPECT_EQ(chaves.size() + 1, 152);  // plus the initial message
    EXPECT_EQ(s.CommonMessages.InitialMessage,
              QStringList({QStringLiteral("ATENÇÃO Login Inicial:"), QString(), QStringLiteral("Usuário : :user"),
                           QStringLiteral("Senha : :password"), QString(),
                           QStringLiteral("Defina as permissões para este usuário.")}));
    EXPECT_FALSE(s.Login.LeftImage.isNull());
    // The %d stays in the stored text; it is filled in only when the message is shown.
    EXPECT_EQ(s.CommonMessages.MaxLoginAttemptsError,
              QStringLiteral("%d Tentativas de login inválido. Por motivos de segurança o \r\nsistema será fechado."));
    // UCFormata puts its argument in the text's placeholder.
    EXPECT_EQ(UCFormata(s.CommonMessages.BlankPassword, QStringLiteral("ANA")), QStringLiteral("Retirada senha do Login ANA"));
    EXPECT_EQ(UCFormata(s.ResetPassword.WindowCaption, QStringLiteral("ANA")),
              QStringLiteral("Definir senha do usuário : \"ANA\""));
}

TEST(TUCSettings, SaleScreenOverridesReachTheComponentExceptTheKeptTexts)
{
    const TUCSettings principal = TUCSettings::ConfiguracaoPrincipal();
    // Empty in the source, yet the component still has its text after the copy below. Copying must
    // therefore not blank what FillEmptyTexts put there.
    EXPECT_TRUE(principal.CommonMessages.InvalidProfile.isEmpty());

    TUCUserSettings componente;
    // Filled first, so fields the sale screen does not override already hold the table's text when
    // the copy comes.
    componente.FillEmptyTexts();
    componente.CopiaDoFormulario(principal);
    EXPECT_EQ(componente.Login.BtOk, QStringLiteral("ENTRAR [ENTER]"));
    EXPECT_EQ(componente.Login.BtCancel, QStringLiteral("CANCELAR [ESC]"));
    EXPECT_EQ(componente.UsersForm.LabelDescription, QStringLiteral("CADASTRO DE USUÁRIO"));
    EXPECT_EQ(componente.UsersForm.PromptDelete_WindowCaption, QStringLiteral("EXCLIUIR USUARIO"));
    EXPECT_EQ(componente.UsersLogged.ColLogin, QStringLiteral("Login"));
    EXPECT_EQ(componente.CommonMessages.InvalidProfile, QStringLiteral("Favor selecionar o perfil!"));

    // Setting the language later reloads every text from the table.
    componente.Language = TUCLanguage::ucEnglish;
    // The language takes effect on this call. It also replaces "ENTRAR [ENTER]", an override that
    // a fill of empty fields would have kept.
    componente.ReloadTexts();
    EXPECT_EQ(componente.Login.BtOk, LookupLanguageText(TUCLanguage::ucEnglish, QStringLiteral("Const_Log_BtOK")));
    EXPECT_EQ(componente.UsersForm.LabelDescription,
              LookupLanguageText(TUCLanguage::ucEnglish, QStringLiteral("Const_Cad_LabelDescricao")));
}

TEST(TUCSettings, DatabaseKindGivesTheColumnTypeNames)
{
    TUCSettings s;
    // A new object starts with Firebird's column types, without any call to setBancoDados.
    EXPECT_EQ(s.Type_Blob, QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 1024"));
    // Changes the type names together; a table made from a mix of two databases' names would be
    // refused.
    s.setBancoDados(TUCTypeBancoDados::SqlServer);
    EXPECT_EQ(s.Type_Memo, QStringLiteral("NTEXT"));
    EXPECT_EQ(s.Type_Blob, QStringLiteral("binary"));
    EXPECT_EQ(s.Type_VarChar, QStringLiteral("VARCHAR"));
}

TEST(TUCSettings, AssignRules)
{
    TUCUserSettings origem;
    origem.FillEmptyTexts();
    // Three marks at different depths show how far Assign copies: a direct message, one in a
    // nested group, and one in AppMessages.
    origem.CommonMessages.InvalidLogin = QStringLiteral("X");
    origem.CommonMessages.ChangePasswordError.InvalidNewPassword = QStringLiteral("Y");
    origem.AppMessages.MsgRec_Title = QStringLiteral("Z");
    TUCUserSettings destino;
    destino.Assign(origem);
    // TUCUserSettings takes the direct message but leaves the nested group and AppMessages as they
    // were, here empty.
    EXPECT_EQ(destino.CommonMessages.InvalidLogin, QStringLiteral("X"));
    EXPECT_TRUE(destino.CommonMessages.ChangePasswordError.InvalidNewPassword.isEmpty());
    EXPECT_TRUE(destino.AppMessages.MsgRec_Title.isEmpty());
    TUCSettings outro;
    outro.Assign(origem);
    // TUCSettings does copy AppMessages from the same source, so the two Assign methods are not
    // interchangeable. Given another TUCSettings it throws instead of copying.
    EXPECT_EQ(outro.AppMessages.MsgRec_Title, QStringLiteral("Z"));
    EXPECT_THROW(outro.Assign(TUCSettings()), std::invalid_argument);
}

#pragma once

#include "access/UCLanguage.h"
#include "access/UCTextHolders.h"

#include <QList>

namespace kivo {

enum class TUCTypeBancoDados { Interbase, Firebird, MySql, PARADOX, Oracle, SqlServer, PostgreSQL };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                       poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

// Every caption and message of the user-access windows, the database kind (which gives the
// column type names) and where the windows open.
class TUCSettings {
public:
    TUCSettings();
    virtual ~TUCSettings() = default;

    TUCAppMessagesMSG AppMessages;
    TUCUserCommonMSG CommonMessages;
    TUCLoginFormMSG Login;
    TUCLogControlFormMSG Log;
    TUCCadUserFormMSG UsersForm;
    TUCAddUserFormMSG AddChangeUser;
    TUCAddProfileFormMSG AddChangeProfile;
    TUCProfileUserFormMSG UsersProfile;
    TUCPermissFormMSG Rights;
    TUCTrocaSenhaFormMSG ChangePassword;
    TUCResetPassword ResetPassword;
    TPosition WindowsPosition = TPosition::poMainFormCenter;
    TUCLanguage Language = TUCLanguage::ucPortuguesBr;
    TUCCadUserLoggedMSG UsersLogged;

    TUCTypeBancoDados BancoDados() const { return m_bancoDados; }
    void setBancoDados(TUCTypeBancoDados tipo);
    QString Type_Int, Type_Char, Type_VarChar, Type_Memo, Type_Blob;

    // Fills every empty text from the language table; the login picture is always reloaded.
    void FillEmptyTexts();
    // Replaces every text with the language table's.
    void ReloadTexts();
    // The text holders that a component on the same form hands over (CommonMessages, AppMessages
    // and the position).
    virtual void Assign(const TUCSettings &origem);
    // What the component takes from a settings component on its form: every text, the pictures
    // and the position, except the few that keep the table's text.
    void CopiaDoFormulario(const TUCSettings &origem);

    // The texts of the checkout's own settings component.
    static TUCSettings ConfiguracaoPrincipal();
    // The built-in padlock picture of the login window.
    static QImage ImagemCadeado();

    struct Texto {
        QString *campo;
        const char *chave;
    };
    // The keyed texts in holder order: 151 of the 152; the initial message, a list, is handled apart.
    QList<Texto> Textos();

private:
    TUCTypeBancoDados m_bancoDados = TUCTypeBancoDados::Firebird;
};

}  // namespace kivo

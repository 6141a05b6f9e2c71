/*
 * Copies the message groups whose Assign goes member by member; a member not listed here keeps the
 * text the target already had.
 */
#include "access/UCTextHolders.h"

namespace kivo {

void TUCChangePassError::Assign(const TUCChangePassError &o)
{
    InvalidCurrentPassword = o.InvalidCurrentPassword;
    NewPasswordError = o.NewPasswordError;
    NewEqualCurrent = o.NewEqualCurrent;
    PasswordRequired = o.PasswordRequired;
    MinPasswordLength = o.MinPasswordLength;
}

void TUCUserCommonMSG::Assign(const TUCUserCommonMSG &o)
{
    BlankPassword = o.BlankPassword;
    PasswordChanged = o.PasswordChanged;
    InitialMessage = o.InitialMessage;
    InvalidLogin = o.InvalidLogin;
    InactiveLogin = o.InactiveLogin;
    MaxLoginAttemptsError = o.MaxLoginAttemptsError;
    // Goes through the nested group's own Assign rather than operator=, so the target's
    // InvalidNewPassword survives this copy too.
    ChangePasswordError.Assign(o.ChangePasswordError);
    UsuarioExiste = o.UsuarioExiste;
    PasswordExpired = o.PasswordExpired;
    ForcaTrocaSenha = o.ForcaTrocaSenha;
}

// The three images and the two LabelTentativa texts of the target stay as they are.
void TUCLoginFormMSG::Assign(const TUCLoginFormMSG &o)
{
    WindowCaption = o.WindowCaption;
    LabelUser = o.LabelUser;
    LabelPassword = o.LabelPassword;
    BtOk = o.BtOk;
    BtCancel = o.BtCancel;
}

}  // namespace kivo

/*
 * Holds the user-access texts as public members that callers read and write directly, with no
 * checks or notifications. Assign comes in two kinds: the change-password errors, the common
 * messages and the login form list their members one by one in the .cpp file and leave some out,
 * while the other groups copy the whole object. A member added to a whole-copy group is therefore
 * carried along by itself, but one added to a listed group is copied only if its Assign gets a
 * line for it.
 */
#pragma once

// The text holders of the user-access settings: plain groups of captions and messages, one per
// window or purpose. Assign copies what each group's own rule says.

#include <QImage>
#include <QString>
#include <QStringList>

namespace kivo {

class TUCChangePassError {
public:
    // These texts start out empty, like the other strings here; the holder supplies no default
    // wording.
    QString InvalidCurrentPassword, NewPasswordError, NewEqualCurrent, PasswordRequired,
        MinPasswordLength, InvalidNewPassword;
    // InvalidNewPassword is not copied.
    void Assign(const TUCChangePassError &o);
};

class TUCUserCommonMSG {
public:
    // AutoLogonError, InvalidProfile, CanNotDeleteUserLogon and ImageTooLarge are not copied by
    // Assign.
    QString BlankPassword, PasswordChanged, MaxLoginAttemptsError, InvalidLogin, InactiveLogin,
        AutoLogonError, UsuarioExiste, PasswordExpired, ForcaTrocaSenha, InvalidProfile,
        CanNotDeleteUserLogon, ImageTooLarge;
    // A list, not a single string, so the message can have several entries; Assign replaces the
    // whole list.
    QStringList InitialMessage;
    // Held by value, so each set of common messages has its own error texts; they are copied by
    // that class's rule, not by plain assignment.
    TUCChangePassError ChangePasswordError;
    void Assign(const TUCUserCommonMSG &o);
};

class TUCLoginFormMSG {
public:
    QString BtCancel, BtOk, LabelPassword, LabelUser, WindowCaption, LabelTentativa, LabelTentativas;
    // A default QImage is null, so a picture that was never set can be told by isNull().
    QImage TopImage, LeftImage, BottomImage;
    // Only the caption, the labels and the buttons are copied.
    void Assign(const TUCLoginFormMSG &o);
};

class TUCCadUserFormMSG {
public:
    QString WindowCaption, LabelDescription, ColName, ColLogin, ColEmail, BtAdd, BtChange, BtDelete,
        BtRights, BtPassword, BtClose, PromptDelete, PromptDelete_WindowCaption, BtApplyFilter;
    // Plain assignment overwrites every member, so a text that is empty in the source also empties
    // the target's.
    void Assign(const TUCCadUserFormMSG &o) { *this = o; }
};

class TUCProfileUserFormMSG {
public:
    QString WindowCaption, LabelDescription, ColProfile, BtAdd, BtChange, BtDelete, BtRights, BtClose,
        PromptDelete, PromptDelete_WindowCaption;
    void Assign(const TUCProfileUserFormMSG &o) { *this = o; }
};

class TUCAddUserFormMSG {
public:
    QString WindowCaption, LabelAdd, LabelChange, LabelName, LabelLogin, LabelEmail, LabelPerfil,
        CheckPrivileged, BtSave, BtCancel, CheckExpira, Day, ExpiredIn, LabelStatus, StatusActive,
        StatusDisabled, LabelImage;
    void Assign(const TUCAddUserFormMSG &o) { *this = o; }
};

class TUCAddProfileFormMSG {
public:
    QString WindowCaption, LabelAdd, LabelChange, LabelName, BtSave, BtCancel;
    void Assign(const TUCAddProfileFormMSG &o) { *this = o; }
};

class TUCPermissFormMSG {
public:
    QString WindowCaption, LabelUser, LabelProfile, PageMenu, PageActions, PageControls, BtUnlock,
        BtLock, BtSave, BtCancel;
    void Assign(const TUCPermissFormMSG &o) { *this = o; }
};

class TUCTrocaSenhaFormMSG {
public:
    QString WindowCaption, LabelDescription, LabelCurrentPassword, LabelNewPassword, LabelConfirm,
        BtSave, BtCancel;
    void Assign(const TUCTrocaSenhaFormMSG &o) { *this = o; }
};

class TUCResetPassword {
public:
    QString WindowCaption, LabelPassword;
    void Assign(const TUCResetPassword &o) { *this = o; }
};

class TUCLogControlFormMSG {
public:
    QString WindowCaption, LabelDescription, LabelUser, LabelDate, LabelLevel, ColLevel, ColAppID,
        ColMessage, ColUser, ColDate, BtFilter, BtDelete, BtClose, PromptDelete,
        PromptDelete_WindowCaption, OptionUserAll, OptionLevelLow, OptionLevelNormal, OptionLevelHigh,
        OptionLevelCritic, DeletePerformed;
    void Assign(const TUCLogControlFormMSG &o) { *this = o; }
};

// One holder for three windows, told apart by the prefix of the member: MsgsForm_, MsgRec_ and
// MsgSend_. Assign copies all three sets together.
class TUCAppMessagesMSG {
public:
    QString MsgsForm_BtNew, MsgsForm_BtReplay, MsgsForm_BtForward, MsgsForm_BtDelete, MsgsForm_BtClose,
        MsgsForm_WindowCaption, MsgsForm_ColFrom, MsgsForm_ColSubject, MsgsForm_ColDate,
        MsgsForm_PromptDelete, MsgsForm_PromptDelete_WindowCaption, MsgsForm_NoMessagesSelected,
        MsgsForm_NoMessagesSelected_WindowCaption, MsgRec_BtClose, MsgRec_WindowCaption, MsgRec_Title,
        MsgRec_LabelFrom, MsgRec_LabelDate, MsgRec_LabelSubject, MsgRec_LabelMessage, MsgSend_BtSend,
        MsgSend_BtCancel, MsgSend_WindowCaption, MsgSend_Title, MsgSend_GroupTo, MsgSend_RadioUser,
        MsgSend_RadioAll, MsgSend_GroupMessage, MsgSend_LabelSubject, MsgSend_LabelMessageText;
    void Assign(const TUCAppMessagesMSG &o) { *this = o; }
};

class TUCCadUserLoggedMSG {
public:
    QString BtnMessage, BtnRefresh, LabelDescricao, LabelCaption, ColComputer, ColData, InputCaption,
        InputText, MsgSystem, BtnClose, ColName, ColLogin;
    void Assign(const TUCCadUserLoggedMSG &o) { *this = o; }
};

}  // namespace kivo

/*
 * Holds the texts of the access windows and the column types for a chosen database, and fills,
 * reloads and copies them. Textos is the centre: it pairs the address of a text field with its
 * language key, and FillEmptyTexts, ReloadTexts and CopiaDoFormulario walk that table instead of
 * naming the fields. What the table lacks, such as the initial message, three UsersLogged texts
 * and the images, is handled by hand beside those loops. Language must be set before texts are
 * looked up, and a program's own captions are written after that, as ConfiguracaoPrincipal does.
 */
#include "access/TUCSettings.h"

#include "access/TUCUserSettings.h"

#include <QPainter>
#include <QSet>
#include <stdexcept>

namespace kivo {

namespace {

// Kept apart from the table in Textos because the initial message is a list of lines, not a single
// text.
const char kMsgInicial[] = "Const_Men_MsgInicial";

// Splits at CR LF pairs; a lone line feed stays inside its line. "A\r\nB" gives two lines, and an
// empty text gives one empty line, not an empty list.
QStringList linhas(const QString &texto)
{
    return texto.split(QStringLiteral("\r\n"));
}

}  // namespace

// Choosing a database here means the Type_ fields hold usable SQL from the start. The texts stay
// unfilled until FillEmptyTexts or ReloadTexts runs.
TUCSettings::TUCSettings()
{
    setBancoDados(TUCTypeBancoDados::Firebird);
}

// Replaces the five SQL type names together, so that they belong to one database. The integer and
// character types are common to the listed databases; the memo and blob types differ. It may be
// called again to change database, since the cases leave nothing from the previous choice.
void TUCSettings::setBancoDados(TUCTypeBancoDados tipo)
{
    m_bancoDados = tipo;
    Type_Int = QStringLiteral("INT");
    Type_Char = QStringLiteral("CHAR");
    Type_VarChar = QStringLiteral("VARCHAR");
    // There is no default branch: a new enumerator needs its own case, or Type_Memo and Type_Blob
    // would keep their previous values.
    switch (tipo) {
    case TUCTypeBancoDados::Interbase:
    case TUCTypeBancoDados::Firebird:
        // In Firebird and Interbase, subtype 1 is text and subtype 0 is untyped binary data.
        Type_Memo = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 1024");
        Type_Blob = QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 1024");
        break;
    case TUCTypeBancoDados::MySql:
        Type_Memo = QStringLiteral("MEDIUMBLOB");
        Type_Blob = QStringLiteral("LONGBLOB");
        break;
    case TUCTypeBancoDados::PARADOX:
        // This database uses one type for both, so a single chained assignment sets the pair.
        Type_Memo = Type_Blob = QStringLiteral("BLOB(1024,1)");
        break;
    case TUCTypeBancoDados::Oracle:
        Type_Memo = Type_Blob = QStringLiteral("LONG RAW");
        break;
    case TUCTypeBancoDados::SqlServer:
        Type_Memo = QStringLiteral("NTEXT");
        Type_Blob = QStringLiteral("binary");
        break;
    case TUCTypeBancoDados::PostgreSQL:
        Type_Memo = QStringLiteral("TEXT");
        Type_Blob = QStringLiteral("BYTEA");
        break;
    }
}

// Builds the table of text fields and their language keys. The pointers lead into this object, so
// the list is for use while the object lives and must not be kept for a copy of it. A field added
// here takes part in filling, reloading and copying at once; a field left out needs its own line
// in those methods, as UsersLogged.BtnClose, ColName and ColLogin do in CopiaDoFormulario.
QList<TUCSettings::Texto> TUCSettings::Textos()
{
    // These must be references. With plain auto the names would be local copies, and the returned
    // pointers would dangle once the method ended.
    auto &c = CommonMessages;
    auto &e = CommonMessages.ChangePasswordError;
    auto &l = Login;
    auto &u = UsersForm;
    auto &p = UsersProfile;
    auto &a = AddChangeUser;
    auto &ap = AddChangeProfile;
    auto &r = Rights;
    auto &t = ChangePassword;
    auto &rp = ResetPassword;
    auto &g = Log;
    auto &m = AppMessages;
    auto &ul = UsersLogged;
    // The order is free, but it must be the same for two objects in one run, because
    // CopiaDoFormulario pairs their tables by position.
    return {
        {&c.BlankPassword, "Const_Men_SenhaDesabitada"},
        {&c.PasswordChanged, "Const_Men_SenhaAlterada"},
        {&c.MaxLoginAttemptsError, "Const_Men_MaxTentativas"},
        {&c.InvalidLogin, "Const_Men_LoginInvalido"},
        {&c.InactiveLogin, "Const_Men_LoginInativo"},
        {&c.AutoLogonError, "Const_Men_AutoLogonError"},
        {&c.UsuarioExiste, "Const_Men_UsuarioExiste"},
        {&c.PasswordExpired, "Const_Men_PasswordExpired"},
        {&c.ForcaTrocaSenha, "Const_ErrPass_ForcaTrocaSenha"},
        {&c.InvalidProfile, "Const_Men_Select_Profile"},
        {&c.CanNotDeleteUserLogon, "Const_Men_Cannot_Del_User_Logon"},
        {&c.ImageTooLarge, "Const_Err_Image_Too_Large"},
        {&e.InvalidCurrentPassword, "Const_ErrPass_SenhaAtualInvalida"},
        {&e.NewPasswordError, "Const_ErrPass_ErroNovaSenha"},
        {&e.NewEqualCurrent, "Const_ErrPass_NovaIgualAtual"},
        {&e.PasswordRequired, "Const_ErrPass_SenhaObrigatoria"},
        {&e.MinPasswordLength, "Const_ErrPass_SenhaMinima"},
        {&e.InvalidNewPassword, "Const_ErrPass_SenhaInvalida"},
        {&l.BtCancel, "Const_Log_BtCancelar"},
        {&l.BtOk, "Const_Log_BtOK"},
        {&l.LabelPassword, "Const_Log_LabelSenha"},
        {&l.LabelUser, "Const_Log_LabelUsuario"},
        {&l.WindowCaption, "Const_Log_WindowCaption"},
        {&l.LabelTentativa, "Const_Log_LabelTentativa"},
        {&l.LabelTentativas, "Const_Log_LabelTentativas"},
        {&u.WindowCaption, "Const_Cad_WindowCaption"},
        {&u.LabelDescription, "Const_Cad_LabelDescricao"},
        {&u.ColName, "Const_Cad_ColunaNome"},
        {&u.ColLogin, "Const_Cad_ColunaLogin"},
        {&u.ColEmail, "Const_Cad_ColunaEmail"},
        {&u.BtAdd, "Const_Cad_BtAdicionar"},
        {&u.BtChange, "Const_Cad_BtAlterar"},
        {&u.BtDelete, "Const_Cad_BtExcluir"},
        {&u.BtRights, "Const_Cad_BtPermissoes"},
        {&u.BtPassword, "Const_Cad_BtSenha"},
        {&u.BtClose, "Const_Cad_BtFechar"},
        {&u.PromptDelete, "Const_Cad_ConfirmaExcluir"},
        {&u.PromptDelete_WindowCaption, "Const_Cad_ConfirmaDelete_WindowCaption"},
        {&u.BtApplyFilter, "Const_Cad_BtApplyFilter"},
        {&p.WindowCaption, "Const_Prof_WindowCaption"},
        {&p.LabelDescription, "Const_Prof_LabelDescricao"},
        {&p.ColProfile, "Const_Prof_ColunaNome"},
        {&p.BtAdd, "Const_Prof_BtAdicionar"},
        {&p.BtChange, "Const_Prof_BtAlterar"},
        {&p.BtDelete, "Const_Prof_BtExcluir"},
        {&p.BtRights, "Const_Prof_BtPermissoes"},
        {&p.BtClose, "Const_Prof_BtFechar"},
        {&p.PromptDelete, "Const_Prof_ConfirmaExcluir"},
        {&p.PromptDelete_WindowCaption, "Const_Prof_ConfirmaDelete_WindowCaption"},
        {&a.WindowCaption, "Const_Inc_WindowCaption"},
        {&a.LabelAdd, "Const_Inc_LabelAdicionar"},
        {&a.LabelChange, "Const_Inc_LabelAlterar"},
        {&a.LabelName, "Const_Inc_LabelNome"},
        {&a.LabelLogin, "Const_Inc_LabelLogin"},
        {&a.LabelEmail, "Const_Inc_LabelEmail"},
        {&a.LabelPerfil, "Const_Inc_LabelPerfil"},
        {&a.CheckPrivileged, "Const_Inc_CheckPrivilegiado"},
        {&a.BtSave, "Const_Inc_BtGravar"},
        {&a.BtCancel, "Const_Inc_BtCancelar"},
        {&a.CheckExpira, "Const_Inc_CheckEspira"},
        {&a.Day, "Const_Inc_Dia"},
        {&a.ExpiredIn, "Const_Inc_ExpiraEm"},
        {&a.LabelStatus, "Const_Inc_LabelStatus"},
        {&a.StatusActive, "Const_Inc_StatusActive"},
        {&a.StatusDisabled, "Const_Inc_StatusDisabled"},
        {&a.LabelImage, "Const_Inc_LabelImage"},
        {&ap.WindowCaption, "Const_PInc_WindowCaption"},
        {&ap.LabelAdd, "Const_PInc_LabelAdicionar"},
        {&ap.LabelChange, "Const_PInc_LabelAlterar"},
        {&ap.LabelName, "Const_PInc_LabelNome"},
        {&ap.BtSave, "Const_PInc_BtGravar"},
        {&ap.BtCancel, "Const_PInc_BtCancelar"},
        {&r.WindowCaption, "Const_Perm_WindowCaption"},
        {&r.LabelUser, "Const_Perm_LabelUsuario"},
        {&r.LabelProfile, "Const_Perm_LabelPerfil"},
        {&r.PageMenu, "Const_Perm_PageMenu"},
        {&r.PageActions, "Const_Perm_PageActions"},
        {&r.PageControls, "Const_Perm_PageControls"},
        {&r.BtUnlock, "Const_Perm_BtLibera"},
        {&r.BtLock, "Const_Perm_BtBloqueia"},
        {&r.BtSave, "Const_Perm_BtGravar"},
        {&r.BtCancel, "Const_Perm_BtCancelar"},
        {&t.WindowCaption, "Const_Troc_WindowCaption"},
        {&t.LabelDescription, "Const_Troc_LabelDescricao"},
        {&t.LabelCurrentPassword, "Const_Troc_LabelSenhaAtual"},
        {&t.LabelNewPassword, "Const_Troc_LabelNovaSenha"},
        {&t.LabelConfirm, "Const_Troc_LabelConfirma"},
        {&t.BtSave, "Const_Troc_BtGravar"},
        {&t.BtCancel, "Const_Troc_BtCancelar"},
        {&rp.WindowCaption, "Const_DefPass_WindowCaption"},
        {&rp.LabelPassword, "Const_DefPass_LabelSenha"},
        {&g.WindowCaption, "Const_LogC_WindowCaption"},
        {&g.LabelDescription, "Const_LogC_LabelDescricao"},
        {&g.LabelUser, "Const_LogC_LabelUsuario"},
        {&g.LabelDate, "Const_LogC_LabelData"},
        {&g.LabelLevel, "Const_LogC_LabelNivel"},
        {&g.ColLevel, "Const_LogC_ColunaNivel"},
        {&g.ColAppID, "Const_LogC_ColunaAppID"},
        {&g.ColMessage, "Const_LogC_ColunaMensagem"},
        {&g.ColUser, "Const_LogC_ColunaUsuario"},
        {&g.ColDate, "Const_LogC_ColunaData"},
        {&g.BtFilter, "Const_LogC_BtFiltro"},
        {&g.BtDelete, "Const_LogC_BtExcluir"},
        {&g.BtClose, "Const_LogC_BtFechar"},
        {&g.PromptDelete, "Const_LogC_ConfirmaExcluir"},
        {&g.PromptDelete_WindowCaption, "Const_LogC_ConfirmaDelete_WindowCaption"},
        {&g.OptionUserAll, "Const_LogC_Todos"},
        {&g.OptionLevelLow, "Const_LogC_Low"},
        {&g.OptionLevelNormal, "Const_LogC_Normal"},
        {&g.OptionLevelHigh, "Const_LogC_High"},
        {&g.OptionLevelCritic, "Const_LogC_Critic"},
        {&g.DeletePerformed, "Const_LogC_ExcluirEfectuada"},
        {&m.MsgsForm_BtNew, "Const_Msgs_BtNew"},
        {&m.MsgsForm_BtReplay, "Const_Msgs_BtReplay"},
        {&m.MsgsForm_BtForward, "Const_Msgs_BtForward"},
        {&m.MsgsForm_BtDelete, "Const_Msgs_BtDelete"},
        {&m.MsgsForm_BtClose, "Const_Msgs_BtClose"},
        {&m.MsgsForm_WindowCaption, "Const_Msgs_WindowCaption"},
        {&m.MsgsForm_ColFrom, "Const_Msgs_ColFrom"},
        {&m.MsgsForm_ColSubject, "Const_Msgs_ColSubject"},
        {&m.MsgsForm_ColDate, "Const_Msgs_ColDate"},
        {&m.MsgsForm_PromptDelete, "Const_Msgs_PromptDelete"},
        {&m.MsgsForm_PromptDelete_WindowCaption, "Const_Msgs_PromptDelete_WindowCaption"},
        {&m.MsgsForm_NoMessagesSelected, "Const_Msgs_NoMessagesSelected"},
        {&m.MsgsForm_NoMessagesSelected_WindowCaption, "Const_Msgs_NoMessagesSelected_WindowCaption"},
        {&m.MsgRec_BtClose, "Const_MsgRec_BtClose"},
        {&m.MsgRec_WindowCaption, "Const_MsgRec_WindowCaption"},
        {&m.MsgRec_Title, "Const_MsgRec_Title"},
        {&m.MsgRec_LabelFrom, "Const_MsgRec_LabelFrom"},
        {&m.MsgRec_LabelDate, "Const_MsgRec_LabelDate"},
        {&m.MsgRec_LabelSubject, "Const_MsgRec_LabelSubject"},
        {&m.MsgRec_LabelMessage, "Const_MsgRec_LabelMessage"},
        {&m.MsgSend_BtSend, "Const_MsgSend_BtSend"},
        {&m.MsgSend_BtCancel, "Const_MsgSend_BtCancel"},
        {&m.MsgSend_WindowCaption, "Const_MsgSend_WindowCaption"},
        {&m.MsgSend_Title, "Const_MsgSend_Title"},
        {&m.MsgSend_GroupTo, "Const_MsgSend_GroupTo"},
        {&m.MsgSend_RadioUser, "Const_MsgSend_RadioUser"},
        {&m.MsgSend_RadioAll, "Const_MsgSend_RadioAll"},
        {&m.MsgSend_GroupMessage, "Const_MsgSend_GroupMessage"},
        {&m.MsgSend_LabelSubject, "Const_MsgSend_LabelSubject"},
        {&m.MsgSend_LabelMessageText, "Const_MsgSend_LabelMessageText"},
        {&ul.BtnMessage, "Const_UserLogged_BtnMsg"},
        {&ul.BtnRefresh, "Const_UserLogged_Refresh"},
        {&ul.LabelDescricao, "Const_UserLogged_LabelDescricao"},
        {&ul.LabelCaption, "Const_UserLogged_LabelCaption"},
        {&ul.ColComputer, "Const_CadColuna_Computer"},
        {&ul.ColData, "Const_CadColuna_Data"},
        {&ul.InputCaption, "Const_UserLogged_InputCaption"},
        {&ul.InputText, "Const_UserLogged_InputText"},
        {&ul.MsgSystem, "Const_UserLogged_MsgSystem"},
    };
}

// Passes the present text along with its key, unlike ReloadTexts, which looks up the key and
// overwrites. Language has to be set before the call.
void TUCSettings::FillEmptyTexts()
{
    for (const Texto &t : Textos())
        *t.campo = TextOrDefault(Language, *t.campo, QLatin1String(t.chave));
    // The test is for a list without lines. As linhas returns at least one, a message filled once
    // is not looked up again by a second call, even if its line is blank.
    if (CommonMessages.InitialMessage.isEmpty())
        CommonMessages.InitialMessage = linhas(LookupLanguageText(Language, QLatin1String(kMsgInicial)));
    // Set without a test, so an image assigned earlier is replaced; a custom one has to be
    // assigned after this call.
    Login.LeftImage = ImagemCadeado();
}

// Looks the texts up again in the present Language and discards what the fields held, custom
// captions included. Captions outside the table and the images are left as they are, so a change
// of language does not reach UsersLogged.ColName, for example.
void TUCSettings::ReloadTexts()
{
    for (const Texto &t : Textos())
        *t.campo = LookupLanguageText(Language, QLatin1String(t.chave));
    CommonMessages.InitialMessage = linhas(LookupLanguageText(Language, QLatin1String(kMsgInicial)));
}

// Takes over the common messages, the application messages and the window position, and no other
// group. The source must be a TUCUserSettings underneath; a plain TUCSettings is refused with an
// exception.
void TUCSettings::Assign(const TUCSettings &origem)
{
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing. Testing
    // before the first copy leaves this object unchanged when the source is refused.
    if (dynamic_cast<const TUCUserSettings *>(&origem) == nullptr)
        throw std::invalid_argument("Não é possível atribuir estas configurações");
    CommonMessages.Assign(origem.CommonMessages);
    AppMessages.Assign(origem.AppMessages);
    WindowsPosition = origem.WindowsPosition;
}

// Copies the captions of another settings object, apart from a few that keep this object's value.
// The language and the database types are not copied, so those of the destination stay in force.
void TUCSettings::CopiaDoFormulario(const TUCSettings &origem)
{
    // Keys of the texts that are not taken from the source. The set is static, so it is built on
    // the first call and shared by later ones.
    static const QSet<QString> mantidos = {
        QStringLiteral("Const_Men_Select_Profile"), QStringLiteral("Const_LogC_ColunaAppID"),
        QStringLiteral("Const_Inc_LabelPerfil"), QStringLiteral("Const_Inc_LabelStatus"),
        QStringLiteral("Const_Inc_StatusActive"), QStringLiteral("Const_Inc_StatusDisabled"),
        QStringLiteral("Const_Inc_LabelImage"),
    };
    const QList<Texto> destino = Textos();
    // Textos is not const because it hands out writable pointers. The cast is needed to call it on
    // a const source, whose fields are then just read.
    const QList<Texto> fonte = const_cast<TUCSettings &>(origem).Textos();
    // Both tables come from the same method, so they have equal length and position i is the same
    // field in both. At i = 0 BlankPassword is copied; at i = 9 the key is
    // Const_Men_Select_Profile, which is in mantidos, so InvalidProfile keeps its value.
    for (qsizetype i = 0; i < destino.size(); ++i) {
        if (!mantidos.contains(QLatin1String(destino[i].chave)))
            *destino[i].campo = *fonte[i].campo;
    }
    // From here on come fields that the table does not list; without these lines they would keep
    // the destination's values.
    CommonMessages.InitialMessage = origem.CommonMessages.InitialMessage;
    UsersLogged.BtnClose = origem.UsersLogged.BtnClose;
    UsersLogged.ColName = origem.UsersLogged.ColName;
    UsersLogged.ColLogin = origem.UsersLogged.ColLogin;
    Login.TopImage = origem.Login.TopImage;
    Login.LeftImage = origem.Login.LeftImage;
    Login.BottomImage = origem.Login.BottomImage;
    WindowsPosition = origem.WindowsPosition;
}

// Builds a complete configuration in Brazilian Portuguese for Firebird and returns it by value.
// The steps go from general to particular: language and database, then the looked-up texts, then
// the captions that differ from them.
TUCSettings TUCSettings::ConfiguracaoPrincipal()
{
    TUCSettings s;
    s.Language = TUCLanguage::ucPortuguesBr;
    s.setBancoDados(TUCTypeBancoDados::Firebird);
    // Comes after the language, which decides the lookup, and before the assignments below, which
    // replace some of its results.
    s.FillEmptyTexts();
    s.Login.BtOk = QStringLiteral("ENTRAR [ENTER]");
    s.Login.BtCancel = QStringLiteral("CANCELAR [ESC]");
    auto &u = s.UsersForm;
    u.WindowCaption = QStringLiteral("SEGURANÇA");
    u.LabelDescription = QStringLiteral("CADASTRO DE USUÁRIO");
    u.ColName = QStringLiteral("NOME");
    u.ColLogin = QStringLiteral("LOGIN");
    u.ColEmail = QStringLiteral("EMAIL");
    // The ampersand marks the letter that works with Alt: "A&LTERAR" answers to Alt+L, which
    // leaves Alt+A to "&ADICIONAR".
    u.BtAdd = QStringLiteral("&ADICIONAR");
    u.BtChange = QStringLiteral("A&LTERAR");
    u.BtDelete = QStringLiteral("&EXCLUIR");
    u.BtRights = QStringLiteral("A&CESSOS");
    u.BtPassword = QStringLiteral("&SENHA");
    u.BtClose = QStringLiteral("&FECHAR");
    u.PromptDelete_WindowCaption = QStringLiteral("EXCLIUIR USUARIO");
    u.BtApplyFilter = QStringLiteral("APLICAR FILTRO");
    // These three have no entry in Textos, so FillEmptyTexts gives them nothing and they must be
    // set here.
    s.UsersLogged.BtnClose = QStringLiteral("&Fechar");
    s.UsersLogged.ColName = QStringLiteral("Nome");
    s.UsersLogged.ColLogin = QStringLiteral("Login");
    // Has to follow FillEmptyTexts, which handles this text as well. CopiaDoFormulario skips the
    // field, so the blank does not pass to a destination through it.
    s.CommonMessages.InvalidProfile.clear();
    return s;
}

// Draws a padlock of 48 by 48 pixels in code, so no image file is needed. The shackle comes first
// and the body after it, so that the body covers the shackle's lower ends.
QImage TUCSettings::ImagemCadeado()
{
    QImage img(48, 48, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this the area around the padlock would show
    // noise.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x45, 0x5A, 0x64), 5));
    // Angles are in sixteenths of a degree: 180 * 16 is a half turn, starting at the right and
    // passing over the top. The arc ends at half the rectangle's height, y = 4 + 13 = 17, where
    // the two straight lines take over.
    p.drawArc(QRectF(13, 4, 22, 26), 0, 180 * 16);
    p.drawLine(QPointF(13, 17), QPointF(13, 22));
    p.drawLine(QPointF(35, 17), QPointF(35, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF9, 0xA8, 0x25));
    // The body starts at y = 21 and the lines run to 22, so they overlap and no gap shows between
    // them.
    p.drawRoundedRect(QRectF(6, 21, 36, 25), 4, 4);
    p.setBrush(QColor(0x45, 0x5A, 0x64));
    p.drawEllipse(QPointF(24, 31), 3.5, 3.5);
    // The slot of the keyhole is 3 wide from x = 22.5, which centres it on 24 beneath the circle.
    p.drawRect(QRectF(22.5, 32, 3, 8));
    return img;
}

}  // namespace kivo

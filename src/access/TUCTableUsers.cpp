/*
 * Gives the column names of the users table and the SQL type of each one. Both work from the
 * configured names, so a renamed column is still found. The types come from the attached settings.
 */
#include "access/TUCTableUsers.h"

#include "access/TUCSettings.h"

namespace kivo {

QStringList TUCTableUsers::GetFieldList() const
{
    return {FieldUserID, FieldUserName, FieldLogin, FieldPassword, FieldEmail, FieldPrivileged,
            FieldTypeRec, FieldProfile, FieldKey, FieldDateExpired, FieldUserExpired,
            FieldUserDaysSun, FieldUserInative, FieldImage};
}

QString TUCTableUsers::GetFieldType(const QString &campo, TUCCriptografia criptografia) const
{
    // Used while Settings is null; built once, at the first call.
    static const TUCSettings padrao;
    const TUCSettings &s = Settings ? *Settings : padrao;
    // An MD5 digest written in hexadecimal takes 32 characters, hence the narrower column for
    // cMD5.
    const QString tamanhoCripto = criptografia == TUCCriptografia::cPadrao ? QStringLiteral("(250)")
                                                                            : QStringLiteral("(32)");
    // Later roles win when two share a name, so the checks run from the last role back.
    if (campo == FieldImage)
        return s.Type_Blob;
    if (campo == FieldUserInative || campo == FieldUserDaysSun || campo == FieldUserExpired)
        return s.Type_Int;
    if (campo == FieldDateExpired)
        return s.Type_Char;
    if (campo == FieldKey)
        return s.Type_VarChar + tamanhoCripto;
    if (campo == FieldProfile)
        return s.Type_Int;
    if (campo == FieldTypeRec)
        return s.Type_Char;
    if (campo == FieldPrivileged)
        return s.Type_Int;
    // Returned without a size, like the login and user name below; CheckBD appends (150) here and
    // (30) there.
    if (campo == FieldEmail)
        return s.Type_VarChar;
    if (campo == FieldPassword)
        return s.Type_VarChar + tamanhoCripto;
    if (campo == FieldLogin || campo == FieldUserName)
        return s.Type_VarChar;
    if (campo == FieldUserID)
        return s.Type_Int;
    return {};
}

}  // namespace kivo

#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

class TUCSettings;

enum class TUCCriptografia { cPadrao, cMD5 };

// Names of the users-and-profiles table and its columns.
class TUCTableUsers {
public:
    QString TableName = QStringLiteral("UCTabUsers");
    QString FieldUserID = QStringLiteral("UCIdUser");
    QString FieldUserName = QStringLiteral("UCUserName");
    QString FieldLogin = QStringLiteral("UCLogin");
    QString FieldPassword = QStringLiteral("UCPassword");
    QString FieldEmail = QStringLiteral("UCEmail");
    QString FieldPrivileged = QStringLiteral("UCPrivileged");
    QString FieldTypeRec = QStringLiteral("UCTypeRec");
    QString FieldProfile = QStringLiteral("UCProfile");
    QString FieldKey = QStringLiteral("UCKey");
    QString FieldDateExpired = QStringLiteral("UCPassExpired");
    QString FieldUserExpired = QStringLiteral("UCUserExpired");
    QString FieldUserDaysSun = QStringLiteral("UCUserDaysSun");
    QString FieldUserInative = QStringLiteral("UCInative");
    QString FieldImage = QStringLiteral("UCImage");

    // The settings whose database kind gives the type names.
    const TUCSettings *Settings = nullptr;

    // id, name, login, password, e-mail, privileged, type, profile, key, expiry date,
    // user-expired, days, inactive, image.
    QStringList GetFieldList() const;
    // The column type of a column of this table, sizes included where the table is created
    // with them through this call (password and key); empty for an unknown name.
    QString GetFieldType(const QString &campo, TUCCriptografia criptografia) const;
};

}  // namespace kivo

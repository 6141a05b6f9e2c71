#pragma once

#include <QString>

namespace kivo {

// Names of the logged-in users table and its columns.
class TUCTableUsersLogged {
public:
    QString TableName = QStringLiteral("UCTabUsersLogged");
    QString FieldLogonID = QStringLiteral("UCIdLogon");
    QString FieldUserID = QStringLiteral("UCIdUser");
    QString FieldApplicationID = QStringLiteral("UCApplicationId");
    QString FieldMachineName = QStringLiteral("UCMachineName");
    QString FieldData = QStringLiteral("UCData");
};

}  // namespace kivo

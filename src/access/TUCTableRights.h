#pragma once

#include <QString>

namespace kivo {

// Names of the rights table and its columns; the "EX" table is named after it with "EX".
class TUCTableRights {
public:
    QString TableName = QStringLiteral("UCTabRights");
    QString FieldUserID = QStringLiteral("UCIdUser");
    QString FieldModule = QStringLiteral("UCModule");
    QString FieldComponentName = QStringLiteral("UCCompName");
    QString FieldFormName = QStringLiteral("UCFormName");
    QString FieldKey = QStringLiteral("UCKey");
};

}  // namespace kivo

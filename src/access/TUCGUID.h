#pragma once

#include <QString>
#include <QUuid>

namespace kivo {

// GUIDs as the logged-in users table keeps them: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
class TUCGUID {
public:
    static QUuid NovoGUID();
    static QString NovoGUIDString();
    static QString ToString(const QUuid &guid);
    static QString ToQuotedString(const QUuid &guid);
    // A malformed text throws ConversionError.
    static QUuid FromString(const QString &texto);
    static QUuid EmptyGUID() { return QUuid(); }
    static bool IsEmptyGUID(const QUuid &guid) { return guid.isNull(); }
    static bool EqualGUIDs(const QUuid &a, const QUuid &b) { return a == b; }
};

}  // namespace kivo

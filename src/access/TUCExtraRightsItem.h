#pragma once

#include <QString>

namespace kivo {

// A control of another form that the rights editor offers and control groups govern.
class TUCExtraRightsItem {
public:
    QString FormName;
    QString CompName;
    QString Caption;
    QString GroupName;

    // "Form.Component", or the class's name for an item with neither.
    QString DisplayName() const
    {
        if (FormName.isEmpty() && CompName.isEmpty())
            return QStringLiteral("TUCExtraRightsItem");
        return FormName + QLatin1Char('.') + CompName;
    }
};

}  // namespace kivo

#pragma once

#include <QUuid>

namespace kivo {

// The bank collection's utility identifiers.
class TUtil {
public:
    // A new GUID from the system's random UUID generator.
    QUuid GetGUID() const { return QUuid::createUuid(); }
};

}  // namespace kivo

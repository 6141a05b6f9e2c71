#pragma once

#include <QList>
#include <QString>

namespace kivo {

// Interleaved 2 of 5, the barcode of bank slips: digits only, in pairs (an odd count gets a
// leading zero), narrow and wide elements in the given ratio.
class Interleaved2of5 {
public:
    // Bar and space widths in narrow modules, alternating from the first bar, start and stop
    // patterns included. Throws ReportError for an empty text or a non-digit.
    static QList<int> widths(const QString &digits, int wideRatio = 3);
};

}  // namespace kivo

#pragma once

#include <QList>
#include <QString>

namespace kivo {

// Code 128 symbols. Runs of digits go in subset C (two digits per symbol), everything else in
// subset B (printable ASCII); the encoder switches between them where that makes the symbol
// shorter. No human-readable line.
class Code128 {
public:
    // Symbol values from start to stop, check symbol included. Throws ReportError for an empty
    // text or a character outside ASCII 32..126.
    static QList<int> encode(const QString &text);
    // Bar and space widths in modules, alternating from the first bar; the stop pattern ends
    // with its termination bar.
    static QList<int> widths(const QString &text);
    // The pattern of one symbol value (0..106): six widths, seven for the stop.
    static QString pattern(int value);
};

}  // namespace kivo

#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

// Printer bytes as readable text for logs and test failures: printable ASCII as it is,
// other bytes as {XX} in hexadecimal, and a line break after each LF.
class EscPosDump {
public:
    static QString legivel(const QByteArray &bytes);
};

}  // namespace kivo

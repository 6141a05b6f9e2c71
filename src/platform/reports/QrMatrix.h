#pragma once

#include <QByteArray>
#include <QList>

namespace kivo {

// The modules of a QR code (libqrencode), the data in byte mode.
class QrMatrix {
public:
    enum class Level { L, M, Q, H };

    QrMatrix() = default;
    // Throws ReportError when the data does not fit a QR code.
    static QrMatrix encode(const QByteArray &data, Level level = Level::M);

    int size() const { return m_size; }  // modules per side, quiet zone not included
    bool isEmpty() const { return m_size == 0; }
    bool dark(int x, int y) const { return m_modules.at(y * m_size + x); }

private:
    int m_size = 0;
    QList<bool> m_modules;
};

}  // namespace kivo

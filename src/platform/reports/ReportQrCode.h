#pragma once

#include "platform/reports/QrMatrix.h"
#include "platform/reports/ReportControl.h"

namespace kivo {

// A QR code of the text's UTF-8 bytes (byte mode), optionally led by the byte-order mark,
// with a quiet zone of quietZone modules, drawn as large as fits and centred in its box, dark
// modules in the control's colour on white.
class ReportQrCode : public ReportControl {
public:
    explicit ReportQrCode(const QString &name = {});

    Type type() const override { return Type::QrCode; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;
    bool hasText() const override { return true; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override;
    void finalize() override;

    QrMatrix::Level level() const { return m_level; }
    void setLevel(QrMatrix::Level level);
    bool byteOrderMark() const { return m_bom; }
    void setByteOrderMark(bool on);
    int quietZone() const { return m_quietZone; }
    void setQuietZone(int modules) { m_quietZone = modules < 0 ? 0 : modules; }

    QByteArray data() const;
    QrMatrix matrix() const;  // throws ReportError when the text does not fit

private:
    ReportQrCode(const ReportQrCode &) = default;

    QString m_text;
    QrMatrix::Level m_level = QrMatrix::Level::M;
    bool m_bom = false;
    int m_quietZone = 1;
    QrMatrix m_matrix;  // filled by finalize()
};

}  // namespace kivo

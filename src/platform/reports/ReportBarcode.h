#pragma once

#include "platform/reports/ReportControl.h"

#include <QList>

namespace kivo {

// A linear barcode filling the height of its box, without a human-readable line. With a
// module width of 0 the bars are spread over the whole width of the box; otherwise each
// narrow module is that many report pixels wide, from the box's left edge.
class ReportBarcode : public ReportControl {
public:
    enum class Symbology { Code128, Interleaved2of5 };

    explicit ReportBarcode(const QString &name = {}, Symbology symbology = Symbology::Code128);

    Type type() const override { return Type::Barcode; }
    std::unique_ptr<ReportControl> clone() const override;
    void paint(QPainter &painter, const ReportPaintContext &context) const override;
    bool hasText() const override { return true; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override;
    void finalize() override;

    Symbology symbology() const { return m_symbology; }
    void setSymbology(Symbology symbology);
    double moduleWidth() const { return m_moduleWidth; }
    void setModuleWidth(double px) { m_moduleWidth = px; }
    int wideRatio() const { return m_wideRatio; }
    void setWideRatio(int ratio) { m_wideRatio = ratio; }

    // Bar and space widths in modules (throws ReportError for a text the symbology refuses).
    QList<int> widths() const;

private:
    ReportBarcode(const ReportBarcode &) = default;

    Symbology m_symbology;
    QString m_text;
    double m_moduleWidth = 0;
    int m_wideRatio = 3;
    QList<int> m_widths;  // filled by finalize()
};

}  // namespace kivo

#pragma once

#include "platform/reports/ReportControl.h"

#include <QFont>

namespace kivo {

// Base of labels and memos: the text, its font, alignment and display format, and autoSize.
// format: a number pattern ("#,##0.00", see NumberFormat) or a date pattern ("dd/MM/yyyy")
// applied to every "[...]" value of the text.
class ReportTextControl : public ReportControl {
public:
    explicit ReportTextControl(const QString &name = {});

    bool hasText() const override { return true; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    void setFontSize(double pointSize);
    void setBold(bool bold);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    QString format() const { return m_format; }
    void setFormat(const QString &format) { m_format = format; }

    // The size the control takes for this text when autoSize is on.
    virtual QSizeF autoSizeFor(const QString &text) const = 0;

    // Lowers the font one point at a time while the whole text is wider than the control and
    // the size is above minPointSize (never below 1).
    void shrinkFontToFit(double minPointSize);

protected:
    ReportTextControl(const ReportTextControl &) = default;
    QFont deviceFont(const ReportPaintContext &context) const;

private:
    QString m_text;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_autoSize = false;
    QString m_format;
};

}  // namespace kivo

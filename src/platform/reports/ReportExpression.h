#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace kivo {

// Texts of report controls with values in brackets: "Total: [VENDAS.TOTAL]". The part inside
// the brackets is handed to the resolver; "[VENDAS.TOTAL|#,##0.00]" names its own display
// format, otherwise the control's format applies. A "[" without its "]" is plain text.
class ReportExpression {
public:
    using Resolver = std::function<QVariant(const QString &expression)>;

    static bool hasExpressions(const QString &text);
    static QString evaluate(const QString &text, const QString &format, const Resolver &resolver);

    // A value as a report shows it. Numbers take a number pattern ("#,##0.00", NumberFormat);
    // dates and times a Qt date pattern ("dd/MM/yyyy"); without a pattern the counter's own
    // text of the value ("12,5", "17/12/2026").
    static QString formatValue(const QVariant &value, const QString &format);
};

}  // namespace kivo

/*
 * Fills bracketed parts of a text in one pass from left to right: literal text is copied, the
 * expression goes to the resolver and its value through formatValue(). Inserted values are not
 * scanned again, so brackets inside data stay as they are. Exceptions from the resolver reach the
 * caller.
 */
#include "platform/reports/ReportExpression.h"

#include "platform/data/FieldValue.h"
#include "platform/money/NumberFormat.h"

namespace kivo {

bool ReportExpression::hasExpressions(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('['));
    // The closing bracket must follow the opening one: "a] [b" has no expression.
    return open >= 0 && text.indexOf(QLatin1Char(']'), open + 1) > open;
}

QString ReportExpression::evaluate(const QString &text, const QString &format, const Resolver &resolver)
{
    if (!hasExpressions(text))
        return text;
    QString result;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            result += text.mid(from);
            break;
        }
        result += text.mid(from, open - from);
        QString expression = text.mid(open + 1, close - open - 1).trimmed();
        QString partFormat = format;
        // In "[VENDAS.TOTAL|#,##0.00]" the first bar splits the name from the pattern. The name is
        // trimmed, the pattern is taken as written.
        const qsizetype bar = expression.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            partFormat = expression.mid(bar + 1);
            expression = expression.left(bar).trimmed();
        }
        result += formatValue(resolver(expression), partFormat);
        from = close + 1;
    }
    return result;
}

QString ReportExpression::formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return FieldValue::toString(value);
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format);
    case QMetaType::QTime:
        return value.toTime().toString(format);
    case QMetaType::QString: {
        // Text that parses as a number takes the pattern; other text is shown unchanged.
        const auto number = NumberFormat::parse(value.toString());
        return number ? NumberFormat::format(format, *number) : value.toString();
    }
    case QMetaType::Bool:
        return FieldValue::toString(value);
    default:
        break;
    }
    try {
        // A value that cannot become a decimal falls back to its plain text instead of failing the
        // report.
        return NumberFormat::format(format, FieldValue::toDecimal(value));
    } catch (const std::exception &) {
        return FieldValue::toString(value);
    }
}

}  // namespace kivo

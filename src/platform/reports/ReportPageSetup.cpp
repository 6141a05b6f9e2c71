/*
 * Builds the paper sizes in millimetres and refuses unusable ones before a setup exists.
 */
#include "platform/reports/ReportPageSetup.h"

#include "platform/reports/ReportError.h"

namespace kivo {

ReportPageSetup ReportPageSetup::a4()
{
    return {Kind::A4, QSizeF(210, 297)};
}

ReportPageSetup ReportPageSetup::a4Landscape()
{
    return {Kind::A4Landscape, QSizeF(297, 210)};
}

ReportPageSetup ReportPageSetup::customMm(double widthMm, double heightMm)
{
    // Negated comparisons also refuse NaN, which a plain "<= 0" would let through.
    if (!(widthMm > 0) || !(heightMm > 0))
        throw ReportError(QStringLiteral("Tamanho de papel inválido: %1 x %2 mm").arg(widthMm).arg(heightMm));
    return {Kind::Custom, QSizeF(widthMm, heightMm)};
}

ReportPageSetup ReportPageSetup::continuousMm(double widthMm)
{
    if (!(widthMm > 0))
        throw ReportError(QStringLiteral("Largura de papel inválida: %1 mm").arg(widthMm));
    return {Kind::Continuous, QSizeF(widthMm, 0)};
}

void ReportPageSetup::setMarginsMm(double top, double bottom, double left, double right)
{
    // The parameters come as top, bottom, left, right, but QMarginsF takes left, top, right,
    // bottom.
    m_marginsMm = QMarginsF(left, top, right, bottom);
}

QMarginsF ReportPageSetup::marginsPx() const
{
    // The default margin of 10 mm becomes 10 * 96 / 25.4, about 37.8 pixels.
    return {mmToPx(m_marginsMm.left()), mmToPx(m_marginsMm.top()), mmToPx(m_marginsMm.right()),
            mmToPx(m_marginsMm.bottom())};
}

}  // namespace kivo

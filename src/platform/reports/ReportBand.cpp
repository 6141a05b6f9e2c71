/*
 * Keeps a band's controls and child bands in two owning vectors and searches them by name.
 * Controls are heap objects held by unique_ptr, so references handed out stay valid while a vector
 * grows or is reordered. The order of the control vector is the paint order, which the two
 * reordering methods change without copying a control.
 */
#include "platform/reports/ReportBand.h"

#include "platform/reports/ReportPanel.h"

#include <algorithm>

namespace kivo {

ReportBand::ReportBand(Kind kind, const QString &name, double height) : m_kind(kind), m_name(name), m_height(height) {}

ReportBand::~ReportBand() = default;

ReportControl &ReportBand::add(std::unique_ptr<ReportControl> control)
{
    m_controls.push_back(std::move(control));
    return *m_controls.back();
}

void ReportBand::bringToFront(const ReportControl &control)
{
    // Matches by address, not by name; a control that is not directly on this band leaves the
    // order alone. With a, b, c, bringing a to the front gives b, c, a.
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto &c) { return c.get() == &control; });
    if (it != m_controls.end())
        std::rotate(it, it + 1, m_controls.end());
}

void ReportBand::sendToBack(const ReportControl &control)
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto &c) { return c.get() == &control; });
    if (it != m_controls.end())
        std::rotate(m_controls.begin(), it, it + 1);
}

// Depth first and case-insensitive: a panel's contents come before the next control, child bands
// last. With duplicate names the first match wins; null means none.
ReportControl *ReportBand::findControl(const QString &name) const
{
    for (const auto &control : m_controls) {
        if (control->name().compare(name, Qt::CaseInsensitive) == 0)
            return control.get();
        if (control->type() == ReportControl::Type::Panel) {
            if (ReportControl *inner = static_cast<const ReportPanel &>(*control).findControl(name))
                return inner;
        }
    }
    for (const auto &band : m_bands) {
        if (ReportControl *inner = band->findControl(name))
            return inner;
    }
    return nullptr;
}

ReportBand &ReportBand::addBand(Kind kind, const QString &name, double height)
{
    m_bands.push_back(std::make_unique<ReportBand>(kind, name, height));
    return *m_bands.back();
}

ReportBand *ReportBand::findBand(const QString &name) const
{
    for (const auto &band : m_bands) {
        if (band->name().compare(name, Qt::CaseInsensitive) == 0)
            return band.get();
        // A child's own name is tested before the bands nested in it.
        if (ReportBand *inner = band->findBand(name))
            return inner;
    }
    return nullptr;
}

}  // namespace kivo

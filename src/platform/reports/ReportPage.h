#pragma once

#include "platform/reports/ReportControl.h"
#include "platform/reports/ReportPageSetup.h"

#include <QSizeF>

#include <memory>
#include <vector>

namespace kivo {

// A page of a prepared report: its paper and the controls printed on it, each a copy with its
// final text at its place on the page (report pixels from the paper's top left corner).
struct ReportPage {
    ReportPageSetup::Kind kind = ReportPageSetup::Kind::A4;
    QSizeF sizeMm;
    std::vector<std::shared_ptr<const ReportControl>> items;

    QSizeF sizePx() const
    {
        return {ReportPageSetup::mmToPx(sizeMm.width()), ReportPageSetup::mmToPx(sizeMm.height())};
    }
};

}  // namespace kivo

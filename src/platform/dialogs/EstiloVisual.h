#pragma once

#include <QString>

namespace kivo {

// The program's visual styles by the names the suite uses. Their Linux counterparts: "Windows"
// is Qt's plain style; the suite's named styles are Fusion, with a dark palette for the dark
// ones ("TabletDark", "Charcoal Dark Slate").
class EstiloVisual {
public:
    // Applies the style of that name to the application; false, changing nothing, for a name
    // this program does not know or a style Qt cannot make.
    static bool aplica(const QString &nome);
    // The name applied last ("" before any).
    static QString atual();
};

}  // namespace kivo

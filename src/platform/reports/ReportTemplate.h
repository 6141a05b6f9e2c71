#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

class Report;

// Report templates: JSON files of our own describing the paper, the bands and their controls,
// and the fields and variables they show. The data stays the caller's: datasets and variables
// are given to the report by name before it runs. Loading replaces the report's bands (and
// its paper, title and master dataset when the template names them); what the caller gave it
// stays.
//
//   { "title": "...", "page": {"size": "A4" | "A4Landscape" | "Custom" | "Continuous",
//                              "widthMm": 80, "heightMm": 297},
//     "margins": {"top": 10, "bottom": 10, "left": 10, "right": 10},
//     "font": {"family": "Arial", "size": 8, "bold": false, "italic": false},
//     "dataset": "VENDAS",
//     "bands": [ { "kind": "PageHeader" | "Title" | "ColumnHeader" | "GroupHeader" | "Detail"
//                          | "SubDetail" | "Summary" | "PageFooter",
//                  "name", "height", "autoExpand", "visible", "forceNewPage", "color",
//                  "borders": {"left", "top", "right", "bottom", "color", "width"},
//                  "group": "[VENDAS.VENDEDOR]",                      (GroupHeader)
//                  "dataset", "printIfEmpty", "bands": [...],         (SubDetail)
//                  "controls": [ { "type": "Label" | "Memo" | "Image" | "Barcode" | "QrCode"
//                                          | "Line" | "Frame" | "Shade" | "Panel",
//                                  "name", "left", "top", "width", "height", "visible", "tag",
//                                  "color", "background", "stretch",
//                                  "text", "format", "font", "align": "left|center|right",
//                                  "valign": "top|center|bottom", "autoSize", "rotation",
//                                  "file" (Image, relative to the template), "scaled",
//                                  "stretchImage", "center",
//                                  "symbology": "Code128" | "Interleaved2of5", "moduleWidth",
//                                  "wideRatio", "level": "L|M|Q|H", "bom", "quietZone",
//                                  "orientation": "Horizontal|Vertical|DiagonalDown|DiagonalUp",
//                                  "penWidth", "penStyle": "solid|dash|dot", "radius",
//                                  "borderWidth", "controls": [...] (Panel) } ] } ] }
//
// Errors are ReportError: a missing file, bad JSON, an unknown key or value (so a typing
// error in a template shows at once).
class ReportTemplate {
public:
    // The template the program names by its path under the program folder
    // (ReportTemplatePaths); a missing one: "Modelo de relatório não encontrado: <path>".
    static void load(Report &report, const QString &programPath);
    static void loadFile(Report &report, const QString &fileName);
    // baseFolder: where pictures named by the template are.
    static void loadJson(Report &report, const QByteArray &json, const QString &origin, const QString &baseFolder = {});
};

}  // namespace kivo

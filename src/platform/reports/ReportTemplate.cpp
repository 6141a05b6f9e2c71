/*
 * Builds a report's bands and controls from a JSON template. Control runs from load() to
 * loadFile() to loadJson(), which parses the text and hands the root object to a Reader; that
 * walks bands and controls recursively and writes straight into the report. Settings are read
 * before bands because controls take the default font from the report. Unknown keys and wrong
 * types raise a ReportError instead of being skipped, and a failure during reading clears the
 * bands before the error goes on.
 */
#include "platform/reports/ReportTemplate.h"

#include "platform/reports/Report.h"
#include "platform/reports/ReportBarcode.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportFonts.h"
#include "platform/reports/ReportFrame.h"
#include "platform/reports/ReportImage.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportLine.h"
#include "platform/reports/ReportMemo.h"
#include "platform/reports/ReportPanel.h"
#include "platform/reports/ReportQrCode.h"
#include "platform/reports/ReportShade.h"
#include "platform/reports/ReportTemplatePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace kivo {

namespace {

// Reads one template; every error names the template and where in it.
class Reader {
public:
    // The report is held by reference and must outlive the reader. The origin only appears in
    // error messages; the base folder is where relative image paths start.
    Reader(Report &report, QString origin, QString baseFolder)
        : m_report(report), m_origin(std::move(origin)), m_base(std::move(baseFolder))
    {
    }

    void read(const QJsonObject &root)
    {
        allow(root, {"title", "page", "margins", "font", "dataset", "bands"}, QStringLiteral("relatório"));
        // Bands from an earlier layout are dropped first, so loading replaces them rather than
        // adding to them. Page, margins, title, font and dataset are changed only when their key
        // is present.
        m_report.clearBands();
        if (root.contains(QLatin1String("page")))
            readPage(object(root, "page", QStringLiteral("relatório")));
        if (root.contains(QLatin1String("margins"))) {
            const QJsonObject m = object(root, "margins", QStringLiteral("relatório"));
            allow(m, {"top", "bottom", "left", "right"}, QStringLiteral("margins"));
            // Margins are read after the page, so a side left out keeps the value of the page now
            // in force. With only "top" given, the other three are written back unchanged.
            const QMarginsF now = m_report.page().marginsMm();
            m_report.setMargins(number(m, "top", now.top()), number(m, "bottom", now.bottom()),
                                number(m, "left", now.left()), number(m, "right", now.right()));
        }
        if (root.contains(QLatin1String("title")))
            m_report.setTitle(text(root, "title"));
        // The default font must be in place before the bands are read, since text controls start
        // from it.
        if (root.contains(QLatin1String("font")))
            m_report.setDefaultFont(readFont(object(root, "font", QStringLiteral("relatório")), m_report.defaultFont()));
        if (root.contains(QLatin1String("dataset")))
            m_report.setMasterDataset(text(root, "dataset"));
        const QJsonArray bands = array(root, "bands", QStringLiteral("relatório"));
        for (const QJsonValue &band : bands)
            readBand(band, nullptr);
    }

private:
    // Marked noreturn so that functions such as choice() may end in a call to it without returning
    // a value.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Modelo de relatório inválido (%1): %2").arg(m_origin, what));
    }

    // Rejects any key outside the list, so a misspelled "heigth" is reported instead of silently
    // giving the default height. Keys are compared with case, so "Height" is refused as well. A
    // key newly read elsewhere must also be added to the matching list.
    void allow(const QJsonObject &o, std::initializer_list<const char *> keys, const QString &where) const
    {
        QSet<QString> known;
        for (const char *k : keys)
            known.insert(QLatin1String(k));
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!known.contains(it.key()))
                fail(QStringLiteral("chave desconhecida \"%1\" em %2").arg(it.key(), where));
        }
    }

    // An absent key fails just like a wrong type, so callers check contains() first when the
    // object is optional.
    QJsonObject object(const QJsonObject &o, const char *key, const QString &where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject())
            fail(QStringLiteral("\"%1\" de %2 deve ser um objeto").arg(QLatin1String(key), where));
        return v.toObject();
    }

    QJsonArray array(const QJsonObject &o, const char *key, const QString &where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // An absent list is simply empty, which lets callers loop without a check. A JSON null is
        // not undefined and fails below.
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(QStringLiteral("\"%1\" de %2 deve ser uma lista").arg(QLatin1String(key), where));
        return v.toArray();
    }

    // Only an absent key gives the fallback; null or a quoted "20" is an error. The flag() and
    // text() readers follow the same rule.
    double number(const QJsonObject &o, const char *key, double fallback) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(QStringLiteral("\"%1\" deve ser um número").arg(QLatin1String(key)));
        return v.toDouble();
    }

    bool flag(const QJsonObject &o, const char *key, bool fallback) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("\"%1\" deve ser true ou false").arg(QLatin1String(key)));
        return v.toBool();
    }

    QString text(const QJsonObject &o, const char *key, const QString &fallback = {}) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            fail(QStringLiteral("\"%1\" deve ser um texto").arg(QLatin1String(key)));
        return v.toString();
    }

    // The text is parsed by QColor, so both "#E5E5E5" and names such as "red" work. The fallback
    // is returned unchecked and may be an invalid colour, as it is for bands.
    QColor color(const QJsonObject &o, const char *key, const QColor &fallback) const
    {
        if (!o.contains(QLatin1String(key)))
            return fallback;
        const QColor c(text(o, key));
        if (!c.isValid())
            fail(QStringLiteral("cor inválida em \"%1\": %2").arg(QLatin1String(key), text(o, key)));
        return c;
    }

    // Option names ignore case, so "CENTER" matches "center". The fallback serves only an absent
    // key; a value outside the options fails instead of quietly becoming the default.
    template <class Enum>
    Enum choice(const QJsonObject &o, const char *key, std::initializer_list<std::pair<const char *, Enum>> options,
                Enum fallback) const
    {
        if (!o.contains(QLatin1String(key)))
            return fallback;
        const QString value = text(o, key);
        for (const auto &option : options) {
            if (value.compare(QLatin1String(option.first), Qt::CaseInsensitive) == 0)
                return option.second;
        }
        fail(QStringLiteral("valor inválido em \"%1\": %2").arg(QLatin1String(key), value));
    }

    // A page object without "size" means A4. The measures are read only where they apply: both for
    // Custom, the width alone for Continuous, neither for the A4 sizes.
    void readPage(const QJsonObject &p)
    {
        allow(p, {"size", "widthMm", "heightMm"}, QStringLiteral("page"));
        const QString size = text(p, "size", QStringLiteral("A4"));
        if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            m_report.setPage(ReportPageSetup::a4());
        else if (size.compare(QLatin1String("A4Landscape"), Qt::CaseInsensitive) == 0)
            m_report.setPage(ReportPageSetup::a4Landscape());
        else if (size.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0)
            m_report.setPage(ReportPageSetup::customMm(number(p, "widthMm", 0), number(p, "heightMm", 0)));
        else if (size.compare(QLatin1String("Continuous"), Qt::CaseInsensitive) == 0)
            m_report.setPage(ReportPageSetup::continuousMm(number(p, "widthMm", 0)));
        else
            fail(QStringLiteral("tamanho de página desconhecido: %1").arg(size));
    }

    // Attributes left out come from the base font: with a 10 pt regular base, {"bold": true} gives
    // the same family at 10 pt in bold.
    QFont readFont(const QJsonObject &f, const QFont &base) const
    {
        allow(f, {"family", "size", "bold", "italic"}, QStringLiteral("font"));
        return ReportFonts::font(text(f, "family", base.family()), number(f, "size", base.pointSizeF()),
                                 flag(f, "bold", base.bold()), flag(f, "italic", base.italic()));
    }

    // Reads one band and, for a sub-detail, its inner bands by calling itself. A null owner puts
    // the band directly in the report; otherwise it is added to the owning sub-detail.
    void readBand(const QJsonValue &value, ReportBand *owner)
    {
        if (!value.isObject())
            fail(QStringLiteral("cada banda deve ser um objeto"));
        const QJsonObject b = value.toObject();
        const QString name = text(b, "name");
        // Error messages use the band's name, or its kind when it has none.
        const QString where = QStringLiteral("banda %1").arg(name.isEmpty() ? text(b, "kind") : name);
        allow(b, {"kind", "name", "height", "autoExpand", "visible", "forceNewPage", "color", "borders", "group",
                  "dataset", "printIfEmpty", "bands", "controls"},
              where);
        using K = ReportBandKind;
        // The Detail fallback never reaches a finished band, because a missing "kind" is refused
        // just below.
        const K kind = choice<K>(b, "kind",
                                 {{"Title", K::Title}, {"PageHeader", K::PageHeader}, {"ColumnHeader", K::ColumnHeader},
                                  {"GroupHeader", K::GroupHeader}, {"Detail", K::Detail}, {"SubDetail", K::SubDetail},
                                  {"Summary", K::Summary}, {"PageFooter", K::PageFooter}},
                                 K::Detail);
        if (!b.contains(QLatin1String("kind")))
            fail(QStringLiteral("%1 sem \"kind\"").arg(where));
        // Inside a sub-detail the title, page header and page footer are refused; the remaining
        // kinds may be nested.
        if (owner && kind != K::ColumnHeader && kind != K::Detail && kind != K::SubDetail && kind != K::Summary
            && kind != K::GroupHeader)
            fail(QStringLiteral("%1: um sub-detalhe só tem cabeçalho de colunas, grupo, detalhe, sub-detalhe e resumo").arg(where));
        // A sub-detail defaults to no height of its own, other kinds to 20.
        const double height = number(b, "height", kind == K::SubDetail ? 0 : 20);
        // The band joins the report before its other keys are read, so an error further down
        // leaves it half filled; loadJson() clears the bands in that case.
        ReportBand &band = owner ? owner->addBand(kind, name, height) : m_report.addBand(kind, name, height);
        band.setAutoExpand(flag(b, "autoExpand", false));
        band.setVisible(flag(b, "visible", true));
        band.setForceNewPage(flag(b, "forceNewPage", false));
        band.setColor(color(b, "color", QColor()));
        // Without "borders" the band keeps the borders it was created with. Once the object is
        // present, sides left out are turned off: {"bottom": true} gives a single black bottom
        // line of width 1.
        if (b.contains(QLatin1String("borders"))) {
            const QJsonObject r = object(b, "borders", where);
            allow(r, {"left", "top", "right", "bottom", "color", "width"}, where + QStringLiteral(" (borders)"));
            ReportBand::Borders &borders = band.borders();
            borders.left = flag(r, "left", false);
            borders.top = flag(r, "top", false);
            borders.right = flag(r, "right", false);
            borders.bottom = flag(r, "bottom", false);
            borders.color = color(r, "color", Qt::black);
            borders.width = number(r, "width", 1);
        }
        if (kind == K::GroupHeader) {
            // A group header without an expression is refused here, while the error can still name
            // the band.
            band.setGroupExpression(text(b, "group"));
            if (band.groupExpression().isEmpty())
                fail(QStringLiteral("%1: grupo sem \"group\"").arg(where));
        }
        if (kind == K::SubDetail) {
            band.setDataset(text(b, "dataset"));
            band.setPrintIfEmpty(flag(b, "printIfEmpty", false));
            // Inner bands are added in file order, with this band as their owner; sub-detail
            // levels can therefore nest.
            for (const QJsonValue &child : array(b, "bands", where))
                readBand(child, &band);
        } else if (b.contains(QLatin1String("bands"))) {
            fail(QStringLiteral("%1: só um sub-detalhe tem bandas").arg(where));
        }
        for (const QJsonValue &control : array(b, "controls", where))
            band.add(readControl(control));
    }

    // Creates a control from its type, applies the type's own keys, then the keys shared by all
    // types. The caller receives ownership and adds it to a band or panel. Type names are compared
    // with case, unlike the values read through choice().
    std::unique_ptr<ReportControl> readControl(const QJsonValue &value)
    {
        if (!value.isObject())
            fail(QStringLiteral("cada controle deve ser um objeto"));
        const QJsonObject c = value.toObject();
        const QString type = text(c, "type");
        const QString name = text(c, "name");
        const QString where = QStringLiteral("controle %1").arg(name.isEmpty() ? type : name);
        std::unique_ptr<ReportControl> control;
        if (type == QLatin1String("Label") || type == QLatin1String("Memo")) {
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "background", "stretch",
                      "text", "format", "font", "align", "valign", "autoSize", "rotation"},
                  where);
            std::unique_ptr<ReportTextControl> t;
            if (type == QLatin1String("Label")) {
                auto label = std::make_unique<ReportLabel>(name);
                // Rotation is set while the pointer is still a ReportLabel, before it moves into
                // the base type that labels and memos share below. The number is cut to an
                // integer, so 45.9 becomes 45.
                label->setRotation(int(number(c, "rotation", 0)));
                t = std::move(label);
            } else {
                // The key is in the list shared with labels, so a memo needs its own check and
                // gets a message that says why.
                if (c.contains(QLatin1String("rotation")))
                    fail(QStringLiteral("%1: só um rótulo (Label) gira").arg(where));
                t = std::make_unique<ReportMemo>(name);
            }
            t->setText(text(c, "text"));
            t->setFormat(text(c, "format"));
            // A control's font object only overrides parts of the report's default font; without
            // one, the default is used after normalizing.
            t->setFont(c.contains(QLatin1String("font")) ? readFont(object(c, "font", where), m_report.defaultFont())
                                                        : ReportFonts::normalized(m_report.defaultFont()));
            // The enum type is spelled out because the options are single alignment flags while
            // the result is a combined Qt::Alignment. Both directions are read separately and
            // joined; labels default to the vertical centre, memos to the top.
            const Qt::Alignment h = choice<Qt::Alignment>(
                c, "align", {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}}, Qt::AlignLeft);
            const Qt::Alignment v = choice<Qt::Alignment>(
                c, "valign", {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}},
                type == QLatin1String("Label") ? Qt::AlignVCenter : Qt::AlignTop);
            t->setAlignment(h | v);
            t->setAutoSize(flag(c, "autoSize", false));
            control = std::move(t);
        } else if (type == QLatin1String("Image")) {
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "background", "stretch", "file",
                      "scaled", "stretchImage", "center", "autoSize"},
                  where);
            auto image = std::make_unique<ReportImage>(name);
            image->setScaled(flag(c, "scaled", true));
            // Two keys look alike: "stretchImage" concerns the picture, while "stretch" is the
            // shared key that goes to setStretchWithBand() at the end.
            image->setStretch(flag(c, "stretchImage", false));
            image->setCenter(flag(c, "center", true));
            if (c.contains(QLatin1String("file"))) {
                // A relative name is joined to the base folder, so "logo.png" with base "/models"
                // is read from "/models/logo.png"; an absolute path is used as it stands.
                const QString file = QDir(m_base).filePath(text(c, "file"));
                if (!image->loadFile(file))
                    fail(QStringLiteral("%1: imagem não encontrada ou inválida: %2").arg(where, file));
            }
            control = std::move(image);
            // The geometry is set here, with the picture loaded and before auto-size is switched
            // on. The shared geometry step below leaves images out so that it does not overwrite
            // the resulting box.
            control->setGeometry(number(c, "left", 0), number(c, "top", 0), number(c, "width", 100), number(c, "height", 100));
            static_cast<ReportImage &>(*control).setAutoSize(flag(c, "autoSize", false));
        } else if (type == QLatin1String("Barcode")) {
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "background", "stretch",
                      "text", "symbology", "moduleWidth", "wideRatio"},
                  where);
            using S = ReportBarcode::Symbology;
            auto barcode = std::make_unique<ReportBarcode>(
                name, choice<S>(c, "symbology", {{"Code128", S::Code128}, {"Interleaved2of5", S::Interleaved2of5}}, S::Code128));
            barcode->setText(text(c, "text"));
            barcode->setModuleWidth(number(c, "moduleWidth", 0));
            // The ratio is cut to an integer, not rounded: 2.9 becomes 2.
            barcode->setWideRatio(int(number(c, "wideRatio", 3)));
            control = std::move(barcode);
        } else if (type == QLatin1String("QrCode")) {
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "background", "stretch",
                      "text", "level", "bom", "quietZone"},
                  where);
            using L = QrMatrix::Level;
            auto qr = std::make_unique<ReportQrCode>(name);
            qr->setText(text(c, "text"));
            qr->setLevel(choice<L>(c, "level", {{"L", L::L}, {"M", L::M}, {"Q", L::Q}, {"H", L::H}}, L::M));
            qr->setByteOrderMark(flag(c, "bom", false));
            // A negative quiet zone is raised to 0 by the setter, so -3 draws no margin; without
            // the key it is one module.
            qr->setQuietZone(int(number(c, "quietZone", 1)));
            control = std::move(qr);
        } else if (type == QLatin1String("Line")) {
            // Lines have no "background" key, so giving one is an error.
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "stretch", "orientation",
                      "penWidth", "penStyle"},
                  where);
            using O = ReportLine::Orientation;
            auto line = std::make_unique<ReportLine>(
                name, choice<O>(c, "orientation",
                                {{"Horizontal", O::Horizontal}, {"Vertical", O::Vertical},
                                 {"DiagonalDown", O::DiagonalDown}, {"DiagonalUp", O::DiagonalUp}},
                                O::Horizontal));
            line->setPenWidth(number(c, "penWidth", 1));
            line->setPenStyle(penStyle(c));
            control = std::move(line);
        } else if (type == QLatin1String("Frame")) {
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "background", "stretch",
                      "penWidth", "penStyle", "radius"},
                  where);
            auto frame = std::make_unique<ReportFrame>(name);
            frame->setPenWidth(number(c, "penWidth", 1));
            frame->setPenStyle(penStyle(c));
            frame->setRadius(number(c, "radius", 0));
            control = std::move(frame);
        } else if (type == QLatin1String("Shade")) {
            // A shade is painted with "color" alone, hence no "background" key. When "color" is
            // missing too, the grey from its constructor survives the shared step below.
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "stretch"}, where);
            control = std::make_unique<ReportShade>(name);
        } else if (type == QLatin1String("Panel")) {
            allow(c, {"type", "name", "left", "top", "width", "height", "visible", "tag", "color", "background", "borderWidth",
                      "controls"},
                  where);
            auto panel = std::make_unique<ReportPanel>(name);
            panel->setBorderWidth(number(c, "borderWidth", 0));
            // Children go through this same function, so a panel may hold any control type,
            // including further panels. The panel takes ownership of each child.
            for (const QJsonValue &child : array(c, "controls", where))
                panel->add(readControl(child));
            control = std::move(panel);
        } else {
            fail(QStringLiteral("tipo de controle desconhecido: \"%1\"").arg(type));
        }
        // Position defaults to 0, but width and height default to what the control's constructor
        // gave it, so each type keeps its own starting size.
        if (control->type() != ReportControl::Type::Image) {
            const QRectF g = control->geometry();
            control->setGeometry(number(c, "left", 0), number(c, "top", 0), number(c, "width", g.width()),
                                 number(c, "height", g.height()));
        }
        control->setVisible(flag(c, "visible", true));
        control->setTag(int(number(c, "tag", 0)));
        // The current colours serve as fallbacks, so an absent key keeps what the type's
        // constructor chose. This also covers types whose key list leaves one of them out.
        control->setColor(color(c, "color", control->color()));
        control->setBackground(color(c, "background", control->background()));
        control->setStretchWithBand(flag(c, "stretch", false));
        return control;
    }

    // Shared by lines and frames; solid when the key is absent.
    Qt::PenStyle penStyle(const QJsonObject &c) const
    {
        return choice<Qt::PenStyle>(c, "penStyle", {{"solid", Qt::SolidLine}, {"dash", Qt::DashLine}, {"dot", Qt::DotLine}},
                                    Qt::SolidLine);
    }

    Report &m_report;
    QString m_origin;
    QString m_base;
};

}  // namespace

// Resolves the path to a file first. A folder or an empty result is refused, and the message shows
// the path as the caller gave it, since the resolved one may be empty.
void ReportTemplate::load(Report &report, const QString &programPath)
{
    const QString file = ReportTemplatePaths::resolve(programPath);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw ReportError(QStringLiteral("Modelo de relatório não encontrado: %1").arg(programPath));
    loadFile(report, file);
}

void ReportTemplate::loadFile(Report &report, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Modelo de relatório não encontrado: %1").arg(fileName));
    // The template's own folder becomes the base for its images, so a template and its pictures
    // can be moved together.
    loadJson(report, file.readAll(), fileName, QFileInfo(fileName).absolutePath());
}

// Syntax errors and a root that is not an object are thrown before the Reader runs, so the
// report's existing bands are still intact in those cases.
void ReportTemplate::loadJson(Report &report, const QByteArray &json, const QString &origin, const QString &baseFolder)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ReportError(QStringLiteral("Modelo de relatório inválido (%1): %2 na posição %3")
                              .arg(origin, error.errorString())
                              .arg(error.offset));
    if (!document.isObject())
        throw ReportError(QStringLiteral("Modelo de relatório inválido (%1): o modelo deve ser um objeto").arg(origin));
    try {
        Reader(report, origin, baseFolder).read(document.object());
    } catch (...) {
        report.clearBands();  // no half-read layout
        throw;
    }
}

}  // namespace kivo

/*
 * Checks that ConfiguraEstilo applies the styles it knows by their exact name, falls back to
 * Windows for other texts, and sets the matching Qt style and a light or dark palette.
 */
#include "DadosTeste.h"
#include "GuiTestApp.h"

#include "platform/dialogs/EstiloVisual.h"

#include <QApplication>
#include <QStyle>

namespace kivo::test {
namespace {

class EstiloVisualTest : public DadosTest {
protected:
    // The application object has to exist before a test body asks QApplication for its style.
    EstiloVisualTest() { ensureGuiApplication(); }
};

TEST_F(EstiloVisualTest, ConfiguraEstiloAppliesNamedStylesAndWindowsForAnyOther)
{
    const struct {
        const char *pedido, *aplicado, *qt;
        bool escuro;
    } casos[] = {
        {"Luna", "Luna", "fusion", false},
        {"Smokey Quartz Kamri", "Smokey Quartz Kamri", "fusion", false},
        {"Charcoal Dark Slate", "Charcoal Dark Slate", "fusion", true},
        {"TabletDark", "TabletDark", "fusion", true},
        {"luna", "Windows", "windows", false},  // names are matched exactly
        {"Windows11 Impressive Light SE", "Windows", "windows", false},
        {"", "Windows", "windows", false},
    };
    const QString anterior = QApplication::style()->name();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pedido);
        dados->ConfiguraEstilo(QString::fromUtf8(c.pedido));
        EXPECT_EQ(EstiloVisual::atual(), QString::fromUtf8(c.aplicado));
        EXPECT_EQ(QApplication::style()->name(), QString::fromLatin1(c.qt));
        // Lightness runs from 0 to 255, so a window colour below 128 counts as dark.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, c.escuro);
    }
    // The other tests of this program keep the style they started with.
    QApplication::setStyle(anterior);
    // A palette set for a style can outlive the change of style, so it is put back separately.
    QApplication::setPalette(QApplication::style()->standardPalette());
}

}  // namespace
}  // namespace kivo::test

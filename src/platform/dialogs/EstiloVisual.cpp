/*
 * Switches the application between Qt's styles by name. The name is mapped to a Qt style, the
 * style is created and handed to the application, a matching palette is set, and last the name is
 * kept in a file-level string that atual() returns. Each failure leaves before the application is
 * touched, so style, palette and stored name stay in step.
 */
#include "platform/dialogs/EstiloVisual.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString g_estiloAtual;

const QStringList &estilosClaros()
{
    static const QStringList nomes = {
        u"Windows11 Impressive Light SE"_s, u"Amethyst Kamri"_s, u"Aqua Light Slate"_s, u"Luna"_s,
        u"Charcoal Dark Slate"_s, u"Cobalt XEMedia"_s, u"Cyan Dusk"_s, u"Emerald Light Slate"_s,
        u"Iceberg Classico"_s, u"Lavender Classico"_s, u"Light"_s, u"Sapphire Kamri"_s, u"Silver"_s,
        u"Sky"_s, u"Slate Classico"_s, u"Smokey Quartz Kamri"_s};
    return nomes;
}

QPalette paletaEscura()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(55, 55, 60));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0, 120, 215));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(55, 55, 60));
    p.setColor(QPalette::ToolTipText, Qt::white);
    return p;
}

}  // namespace

bool EstiloVisual::aplica(const QString &nome)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (app == nullptr)
        return false;
    QString qt;
    if (nome == u"Windows"_s)
        qt = u"Windows"_s;
    else if (nome == u"TabletDark"_s || estilosClaros().contains(nome))
        qt = u"Fusion"_s;
    else
        return false;
    QStyle *estilo = QStyleFactory::create(qt);
    if (estilo == nullptr)
        return false;
    // The application takes ownership of the style here, so estilo is not deleted and stays valid
    // for standardPalette() below.
    app->setStyle(estilo);
    // Charcoal Dark Slate sits in the estilosClaros() list, so it passes the name test there and
    // gets its dark palette only here.
    const bool escuro = nome == u"TabletDark"_s || nome == u"Charcoal Dark Slate"_s;
    // Set for the light names too: going from TabletDark to Luna would otherwise keep the dark
    // colours.
    app->setPalette(escuro ? paletaEscura() : estilo->standardPalette());
    g_estiloAtual = nome;
    return true;
}

QString EstiloVisual::atual() { return g_estiloAtual; }

}  // namespace kivo

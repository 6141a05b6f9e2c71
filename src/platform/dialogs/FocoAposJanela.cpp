/*
 * Watches windows being hidden and, if none of the program's windows is active afterwards, raises
 * and activates another. The filter only notes the hidden window's owner and queues devolveFoco()
 * for the event loop; it returns false, so the events go on as usual.
 */
#include "platform/dialogs/FocoAposJanela.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kivo {

namespace {

// Menus, tooltips and the like neither start a return of focus when they hide nor get picked as
// the main window.
bool janelaComum(const QWidget *janela)
{
    switch (janela->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

QWidget *janelaPrincipal()
{
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela->isVisible() && janelaComum(janela) && janela->parentWidget() == nullptr)
            return janela;
    }
    return nullptr;
}

}  // namespace

FocoAposJanela::FocoAposJanela(QObject *parent)
    : QObject(parent)
{
}

bool FocoAposJanela::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto *janela = static_cast<QWidget *>(watched);
        if (janela->isWindow() && janelaComum(janela)) {
            // A QPointer, because the owner may be deleted before the timer fires; it then reads
            // as null and the search goes on.
            QPointer<QWidget> dona = janela->parentWidget() ? janela->parentWidget()->window() : nullptr;
            // After the hide has run its course: the dialog's exec() returns first.
            QTimer::singleShot(0, this, [this, dona] { devolveFoco(dona); });
        }
    }
    return false;
}

void FocoAposJanela::devolveFoco(QPointer<QWidget> dona)
{
    QWidget *ativa = QApplication::activeWindow();
    if (ativa && ativa->isVisible())
        return;
    // A modal dialog comes first because it blocks input to the windows under it.
    QWidget *alvo = QApplication::activeModalWidget();
    if (!alvo && dona && dona->isVisible())
        alvo = dona;
    if (!alvo)
        alvo = janelaPrincipal();
    if (!alvo)
        return;
    alvo->raise();
    alvo->activateWindow();
}

}  // namespace kivo

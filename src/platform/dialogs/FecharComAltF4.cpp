/*
 * Filters key events so that Alt+F4 closes the window of the widget it was sent to, and gives
 * forms a way to read F-keys that leaves out those pressed with Alt or Ctrl.
 */
#include "platform/dialogs/FecharComAltF4.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kivo {

FecharComAltF4::FecharComAltF4(QObject *parent) : QObject(parent) {}

bool FecharComAltF4::ehAltF4(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_F4 && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

int FecharComAltF4::teclaDoForm(const QKeyEvent *tecla)
{
    const int k = tecla->key();
    // Shift alone does not count: Shift+F5 still gives Key_F5, while Ctrl+F5 gives Key_unknown.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35 && (tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return Qt::Key_unknown;
    return k;
}

bool FecharComAltF4::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto *tecla = static_cast<QKeyEvent *>(event);
    if (!ehAltF4(tecla))
        return false;
    QWidget *janela = static_cast<QWidget *>(watched)->window();
    // A popup menu or a window under a modal one is not the one the operator is looking at.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != janela)
        return false;
    // Qt sends ShortcutOverride ahead of the key press. Accepting it keeps the key from being
    // taken as a shortcut, so a KeyPress follows and closes the window below.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    janela->close();
    return true;
}

}  // namespace kivo

/*
 * Installs a key filter on a window that closes it on plain Esc or Alt+F4 and returns false for
 * other keys.
 */
#include "access/UCTeclasFechar.h"

#include "platform/dialogs/KeyPreview.h"

#include <QKeyEvent>
#include <QWidget>

namespace kivo {

void UCTeclasFechar(QWidget *janela)
{
    KeyPreview::install(janela, [janela](QWidget *, QKeyEvent *tecla) {
        // The keypad flag is dropped before the modifiers are compared exactly, so Shift+Esc or
        // Ctrl+Alt+F4 does not close the window.
        const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
        const bool esc = tecla->key() == Qt::Key_Escape && mods == Qt::NoModifier;
        const bool altF4 = tecla->key() == Qt::Key_F4 && mods == Qt::AltModifier;
        if (!esc && !altF4)
            return false;
        janela->close();
        return true;
    });
}

}  // namespace kivo

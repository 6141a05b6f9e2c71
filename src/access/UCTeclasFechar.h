#pragma once

class QWidget;

namespace kivo {

// Esc and Alt+F4 close the window, from whichever of its controls has the focus. The checkout's
// desktop leaves every key to the program, so without this a window not a dialog had no key out.
void UCTeclasFechar(QWidget *janela);

}  // namespace kivo

#pragma once

#include <QObject>

class QKeyEvent;

namespace kivo {

// Alt+F4 is the close box of the window that has the keyboard, on every form: the window gets a
// close request (its own close rules decide), and no form's key handler ever sees the key, so
// it never reaches a form as F4 (which ends a sale on the payment screen). A window with an
// Alt+F4 action of its own takes the key first by filtering the application after this one was
// installed. Installed once on the application, before the main window is made.
class FecharComAltF4 : public QObject {
public:
    explicit FecharComAltF4(QObject *parent = nullptr);

    // Alt+F4 (with or without the keypad flag, no other modifier).
    static bool ehAltF4(const QKeyEvent *tecla);
    // The key as a form's F-key handler reads it: an F-key pressed with Alt or Ctrl is not that
    // F-key, it gives Qt::Key_unknown; any other key comes back as it is.
    static int teclaDoForm(const QKeyEvent *tecla);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

}  // namespace kivo

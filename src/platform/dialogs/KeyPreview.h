#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace kivo {

// A form that sees its keys before its controls do: every key press meant for the form or
// for any widget inside it (also widgets added later) goes to the handler first. A handler
// that returns true has used the key and the widget never gets it. A key the handler leaves
// and the widget ignores travels up to the parents, so the handler may see it again. An F-key
// pressed with Alt or Ctrl never reaches the handler (see FecharComAltF4).
class KeyPreview : public QObject {
    Q_OBJECT
public:
    // target: the widget the key was sent to.
    using Handler = std::function<bool(QWidget *target, QKeyEvent *event)>;

    // The filter belongs to the form and goes away with it.
    static KeyPreview *install(QWidget *form, Handler handler);

    // Enter (Return or the keypad's Enter) moves the focus to the next control of the form,
    // as Tab would, and the key goes no further; on a push button Enter presses the button.
    static KeyPreview *installEnterAsTab(QWidget *form);
    // The Enter-as-Tab step alone, for forms whose handler does more.
    static bool enterAsTab(QWidget *form, QWidget *target, QKeyEvent *event);

    // Focus to the next widget after `from` in the form's tab chain that takes Tab focus and
    // is enabled and not hidden; returns it (nullptr when there is none).
    static QWidget *focusNext(QWidget *form, QWidget *from);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyPreview(QWidget *form, Handler handler);
    void watch(QObject *object);

    QWidget *m_form;
    Handler m_handler;
};

}  // namespace kivo

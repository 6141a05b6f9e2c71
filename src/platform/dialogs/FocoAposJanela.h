#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kivo {

// Gives the keyboard back to a window of the program when the window that had it closes.
// A checkout is worked by keys only: when a dialog closes right after another (the change
// countdown, then the payment screen) the window manager may leave the focus on no window at
// all, and every key pressed afterwards is lost until someone clicks. Installed once on the
// application; the window that gets the focus is the modal dialog still open, else the window
// the closed one belonged to, else the program's main window.
class FocoAposJanela : public QObject {
public:
    explicit FocoAposJanela(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void devolveFoco(QPointer<QWidget> dona);
};

}  // namespace kivo

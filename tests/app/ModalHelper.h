#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kivo::test {

// Runs `act` on the modal window once it is up (the code under test blocks in exec()).
inline void whenModalShown(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModalShown(act);
            return;
        }
        act(modal);
    });
}

}  // namespace kivo::test

#pragma once

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace kivo::test {

// The widget tests of this binary need one QApplication; the first caller makes it.
inline bool ensureGuiApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "app_tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Shows the window and makes it the active one, so that focus moves as on a screen.
inline bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QApplication::activeWindow() == window;
}

// A fixture whose widgets may be members: the application exists before they are built.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() : m_gui(ensureGuiApplication()) {}
    void SetUp() override
    {
        if (!m_gui)
            GTEST_SKIP() << "another test of this process made a non-GUI application object";
    }

private:
    bool m_gui;
};

}  // namespace kivo::test

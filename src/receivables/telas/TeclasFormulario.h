#pragma once

#include <functional>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace kivo {

// The keys of the settlement forms, seen by their fields first: Enter leaves the field (its
// handler runs) and moves to the next one; F5 and Esc go to the form.
class TeclasFormulario {
public:
    static bool filtra(QWidget *form, QObject *objeto, QEvent *evento, const std::function<void(QKeyEvent *)> &tecla);
    // Runs the leaving handler of the field being edited, as moving out of it would.
    static void saiDoCampo(QWidget *form);
};

}  // namespace kivo

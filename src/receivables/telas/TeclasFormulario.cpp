/*
 * Consumes Enter, F5 and Esc before a field handles them: a form's event filter passes each event
 * to filtra, and a true result stops it there. Other keys and events return false and go on to the
 * widget as usual.
 */
#include "receivables/telas/TeclasFormulario.h"

#include "platform/dialogs/FecharComAltF4.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace kivo {

bool TeclasFormulario::filtra(QWidget *form, QObject *objeto, QEvent *evento, const std::function<void(QKeyEvent *)> &tecla)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(evento);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        // The Enter is swallowed below, so the line edit never sees it and its signal has to be
        // emitted by hand.
        if (auto *campo = qobject_cast<QLineEdit *>(objeto))
            emit campo->editingFinished();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // Sent synchronously, so the event can live on the stack; the form receives it when no
        // child has focus.
        QCoreApplication::sendEvent(form->focusWidget() ? static_cast<QObject *>(form->focusWidget()) : form, &tab);
        return true;
    }
    if (FecharComAltF4::teclaDoForm(k) == Qt::Key_F5 || k->key() == Qt::Key_Escape) {
        tecla(k);
        return true;
    }
    return false;
}

void TeclasFormulario::saiDoCampo(QWidget *form)
{
    if (QWidget *w = form->focusWidget())
        if (auto *campo = qobject_cast<QLineEdit *>(w))
            emit campo->editingFinished();
}

}  // namespace kivo

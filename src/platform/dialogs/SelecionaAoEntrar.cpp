/*
 * Selects a line edit's whole text when it gains focus by anything but the mouse, through an event
 * filter owned by that edit.
 */
#include "platform/dialogs/SelecionaAoEntrar.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace kivo {

SelecionaAoEntrar::SelecionaAoEntrar(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

SelecionaAoEntrar *SelecionaAoEntrar::instala(QLineEdit *edit)
{
    auto *filtro = new SelecionaAoEntrar(edit);
    edit->installEventFilter(filtro);
    return filtro;
}

bool SelecionaAoEntrar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        m_edit->selectAll();
    // The event is passed on, so the edit still does its own focus handling.
    return QObject::eventFilter(watched, event);
}

}  // namespace kivo

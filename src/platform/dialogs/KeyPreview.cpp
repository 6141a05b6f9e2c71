#include "platform/dialogs/KeyPreview.h"

#include "platform/dialogs/FecharComAltF4.h"

#include <QPushButton>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace kivo {

KeyPreview::KeyPreview(QWidget *form, Handler handler) : QObject(form), m_form(form), m_handler(std::move(handler))
{
    watch(form);
}

KeyPreview *KeyPreview::install(QWidget *form, Handler handler) { return new KeyPreview(form, std::move(handler)); }

KeyPreview *KeyPreview::installEnterAsTab(QWidget *form)
{
    return install(form, [form](QWidget *target, QKeyEvent *event) { return enterAsTab(form, target, event); });
}

void KeyPreview::watch(QObject *object)
{
    if (object == this)
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A window of its own opened on the form (a message box, a dialog) keeps its keys: Esc on a
    // "leave?" question would otherwise ask it again.
    if (widget->window() != m_form->window())
        return false;
    auto *tecla = static_cast<QKeyEvent *>(event);
    // The forms' F-keys are plain ones: Alt+F4 is the close box, never F4, and Alt+F5 no F5.
    if (FecharComAltF4::teclaDoForm(tecla) == Qt::Key_unknown && tecla->key() != Qt::Key_unknown)
        return false;
    return m_handler(widget, static_cast<QKeyEvent *>(event));
}

bool KeyPreview::enterAsTab(QWidget *form, QWidget *target, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A key sent to the form itself belongs to the control that has the focus in it.
    QWidget *from = target;
    if (from == form && form->focusWidget())
        from = form->focusWidget();
    if (auto *button = qobject_cast<QPushButton *>(from); button && button->isEnabled()) {
        button->click();
        return true;
    }
    focusNext(form, from);
    return true;
}

QWidget *KeyPreview::focusNext(QWidget *form, QWidget *from)
{
    QWidget *start = from ? from : form;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w == form || !form->isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(form)) {
            w->setFocus(Qt::TabFocusReason);
            return w;
        }
    }
    return nullptr;
}

}  // namespace kivo

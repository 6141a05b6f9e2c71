#include "platform/dialogs/CampoData.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace kivo {

CampoData::CampoData(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

bool CampoData::focusNextPrevChild(bool next)
{
    // The widget's own step between sections is skipped: the form's chain decides.
    return QWidget::focusNextPrevChild(next);
}

void CampoData::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Left to the form (it may hand them to a list); the date stays as typed.
        event->ignore();
        return;
    default:
        QDateEdit::keyPressEvent(event);
    }
}

void CampoData::wheelEvent(QWheelEvent *event) { event->ignore(); }

}  // namespace kivo

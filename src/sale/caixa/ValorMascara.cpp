/*
 * Keeps an amount edit in the form "1.234,56" while it is typed. The filter works in two halves: a
 * key press is checked by teclaAceita and may be swallowed, and on release, when the edit already
 * holds the new digit, aplica regroups the text. No amount is kept here; the edit's text is the
 * only state.
 */
#include "sale/caixa/ValorMascara.h"

#include "platform/dialogs/SelecionaAoEntrar.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace kivo {

ValorMascara::ValorMascara(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

ValorMascara *ValorMascara::instala(QLineEdit *edit)
{
    auto *filtro = new ValorMascara(edit);
    edit->installEventFilter(filtro);
    SelecionaAoEntrar::instala(edit);
    return filtro;
}

// Typing 4 after "1,23" gives "1,234", which becomes the digits "1234" and then "12,34".
QString ValorMascara::aplica(const QString &texto)
{
    QString digitos = texto;
    digitos.remove(u',').remove(u'.');
    const qsizetype n = digitos.size();
    if (n < 3 || n > 14)
        return texto;
    const QString inteiros = digitos.left(n - 2);
    QString agrupado;
    for (qsizetype i = 0; i < inteiros.size(); ++i) {
        // A dot goes in wherever a multiple of three digits is left: in "1234" before the 2.
        if (i > 0 && (inteiros.size() - i) % 3 == 0)
            agrupado += u'.';
        agrupado += inteiros.at(i);
    }
    return agrupado + u',' + digitos.right(2);
}

bool ValorMascara::teclaAceita(int key, const QString &texto)
{
    // These keys may carry control characters as text, which the digit test below would refuse.
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    // Keys that type nothing (arrows, function keys, Delete) are not characters: they pass.
    if (texto.isEmpty())
        return true;
    for (const QChar c : texto)
        if (!(c == u',' || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

bool ValorMascara::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        // Returning true stops the key before the edit sees it.
        if (!teclaAceita(tecla->key(), tecla->text()))
            return true;
    } else if (watched == m_edit && event->type() == QEvent::KeyRelease) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const int k = tecla->key();
        const bool teclado = k >= Qt::Key_0 && k <= Qt::Key_9;
        // The keypad's digits, and its '*', '+' keys, as the mask has always reacted to them.
        const bool numerico = (tecla->modifiers() & Qt::KeypadModifier) && (teclado || k == Qt::Key_Asterisk || k == Qt::Key_Plus);
        if (teclado || numerico) {
            const QString novo = aplica(m_edit->text());
            if (novo != m_edit->text())
                m_edit->setText(novo);
            // The cursor goes to the end so that the next digit is appended.
            m_edit->setCursorPosition(int(m_edit->text().size()));
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kivo

/*
 * Watches one form through an event filter and has its texts translated on every show, ignoring a
 * standard exception so that the form still appears.
 */
#include "app/TraducaoTela.h"

#include "app/TDados.h"

#include <QEvent>
#include <QWidget>

namespace kivo {

void TraducaoTela::instala(QWidget *form, TDados &dados)
{
    if (form)
        new TraducaoTela(form, dados);
}

TraducaoTela::TraducaoTela(QWidget *form, TDados &dados) : QObject(form), m_form(form), m_dados(dados)
{
    form->installEventFilter(this);
}

TraducaoTela::~TraducaoTela()
{
    // Another form may have become vForm since; only this form's own entry is cleared.
    if (m_dados.vForm == m_form)
        m_dados.vForm = nullptr;
}

bool TraducaoTela::eventFilter(QObject *objeto, QEvent *evento)
{
    // Sent once the form's own show handler has run.
    if (objeto == m_form && evento->type() == QEvent::ShowToParent) {
        m_dados.vForm = m_form;
        try {
            m_dados.GetComponentes();
        } catch (const std::exception &) {
        }
    }
    return false;
}

}  // namespace kivo

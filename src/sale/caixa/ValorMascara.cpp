#include "sale/caixa/ValorMascara.h"

#include <QLineEdit>

namespace kivo {

ValorMascara::ValorMascara(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

ValorMascara *ValorMascara::instala(QLineEdit *edit)
{
    auto *filtro = new ValorMascara(edit);
    edit->installEventFilter(filtro);
    return filtro;
}

QString ValorMascara::aplica(const QString &texto) { return texto; }

bool ValorMascara::teclaAceita(int, const QString &) { return true; }

bool ValorMascara::eventFilter(QObject *watched, QEvent *event) { return QObject::eventFilter(watched, event); }

}  // namespace kivo

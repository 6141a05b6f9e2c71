/*
 * Shows one line of bold, centred text in a window of its own, with the label as the sole holder
 * of that text.
 */
#include "fiscal/config/TFormStatus.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormStatus::TFormStatus(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"FormStatus"_s);
    setWindowTitle(u"Status"_s);
    m_painel = new QLabel(this);
    m_painel->setObjectName(u"pnlStatus"_s);
    m_painel->setAlignment(Qt::AlignCenter);
    m_painel->setMinimumSize(320, 60);
    QFont fonte = m_painel->font();
    fonte.setBold(true);
    m_painel->setFont(fonte);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_painel);
}

QString TFormStatus::texto() const { return m_painel->text(); }
// The label only schedules its repaint here, so a caller about to block must let events run first.
void TFormStatus::setTexto(const QString &texto) { m_painel->setText(texto); }

}  // namespace kivo

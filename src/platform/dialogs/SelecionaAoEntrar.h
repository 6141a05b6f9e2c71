#pragma once

#include <QObject>

class QLineEdit;

namespace kivo {

// A money field reached by a key (Tab, Enter, a form's own key, the return from a message)
// has its whole text selected, so what the operator types replaces the amount instead of being
// added to it; a click places the caret where it was clicked, as usual.
class SelecionaAoEntrar : public QObject {
public:
    // Installs the filter on `edit` (the filter is a child of the edit).
    static SelecionaAoEntrar *instala(QLineEdit *edit);

protected:
    explicit SelecionaAoEntrar(QLineEdit *edit);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
};

}  // namespace kivo

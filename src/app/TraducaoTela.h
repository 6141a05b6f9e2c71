#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kivo {

class TDados;

// The activate handler of a translated form: each time the form shows, it becomes the data
// module's vForm and TDados::GetComponentes puts in the stored translation of its texts (after the
// form's own show handler, which may set texts of its own). A translation that cannot be read
// leaves the texts as built.
class TraducaoTela : public QObject {
public:
    // Owned by the form.
    static void instala(QWidget *form, TDados &dados);

    ~TraducaoTela() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TraducaoTela(QWidget *form, TDados &dados);

    QWidget *m_form;
    TDados &m_dados;
};

}  // namespace kivo

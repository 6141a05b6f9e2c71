#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace kivo {

// The amount edit of the cash forms: only digits, comma, backspace, tab, Enter and Esc reach
// it, and after each digit the digits are regrouped as "1.234,56". Reached by a key, the edit
// selects its text (SelecionaAoEntrar).
class ValorMascara : public QObject {
public:
    // Installs the filter on `edit` (the filter is a child of the edit).
    static ValorMascara *instala(QLineEdit *edit);

    // The text after a digit key: stripped of "," and "."; with 3 to 14 digits regrouped in
    // thousands with "." and two decimals after ","; otherwise `texto` unchanged.
    static QString aplica(const QString &texto);

    // Whether a typed character may reach the edit.
    static bool teclaAceita(int key, const QString &texto);

protected:
    explicit ValorMascara(QLineEdit *edit);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
};

}  // namespace kivo

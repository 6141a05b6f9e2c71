#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace kivo {

class Connection;

// Screen translation: the texts of a form's controls replaced by the rows of TRADUTOR for
// the form (TELA = the form's object name) and the language, matched by object name (OBJETO).
// Labels, line edits, push and tool buttons, tab pages and actions (menu items) take the
// text; a grid column takes it as its title when OBJETO is the grid's name, a dot and the
// column's field name (the dataset grid model's field, or the horizontal header's
// Qt::UserRole for other models). Blank translations and unmatched names change nothing.
class Tradutor {
public:
    // Nothing at all, not even a query, unless the company works in several languages
    // (MULTI_IDIOMA 'S'). Returns how many texts were set.
    static int GetComponentes(Connection &connection, QWidget *form, bool multiIdioma, int codigoIdioma = 0);

    // The walk alone: OBJETO -> translated text.
    static int Aplicar(QWidget *form, const QHash<QString, QString> &traducoes);
};

}  // namespace kivo

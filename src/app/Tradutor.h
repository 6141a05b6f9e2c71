#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace kivo {

class Connection;
class GeradorChaves;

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

    // The other way: records in TRADUTOR, for the form's screen and the language, every text of
    // the controls above that is not recorded yet (only in a company that works in several
    // languages). Returns how many rows it added.
    static int SetComponentes(Connection &connection, GeradorChaves &chaves, QWidget *form, bool multiIdioma,
                              int codigoIdioma = 0);
    // One row (TELA, OBJETO, TEXTO_PT_BR) unless the screen already has that object in that
    // language or the text is blank; committed at once. True when it added the row.
    static bool InsereTraducao(Connection &connection, GeradorChaves &chaves, const QString &tela,
                               const QString &objeto, const QString &texto, int codigoIdioma = 0);
    // The texts SetComponentes records, in the form's order: (OBJETO, text).
    static QList<QPair<QString, QString>> Textos(QWidget *form);
};

}  // namespace kivo

#pragma once

#include <QString>

class QTabWidget;
class QTableView;
class QWidget;

namespace kivo {

class DatasetBase;

// Utilities for forms. A control takes part in the required-field check when its dynamic
// property "Tag" is 5 and its tool tip (the hint) is not empty.
class FuncoesForm {
public:
    // The required-field check before a save. Walks the form's widgets in creation order and
    // stops at the first visible required one that holds nothing once the characters of
    // RemoveCaracteres and the outer blanks are gone: shows "DADOS OBRIGATÓRIOS NÃO
    // PREENCHIDOS O CAMPO " + hint + suffix as an "AVISO" message, puts the focus on it when it
    // is enabled and returns false; the caller then ends its save without a further message.
    // Suffix " É OBRIGATÓRIO" for line edits and combo boxes, " é Obrigatório" for masked line
    // edits (an input mask set) and look-up combo boxes (dynamic property "Lookup" true).
    static bool ValidarCamposObrigatorios(QWidget *form);

    // Fits the grid's columns to its visible width: each column gets the width of its title
    // plus one "A", then the remaining width is shared in proportion to the columns' field
    // sizes (text fields their length, numerics their decimals, others 0; 1 for a column
    // without a field). The field sizes come from `dataset` when the grid shows it through a
    // DatasetTableModel. The header's sections must be resizable (Interactive or Fixed).
    static void AjustarColunasGrid(QTableView *grid, const DatasetBase *dataset = nullptr);

    // Hides the tabs and shows the first page.
    static void OcultarTabs(QTabWidget *pages);

    // An image of the "Icones" folder beside the program ("aviso.png" ...).
    static QString CaminhoIcone(const QString &fileName);
};

}  // namespace kivo

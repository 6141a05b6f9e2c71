/*
 * An editable combo that keeps each item's code as item data; setting a code that is not listed
 * clears the choice.
 */
#include "receivables/telas/ListaEscolha.h"

#include <QCompleter>

namespace kivo {

ListaEscolha::ListaEscolha(const QString &nome, QWidget *parent) : QComboBox(parent)
{
    setObjectName(nome);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    completer()->setFilterMode(Qt::MatchContains);
}

void ListaEscolha::setItens(const QList<ContasReceber::Item> &itens)
{
    clear();
    for (const ContasReceber::Item &i : itens)
        addItem(i.texto, i.codigo);
    setCurrentIndex(-1);
}

int ListaEscolha::codigo() const
{
    // Goes by the text because typing alone does not move currentIndex(); only an exact match,
    // letter case included, yields a code.
    const int i = findText(currentText());
    return i < 0 ? 0 : itemData(i).toInt();
}

void ListaEscolha::setCodigo(int codigo)
{
    setCurrentIndex(findData(codigo));
}

}  // namespace kivo

/*
 * Shows a dataset as text cells and keeps its own copy of the rows, from which the current values,
 * the search and the sorting are read. Grid row r must therefore stay row r of m_linhas, so
 * sorting reorders the data and fills the grid again. Set the columns, and formata if used, before
 * calling preenche().
 */
#include "access/UCGrade.h"

#include <QApplication>
#include <QHeaderView>

namespace kivo {

UCGrade::UCGrade(QWidget *parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    // Tab leaves the list for the next control; the arrows move in it.
    setTabKeyNavigation(false);
    mostraFoco();
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &UCGrade::ordena);
}

void UCGrade::setColunas(const QList<Coluna> &colunas)
{
    m_colunas = colunas;
    setColumnCount(int(colunas.size()));
    QStringList titulos;
    for (int i = 0; i < colunas.size(); ++i) {
        titulos << colunas[i].titulo;
        // Width 0 leaves the column at the header's own width.
        if (colunas[i].largura > 0)
            setColumnWidth(i, colunas[i].largura);
    }
    setHorizontalHeaderLabels(titulos);
}

void UCGrade::preenche(const UCDataset &linhas)
{
    // Stored before the cells change, so a slot that reacts to the new current row already reads
    // the new data.
    m_linhas = linhas;
    clearContents();
    setRowCount(linhas.count());
    for (int r = 0; r < linhas.count(); ++r) {
        for (int c = 0; c < m_colunas.size(); ++c) {
            const QString &campo = m_colunas[c].campo;
            const QString texto = formata ? formata(campo, linhas.valor(r, campo)) : linhas.texto(r, campo);
            // The table takes ownership of the item and deletes it when it is replaced or cleared.
            setItem(r, c, new QTableWidgetItem(texto));
        }
    }
    if (linhas.count() > 0)
        setCurrentCell(0, 0);
}

void UCGrade::focusInEvent(QFocusEvent *evento)
{
    QTableWidget::focusInEvent(evento);
    mostraFoco();
}

void UCGrade::focusOutEvent(QFocusEvent *evento)
{
    QTableWidget::focusOutEvent(evento);
    mostraFoco();
}

// The chosen row is pale while the focus is elsewhere, so the list shows when it has it.
void UCGrade::mostraFoco()
{
    // The application's palette, not the widget's: the widget's own may already hold the pale
    // colour, and the normal highlight could not be restored from it.
    const QPalette padrao = QApplication::palette(this);
    QPalette p = palette();
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Highlight, hasFocus() ? padrao.color(grupo, QPalette::Highlight) : QColor(0xc9, 0xd7, 0xe6));
        p.setColor(grupo, QPalette::HighlightedText,
                   hasFocus() ? padrao.color(grupo, QPalette::HighlightedText) : padrao.color(grupo, QPalette::Text));
    }
    setPalette(p);
}

int UCGrade::linhaAtual() const
{
    const int r = currentRow();
    return r >= 0 && r < m_linhas.count() ? r : -1;
}

QString UCGrade::textoAtual(const QString &campo) const
{
    const int r = linhaAtual();
    return r < 0 ? QString() : m_linhas.texto(r, campo);
}

int UCGrade::inteiroAtual(const QString &campo) const
{
    const int r = linhaAtual();
    return r < 0 ? 0 : m_linhas.inteiro(r, campo);
}

void UCGrade::seleciona(const QString &campo, int valor)
{
    // The first match wins; without one the current row stays. NULL reads as 0, so searching for 0
    // also finds a row with no value.
    for (int r = 0; r < m_linhas.count(); ++r) {
        if (m_linhas.inteiro(r, campo) == valor) {
            setCurrentCell(r, 0);
            return;
        }
    }
}

void UCGrade::ordena(int coluna)
{
    if (coluna < 0 || coluna >= m_colunas.size())
        return;
    const QString campo = m_colunas[coluna].campo;
    // Only an ascending order by this same column turns descending. Clicks on "Nome" store "Nome",
    // then "Nome:D", which no longer equals the field, so the third click is ascending again.
    const bool descendente = m_linhas.IndexFieldNames == campo;
    UCDataset linhas = m_linhas;
    linhas.ordena(campo, descendente);
    // Refilling makes the first row current, whichever was chosen before.
    preenche(linhas);
}

}  // namespace kivo

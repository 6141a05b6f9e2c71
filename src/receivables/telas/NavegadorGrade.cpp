/*
 * Moves a table view's current row by buttons or Ctrl keys. Both ways end in vaiPara(), which sets
 * the view's current index; the view's currentChanged signal then runs atualiza(), which enables
 * or disables the buttons. No position is stored here: it is read from the view each time, so rows
 * chosen by mouse count too. The view must have its model before this is built, because the
 * constructor connects to that model and to its selection model.
 */
#include "receivables/telas/NavegadorGrade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QToolButton *botao(const QString &nome, const QString &dica, QStyle::StandardPixmap icone, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setToolTip(dica);
    // The button shows only an icon, so this gives assistive tools a name to read.
    b->setAccessibleName(dica);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setAutoRaise(false);
    b->setMinimumSize(32, 28);
    // Reached by Tab and pressed by Space, like the bar's other buttons.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

NavegadorGrade::NavegadorGrade(QTableView *grade, QWidget *parent) : QWidget(parent), m_grade(grade)
{
    setObjectName(u"navegador"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    btnPrimeiro = botao(u"btnPrimeiro"_s, u"PRIMEIRO"_s, QStyle::SP_MediaSkipBackward, this);
    btnAnterior = botao(u"btnAnterior"_s, u"ANTERIOR"_s, QStyle::SP_MediaSeekBackward, this);
    btnProximo = botao(u"btnProximo"_s, u"PRÓXIMO"_s, QStyle::SP_MediaSeekForward, this);
    btnUltimo = botao(u"btnUltimo"_s, u"ULTIMO"_s, QStyle::SP_MediaSkipForward, this);
    for (QToolButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        layout->addWidget(b);
    connect(btnPrimeiro, &QToolButton::clicked, this, &NavegadorGrade::primeiro);
    connect(btnAnterior, &QToolButton::clicked, this, &NavegadorGrade::anterior);
    connect(btnProximo, &QToolButton::clicked, this, &NavegadorGrade::proximo);
    connect(btnUltimo, &QToolButton::clicked, this, &NavegadorGrade::ultimo);

    QAbstractItemModel *modelo = grade->model();
    // The row count decides whether the current row is the last one, so a change in the rows needs
    // a refresh even when the current row stays put.
    connect(modelo, &QAbstractItemModel::modelReset, this, &NavegadorGrade::atualiza);
    connect(modelo, &QAbstractItemModel::rowsInserted, this, &NavegadorGrade::atualiza);
    connect(modelo, &QAbstractItemModel::rowsRemoved, this, &NavegadorGrade::atualiza);
    connect(grade->selectionModel(), &QItemSelectionModel::currentChanged, this, &NavegadorGrade::atualiza);
    atualiza();
}

int NavegadorGrade::linhaAtual() const
{
    const QModelIndex i = m_grade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void NavegadorGrade::vaiPara(int linha)
{
    const int linhas = m_grade->model()->rowCount();
    if (linhas == 0)
        return;
    // Must follow the empty-list return: with no rows the bounds would be 0 and -1, and std::clamp
    // is undefined when the upper is below the lower.
    linha = std::clamp(linha, 0, linhas - 1);
    // The column in use stays; a list without one takes its first shown column.
    int coluna = m_grade->currentIndex().isValid() ? m_grade->currentIndex().column() : -1;
    // logicalIndexAt() gives -1 when no column lies at that position; the max() below turns that
    // into column 0.
    if (coluna < 0 || m_grade->isColumnHidden(coluna))
        coluna = m_grade->horizontalHeader()->logicalIndexAt(0);
    const QModelIndex destino = m_grade->model()->index(linha, std::max(0, coluna));
    m_grade->setCurrentIndex(destino);
    m_grade->scrollTo(destino);
}

void NavegadorGrade::primeiro() { vaiPara(0); }

// With no current row, -1 - 1 gives -2, which becomes row 0.
void NavegadorGrade::anterior() { vaiPara(std::max(0, linhaAtual() - 1)); }

// With no current row, -1 + 1 selects row 0; on the last row the clamp in vaiPara() keeps the list
// where it is.
void NavegadorGrade::proximo() { vaiPara(linhaAtual() + 1); }

void NavegadorGrade::ultimo() { vaiPara(m_grade->model()->rowCount() - 1); }

bool NavegadorGrade::tecla(QKeyEvent *evento)
{
    // Keypad keys carry an extra modifier, which is ignored here. Any other addition, such as
    // Ctrl+Shift+Home, is left for the caller to handle.
    if ((evento->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    switch (evento->key()) {
    case Qt::Key_Home: primeiro(); return true;
    case Qt::Key_Up: anterior(); return true;
    case Qt::Key_Down: proximo(); return true;
    case Qt::Key_End: ultimo(); return true;
    default: return false;
    }
}

void NavegadorGrade::atualiza()
{
    const int linhas = m_grade->model()->rowCount();
    const int atual = linhaAtual();
    const bool noInicio = linhas == 0 || atual <= 0;
    // With rows but no current one, atual is -1: the backward buttons are off and the forward ones
    // stay on, so the list can be entered. With 5 rows, row 4 is the end.
    const bool noFim = linhas == 0 || (atual >= 0 && atual >= linhas - 1);
    btnPrimeiro->setEnabled(!noInicio);
    btnAnterior->setEnabled(!noInicio);
    btnProximo->setEnabled(!noFim);
    btnUltimo->setEnabled(!noFim);
}

}  // namespace kivo

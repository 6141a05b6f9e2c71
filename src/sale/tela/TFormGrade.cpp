/*
 * Shows the variants of one product and lets the operator choose one. The model and the grid keep
 * the dataset's cursor and the highlighted row equal in both directions, so price and code are
 * read from the row seen on screen. While the cursor moves, aoMover receives that row's price;
 * escolhe stores the code and closes.
 */
#include "sale/tela/TFormGrade.h"

#include "app/TraducaoTela.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/money/Decimal.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace kivo {

TFormGrade::TFormGrade(TDados &dados, int produto, const Decimal &precoProduto, QWidget *parent)
    : QDialog(parent), m_grade(dados, produto, precoProduto)
{
    setObjectName(QStringLiteral("FormGrade"));
    TraducaoTela::instala(this, dados);
    setWindowTitle(QStringLiteral("Grade de Produto"));
    auto *layout = new QVBoxLayout(this);
    grdGrade = new QTableView(this);
    grdGrade->setObjectName(QStringLiteral("grdGrade"));
    grdGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrade->verticalHeader()->hide();
    grdGrade->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: #0000ff; color: white; font-weight: bold; }"));
    layout->addWidget(grdGrade);
    m_modelo = new DatasetTableModel(m_grade.grade, this);
    m_modelo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    m_modelo->addMoneyColumn(QStringLiteral("PRECO_VENDA"), QStringLiteral("Preço"));
    m_modelo->addColumn(QStringLiteral("QTD"), QStringLiteral("Estoque"));
    grdGrade->setModel(m_modelo);
    grdGrade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // aoMover is optional, and calling an empty std::function would throw, hence the test. The
    // empty list is tested too, since it has no row to take a price from.
    connect(m_modelo, &DatasetTableModel::currentRowChanged, this, [this](int linha) {
        grdGrade->selectRow(linha);
        if (aoMover && !m_grade.vazia())
            aoMover(m_grade.preco());
    });
    // The way back, for arrow keys and clicks in the grid. The row comparison ends the loop: a
    // selection made by the handler above already equals the model's row and goes no further.
    connect(grdGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && atual.row() != m_modelo->currentRow())
                    m_modelo->setCurrentRow(atual.row());
            });
    connect(grdGrade, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_modelo->setCurrentRow(i.row());
        escolhe();
    });
    grdGrade->installEventFilter(this);
    // The opener can assign aoMover only after construction, so this first selection reports no
    // price.
    if (!m_grade.vazia())
        grdGrade->selectRow(0);
    resize(420, 300);
}

// The model must go before m_grade, whose dataset it uses; as a child widget's object it would
// otherwise be deleted after the members.
TFormGrade::~TFormGrade()
{
    delete m_modelo;
    m_modelo = nullptr;
}

// With no variants the dialog is still accepted and idGrade stays as it was, so the dialog's
// result alone does not prove that a variant was chosen.
void TFormGrade::escolhe()
{
    if (!m_grade.vazia())
        idGrade = m_grade.codigo();
    accept();
}

// Enter is taken before the grid handles it, and returning true stops it there.
bool TFormGrade::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace kivo

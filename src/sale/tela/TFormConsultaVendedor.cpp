/*
 * Lets the operator find a salesperson by typing part of a name while the list follows. The
 * dataset's cursor holds the current choice: the model reports its moves to the grid, and mouse
 * clicks are sent back to it. The opener sets idVendedor before exec, which runs the first search,
 * and done copies the row under the cursor into the public fields.
 */
#include "sale/tela/TFormConsultaVendedor.h"

#include "app/TraducaoTela.h"
#include "platform/data/DatasetTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace kivo {

TFormConsultaVendedor::TFormConsultaVendedor(TDados &dados, QWidget *parent) : QDialog(parent), m_consulta(dados)
{
    setObjectName(QStringLiteral("FormConsultaVendedor"));
    TraducaoTela::instala(this, dados);
    setWindowTitle(QStringLiteral("Lista de Vendedores"));
    auto *layout = new QVBoxLayout(this);
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setPlaceholderText(QStringLiteral("Nome do vendedor"));
    layout->addWidget(edtNome);
    grdVendedores = new QTableView(this);
    grdVendedores->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdVendedores->setSelectionMode(QAbstractItemView::SingleSelection);
    grdVendedores->verticalHeader()->hide();
    grdVendedores->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdVendedores);
    m_modelo = new DatasetTableModel(m_consulta.vendedores, this);
    m_modelo->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    m_modelo->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    grdVendedores->setModel(m_modelo);
    // The grid's highlight follows the dataset, also when the cursor is moved by moveLista from
    // the name edit.
    connect(m_modelo, &DatasetTableModel::currentRowChanged, this, [this](int linha) {
        grdVendedores->selectRow(linha);
    });
    connect(grdVendedores, &QTableView::clicked, this, [this](const QModelIndex &i) { m_modelo->setCurrentRow(i.row()); });
    connect(grdVendedores, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_modelo->setCurrentRow(i.row());
        accept();
    });
    connect(edtNome, &QLineEdit::textChanged, this, &TFormConsultaVendedor::filtra);
    edtNome->installEventFilter(this);
    grdVendedores->installEventFilter(this);
    resize(460, 360);
}

// Qt would delete the model as a child only in the base destructor, after m_consulta and its
// dataset are gone. Deleting it here keeps it from outliving the data it refers to.
TFormConsultaVendedor::~TFormConsultaVendedor()
{
    delete m_modelo;
    m_modelo = nullptr;
}

// idVendedor goes along with the text, so the query knows the preset salesperson. The row is then
// selected explicitly, to match the grid with the cursor after the new search.
void TFormConsultaVendedor::filtra()
{
    m_consulta.filtra(edtNome->text(), idVendedor);
    grdVendedores->selectRow(m_modelo->currentRow());
}

// The first search waits until here because idVendedor is set by the opener after construction; in
// the constructor it would still be 0.
int TFormConsultaVendedor::exec()
{
    filtra();
    edtNome->setFocus();
    return QDialog::exec();
}

// Moves the dataset's cursor one row, down for a positive step and up otherwise. An empty list is
// left alone.
void TFormConsultaVendedor::moveLista(int passo)
{
    if (!m_consulta.temVendedor())
        return;
    passo > 0 ? m_consulta.vendedores.next() : m_consulta.vendedores.prior();
}

bool TFormConsultaVendedor::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        switch (tecla->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            // The arrows move the list while the focus stays in the name edit, so typing can go
            // on.
            if (objeto == edtNome) {
                moveLista(tecla->key() == Qt::Key_Down ? 1 : -1);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// accept, reject and the window's close all pass through here, so this one place covers them. With
// an empty list both fields keep what they had, for instance the salesperson preset by the opener.
void TFormConsultaVendedor::done(int resultado)
{
    // The row under the cursor is the answer however the list was left.
    if (m_consulta.temVendedor()) {
        idVendedor = m_consulta.codigo();
        vNome = m_consulta.nome();
    }
    QDialog::done(resultado);
}

}  // namespace kivo

/*
 * Finds a customer by name and leaves the choice in the query's cursor. Typing reruns the query, a
 * click in the grid moves the cursor, and seleciona marks the dialog as answered. The opener
 * checks FTipoFechar and then asks codigo while the dialog object still exists, since the code is
 * read from the open query and not copied.
 */
#include "sale/tela/TFormPesquisaCliente.h"

#include "app/TraducaoTela.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/dialogs/FecharComAltF4.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kivo {

TFormPesquisaCliente::TFormPesquisaCliente(TDados &dados, QWidget *parent) : QDialog(parent), m_consulta(dados)
{
    setObjectName(QStringLiteral("FormPesquisaCliente"));
    TraducaoTela::instala(this, dados);
    setWindowTitle(QStringLiteral("Pesquisa de Cliente"));
    auto *layout = new QVBoxLayout(this);
    edtPesquisar = new QLineEdit(this);
    edtPesquisar->setObjectName(QStringLiteral("edtPesquisar"));
    edtPesquisar->setPlaceholderText(QStringLiteral("Pesquisar cliente"));
    edtPesquisar->setToolTip(QStringLiteral("Digite a Razão Social do cliente"));
    layout->addWidget(edtPesquisar);
    grdClientes = new QTableView(this);
    grdClientes->setObjectName(QStringLiteral("grdClientes"));
    grdClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdClientes->verticalHeader()->hide();
    grdClientes->setWordWrap(false);  // a long name stays on its line
    layout->addWidget(grdClientes, 1);
    btnSelecionar = new QPushButton(QStringLiteral("SELECIONAR CLIENTE | F10"), this);
    btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    // Keeps Enter in the search edit from pressing this button as the dialog's default, which
    // would choose a customer while the name is still being typed.
    btnSelecionar->setAutoDefault(false);
    layout->addWidget(btnSelecionar);
    m_modelo = new DatasetTableModel(m_consulta.clientes, this);
    m_modelo->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    m_modelo->addColumn(QStringLiteral("RAZAO"), QStringLiteral("Razão Social"));
    m_modelo->addColumn(QStringLiteral("CELULAR1"), QStringLiteral("Celular"));
    grdClientes->setModel(m_modelo);
    // Section 1 is the name column, the second one added above; it takes the width left by the
    // others.
    grdClientes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The dataset's cursor leads and the grid's highlight follows it; the next connection carries
    // a mouse click the other way.
    connect(m_modelo, &DatasetTableModel::currentRowChanged, this, [this](int linha) { grdClientes->selectRow(linha); });
    connect(grdClientes, &QTableView::clicked, this, [this](const QModelIndex &i) { m_modelo->setCurrentRow(i.row()); });
    connect(edtPesquisar, &QLineEdit::textChanged, this, &TFormPesquisaCliente::Filtra);
    connect(btnSelecionar, &QPushButton::clicked, this, &TFormPesquisaCliente::seleciona);
    // Runs with an empty text, so the list is filled before the dialog is shown. It comes after
    // the connections so that row changes it causes reach the grid.
    Filtra();
    resize(640, 420);
}

// The model reads the dataset inside m_consulta, a member destroyed before Qt deletes child
// objects, so it is deleted first by hand.
TFormPesquisaCliente::~TFormPesquisaCliente()
{
    delete m_modelo;
    m_modelo = nullptr;
}

void TFormPesquisaCliente::Filtra()
{
    m_consulta.filtra(edtPesquisar->text());
}

// Gives the code at the cursor at the time of the call, also after Escape; FTipoFechar tells
// whether it was chosen.
int TFormPesquisaCliente::codigo() const
{
    return m_consulta.codigo();
}

// The mark is set before accept, so it is ready when the modal loop returns to the opener.
void TFormPesquisaCliente::seleciona()
{
    FTipoFechar = 1;
    accept();
}

// teclaDoForm sees each key that reaches the dialog first; what is not F10 gets QDialog's usual
// handling, where Escape rejects.
void TFormPesquisaCliente::keyPressEvent(QKeyEvent *evento)
{
    if (FecharComAltF4::teclaDoForm(evento) == Qt::Key_F10) {
        btnSelecionar->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

}  // namespace kivo

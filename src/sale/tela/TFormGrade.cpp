#include "sale/tela/TFormGrade.h"

#include "app/TDados.h"
#include "platform/data/Dataset.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/money/Decimal.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace kivo {

TFormGrade::TFormGrade(TDados &dados, int produto, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGrade"));
    setWindowTitle(QStringLiteral("Grade de Produto"));
    m_grade = new Dataset(dados.Conexao, QStringLiteral(
        "select CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO from produto_grade where fk_produto=:produto order by descricao"));
    m_grade->setParam(QStringLiteral("produto"), produto);
    m_grade->open();
    m_grade->field(QStringLiteral("PRECO")).setDisplayFormat(QStringLiteral(",0.00"));
    auto *layout = new QVBoxLayout(this);
    grdGrade = new QTableView(this);
    grdGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGrade->verticalHeader()->hide();
    grdGrade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdGrade->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: #0000ff; color: white; font-weight: bold; }"));
    layout->addWidget(grdGrade);
    m_modelo = new DatasetTableModel(*m_grade, this);
    m_modelo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    m_modelo->addColumn(QStringLiteral("PRECO"), QStringLiteral("Preço"));
    grdGrade->setModel(m_modelo);
    grdGrade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(m_modelo, &DatasetTableModel::currentRowChanged, this, [this](int linha) {
        grdGrade->selectRow(linha);
        if (aoMover && !m_grade->isEmpty())
            aoMover(m_grade->field(QStringLiteral("PRECO")).asDecimal());
    });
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
    if (!m_grade->isEmpty())
        grdGrade->selectRow(0);
    resize(420, 300);
}

TFormGrade::~TFormGrade()
{
    delete m_modelo;
    m_modelo = nullptr;
    delete m_grade;
}

void TFormGrade::escolhe()
{
    if (!m_grade->isEmpty())
        idGrade = m_grade->field(QStringLiteral("CODIGO")).asInteger();
    accept();
}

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

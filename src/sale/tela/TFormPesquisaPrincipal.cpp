/*
 * Lets the operator search products by six fields and choose one by its barcode. A change in an
 * edit calls Filtra, which hands all the texts to PesquisaProdutos; its dataset feeds the grid
 * through a model that colours rows by stock. Grid and dataset keep the same current row, and a
 * double click or Enter ends in escolhe, which copies that row's barcode to vDescricao for the
 * opener. The first search runs when the dialog is shown, not when it is built.
 */
#include "sale/tela/TFormPesquisaPrincipal.h"

#include "app/TraducaoTela.h"
#include "platform/data/DatasetTableModel.h"
#include "platform/data/FieldValue.h"
#include "platform/dialogs/FecharComAltF4.h"

#include <QBrush>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace kivo {

namespace {

// Products with no stock are drawn in red.
class ModeloProdutos : public DatasetTableModel {
public:
    // Keeps its own reference to the dataset because data needs the stored quantity, not the text
    // shown in the column.
    ModeloProdutos(DatasetBase &produtos, QObject *pai) : DatasetTableModel(produtos, pai), m_produtos(produtos) {}

    // Only the text colour is decided here; the other roles go to the base model. A quantity of 0
    // or -2 gives red, 0.5 gives black.
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (papel == Qt::ForegroundRole && indice.isValid()) {
            // Looked up by name, so the colour does not depend on the column order. If the dataset
            // has no such field, the row is drawn in black.
            const Field *estoque = m_produtos.findField(QStringLiteral("QTD_ATUAL"));
            if (estoque) {
                // The value is read by row number, so painting does not depend on where the cursor
                // stands.
                const QVariant v = m_produtos.valueAt(indice.row(), estoque->index());
                if (FieldValue::toDecimal(v).sign() <= 0)
                    return QBrush(Qt::red);
            }
            return QBrush(Qt::black);
        }
        return DatasetTableModel::data(indice, papel);
    }

private:
    DatasetBase &m_produtos;
};

// Builds one search field: an edit inside a titled box placed in the grid cell. The box belongs to
// the dialog and the edit to the box, so Qt deletes both.
QLineEdit *filtro(QGridLayout *grade, QWidget *pai, const QString &titulo, const QString &nome, int linha, int coluna)
{
    auto *caixa = new QGroupBox(titulo, pai);
    auto *layout = new QVBoxLayout(caixa);
    layout->setContentsMargins(4, 2, 4, 4);
    auto *campo = new QLineEdit(caixa);
    campo->setObjectName(nome);
    layout->addWidget(campo);
    grade->addWidget(caixa, linha, coluna);
    // Everything is typed in upper case.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &texto) {
        // textEdited comes only from the user's typing, so the setText below does not call this
        // handler again. It does emit textChanged, which reruns the search.
        const QString maiusculo = texto.toUpper();
        if (maiusculo != texto) {
            // setText sends the cursor to the end; restoring it lets a letter be typed in the
            // middle of a text.
            const int cursor = campo->cursorPosition();
            campo->setText(maiusculo);
            campo->setCursorPosition(cursor);
        }
    });
    return campo;
}

}  // namespace

TFormPesquisaPrincipal::TFormPesquisaPrincipal(TDados &dados, ConfiguracoesLoja &configuracoes, QWidget *parent)
    : QDialog(parent), m_pesquisa(dados, configuracoes)
{
    setObjectName(QStringLiteral("FormPesquisaPrincipal"));
    TraducaoTela::instala(this, dados);
    setWindowTitle(QStringLiteral("Pesquisa Detalhada"));
    auto *layout = new QVBoxLayout(this);
    auto *grade = new QGridLayout;
    edtCodigo = filtro(grade, this, QStringLiteral("F2 | Código"), QStringLiteral("edtCodigo"), 0, 0);
    // At most nine digits are accepted, so the largest code is 999999999 and its conversion to a
    // number cannot overflow.
    edtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtCodigo));
    edtDescricao = filtro(grade, this, QStringLiteral("F3 | Descrição"), QStringLiteral("edtDescricao"), 0, 1);
    edtReferencia = filtro(grade, this, QStringLiteral("F4 | Referência"), QStringLiteral("edtReferencia"), 0, 2);
    edtAplicacao = filtro(grade, this, QStringLiteral("F5 | Aplicação"), QStringLiteral("edtAplicacao"), 1, 0);
    edtMarca = filtro(grade, this, QStringLiteral("F6 | Marca"), QStringLiteral("edtMarca"), 1, 1);
    edtCodBarra = filtro(grade, this, QStringLiteral("F7 | Código de Barras"), QStringLiteral("edtCodBarra"), 1, 2);
    btnFiltrar = new QPushButton(QStringLiteral("F8"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    // Enter on this button then reaches keyPressEvent and chooses the product, as it does in the
    // edits; F8 or a click runs the filter.
    btnFiltrar->setAutoDefault(false);
    grade->addWidget(btnFiltrar, 1, 3);
    layout->addLayout(grade);

    grdProdutos = new QTableView(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdProdutos->verticalHeader()->hide();
    layout->addWidget(grdProdutos, 1);
    auto *nota = new QLabel(QStringLiteral("    Dê um duplo clique para selecionar produto"), this);
    layout->addWidget(nota);

    m_modelo = new ModeloProdutos(m_pesquisa.produtos, this);
    m_modelo->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"));
    m_modelo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    m_modelo->addColumn(QStringLiteral("MARCA"), QStringLiteral("Marca"));
    m_modelo->addMoneyColumn(QStringLiteral("PR_VENDA"), QStringLiteral("Preço"));
    m_modelo->addColumn(QStringLiteral("QTD_ATUAL"), QStringLiteral("Estoque"));
    grdProdutos->setModel(m_modelo);
    // The general mode comes first and the description's stretch second; the other way round, this
    // line would undo the stretch.
    grdProdutos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdProdutos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // When the dataset's cursor moves, the grid selects the same row.
    connect(m_modelo, &DatasetTableModel::currentRowChanged, this, [this](int linha) { grdProdutos->selectRow(linha); });
    // Carries arrow keys and clicks in the grid back to the dataset, which escolhe reads. The
    // comparison stops the two handlers from calling each other without end.
    connect(grdProdutos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && atual.row() != m_modelo->currentRow())
                    m_modelo->setCurrentRow(atual.row());
            });
    connect(grdProdutos, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_modelo->setCurrentRow(i.row());
        escolhe();
    });
    // Each edit searches again at every change. The event filter catches Enter in the edits, and
    // below in the grid, before the widget uses it.
    for (QLineEdit *campo : {edtCodigo, edtDescricao, edtReferencia, edtAplicacao, edtMarca, edtCodBarra}) {
        connect(campo, &QLineEdit::textChanged, this, &TFormPesquisaPrincipal::Filtra);
        campo->installEventFilter(this);
    }
    grdProdutos->installEventFilter(this);
    // Besides searching again, F8 puts the focus in the list, so the arrows can be used at once.
    connect(btnFiltrar, &QPushButton::clicked, this, [this] {
        Filtra();
        grdProdutos->setFocus();
    });
    resize(900, 520);
}

// The model holds references to the dataset in m_pesquisa, so it is deleted before the members
// are; Qt's own deletion of children comes later.
TFormPesquisaPrincipal::~TFormPesquisaPrincipal()
{
    delete m_modelo;
    m_modelo = nullptr;
}

void TFormPesquisaPrincipal::Filtra()
{
    // The texts must follow the order in which Filtro declares its members: all are QString, so a
    // swapped pair would compile and search the wrong column.
    m_pesquisa.filtra({edtCodigo->text(), edtDescricao->text(), edtReferencia->text(), edtAplicacao->text(),
                       edtMarca->text(), edtCodBarra->text()});
    // The first product found becomes the current one, so Enter can choose it without leaving the
    // edit. An empty result has no row to select.
    if (!m_pesquisa.produtos.isEmpty())
        grdProdutos->selectRow(0);
}

// Searches at each showing, so a dialog shown again lists current data. The description gets the
// focus as the starting field.
void TFormPesquisaPrincipal::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    Filtra();
    edtDescricao->setFocus();
}

// Despite its name, vDescricao receives the barcode. It is empty when the list is empty or the
// product has no barcode, and the dialog is accepted all the same, so the opener has to allow for
// an empty text.
void TFormPesquisaPrincipal::escolhe()
{
    vDescricao = m_pesquisa.codigoDeBarras();
    accept();
}

// F2 to F7 go to the fields with those numbers in their titles. Enter arrives here when the focus
// is on a widget without the event filter, such as the filter button.
void TFormPesquisaPrincipal::keyPressEvent(QKeyEvent *evento)
{
    switch (FecharComAltF4::teclaDoForm(evento)) {
    case Qt::Key_F2: edtCodigo->setFocus(); return;
    case Qt::Key_F3: edtDescricao->setFocus(); return;
    case Qt::Key_F4: edtReferencia->setFocus(); return;
    case Qt::Key_F5: edtAplicacao->setFocus(); return;
    case Qt::Key_F6: edtMarca->setFocus(); return;
    case Qt::Key_F7: edtCodBarra->setFocus(); return;
    case Qt::Key_F8: btnFiltrar->click(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: escolhe(); return;
    default: QDialog::keyPressEvent(evento);
    }
}

// Returning true ends the handling of Enter, so it does not go on to keyPressEvent and escolhe
// runs once.
bool TFormPesquisaPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace kivo

/*
 * Lets the operator search a period and import the chosen row of one of three lists. Each page of
 * the stack has its own table and button, and the page index decides which ImportacaoVenda query
 * fills which table. Buttons, function keys and double clicks all end in the same import routine,
 * which reads the sale or document number back from the table's first column. A completed import
 * closes the dialog; a refused or declined one leaves it open with the list as it was.
 */
#include "sale/importacao/TFormImportar.h"

#include "app/TraducaoTela.h"
#include "platform/Clock.h"
#include "platform/dialogs/CampoData.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/money/NumberFormat.h"
#include "sale/caixa/CaixaPDV.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Builds an empty table of three columns. Their order is relied on elsewhere: the search fills
// them by index and selecionado reads the number from column 0. Editing is off because that text
// serves as the key to import, and because a double click is meant to import.
QTableWidget *novaLista(QWidget *pai, const QString &nome)
{
    auto *t = new QTableWidget(0, 3, pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels({u"Número"_s, u"Data"_s, u"Total"_s});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are chosen by the arrows; Tab goes on to the import button.
    t->setTabKeyNavigation(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The table and button arrive as children of the form; adding them to this layout makes the page
// their parent, so they show and hide with it. The table has the stretch factor and takes the
// spare height.
QWidget *pagina(QWidget *pai, QTableWidget *lista, QPushButton *botao, const QString &nota)
{
    auto *p = new QWidget(pai);
    auto *l = new QVBoxLayout(p);
    l->addWidget(new QLabel(nota, p));
    l->addWidget(lista, 1);
    l->addWidget(botao);
    return p;
}

}  // namespace

TFormImportar::TFormImportar(VendaPDV &venda, int pagina_, QWidget *parent) : QDialog(parent), m_importacao(venda)
{
    setObjectName(u"FormImportar"_s);
    TraducaoTela::instala(this, venda.dados());
    setWindowTitle(u"Importar"_s);
    auto *layout = new QVBoxLayout(this);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel(u"Período"_s, this));
    // One Tab stop each; the arrows never move the period unseen.
    edtData1 = new CampoData(this);
    edtData1->setObjectName(u"edtData1"_s);
    edtData1->setDate(Clock::today());
    edtData2 = new CampoData(this);
    edtData2->setObjectName(u"edtData2"_s);
    edtData2->setDate(Clock::today());
    btnPesquisar = new QPushButton(u"PESQUISAR | F9"_s, this);
    btnPesquisar->setObjectName(u"btnPesquisar"_s);
    periodo->addWidget(edtData1);
    periodo->addWidget(edtData2);
    periodo->addWidget(btnPesquisar);
    periodo->addStretch();
    layout->addLayout(periodo);

    grdPedidos = novaLista(this, u"grdPedidos"_s);
    grdOrcamentos = novaLista(this, u"grdOrcamentos"_s);
    grdOS = novaLista(this, u"grdOS"_s);
    btnImportarPedido = new QPushButton(u"IMPORTAR PEDIDOS | F2"_s, this);
    btnImportarOrcamento = new QPushButton(u"IMPORTAR ORÇÃOMENTO | F3"_s, this);
    btnImportarOS = new QPushButton(u"IMPORTAR OS | F4"_s, this);
    paginas = new QStackedWidget(this);
    // The pages are added in the order of the Pagina enum, since its values are used directly as
    // stack indexes. Changing one order without the other would search one kind of document and
    // show another.
    paginas->addWidget(pagina(paginas, grdPedidos, btnImportarPedido, u"Pedidos cancelados não são exibidos na pesquisa."_s));
    paginas->addWidget(pagina(paginas, grdOrcamentos, btnImportarOrcamento, u"Só são exibidos orçamentos fechados"_s));
    paginas->addWidget(pagina(paginas, grdOS, btnImportarOS, u"Só são exibidas OS fechadas"_s));
    layout->addWidget(paginas, 1);

    connect(btnPesquisar, &QPushButton::clicked, this, &TFormImportar::btnPesquisarClick);
    connect(btnImportarPedido, &QPushButton::clicked, this, &TFormImportar::btnImportarPedidoClick);
    connect(btnImportarOrcamento, &QPushButton::clicked, this, &TFormImportar::btnImportarOrcamentoClick);
    connect(btnImportarOS, &QPushButton::clicked, this, &TFormImportar::btnImportarOSClick);
    // Connected after the pages are added, because adding the first page to an empty stack already
    // changes the current index and would start a search during construction.
    connect(paginas, &QStackedWidget::currentChanged, this, &TFormImportar::btnPesquisarClick);
    // The first click of a double click makes the row current, so the import finds the row that
    // was double-clicked.
    connect(grdPedidos, &QTableWidget::cellDoubleClicked, this, &TFormImportar::btnImportarPedidoClick);
    connect(grdOrcamentos, &QTableWidget::cellDoubleClicked, this, &TFormImportar::btnImportarOrcamentoClick);
    connect(grdOS, &QTableWidget::cellDoubleClicked, this, &TFormImportar::btnImportarOSClick);
    // Function keys click their button even when its page is not the one showing. A page not yet
    // searched has an empty table with no current row, so its key then does nothing.
    KeyPreview::install(this, [this](QWidget *alvo, QKeyEvent *tecla) {
        switch (tecla->key()) {
        case Qt::Key_F2: btnImportarPedido->click(); return true;
        case Qt::Key_F3: btnImportarOrcamento->click(); return true;
        case Qt::Key_F4: btnImportarOS->click(); return true;
        case Qt::Key_F9: btnPesquisar->click(); return true;
        case Qt::Key_Escape: reject(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter imports only while the orders table is the target; elsewhere it is left to the
            // focused widget.
            if (alvo == grdPedidos) {
                btnImportarPedido->click();
                return true;
            }
            return false;
        default: return false;
        }
    });
    paginas->setCurrentIndex(pagina_);
    // The stack starts at index 0, so choosing page 0 emits no change signal and this call is what
    // fills that list. For the other pages the signal has already searched once and this repeats
    // it.
    btnPesquisarClick();
    resize(620, 460);
}

// Any index other than the first two means the service orders, matching the last branch of the
// search.
QTableWidget *TFormImportar::grade(int p) const { return p == Pedido ? grdPedidos : p == Orcamento ? grdOrcamentos : grdOS; }

void TFormImportar::btnPesquisarClick()
{
    const int p = paginas->currentIndex();
    const QDate de = edtData1->date(), ate = edtData2->date();
    const QList<ImportacaoVenda::Linha> linhas = p == Pedido      ? m_importacao.pedidos(de, ate)
                                                 : p == Orcamento ? m_importacao.orcamentos(de, ate)
                                                                  : m_importacao.ordensServico(de, ate);
    QTableWidget *lista = grade(p);
    // Resizing drops surplus rows of the previous search, and setItem replaces the items in the
    // rest. With no result the table has no rows, so nothing can be imported by mistake from an
    // older search.
    lista->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        // The number is written without grouping so that selecionado can convert the text back to
        // an integer.
        lista->setItem(i, 0, new QTableWidgetItem(QString::number(linhas[i].codigo)));
        lista->setItem(i, 1, new QTableWidgetItem(linhas[i].data.toString(u"dd/MM/yyyy"_s)));
        auto *total = new QTableWidgetItem(NumberFormat::format(u",0.00", linhas[i].total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lista->setItem(i, 2, total);
    }
    // Selecting the first row makes the import key work straight after a search, without touching
    // the arrows.
    if (!linhas.isEmpty())
        lista->selectRow(0);
}

int TFormImportar::selecionado(QTableWidget *lista) const
{
    const int linha = lista->currentRow();
    // Zero stands for no choice: no current row, a row without an item, or text that is not a
    // number.
    return linha < 0 || !lista->item(linha, 0) ? 0 : lista->item(linha, 0)->text().toInt();
}

// Runs one import step for the selected row and turns its outcome into what the operator sees.
// True gives the success message and closes the form. False means the step has already spoken to
// the operator, so nothing more is shown.
void TFormImportar::importa(const std::function<bool(int)> &passo, QTableWidget *lista)
{
    const int codigo = selecionado(lista);
    if (codigo == 0)
        return;
    try {
        if (!passo(codigo))
            return;
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
        return;
    }
    DialogService::instance().showMessage(u"Importação realizada com sucesso!"_s);
    accept();
}

void TFormImportar::btnImportarPedidoClick()
{
    importa([this](int c) { return m_importacao.importaPedido(c); }, grdPedidos);
}

void TFormImportar::btnImportarOrcamentoClick()
{
    importa([this](int c) { return m_importacao.importaOrcamento(c); }, grdOrcamentos);
}

void TFormImportar::btnImportarOSClick()
{
    // importaOS has no declined outcome: it either returns or throws, so reaching the next line
    // counts as success.
    importa([this](int c) {
        m_importacao.importaOS(c);
        return true;
    }, grdOS);
}

}  // namespace kivo

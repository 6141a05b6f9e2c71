/*
 * Builds the window and the cycle of search, list and print that the reprint forms fill in through
 * pesquisa and imprime. Buttons, function keys and the first showing run those steps inside
 * executa, so an error ends in a message. A search passes its rows to mostra, which keeps them in
 * m_linhas beside the table; selecionada later maps the current table row back to its record by
 * position.
 */
#include "sale/reimpressao/TFormReimpressaoBase.h"

#include "platform/Clock.h"
#include "platform/dialogs/CampoData.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/money/NumberFormat.h"
#include "sale/caixa/CaixaPDV.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormReimpressaoBase::TFormReimpressaoBase(const QString &titulo, const QString &nota, const QString &pesquisar,
                                           const QString &imprimir, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(titulo);
    m_layout = new QVBoxLayout(this);
    auto *filtro = new QGroupBox(u"Filtrar"_s, this);
    auto *linha = new QHBoxLayout(filtro);
    m_filtro = linha;
    linha->addWidget(new QLabel(u"Período"_s, filtro));
    edtData1 = new CampoData(filtro);
    edtData1->setObjectName(u"edtData1"_s);
    edtData2 = new CampoData(filtro);
    edtData2->setObjectName(u"edtData2"_s);
    linha->addWidget(edtData1);
    linha->addWidget(edtData2);
    btnPesquisar = new QPushButton(pesquisar, filtro);
    btnPesquisar->setObjectName(u"btnPesquisar"_s);
    linha->addWidget(btnPesquisar);
    m_layout->addWidget(filtro);
    lblNota = new QLabel(nota, this);
    m_layout->addWidget(lblNota);
    grdLista = new QTableWidget(0, 4, this);
    grdLista->setObjectName(u"grdLista"_s);
    grdLista->setHorizontalHeaderLabels({u"Número"_s, u"Emissão"_s, u"Cliente"_s, u"Total"_s});
    grdLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLista->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are chosen by the arrows; Tab goes on to the print button.
    grdLista->setTabKeyNavigation(false);
    grdLista->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grdLista->setStyleSheet(u"QTableWidget::item:selected { background: #1f4e79; color: white; font-weight: bold; }"_s);
    m_layout->addWidget(grdLista, 1);
    btnImprimir = new QPushButton(imprimir, this);
    btnImprimir->setObjectName(u"btnImprimir"_s);
    m_layout->addWidget(btnImprimir);
    // A search by its button (F2, Enter on it, a click) hands the keys to what it found, where the
    // arrows choose.
    connect(btnPesquisar, &QPushButton::clicked, this, [this] {
        // A search that fails before calling mostra leaves the previous rows in place, so the
        // focus can still go to them after the message.
        executa([this] { pesquisa(); });
        if (grdLista->rowCount() > 0)
            grdLista->setFocus(Qt::OtherFocusReason);
    });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executa([this] { imprime(); }); });
    // The keys click the buttons, so they take the same path as the mouse, including the move of
    // focus to the list.
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *tecla) {
        switch (tecla->key()) {
        case Qt::Key_F2: btnPesquisar->click(); return true;
        case Qt::Key_F3: btnImprimir->click(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: return false;
        }
    });
    resize(680, 480);
}

void TFormReimpressaoBase::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Qt can send further show events after the first; the flag keeps them from resetting dates
    // the operator has typed. The first search runs here and not in the constructor, where the
    // derived form's pesquisa could not be called yet.
    if (m_mostrado)
        return;
    m_mostrado = true;
    edtData1->setDate(Clock::today());
    edtData2->setDate(Clock::today());
    executa([this] { pesquisa(); });
}

void TFormReimpressaoBase::mostra(const QList<Reimpressao::Linha> &linhas)
{
    // Row i of the table must stay m_linhas[i], because selecionada looks up by position; sorting
    // the table itself would make it return another record.
    m_linhas = linhas;
    grdLista->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const auto &l = linhas[i];
        grdLista->setItem(i, 0, new QTableWidgetItem(QString::number(l.numero)));
        grdLista->setItem(i, 1, new QTableWidgetItem(l.emissao.toString(u"dd/MM/yyyy"_s)));
        grdLista->setItem(i, 2, new QTableWidgetItem(l.cliente));
        auto *total = new QTableWidgetItem(NumberFormat::format(u",0.00", l.total));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdLista->setItem(i, 3, total);
        // The base builds four columns; a form that adds a fifth gets the situation in it.
        if (grdLista->columnCount() > 4)
            grdLista->setItem(i, 4, new QTableWidgetItem(l.situacao));
    }
    if (!linhas.isEmpty())
        grdLista->selectRow(0);
}

// The pointer leads into m_linhas and holds only until the next mostra replaces the list. An empty
// table has current row -1, which gives nullptr.
const Reimpressao::Linha *TFormReimpressaoBase::selecionada() const
{
    const int linha = grdLista->currentRow();
    return linha < 0 || linha >= m_linhas.size() ? nullptr : &m_linhas[linha];
}

void TFormReimpressaoBase::executa(const std::function<void()> &passo)
{
    // Called from Qt slots and the show event, where an exception must not escape into the event
    // loop.
    try {
        passo();
    } catch (const std::exception &e) {
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
    }
}

}  // namespace kivo

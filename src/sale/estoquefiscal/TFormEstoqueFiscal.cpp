/*
 * Dialog that shows the lines of a sale lacking fiscal stock and substitutes their products on
 * request. mostraSeNecessario is the way in: it loads the lines with abre and runs the dialog only
 * if there are some. The button or F5 goes through the loaded lines with
 * SubstituicaoEstoqueFiscal, and Esc leaves without substituting.
 */
#include "sale/estoquefiscal/TFormEstoqueFiscal.h"

#include "app/TDados.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/money/NumberFormat.h"
#include "sale/caixa/CaixaPDV.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormEstoqueFiscal::TFormEstoqueFiscal(TDados &dados, int venda, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_venda(venda), m_substituicao(dados)
{
    setObjectName(u"FormEstoqueFiscal"_s);
    setWindowTitle(u"Lista de Produtos com Estoque Fiscal Insuficiente"_s);
    auto *layout = new QVBoxLayout(this);
    grdItens = new QTableWidget(0, 7, this);
    grdItens->setObjectName(u"grdItens"_s);
    grdItens->setHorizontalHeaderLabels({u"Item"_s, u"Código"_s, u"Descrição"_s, u"Qtd"_s, u"Qtd.Fiscal"_s, u"Preço"_s, u"Total"_s});
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(grdItens, 1);
    btnCorrigir = new QPushButton(u"F5  CORRIGIR PRODUTO"_s, this);
    btnCorrigir->setObjectName(u"btnCorrigir"_s);
    layout->addWidget(btnCorrigir);
    connect(btnCorrigir, &QPushButton::clicked, this, &TFormEstoqueFiscal::btnCorrigirClick);
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *tecla) {
        if (tecla->key() == Qt::Key_F5) {
            // Goes through the button, so F5 does nothing while btnCorrigirClick has it disabled.
            btnCorrigir->click();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    });
    resize(760, 360);
}

// Fills m_itens, which btnCorrigirClick later works from, so it has to run before the dialog is
// shown. The cell order must follow the header labels set in the constructor.
void TFormEstoqueFiscal::abre()
{
    m_itens = m_substituicao.itensCurtos(m_venda);
    grdItens->setRowCount(int(m_itens.size()));
    auto celula = [this](int linha, int coluna, const QString &texto, bool numero) {
        auto *c = new QTableWidgetItem(texto);
        if (numero)
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the cell.
        grdItens->setItem(linha, coluna, c);
    };
    for (int i = 0; i < m_itens.size(); ++i) {
        const auto &item = m_itens[i];
        celula(i, 0, QString::number(item.item), true);
        celula(i, 1, QString::number(item.produto), true);
        celula(i, 2, item.descricao, false);
        celula(i, 3, NumberFormat::format(u",0.000", item.qtd), true);
        celula(i, 4, NumberFormat::format(u",0.000", item.qtdFiscal), true);
        celula(i, 5, NumberFormat::format(u",0.00", item.preco), true);
        celula(i, 6, NumberFormat::format(u",0.00", item.total), true);
    }
}

// True means only that short lines were found and shown; it is returned just the same when the
// user left with Esc.
bool TFormEstoqueFiscal::mostraSeNecessario(TDados &dados, int venda, QWidget *parent)
{
    TFormEstoqueFiscal form(dados, venda, parent);
    form.abre();
    if (form.vazio())
        return false;
    form.exec();
    return true;
}

void TFormEstoqueFiscal::btnCorrigirClick()
{
    btnCorrigir->setEnabled(false);
    // Errors are caught here because an exception must not leave a slot into Qt's event loop.
    try {
        for (const auto &item : std::as_const(m_itens))
            m_substituicao.substitui(item.codigo);
    } catch (const std::exception &e) {
        btnCorrigir->setEnabled(true);
        // The dialog stays open for another try. Lines handled before the failing one keep their
        // substitute, and a new click starts again from the first line.
        DialogService::instance().showMessage(CaixaPDV::MensagemDe(e));
        return;
    }
    btnCorrigir->setEnabled(true);
    DialogService::instance().showMessage(u"Produtos alterados com sucesso!"_s);
    // Reached only when every listed line got a substitute.
    accept();
}

}  // namespace kivo

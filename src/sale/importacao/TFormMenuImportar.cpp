/*
 * Offers the three kinds of import as buttons and opens the import form on the matching page.
 * Mouse and function keys take the same path, since the keys only click the buttons, and each
 * button passes its page number to abre. The menu serves for one choice and closes once the import
 * form has closed.
 */
#include "sale/importacao/TFormMenuImportar.h"

#include "app/TraducaoTela.h"
#include "platform/dialogs/KeyPreview.h"
#include "sale/importacao/ImportacaoVenda.h"
#include "sale/importacao/TFormImportar.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

TFormMenuImportar::TFormMenuImportar(VendaPDV &venda, QWidget *parent) : QDialog(parent), m_venda(venda)
{
    setObjectName(u"FormMenuImportar"_s);
    TraducaoTela::instala(this, venda.dados());
    setWindowTitle(u"Importar"_s);
    auto *layout = new QVBoxLayout(this);
    btnPedido = new QPushButton(u"PEDIDO | F2"_s, this);
    btnPedido->setObjectName(u"btnPedido"_s);
    // A temporary import object is enough to ask for the company setting. It is read once, while
    // the menu is built, so the label stays the same as long as the menu is open.
    const bool roupa = ImportacaoVenda(venda).lojaRoupa();
    btnOrcamento = new QPushButton(roupa ? u"CONDICIONAL [F3]"_s : u"ORÇAMENTO [F3]"_s, this);
    btnOrcamento->setObjectName(u"btnOrcamento"_s);
    btnOS = new QPushButton(u"ORDEM DE SERVIÇO | F4"_s, this);
    btnOS->setObjectName(u"btnOS"_s);
    for (QPushButton *b : {btnPedido, btnOrcamento, btnOS}) {
        b->setMinimumHeight(48);
        layout->addWidget(b);
    }
    connect(btnPedido, &QPushButton::clicked, this, [this] { abre(TFormImportar::Pedido); });
    connect(btnOrcamento, &QPushButton::clicked, this, [this] { abre(TFormImportar::Orcamento); });
    connect(btnOS, &QPushButton::clicked, this, [this] { abre(TFormImportar::OrdemServico); });
    KeyPreview::install(this, [this](QWidget *, QKeyEvent *tecla) {
        switch (tecla->key()) {
        case Qt::Key_F2: btnPedido->click(); return true;
        case Qt::Key_F3: btnOrcamento->click(); return true;
        case Qt::Key_F4: btnOS->click(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: return false;
        }
    });
}

void TFormMenuImportar::abre(int pagina)
{
    {
        // The form lives in its own block so that it is destroyed before the menu closes. The
        // result of exec is not looked at: the menu also closes with accept when the operator left
        // the form without importing.
        TFormImportar importar(m_venda, pagina, this);
        importar.exec();
    }
    accept();
}

}  // namespace kivo

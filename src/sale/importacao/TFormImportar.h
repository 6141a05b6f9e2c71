#pragma once

#include "sale/importacao/ImportacaoVenda.h"

#include <QDialog>

class QDateEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace kivo {

class VendaPDV;

// The import form: a period and three pages whose tabs are hidden (orders, budgets, service
// orders); the menu chooses the page. F2, F3 and F4 import from their page, F9 searches again.
class TFormImportar : public QDialog {
    Q_OBJECT
public:
    enum Pagina { Pedido = 0, Orcamento = 1, OrdemServico = 2 };

    TFormImportar(VendaPDV &venda, int pagina, QWidget *parent = nullptr);

    void btnPesquisarClick();
    void btnImportarPedidoClick();
    void btnImportarOrcamentoClick();
    void btnImportarOSClick();

    QDateEdit *edtData1;
    QDateEdit *edtData2;
    QPushButton *btnPesquisar;
    QStackedWidget *paginas;
    QTableWidget *grdPedidos;
    QTableWidget *grdOrcamentos;
    QTableWidget *grdOS;
    QPushButton *btnImportarPedido;
    QPushButton *btnImportarOrcamento;
    QPushButton *btnImportarOS;

private:
    QTableWidget *grade(int pagina) const;
    int selecionado(QTableWidget *lista) const;
    void importa(const std::function<bool(int)> &passo, QTableWidget *lista);

    ImportacaoVenda m_importacao;
};

}  // namespace kivo

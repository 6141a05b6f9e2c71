#pragma once

#include <QDialog>

class QPushButton;

namespace kivo {

class VendaPDV;

// "Importar": which kind of work to bring into the sale (F2 order, F3 budget, F4 service order).
class TFormMenuImportar : public QDialog {
    Q_OBJECT
public:
    TFormMenuImportar(VendaPDV &venda, QWidget *parent = nullptr);

    // Opens the import form on that page modally, then closes the menu.
    void abre(int pagina);

    QPushButton *btnPedido;
    QPushButton *btnOrcamento;
    QPushButton *btnOS;

private:
    VendaPDV &m_venda;
};

}  // namespace kivo

#pragma once

#include "sale/tela/ConsultaClientes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace kivo {

class DatasetTableModel;
class TDados;

// "Pesquisa de Cliente": customers whose name contains the typed text. F10 or the button
// chooses (FTipoFechar 1 and the row's code); Esc leaves FTipoFechar 0.
class TFormPesquisaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFormPesquisaCliente(TDados &dados, QWidget *parent = nullptr);
    ~TFormPesquisaCliente() override;

    int FTipoFechar = 0;
    int codigo() const;

    QLineEdit *edtPesquisar;
    QTableView *grdClientes;
    QPushButton *btnSelecionar;

    void Filtra();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void seleciona();

    ConsultaClientes m_consulta;
    DatasetTableModel *m_modelo;
};

}  // namespace kivo

#pragma once

#include "sale/tela/ConsultaVendedores.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QTableView;

namespace kivo {

class DatasetTableModel;
class TDados;

// "Lista de Vendedores": salespeople by name. However it closes (Enter, double click, Esc),
// idVendedor and vNome are the row under the cursor; the opener presets idVendedor with the sale's.
class TFormConsultaVendedor : public QDialog {
    Q_OBJECT
public:
    explicit TFormConsultaVendedor(TDados &dados, QWidget *parent = nullptr);
    ~TFormConsultaVendedor() override;

    int idVendedor = 0;
    QString vNome;

    QLineEdit *edtNome;
    QTableView *grdVendedores;

    int exec() override;
    void filtra();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void done(int resultado) override;

private:
    void moveLista(int passo);

    ConsultaVendedores m_consulta;
    DatasetTableModel *m_modelo;
};

}  // namespace kivo

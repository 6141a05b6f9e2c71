#pragma once

#include "sale/tela/PesquisaProdutos.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kivo {

class ConfiguracoesLoja;
class DatasetTableModel;
class TDados;

// "Pesquisa Detalhada": active products filtered by code, description, reference,
// application, brand or barcode. Choosing a product hands back its barcode in vDescricao
// (empty when nothing was chosen or the product has none).
class TFormPesquisaPrincipal : public QDialog {
    Q_OBJECT
public:
    TFormPesquisaPrincipal(TDados &dados, ConfiguracoesLoja &configuracoes, QWidget *parent = nullptr);
    ~TFormPesquisaPrincipal() override;

    QString vDescricao;

    QLineEdit *edtCodigo;      // F2
    QLineEdit *edtDescricao;   // F3
    QLineEdit *edtReferencia;  // F4
    QLineEdit *edtAplicacao;   // F5
    QLineEdit *edtMarca;       // F6
    QLineEdit *edtCodBarra;    // F7
    QPushButton *btnFiltrar;   // F8
    QTableView *grdProdutos;

    // Runs the filter of the fields as they stand.
    void Filtra();
    const Dataset &produtos() const { return m_pesquisa.produtos; }

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void escolhe();

    PesquisaProdutos m_pesquisa;
    DatasetTableModel *m_modelo;
};

}  // namespace kivo

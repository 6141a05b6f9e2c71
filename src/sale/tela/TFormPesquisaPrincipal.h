#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kivo {

class Dataset;
class DatasetTableModel;
class TDados;

// "Pesquisa Detalhada": active products filtered by code, description, reference,
// application, brand or barcode. Choosing a product hands back its barcode in vDescricao
// (empty when nothing was chosen or the product has none).
class TFormPesquisaPrincipal : public QDialog {
    Q_OBJECT
public:
    explicit TFormPesquisaPrincipal(TDados &dados, QWidget *parent = nullptr);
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
    const Dataset &produtos() const { return *m_produtos; }

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void escolhe();

    TDados &m_dados;
    Dataset *m_produtos;
    DatasetTableModel *m_modelo;
};

}  // namespace kivo

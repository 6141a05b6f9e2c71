#pragma once

#include "platform/money/Decimal.h"
#include "sale/tela/GradeProduto.h"

#include <QDialog>

#include <functional>

class QTableView;

namespace kivo {

class DatasetTableModel;
class TDados;

// "Grade de Produto": the variants of a product with what each sells for (the product's price
// where the variant has none of its own) and its stock. Enter or a double click chooses
// (idGrade); Esc leaves idGrade 0. Moving through the list tells aoMover the row's price.
class TFormGrade : public QDialog {
    Q_OBJECT
public:
    TFormGrade(TDados &dados, int produto, const Decimal &precoProduto, QWidget *parent = nullptr);
    ~TFormGrade() override;

    int idGrade = 0;
    std::function<void(const Decimal &preco)> aoMover;

    QTableView *grdGrade;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void escolhe();

    GradeProduto m_grade;
    DatasetTableModel *m_modelo;
};

}  // namespace kivo

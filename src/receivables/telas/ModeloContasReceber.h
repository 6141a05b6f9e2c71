#pragma once

#include "receivables/ContasReceber.h"

#include <QAbstractTableModel>

namespace kivo {

// The rows of the receivables list, with the browser's columns: the flag (ticked when this
// operator set it), then Número, Doc, Emissão, Razão Social, Vencimento, Dta. Rec, Valor,
// Desconto, Juros, Vl.Recebido, Saldo. Odd rows white, even light blue; overdue open ones red,
// settled ones blue.
class ModeloContasReceber : public QAbstractTableModel {
public:
    ModeloContasReceber(int usuario, QObject *parent = nullptr);

    void setLinhas(ContasReceber::Linhas linhas, const QDate &hoje);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;

    QVariant valor(int linha, const QString &coluna) const;
    int codigo(int linha) const;
    int linhaDoCodigo(int codigo) const;
    const ContasReceber::Linhas &linhas() const { return m_linhas; }
    static QStringList campos();  // field of each column
    static QStringList titulosIniciais();
    QString titulo(int coluna) const { return m_titulos.value(coluna); }
    void setNegrito(int coluna) { m_negrito = coluna; emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
    Decimal soma(const QString &coluna) const;

private:
    int m_usuario;
    ContasReceber::Linhas m_linhas;
    QDate m_hoje;
    QStringList m_titulos;
    int m_negrito = -1;
};

}  // namespace kivo

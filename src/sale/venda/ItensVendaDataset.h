#pragma once

#include "platform/data/Dataset.h"
#include "sale/venda/EstoqueItemVenda.h"

namespace kivo {

// Rows of VENDAS_DETALHE whose every write books the line's stock by difference (see
// EstoqueItemVenda): the row, its variant and kit stock and its component rows land in one
// transaction, or none of them does.
class ItensVendaDataset : public Dataset {
public:
    ItensVendaDataset(Connection &conexao, EstoqueItemVenda &estoque, const QString &sql = {});

protected:
    void applyInsert(QList<QVariant> &record) override;
    void applyUpdate(const QList<QVariant> &record, const QList<QVariant> &original,
                     const QSet<int> &modified) override;
    void applyDelete(const QList<QVariant> &record) override;

private:
    LinhaEstoque linha(const QList<QVariant> &record) const;
    int codigo(const QList<QVariant> &record) const;

    EstoqueItemVenda &m_estoque;
};

}  // namespace kivo

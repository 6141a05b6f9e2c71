#pragma once

#include "platform/data/DatasetTableModel.h"

#include <QDate>

namespace kivo {

// The grid of the person's receivables on the financial page: rows alternate a light blue-grey
// and white; an open receivable past its due date is red, a settled one green.
class ModeloReceberPessoa : public DatasetTableModel {
public:
    enum class Cor { Normal, Vencida, Quitada };

    ModeloReceberPessoa(DatasetBase &receber, const QDate &hoje, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    static Cor corDaLinha(const QString &situacao, const QDate &vencimento, const QDate &hoje);

private:
    int indice(const QString &campo) const;

    DatasetBase &m_receber;
    QDate m_hoje;
};

}  // namespace kivo

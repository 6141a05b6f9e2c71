/*
 * Adds row colours to the receivables table: the background by row number, the text by settlement
 * and due date, and the other roles from DatasetTableModel. The date compared with is fixed at
 * construction, so it does not move on at midnight.
 */
#include "customers/tela/ModeloReceberPessoa.h"

#include "platform/data/FieldValue.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

namespace kivo {

ModeloReceberPessoa::ModeloReceberPessoa(DatasetBase &receber, const QDate &hoje, QObject *parent)
    : DatasetTableModel(receber, parent), m_receber(receber), m_hoje(hoje)
{
}

ModeloReceberPessoa::Cor ModeloReceberPessoa::corDaLinha(const QString &situacao, const QDate &vencimento, const QDate &hoje)
{
    // Tested before the date, so a settled receivable stays green even when its due date has
    // passed.
    if (situacao.trimmed() == u"T"_s)
        return Cor::Quitada;
    // Strictly earlier: with hoje on the 10th, a due date of the 9th is overdue and one of the
    // 10th is not.
    if (vencimento.isValid() && vencimento < hoje)
        return Cor::Vencida;
    return Cor::Normal;
}

int ModeloReceberPessoa::indice(const QString &campo) const
{
    for (int i = 0; i < m_receber.fieldCount(); ++i)
        if (m_receber.fieldAt(i).name().compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ModeloReceberPessoa::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid())
        return QBrush(index.row() % 2 == 0 ? QColor(0xE7, 0xEC, 0xF1) : QColor(Qt::white));
    if (role == Qt::ForegroundRole && index.isValid()) {
        const int situacao = indice(u"SITUACAO"_s);
        const int vencimento = indice(u"DTVENCIMENTO"_s);
        // Without both fields in the dataset (indice gives -1) the text colour is left to the base
        // model.
        if (situacao >= 0 && vencimento >= 0) {
            switch (corDaLinha(FieldValue::toString(m_receber.valueAt(index.row(), situacao)),
                               FieldValue::toDate(m_receber.valueAt(index.row(), vencimento)), m_hoje)) {
            case Cor::Quitada: return QBrush(QColor(Qt::darkGreen));
            case Cor::Vencida: return QBrush(QColor(Qt::red));
            case Cor::Normal: break;
            }
        }
    }
    return DatasetTableModel::data(index, role);
}

}  // namespace kivo

/*
 * Presents a fetched result set to a table view. Cells are looked up by field name, so the order
 * of the result's own columns does not matter: campos() gives the field of each view column, and
 * valor() finds it in the rows. Display, colours, totals and code searches all read through
 * valor(), which yields an empty QVariant for an absent field or row. Header texts are kept apart
 * from the rows, so renamed ones survive a reload.
 */
#include "receivables/telas/ModeloContasReceber.h"

#include "platform/data/FieldValue.h"
#include "platform/money/NumberFormat.h"

#include <QBrush>
#include <QFont>

using namespace Qt::StringLiterals;

namespace kivo {

ModeloContasReceber::ModeloContasReceber(int usuario, QObject *parent)
    : QAbstractTableModel(parent), m_usuario(usuario), m_titulos(titulosIniciais())
{
}

QStringList ModeloContasReceber::campos()
{
    return {u"FLAG"_s, u"CODIGO"_s, u"DOC"_s, u"DATA"_s, u"RAZAO"_s, u"DTVENCIMENTO"_s, u"DATA_RECEBIMENTO"_s,
            u"VALOR"_s, u"DESCONTO"_s, u"JUROS"_s, u"VRECEBIDO"_s, u"VL_RESTANTE"_s};
}

QStringList ModeloContasReceber::titulosIniciais()
{
    // Must keep the length and order of campos(), since the two lists are matched by position
    // only.
    return {u" "_s, u"Número"_s, u"Doc"_s, u"Emissão"_s, u"Razão Social"_s, u"Vencimento"_s, u"Dta. Rec"_s,
            u"Valor"_s, u"Desconto"_s, u"Juros"_s, u"Vl.Recebido"_s, u"Saldo"_s};
}

void ModeloContasReceber::setLinhas(ContasReceber::Linhas linhas, const QDate &hoje)
{
    beginResetModel();
    m_linhas = std::move(linhas);
    // Set inside the same reset as the rows, so the repaint that follows judges lateness against
    // the new day.
    m_hoje = hoje;
    endResetModel();
}

int ModeloContasReceber::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.linhas.size());
}

int ModeloContasReceber::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(campos().size());
}

QVariant ModeloContasReceber::valor(int linha, const QString &coluna) const
{
    // Only the requested name is put in upper case, so it matches result columns that are named in
    // upper case.
    const int c = int(m_linhas.colunas.indexOf(coluna.toUpper()));
    if (c < 0 || linha < 0 || linha >= m_linhas.linhas.size())
        return {};
    return m_linhas.linhas.at(linha).value(c);
}

int ModeloContasReceber::codigo(int linha) const { return FieldValue::toInt(valor(linha, u"CODIGO"_s)); }

int ModeloContasReceber::linhaDoCodigo(int codigo) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (this->codigo(i) == codigo)
            return i;
    // -1 tells the caller that no loaded row has this code.
    return -1;
}

Decimal ModeloContasReceber::soma(const QString &coluna) const
{
    Decimal total;
    for (int i = 0; i < rowCount(); ++i)
        total += FieldValue::toDecimal(valor(i, coluna));
    return total;
}

QVariant ModeloContasReceber::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int linha = index.row();
    const QString campo = campos().at(index.column());
    const QString situacao = FieldValue::toString(valor(linha, u"SITUACAO"_s)).trimmed();
    // The flag column answers with a tick box alone; returning here keeps the raw FLAG letter from
    // being drawn beside it.
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole) {
            // A row flagged by another operator shows unticked, because FK_USUARIO must match as
            // well.
            const bool minha = FieldValue::toString(valor(linha, u"FLAG"_s)) == u"S"
                && FieldValue::toInt(valor(linha, u"FK_USUARIO"_s)) == m_usuario;
            return minha ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = valor(linha, campo);
        if (v.isNull())
            return QString();
        if (campo == u"DATA" || campo == u"DTVENCIMENTO" || campo == u"DATA_RECEBIMENTO")
            return FieldValue::toDate(v).toString(u"dd/MM/yyyy"_s);
        // Columns 7 to 11, VALOR to VL_RESTANTE, hold money. A column inserted before them moves
        // this bound and the one used for alignment.
        if (index.column() >= 7)
            return NumberFormat::money(FieldValue::toDecimal(v));
        return FieldValue::toString(v);
    }
    case Qt::TextAlignmentRole:
        return index.column() >= 7 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        return linha % 2 == 0 ? QBrush(Qt::white) : QBrush(QColor(202, 212, 230));
    case Qt::ForegroundRole:
        // Tested before the due date, so a title settled late is blue, not red. The date test is
        // strict: an open title due on 10/03 keeps the default colour on 10/03 and turns red on
        // 11/03.
        if (situacao == u"T")
            return QBrush(Qt::blue);
        if (FieldValue::toDate(valor(linha, u"DTVENCIMENTO"_s)) < m_hoje)
            return QBrush(Qt::red);
        return {};
    default:
        return {};
    }
}

QVariant ModeloContasReceber::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titulos.value(section);
    if (role == Qt::FontRole && section == m_negrito) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

bool ModeloContasReceber::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titulos.size())
        return false;
    m_titulos[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

}  // namespace kivo

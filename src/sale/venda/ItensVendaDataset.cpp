/*
 * Puts each insert, update and delete of a sale line into one transaction with the stock it moves.
 * The base class writes the row, and EstoqueItemVenda books the difference between the states
 * before and after it. Commit is the last step, so an exception on the way never reaches it.
 */
#include "sale/venda/ItensVendaDataset.h"

#include "platform/data/FieldValue.h"
#include "sale/venda/TransacaoUnica.h"

namespace kivo {

namespace {

// A column the dataset's SQL does not select gives an invalid value instead of an error; linha and
// codigo then use 0 for it.
QVariant valor(const DatasetBase &dataset, const QList<QVariant> &record, const char *nome)
{
    const Field *f = dataset.findField(QString::fromLatin1(nome));
    return f ? record.at(f->index()) : QVariant();
}

}  // namespace

ItensVendaDataset::ItensVendaDataset(Connection &conexao, EstoqueItemVenda &estoque, const QString &sql)
    : Dataset(conexao, sql), m_estoque(estoque)
{
}

int ItensVendaDataset::codigo(const QList<QVariant> &record) const
{
    const QVariant v = valor(*this, record, "CODIGO");
    return v.isValid() ? FieldValue::toInt(v) : 0;
}

LinhaEstoque ItensVendaDataset::linha(const QList<QVariant> &record) const
{
    LinhaEstoque l;
    l.codigo = codigo(record);
    const QVariant produto = valor(*this, record, "ID_PRODUTO");
    const QVariant grade = valor(*this, record, "FK_GRADE");
    const QVariant qtd = valor(*this, record, "QTD");
    l.produto = produto.isValid() ? FieldValue::toInt(produto) : 0;
    l.grade = grade.isValid() ? FieldValue::toInt(grade) : 0;
    l.qtd = qtd.isValid() ? FieldValue::toDecimal(qtd) : Decimal();
    l.os = FieldValue::toString(valor(*this, record, "OS")) == u"S";
    return l;
}

void ItensVendaDataset::applyInsert(QList<QVariant> &record)
{
    TransacaoUnica transacao(connection());
    Dataset::applyInsert(record);
    // Reads the line after the base insert, which takes the record by reference and may fill in
    // values such as the key.
    m_estoque.movimenta(std::nullopt, linha(record));
    transacao.commit();
}

void ItensVendaDataset::applyUpdate(const QList<QVariant> &record, const QList<QVariant> &original,
                                    const QSet<int> &modified)
{
    // The old state is looked up by the original key and the new one by the record's key.
    TransacaoUnica transacao(connection());
    // What the line has booked is what is stored, whatever this buffer last read.
    const std::optional<LinhaEstoque> antes = m_estoque.lida(codigo(original));
    Dataset::applyUpdate(record, original, modified);
    // And what it holds now is what was stored (at the scale of the columns).
    m_estoque.movimenta(antes, m_estoque.lida(codigo(record)));
    transacao.commit();
}

void ItensVendaDataset::applyDelete(const QList<QVariant> &record)
{
    TransacaoUnica transacao(connection());
    // Has to come before the delete: afterwards lida would find no row, and movimenta with both
    // sides empty would give nothing back.
    const std::optional<LinhaEstoque> antes = m_estoque.lida(codigo(record));
    Dataset::applyDelete(record);
    m_estoque.movimenta(antes, std::nullopt);
    transacao.commit();
}

}  // namespace kivo

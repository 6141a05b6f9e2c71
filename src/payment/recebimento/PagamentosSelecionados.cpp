/*
 * Keeps the chosen payments as rows of an in-memory table and derives the screen's amounts from
 * them. Each row holds two amounts: VALOR, capped at what was due, which the booking adds up
 * against the total, and VALOR_DIGITADO, as typed, from which invoiced, remaining and change
 * follow. No running total is stored, so adding, removing or clearing rows needs no other update.
 * lista() turns the rows back into plain structures for the booking and its check.
 */
#include "payment/recebimento/PagamentosSelecionados.h"

#include "payment/recebimento/RecebimentoVenda.h"
#include "platform/data/FieldValue.h"

namespace kivo {

namespace {
// Hidden column: the typed amount, from which the screen's totals are recomputed.
const QString kDigitado = QStringLiteral("VALOR_DIGITADO");
}  // namespace

PagamentosSelecionados::PagamentosSelecionados()
{
    // lista() looks these columns up by name and uses the result directly, so a column renamed
    // here must be renamed there too.
    m_tabela.addField(QStringLiteral("CODIGO"), FieldType::Integer);
    m_tabela.addField(QStringLiteral("DESCRICAO_FORMA"), FieldType::String, -1, 200);
    m_tabela.addField(QStringLiteral("GERARECEBER"), FieldType::String, -1, 1);
    m_tabela.addField(QStringLiteral("TIPO"), FieldType::String, -1, 1);
    m_tabela.addField(QStringLiteral("VALOR"), FieldType::Numeric, 4).setDisplayFormat(QStringLiteral("#,##0.00"));
    m_tabela.addField(QStringLiteral("TAXA"), FieldType::Numeric, 4);
    m_tabela.addField(QStringLiteral("QTDE_DIAS"), FieldType::Integer);
    m_tabela.addField(QStringLiteral("FK_CONTA_DESTINO"), FieldType::Integer);
    m_tabela.addField(QStringLiteral("QTDE_PARCELAS"), FieldType::Integer);
    m_tabela.addField(QStringLiteral("INTERVALO"), FieldType::Integer);
    m_tabela.addField(kDigitado, FieldType::Numeric, 4);
    m_tabela.open();
}

Currency PagamentosSelecionados::adiciona(const FormaPagamento &forma, Currency digitado)
{
    // Read before the row is appended, since the new row would already lower it. With a total of
    // 100, typing 60 records 60 and leaves 40; typing 50 next records 40, and the remaining amount
    // becomes -10, which is a change of 10.
    const Currency devido = restante();
    const Currency registrado = digitado > devido ? devido : digitado;
    m_tabela.append();
    m_tabela.field(QStringLiteral("CODIGO")).setValue(forma.codigo);
    m_tabela.field(QStringLiteral("DESCRICAO_FORMA")).setValue(forma.descricao);
    m_tabela.field(QStringLiteral("GERARECEBER")).setValue(forma.geraCR);
    m_tabela.field(QStringLiteral("TIPO")).setValue(forma.tipo);
    m_tabela.field(QStringLiteral("VALOR")).setValue(registrado);
    m_tabela.field(QStringLiteral("TAXA")).setValue(forma.taxa);
    m_tabela.field(QStringLiteral("QTDE_DIAS")).setValue(forma.dias);
    m_tabela.field(QStringLiteral("FK_CONTA_DESTINO")).setValue(forma.fkContaDestino);
    m_tabela.field(QStringLiteral("QTDE_PARCELAS")).setValue(forma.parcelas);
    m_tabela.field(QStringLiteral("INTERVALO")).setValue(forma.intervalo);
    m_tabela.field(kDigitado).setValue(digitado);
    m_tabela.post();
    return registrado;
}

bool PagamentosSelecionados::removeAtual()
{
    if (m_tabela.isEmpty())
        return false;
    m_tabela.deleteRecord();
    return true;
}

// Only the rows go; the amount to collect set by setFatura stays.
void PagamentosSelecionados::limpa() { m_tabela.emptyTable(); }

Currency PagamentosSelecionados::faturado() const { return Currency::fromDecimal(m_tabela.sum(kDigitado)); }

bool PagamentosSelecionados::podeFinalizar() const
{
    // Continuing the example of adiciona, removing the 60 leaves 50 typed but 40 recorded. Typing
    // another 50 brings the remaining amount to 0, yet the recorded amounts make only 90, so the
    // payments are refused.
    return !vazia() && !RecebimentoVenda::recusaPagamentos(lista(), troco(), m_fatura);
}

Currency PagamentosSelecionados::troco() const
{
    const Currency r = restante();
    return r < Currency() ? -r : Currency();
}

QList<PagamentoSelecionado> PagamentosSelecionados::lista() const
{
    QList<PagamentoSelecionado> itens;
    // Rows are read by index rather than through the cursor that removeAtual depends on. The
    // method's tecla has no column, so it is empty in the result.
    const auto coluna = [this](const char *nome) { return m_tabela.findField(QString::fromLatin1(nome))->index(); };
    for (int r = 0; r < m_tabela.recordCount(); ++r) {
        PagamentoSelecionado p;
        const auto v = [&](const char *nome) { return m_tabela.valueAt(r, coluna(nome)); };
        p.forma.codigo = FieldValue::toInt(v("CODIGO"));
        p.forma.descricao = FieldValue::toString(v("DESCRICAO_FORMA"));
        p.forma.geraCR = FieldValue::toString(v("GERARECEBER"));
        p.forma.tipo = FieldValue::toString(v("TIPO"));
        p.forma.taxa = FieldValue::toDecimal(v("TAXA"));
        p.forma.dias = FieldValue::toInt(v("QTDE_DIAS"));
        p.forma.fkContaDestino = FieldValue::toInt(v("FK_CONTA_DESTINO"));
        p.forma.parcelas = FieldValue::toInt(v("QTDE_PARCELAS"));
        p.forma.intervalo = FieldValue::toInt(v("INTERVALO"));
        p.valor = FieldValue::toCurrency(v("VALOR"));
        p.digitado = FieldValue::toCurrency(v("VALOR_DIGITADO"));
        itens.push_back(p);
    }
    return itens;
}

}  // namespace kivo

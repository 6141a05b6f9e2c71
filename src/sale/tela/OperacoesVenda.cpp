/*
 * Changes the open sale: removes a line, renumbers the lines, cancels it or sets its salesperson,
 * and also keeps the drawer counter. The methods share one VendaPDV and its datasets. Removing a
 * line or changing the salesperson is posted and then committed, while renumbering and cancelling
 * write several rows under a TransacaoUnica and afterwards reload what the screen shows.
 */
#include "sale/tela/OperacoesVenda.h"

#include "app/ContadorGaveta.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TransacaoUnica.h"
#include "sale/venda/VendaPDV.h"

#include <exception>

namespace kivo {

OperacoesVenda::OperacoesVenda(VendaPDV &venda) : m_venda(venda) {}

bool OperacoesVenda::ExcluiItem()
{
    ItensVendaDataset &itens = m_venda.qryItem;
    if (!itens.isActive() || itens.isEmpty())
        return false;
    itens.deleteRecord();

    Dataset &venda = m_venda.qryVenda;
    // Without an open sale record there is no header to total; the line is already gone, so the
    // answer is true.
    if (!venda.isActive() || venda.isEmpty())
        return true;
    // Sums the lines still left: from 10.00, 5.50 and 4.50, removing 5.50 gives a SUBTOTAL of
    // 14.50. With no line left the loop does not run and the default Decimal is stored.
    Decimal soma;
    for (int i = 0; i < itens.recordCount(); ++i)
        soma += FieldValue::toDecimal(itens.valueAt(i, itens.field(QStringLiteral("VALOR_ITEM")).index()));
    // A discount only stays on a sale brought from a service order or a quotation.
    if (venda.state() != DatasetState::Edit)
        venda.edit();
    venda.field(QStringLiteral("SUBTOTAL")).setValue(soma);
    if (venda.field(QStringLiteral("FK_OS")).asInteger() == 0 && venda.field(QStringLiteral("FKORCAMENTO")).asInteger() == 0)
        venda.field(QStringLiteral("DESCONTO")).setValue(Decimal());
    venda.post();
    m_venda.dados().Conexao.commitRetaining();
    // Runs after the post and commit, so the new SUBTOTAL and DESCONTO are already stored.
    m_venda.AtualizaTotaisVenda(m_venda.codigoVenda());
    return true;
}

void OperacoesVenda::Renumera()
{
    ItensVendaDataset &itens = m_venda.qryItem;
    if (!itens.isActive() || itens.isEmpty())
        return;
    const int codigoIndice = itens.field(QStringLiteral("CODIGO")).index();
    const int itemIndice = itens.field(QStringLiteral("ITEM")).index();
    bool mudou = false;
    {
        TransacaoUnica transacao(m_venda.dados().Conexao);
        Query numera(m_venda.dados().Conexao, QStringLiteral("UPDATE VENDAS_DETALHE SET ITEM = :ITEM WHERE CODIGO = :CODIGO"));
        for (int i = 0; i < itens.recordCount(); ++i) {
            // Lines numbered 1, 3, 4 keep the first and get 2 and 3 for the others; a line already
            // in place costs no update.
            if (FieldValue::toInt(itens.valueAt(i, itemIndice)) == i + 1)
                continue;
            numera.setParam(QStringLiteral("ITEM"), i + 1);
            numera.setParam(QStringLiteral("CODIGO"), FieldValue::toInt(itens.valueAt(i, codigoIndice)));
            numera.exec();
            mudou = true;
        }
        transacao.commit();
    }
    // The updates went straight to the table, past the dataset, so it must be read again; the
    // transaction object is gone by then.
    if (mudou)
        itens.refresh();
}

QString OperacoesVenda::recusaCancelamento(int venda)
{
    // The result of checanfce alone decides the refusal; the query below only fetches a number for
    // the message. An empty string means no refusal.
    if (!m_venda.dados().checanfce(venda))
        return {};
    Query nfce(m_venda.dados().Conexao, QStringLiteral(
        "select NUMERO FROM NFCE_MASTER WHERE FK_VENDA=:ID AND SITUACAO<>'G' AND SITUACAO<>'O'"));
    nfce.setParam(QStringLiteral("ID"), venda);
    return QStringLiteral("Existe NFC-e emitida para esta venda!\r\nNúmero NFCe...:") + FieldValue::toString(nfce.openScalar());
}

void OperacoesVenda::CancelaVenda()
{
    const int codigo = m_venda.codigoVenda();
    if (codigo > 0) {
        // Checked first: a sale with a fiscal receipt is left exactly as it is.
        const QString recusa = recusaCancelamento(codigo);
        if (!recusa.isEmpty())
            throw ErroVenda(recusa);
        // The reversal, the cancelled state and the lines with their stock land together: a
        // failure on any line leaves the sale as it was.
        TDados &dados = m_venda.dados();
        std::exception_ptr falha;
        {
            TransacaoUnica transacao(dados.Conexao);
            try {
                dados.EstornaFinanceiro(codigo);
                Dataset &venda = m_venda.qryVenda;
                if (venda.state() != DatasetState::Edit)
                    venda.edit();
                venda.field(QStringLiteral("SITUACAO")).setValue(QStringLiteral("C"));
                venda.post();
                ItensVendaDataset &itens = m_venda.qryItem;
                // Deleting shrinks the set, so the loop takes the first line until none is left.
                while (itens.isActive() && !itens.isEmpty()) {
                    itens.first();
                    itens.deleteRecord();
                }
                transacao.commit();
            } catch (...) {
                // Held instead of rethrown here, so that the transaction object is destroyed, and
                // its work undone, before VendaExiste reads the sale again.
                falha = std::current_exception();
            }
        }
        if (falha) {
            // Rolled back: the screen reads the sale again as it still is.
            m_venda.VendaExiste();
            std::rethrow_exception(falha);
        }
    }
    m_venda.VendaExiste();
}

void OperacoesVenda::AlteraVendedor(int vendedor)
{
    Dataset &venda = m_venda.qryVenda;
    if (!venda.isActive() || venda.isEmpty())
        return;
    if (venda.state() != DatasetState::Edit)
        venda.edit();
    venda.field(QStringLiteral("FK_VENDEDOR")).setValue(vendedor);
    venda.post();
    // Committed at once, so a later rollback does not undo the change of salesperson.
    m_venda.dados().Conexao.commitRetaining();
}

void OperacoesVenda::AbreContadorGaveta(int lote)
{
    ContadorGaveta::criaContador(m_venda.dados().Conexao, m_venda.dados().chaves(), lote);
    m_venda.dados().Conexao.commitRetaining();
}

void OperacoesVenda::ContaAberturaGaveta(int lote)
{
    ContadorGaveta::contaAbertura(m_venda.dados().Conexao, lote);
}

}  // namespace kivo

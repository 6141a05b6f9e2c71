/*
 * Finds the lines of a sale that exceed their product's fiscal stock and records a substitute
 * product on each. itensCurtos lists the lines, candidato picks a product for one, and substitui
 * stores it and sets vMudouEstoque; corrige chains them over the sale. The flag is shared through
 * TDados and reflects the latest attempt.
 */
#include "sale/estoquefiscal/SubstituicaoEstoqueFiscal.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "sale/venda/ErroVenda.h"

using namespace Qt::StringLiterals;

namespace kivo {

SubstituicaoEstoqueFiscal::SubstituicaoEstoqueFiscal(TDados &dados) : m_dados(dados) {}

// A line whose product is gone or has a null QTD_FISCAL is not listed, as the comparison with null
// is not true.
QList<SubstituicaoEstoqueFiscal::Item> SubstituicaoEstoqueFiscal::itensCurtos(int venda) const
{
    Query q(m_dados.Conexao,
            u"select vd.codigo, VD.item, VD.id_produto, pro.descricao, VD.qtd, pro.qtd_fiscal, VD.preco, VD.total "
            "FROM VENDAS_DETALHE VD left join produto pro on pro.codigo=vd.id_produto "
            "where VD.FKVENDA=:CODIGO and pro.qtd_fiscal<vd.qtd ORDER BY VD.ITEM"_s);
    q.setParam(u"CODIGO"_s, venda);
    q.open();
    QList<Item> itens;
    for (q.first(); !q.eof(); q.next()) {
        Item i;
        i.codigo = FieldValue::toInt(q.value(u"CODIGO"_s));
        i.item = FieldValue::toInt(q.value(u"ITEM"_s));
        i.produto = FieldValue::toInt(q.value(u"ID_PRODUTO"_s));
        i.descricao = FieldValue::toString(q.value(u"DESCRICAO"_s));
        i.qtd = FieldValue::toDecimal(q.value(u"QTD"_s));
        i.qtdFiscal = FieldValue::toDecimal(q.value(u"QTD_FISCAL"_s));
        i.preco = FieldValue::toDecimal(q.value(u"PRECO"_s));
        i.total = FieldValue::toDecimal(q.value(u"TOTAL"_s));
        itens << i;
    }
    return itens;
}

// A line of quantity 1 needs a product with more than 1 in fiscal stock; for quantity 5, exactly 5
// is enough. Products with no NCM or unit never match.
int SubstituicaoEstoqueFiscal::candidato(int codigoItem) const
{
    Query q(m_dados.Conexao,
            u"select first 1 pro.codigo from VENDAS_DETALHE vd "
            "join VENDAS_MASTER vm on vm.codigo = vd.fkvenda "
            "join PRODUTO sold on sold.codigo = vd.id_produto "
            "join PRODUTO pro on coalesce(pro.empresa, vm.fkempresa) = vm.fkempresa and pro.ncm = sold.ncm "
            "and pro.unidade = sold.unidade "
            "where vd.codigo = :CODIGO and pro.codigo <> sold.codigo and pro.qtd_fiscal > 1 "
            "and pro.qtd_fiscal >= vd.qtd and coalesce(pro.ativo, 'S') <> 'N' "
            "order by pro.codigo"_s);
    q.setParam(u"CODIGO"_s, codigoItem);
    return FieldValue::toInt(q.openScalar());
}

void SubstituicaoEstoqueFiscal::substitui(int codigoItem)
{
    try {
        const int produto = candidato(codigoItem);
        if (produto == 0)
            throw ErroVenda(u"Não existem produtos com Estoque Fiscal!"_s);
        Query u(m_dados.Conexao, u"update vendas_detalhe set id_produto_similar=:produto where codigo=:codigo"_s);
        u.setParam(u"PRODUTO"_s, produto);
        u.setParam(u"CODIGO"_s, codigoItem);
        u.exec();
        m_dados.vMudouEstoque = true;
    } catch (...) {
        // Any failure clears the flag, a database error included, and the error goes on to the
        // caller.
        m_dados.vMudouEstoque = false;
        throw;
    }
}

// Substituting leaves ID_PRODUTO alone, so a second run lists and handles the same lines again.
void SubstituicaoEstoqueFiscal::corrige(int venda)
{
    for (const Item &i : itensCurtos(venda))
        substitui(i.codigo);
}

}  // namespace kivo

/*
 * Clears selection flags, undoes card and serial data and gives stock back through short
 * parameterised statements on the connection held by m_dados, reads two settings of the payment
 * forms, and hands a cash entry over to LivroCaixa. The updates written here each end in
 * commitRetaining, while the two look-ups commit nothing. The routines keep no state between
 * calls, so they may run in any order.
 */
#include "app/RotinasFinanceiro.h"

#include "app/LivroCaixa.h"
#include "app/RepeticaoConflito.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

#include <exception>

namespace kivo {

RotinasFinanceiro::RotinasFinanceiro(TDados &dados) : m_dados(dados) {}

void RotinasFinanceiro::limpaFlagCP(int fornecedor)
{
    Query update(m_dados.Conexao, QStringLiteral("update cpagar set flag='N' where FKFORNECE=:id"));
    update.setParam(QStringLiteral("id"), fornecedor);
    update.exec();
    m_dados.Conexao.commitRetaining();
}

Decimal RotinasFinanceiro::BuscaTaxaCartao(int formaPagamento)
{
    try {
        // A sum gives one row even when no form has the code, and its value is then null; hence
        // the null test below. Forms sharing the code have their rates added up.
        Query soma(m_dados.Conexao, QStringLiteral("select sum(taxa) from forma_pagamento where codigo=:codigo"));
        soma.setParam(QStringLiteral("codigo"), formaPagamento);
        const QVariant taxa = soma.openScalar();
        return taxa.isValid() && !taxa.isNull() ? FieldValue::toDecimal(taxa) : Decimal();
    } catch (const std::exception &) {
        return Decimal();
    }
}

int RotinasFinanceiro::BuscaIntervalo(const QString &tipo)
{
    // The order makes the choice stable: of two forms of the same type, the one with the lower
    // code gives the interval.
    Query query(m_dados.Conexao, QStringLiteral(
        "select first 1 INTERVALO from forma_pagamento where tipo=:tipo order by codigo"));
    query.setParam(QStringLiteral("tipo"), tipo);
    return FieldValue::toInt(query.openScalar());
}

void RotinasFinanceiro::LimpaTEF(const QString &nsu)
{
    // An empty number would match every payment made without a card transaction.
    if (nsu.trimmed().isEmpty())
        return;
    Query update(m_dados.Conexao, QStringLiteral(
        "UPDATE VENDAS_FPG SET NSU=null, INDICE=null, REDE=null, REDECNPJ=null, FEZ_TEF='N' WHERE NSU=:ID"));
    update.setParam(QStringLiteral("ID"), nsu);
    update.exec();
    m_dados.Conexao.commitRetaining();
}

void RotinasFinanceiro::EstornaEstoque(int produto, int op, const Decimal &qtdFiscal, const Decimal &qtdAtual)
{
    if (op != 0)
        return;
    // The database adds to the stock it holds at that moment, so a repeated run stays right: if
    // another sale took 10 down to 8, giving back 2 leaves 10. A null stock counts as 0.
    RepeticaoConflito::executa(m_dados.Conexao, [&] {
        Query update(m_dados.Conexao, QStringLiteral(
            "update produto set qtd_atual = coalesce(qtd_atual, 0) + :qtd, "
            "qtd_fiscal = coalesce(qtd_fiscal, 0) + :qtd1 where codigo=:cod"));
        update.setParam(QStringLiteral("qtd"), qtdAtual);
        update.setParam(QStringLiteral("qtd1"), qtdFiscal);
        update.setParam(QStringLiteral("cod"), produto);
        update.exec();
    });
    m_dados.Conexao.commitRetaining();
}

void RotinasFinanceiro::estornaserial(int serial)
{
    Query update(m_dados.Conexao, QStringLiteral(
        " update produto_serial set DOC_SAIDA=null, SITUACAO=null, DATA_BAIXA=null where codigo=:codigo"));
    update.setParam(QStringLiteral("codigo"), serial);
    update.exec();
    m_dados.Conexao.commitRetaining();
}

int RotinasFinanceiro::InsereCaixa(const EntradaCaixa &entrada)
{
    LivroCaixa::Lancamento l;
    l.empresa = entrada.empresa;
    // Left unset when 0, so the entry keeps LivroCaixa's own default for no receivable.
    if (entrada.receber != 0)
        l.receber = entrada.receber;
    l.entrada = entrada.entrada;
    l.ecartao = entrada.cartao;
    l.transferencia = entrada.transferencia;
    l.historico = entrada.historico;
    l.doc = entrada.doc;
    l.fpg = entrada.fpg;
    l.tipoMovimento = entrada.tipoMovimento;
    l.usuario = entrada.usuario;
    l.conta = entrada.conta;
    l.plano = entrada.plano;
    return LivroCaixa(m_dados).lanca(l);
}

}  // namespace kivo

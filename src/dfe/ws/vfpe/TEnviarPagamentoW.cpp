/*
 * Writes the parameters of a payment request; the base class receives the method name, the
 * identifier and the validator key from the constructor.
 */
#include "dfe/ws/vfpe/TEnviarPagamentoW.h"

#include "dfe/ws/vfpe/TEnviarPagamento.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace kivo {

// Only a reference is kept, so the payment must outlive the writer.
TEnviarPagamentoW::TEnviarPagamentoW(const TEnviarPagamento &pagamento)
    : TVFPeRequisicaoW(u"EnviarPagamento"_s, pagamento.Identificador, pagamento.ChaveAcessoValidador), m_pagamento(pagamento)
{
}

QString TEnviarPagamentoW::ValorDoKitDeTeste(double valor)
{
    // QString::number writes "." whatever the locale, so the replacement is reliable: 10.5 becomes
    // "10,5" and 10.0 becomes "10".
    QString texto = QString::number(valor, 'f', QLocale::FloatingPointShortest);
    return texto.replace(u'.', u',');
}

void TEnviarPagamentoW::GerarParametros()
{
    const TEnviarPagamento &p = m_pagamento;
    Parametro(u"ChaveRequisicao"_s, TTipoCampo::tcStr, p.ChaveRequisicao);
    Parametro(u"Estabelecimento"_s, TTipoCampo::tcStr, p.Estabelecimento);
    // SerialPos and Cnpj are spelled differently from the SerialPOS and CNPJ tags that
    // TEnviarPagamentoR reads.
    Parametro(u"SerialPos"_s, TTipoCampo::tcStr, p.SerialPOS);
    Parametro(u"Cnpj"_s, TTipoCampo::tcStr, p.CNPJ);
    Parametro(u"IcmsBase"_s, TTipoCampo::tcDe2, p.IcmsBase);
    // Under the test key the amount goes as ready text, since tcDe2 would format it as a number.
    if (p.EhChaveDeTeste())
        Parametro(u"ValorTotalVenda"_s, TTipoCampo::tcStr, ValorDoKitDeTeste(p.ValorTotalVenda));
    else
        Parametro(u"ValorTotalVenda"_s, TTipoCampo::tcDe2, p.ValorTotalVenda);
    Parametro(u"HabilitarMultiplosPagamentos"_s, TTipoCampo::tcBoolStr, p.HabilitarMultiplosPagamentos);
    Parametro(u"HabilitarControleAntiFraude"_s, TTipoCampo::tcBoolStr, p.HabilitarControleAntiFraude);
    Parametro(u"CodigoMoeda"_s, TTipoCampo::tcStr, p.CodigoMoeda);
    Parametro(u"EmitirCupomNFCE"_s, TTipoCampo::tcBoolStr, p.EmitirCupomNFCE);
    Parametro(u"OrigemPagamento"_s, TTipoCampo::tcStr, p.OrigemPagamento);
}

}  // namespace kivo

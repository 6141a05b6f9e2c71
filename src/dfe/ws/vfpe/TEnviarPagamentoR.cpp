/*
 * Clears a payment request and fills it from XML, one tag lookup per field.
 */
#include "dfe/ws/vfpe/TEnviarPagamentoR.h"

#include "dfe/texto/TLeitor.h"
#include "dfe/ws/vfpe/TEnviarPagamento.h"
#include "platform/money/Decimal.h"

using namespace Qt::StringLiterals;

namespace kivo {

bool TEnviarPagamentoR::LerXml(const QString &xml)
{
    TEnviarPagamento &p = m_pagamento;
    p.Clear();
    TLeitor l;
    l.Arquivo = xml;
    // No rExtrai call selects a group here, so the whole text is set as the group to read from.
    l.Grupo = xml;
    p.Identificador = l.rCampo(TTipoCampo::tcInt, u"identificador"_s).toInt();
    p.ChaveAcessoValidador = l.rCampo(TTipoCampo::tcStr, u"chaveAcessoValidador"_s).toString();
    p.ChaveRequisicao = l.rCampo(TTipoCampo::tcStr, u"chaveRequisicao"_s).toString();
    p.Estabelecimento = l.rCampo(TTipoCampo::tcStr, u"Estabelecimento"_s).toString();
    p.CNPJ = l.rCampo(TTipoCampo::tcStr, u"CNPJ"_s).toString();
    p.SerialPOS = l.rCampo(TTipoCampo::tcStr, u"SerialPOS"_s).toString();
    // Amounts are read as Decimal and become double only when stored.
    p.IcmsBase = l.rCampo(TTipoCampo::tcDe10, u"IcmsBase"_s).value<Decimal>().toDouble();
    p.ValorTotalVenda = l.rCampo(TTipoCampo::tcDe10, u"ValorTotalVenda"_s).value<Decimal>().toDouble();
    // The result is constant, so it does not tell the caller about absent fields.
    return true;
}

}  // namespace kivo

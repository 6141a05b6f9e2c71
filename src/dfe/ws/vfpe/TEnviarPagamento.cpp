/*
 * Holds the payment request's reset and test-key check, and hands writing to a temporary
 * TEnviarPagamentoW and reading to a temporary TEnviarPagamentoR.
 */
#include "dfe/ws/vfpe/TEnviarPagamento.h"

#include "dfe/ws/vfpe/TEnviarPagamentoR.h"
#include "dfe/ws/vfpe/TEnviarPagamentoW.h"

namespace kivo {

void TEnviarPagamento::Clear()
{
    Identificador = 0;
    ChaveAcessoValidador.clear();
    ChaveRequisicao.clear();
    Estabelecimento.clear();
    SerialPOS.clear();
    CNPJ.clear();
    IcmsBase = 0;
    ValorTotalVenda = 0;
}

bool TEnviarPagamento::EhChaveDeTeste() const
{
    const QString teste = ChaveAcessoValidadorTeste.trimmed();
    // Without the check for an empty test key, a request with a blank validator key would count as
    // the test kit's.
    return !teste.isEmpty() && ChaveAcessoValidador.trimmed().compare(teste, Qt::CaseInsensitive) == 0;
}

QString TEnviarPagamento::AsXMLString() const
{
    TEnviarPagamentoW w(*this);
    w.GerarXml();
    return w.XML();
}

void TEnviarPagamento::setAsXMLString(const QString &xml)
{
    TEnviarPagamentoR r(*this);
    r.LerXml(xml);
}

}  // namespace kivo

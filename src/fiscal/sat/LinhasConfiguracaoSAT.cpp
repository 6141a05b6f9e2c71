/*
 * Runs one query per configuration source and copies the answers into plain values, so TDMSat can
 * be configured from them with no further database access.
 */
#include "fiscal/sat/LinhasConfiguracaoSAT.h"

#include "app/LinhaBanco.h"
#include "platform/data/Query.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The query ends with this call and only the map leaves it. `parametro` must be the name written
// after the colon in `sql`.
QVariantMap linha(Connection &conexao, const QString &sql, const QString &parametro, const QVariant &valor)
{
    Query q(conexao, sql);
    q.setParam(parametro, valor);
    q.open();
    return LinhaBanco::primeira(q);
}

}  // namespace

LinhasConfiguracaoSAT LinhasConfiguracaoSAT::ler(Connection &conexao, int empresa, const QString &terminal, int idCaixa)
{
    LinhasConfiguracaoSAT linhas;
    linhas.idCaixa = idCaixa;
    linhas.parametros = linha(conexao, u"SELECT * FROM VENDAS_PARAMETROS WHERE EMPRESA = :ID"_s, u"ID"_s, empresa);
    linhas.empresa = linha(conexao, u"SELECT * FROM EMPRESA WHERE CODIGO = :ID"_s, u"ID"_s, empresa);
    linhas.terminal = linha(conexao, u"SELECT * FROM VENDAS_TERMINAIS WHERE NOME = :N"_s, u"N"_s, terminal);
    linhas.impressora = ImpressoraTerminal::ler(conexao, terminal);
    // CONFIG is not filtered by company: whichever company is asked for, the first row by CODIGO
    // supplies both values.
    Query config(conexao, u"SELECT FIRST 1 CNPJ, EMPRESA FROM CONFIG ORDER BY CODIGO"_s);
    config.open();
    const QVariantMap c = LinhaBanco::primeira(config);
    linhas.cnpjSoftwareHouse = LinhaBanco::texto(c, "CNPJ");
    linhas.sistema = LinhaBanco::texto(c, "EMPRESA");
    return linhas;
}

}  // namespace kivo

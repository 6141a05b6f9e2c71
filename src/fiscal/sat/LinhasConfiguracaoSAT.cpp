#include "fiscal/sat/LinhasConfiguracaoSAT.h"

#include "app/LinhaBanco.h"
#include "app/TDados.h"
#include "platform/data/Query.h"

using namespace Qt::StringLiterals;

namespace kivo {

LinhasConfiguracaoSAT LinhasConfiguracaoSAT::ler(TDados &dados, int idCaixa)
{
    LinhasConfiguracaoSAT linhas;
    linhas.idCaixa = idCaixa;
    dados.qryConfig.close();
    dados.qryConfig.setParam(u"ID"_s, dados.codigoEmpresa());
    dados.qryConfig.open();
    linhas.parametros = LinhaBanco::atual(dados.qryConfig);
    if (!dados.qryEmpresa.isActive())
        dados.qryEmpresa.open();
    linhas.empresa = LinhaBanco::atual(dados.qryEmpresa);
    if (dados.qryTerminal.isActive())
        linhas.terminal = LinhaBanco::atual(dados.qryTerminal);
    Query config(dados.Conexao, u"SELECT FIRST 1 CNPJ FROM CONFIG ORDER BY CODIGO"_s);
    config.open();
    linhas.cnpjSoftwareHouse = LinhaBanco::texto(LinhaBanco::primeira(config), "CNPJ");
    return linhas;
}

}  // namespace kivo

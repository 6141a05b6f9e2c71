#include "DadosTeste.h"

#include "app/DadosEmpresa.h"
#include "app/DadosTerminal.h"
#include "app/ParametrosVenda.h"

namespace kivo::test {
namespace {

// The suite's switches: only 'S' turns one on (blanks aside), except the two whose default is on.
TEST(DadosEmpresaTest, SwitchesReadFromTheirColumns)
{
    struct Caso {
        QVariant valor;
        bool ligado;        // a plain switch, e.g. BLOQUEAR_ESTOQUE_NEGATIVO
        bool checaFiscal;   // CHECA_ESTOQUE_FISCAL: off only for 'N'
    };
    const Caso casos[] = {
        {QStringLiteral("S"), true, true},
        {QStringLiteral("N"), false, false},
        {QStringLiteral("s"), false, true},
        {QString(), false, true},
        {QVariant(), false, true},
    };
    for (const Caso &c : casos) {
        const QVariantMap linha{{QStringLiteral("BLOQUEAR_ESTOQUE_NEGATIVO"), c.valor},
                                {QStringLiteral("LANCA_PIX_CR"), c.valor},
                                {QStringLiteral("CHECA_ESTOQUE_FISCAL"), c.valor},
                                {QStringLiteral("CAIXA_RAPIDO"), c.valor}};
        const DadosEmpresa e = DadosEmpresa::deLinha(linha);
        SCOPED_TRACE(c.valor.toString().toStdString());
        EXPECT_EQ(e.bloquearEstoqueNegativo, c.ligado);
        EXPECT_EQ(e.lancaPix, c.ligado);
        EXPECT_EQ(e.checaEstoqueFiscal, c.checaFiscal);
        EXPECT_EQ(e.caixaRapido, c.valor.toString());  // kept as stored: the entry area's mode
    }
    const DadosEmpresa vazia = DadosEmpresa::deLinha({});
    EXPECT_EQ(vazia.codigo, 0);
    EXPECT_FALSE(vazia.quantidadeDuasCasas);
    EXPECT_TRUE(DadosEmpresa::deLinha({{QStringLiteral("QTDE_CASA_DECIMAL"), 2}}).quantidadeDuasCasas);
    EXPECT_FALSE(DadosTerminal::deLinha({}).cadastrado);
    EXPECT_FALSE(ParametrosVenda::deLinha({}).existe);
    EXPECT_TRUE(ParametrosVenda::deLinha({{QStringLiteral("CLIENTE_PADRAO"), QVariant()}}).clientePadrao.isNull());
}

class ConfiguracoesLojaTest : public DadosTest {
protected:
    ConfiguracoesLojaTest() { dados->qryEmpresa.open(); }
    void lerPeso(const char *valor)
    {
        executa(QStringLiteral("UPDATE EMPRESA SET LER_PESO = :V WHERE CODIGO = 1"), {{QStringLiteral("V"), valor}});
    }
};

// The company is read once: a change made by the back office mid-sale is seen only when the
// row is read again, while a booking reads it as it stands.
TEST_F(ConfiguracoesLojaTest, TheCompanyChangedAfterItWasReadIsSeenOnlyWhenReadAgain)
{
    lerPeso("N");
    configuracoes->leEmpresa();
    EXPECT_FALSE(configuracoes->empresa().lerPeso);
    lerPeso("S");
    EXPECT_FALSE(configuracoes->empresa().lerPeso);
    EXPECT_TRUE(configuracoes->empresaAtual().lerPeso);
    EXPECT_FALSE(configuracoes->empresa().lerPeso);  // the booking's read leaves the kept row alone
    configuracoes->leEmpresa();
    EXPECT_TRUE(configuracoes->empresa().lerPeso);
    EXPECT_EQ(configuracoes->empresa().codigo, 1);
}

TEST_F(ConfiguracoesLojaTest, TerminalAndParametersOfThisWorkstation)
{
    dados->CriaTerminal();
    configuracoes->leTerminal();
    EXPECT_TRUE(configuracoes->terminal().cadastrado);
    EXPECT_EQ(configuracoes->terminal().nome, QStringLiteral("PDV-TESTE"));
    EXPECT_TRUE(configuracoes->terminal().ehCaixa);
    EXPECT_FALSE(configuracoes->terminal().usaGaveta);
    executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USAGAVETA = 'S' WHERE NOME = 'PDV-TESTE'"));
    EXPECT_FALSE(configuracoes->terminal().usaGaveta);
    EXPECT_TRUE(configuracoes->terminalAtual().usaGaveta);
    EXPECT_TRUE(configuracoes->parametros().existe);
}

}  // namespace
}  // namespace kivo::test

/*
 * Checks how TDMSat::ConfiguraSAT turns the configuration rows into settings of the SAT component,
 * and then that a component set up this way works against the emulator library. The function
 * linhas builds a base set of rows, and each test changes the few values it is about before
 * handing them over. The second test follows the whole path: configure, initialise, query, sell,
 * close and print, and then reads the files left on disk.
 */
#include "SatTeste.h"
#include "fiscal/sat/TDMSat.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "sat/ENexoSATErro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

namespace {

// The tax numbers carry dots, slashes and hyphens on purpose, so the tests can see that the
// component receives bare digits. The emulator flag travels in MODELO_SAT_DLL.
LinhasConfiguracaoSAT linhas(const QString &tipoAplicativo = u"S"_s, const QString &emulador = u"N"_s)
{
    LinhasConfiguracaoSAT l;
    l.idCaixa = 3;
    l.cnpjSoftwareHouse = u"16.716.114/0001-72"_s;
    l.terminal = {{u"TIPO_SAT_DLL"_s, u"satDinamico_stdcall"_s},
                  {u"CAMINHO_SAT_DLL"_s, u"/opt/sat/libsat.so"_s},
                  {u"MODELO_SAT_DLL"_s, emulador}};
    l.parametros = {{u"TIPO_APLICATIVO"_s, tipoAplicativo},
                    {u"AMBIENTE"_s, 1},
                    {u"CFE_VERSAO"_s, QString()},
                    {u"PASTA_CFE_VENDA"_s, u"/tmp/vendas"_s},
                    {u"MFE_INPUT"_s, u"/tmp/in"_s},
                    {u"MFE_OUTPUT"_s, u"/tmp/out"_s},
                    {u"CODIGO_ATIVACAO"_s, QString::fromLatin1(teste::codigoAtivacao)},
                    {u"CODIGO_VINCULACAO"_s, QString::fromLatin1(teste::assinaturaAC)}};
    l.impressora.Porta = u"file:/dev/null"_s;  // the receipt's printer is activated with the component
    l.empresa = {{u"CNPJ"_s, u"22.333.444/0001-81"_s}, {u"IE"_s, u"123.456.789.110"_s}, {u"IM"_s, u"98.765"_s}, {u"CRT"_s, 2}};
    return l;
}

}  // namespace

TEST(ConfiguracaoSAT, ValoresDasLinhas)
{
    QTemporaryDir programa;
    TDMSat dm(programa.path());
    dm.ConfiguraSAT(linhas(u"M"_s, u"S"_s));
    // The reference is taken once and read again after the second ConfiguraSAT, so that call has
    // to update this same component.
    TNexoSAT &sat = dm.NexoSAT();
    EXPECT_EQ(sat.Modelo(), TNexoSATModelo::satDinamico_stdcall);
    EXPECT_EQ(sat.NomeDLL(), u"/opt/sat/libsat.so"_s);
    EXPECT_EQ(sat.Config().ide_numeroCaixa, 3);
    EXPECT_DOUBLE_EQ(sat.Config().infCFe_versaoDadosEnt, 0.07);  // an empty version
    // AMBIENTE 1 gives the homologation environment; the second configuration below uses 0 and
    // gets production.
    EXPECT_EQ(sat.Config().ide_tpAmb, TTipoAmbiente::taHomologacao);
    // MF-e with the emulator box ticked keeps the real identity.
    EXPECT_EQ(sat.Config().ide_CNPJ, u"16716114000172"_s);
    EXPECT_EQ(sat.Config().emit_CNPJ, u"22333444000181"_s);
    EXPECT_EQ(sat.Config().emit_IE, u"123456789110"_s);
    EXPECT_EQ(sat.Config().emit_IM, u"98765"_s);
    EXPECT_EQ(sat.Config().emit_cRegTrib, TRegTrib::RTSimplesNacional);  // CRT 2
    // A component bound to a library has no integrator attached. The MF-e binding further down
    // attaches the module's own, compared by address.
    EXPECT_EQ(sat.Integrador(), nullptr);
    EXPECT_TRUE(QFileInfo(dm.ArqLogImpressora()).fileName().startsWith(u"POSPRINTER_"_s));
    // The program folder began empty, so the log folder is there because the module made it.
    EXPECT_TRUE(QDir(programa.path() + u"/CFe/Log"_s).exists());

    LinhasConfiguracaoSAT mfe = linhas(u"S"_s, u"S"_s);
    mfe.terminal[u"TIPO_SAT_DLL"_s] = u"mfe_Integrador_XML"_s;
    // The version is text with a decimal comma: "0,08" has to become 0.08.
    mfe.parametros[u"CFE_VERSAO"_s] = u"0,08"_s;
    mfe.parametros[u"AMBIENTE"_s] = 0;
    mfe.empresa[u"CRT"_s] = 3;
    dm.ConfiguraSAT(mfe);
    EXPECT_EQ(sat.Config().emit_CNPJ, u"11111111111111"_s);  // SAT with the emulator: its test identity
    EXPECT_EQ(sat.Config().emit_IE, u"111111111111"_s);
    EXPECT_DOUBLE_EQ(sat.Config().infCFe_versaoDadosEnt, 0.08);
    EXPECT_EQ(sat.Config().ide_tpAmb, TTipoAmbiente::taProducao);
    EXPECT_EQ(sat.Config().emit_cRegTrib, TRegTrib::RTRegimeNormal);
    ASSERT_EQ(sat.Integrador(), &dm.Integrador());
    // The folder "/tmp/in" of the rows comes back with a slash at its end.
    EXPECT_EQ(dm.Integrador().PastaInput(), u"/tmp/in/"_s);
    EXPECT_EQ(dm.Integrador().Timeout(), 10);

    // Without the parameter rows ConfiguraSAT has to refuse. ADD_FAILURE catches the case where it
    // returns normally.
    LinhasConfiguracaoSAT semParametros = linhas();
    semParametros.parametros.clear();
    try {
        dm.ConfiguraSAT(semParametros);
        ADD_FAILURE();
    } catch (const ENexoSATErro &e) {
        EXPECT_STREQ(e.what(), "Módulo DF-e ainda não foi configurado, impossível continuar!");
    }
}

TEST(ConfiguracaoSAT, ComponenteConfiguradoVendeNoEmuladorSemGravarOCodigoDeAtivacao)
{
    teste::AmbienteSAT ambiente;
    QTemporaryDir programa;
    TDMSat dm(programa.path());
    LinhasConfiguracaoSAT l = linhas(u"S"_s, u"S"_s);
    // The emulator library is loaded through the cdecl model, in place of the stdcall one that
    // linhas sets.
    l.terminal[u"TIPO_SAT_DLL"_s] = u"satDinamico_cdecl"_s;
    l.terminal[u"CAMINHO_SAT_DLL"_s] = QStringLiteral(KIVO_SAT_EMULADOR);
    l.parametros[u"PASTA_CFE_VENDA"_s] = ambiente.pasta() + u"/Vendas"_s;
    l.parametros[u"PASTA_CFE_ENVIO"_s] = ambiente.pasta() + u"/Enviado"_s;
    l.impressora.TipoImpressora = u"2"_s;
    l.impressora.Modelo = u"EPSON"_s;
    l.impressora.Porta = u"file:"_s + programa.filePath(u"bobina.bin"_s);
    dm.ConfiguraSAT(l);
    TNexoSAT &sat = dm.NexoSAT();
    sat.Inicializar();
    ambiente.configurar({u"relogio=20240305140709"_s});
    sat.ConsultarSAT();
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 8000);
    sat.EnviarDadosVenda(teste::vendaFixture());
    EXPECT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    sat.DesInicializar();
    // Searched after the component is closed, so whatever the session wrote is included.
    EXPECT_TRUE(ambiente.arquivosCom(teste::codigoAtivacao).isEmpty());
    QFile log(sat.ArqLOG);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    // Finding the operation's name proves the log was really written; without that, the missing
    // activation code on the next line would prove nothing.
    EXPECT_TRUE(texto.contains("EnviarDadosVenda"));
    EXPECT_FALSE(texto.contains(teste::codigoAtivacao));

    // The receipt printed on the roll is written, as sent, to the day's printer log of the CF-e folder.
    sat.ImprimirExtrato();
    // QFileInfo reports size 0 for a missing file as well, so this check demands that the roll
    // file exists and has content. The component was already closed, so printing the receipt must
    // not depend on an open session.
    EXPECT_FALSE(QFileInfo(programa.filePath(u"bobina.bin"_s)).size() == 0);
    EXPECT_EQ(QFileInfo(dm.ArqLogImpressora()).absolutePath(), QDir(programa.path() + u"/CFe/Log"_s).absolutePath());
    QFile logImpressora(dm.ArqLogImpressora());
    ASSERT_TRUE(logImpressora.open(QIODevice::ReadOnly)) << dm.ArqLogImpressora().toStdString();
    const QByteArray impresso = logImpressora.readAll();
    // Both the activation of the printer and the print itself have to leave an entry.
    EXPECT_TRUE(impresso.contains(" Ativar ")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(" Imprimir ")) << impresso.toStdString();
}

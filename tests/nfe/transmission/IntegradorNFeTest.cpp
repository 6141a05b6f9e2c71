// The NFC-e services through the fiscal integrator: the simulator in tools/ takes each request from
// the input folder and records the component, the method and the parameter names it received.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ws/TNexoIntegrador.h"
#include "nfe/transmission/TNFeConsultaCadastro.h"
#include "nfe/transmission/TWebServices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

class IntegradorNFeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString entrada = pasta.filePath(u"in"_s), saida = pasta.filePath(u"out"_s);
        QDir().mkpath(entrada);
        QDir().mkpath(saida);
        integrador.setPastaInput(entrada);
        integrador.setPastaOutput(saida);
        integrador.setPastaBackup(pasta.filePath(u"backup"_s));
        integrador.setTimeout(10);
        simulador.start(QStringLiteral(KIVO_INTEGRADOR_SIMULADOR),
                        {u"--entrada"_s, entrada, u"--saida"_s, saida, u"--registro"_s, registro()});
        ASSERT_TRUE(simulador.waitForReadyRead(5000));

        nexo = std::make_unique<ComponenteNFe>(pasta.filePath(u"nfe"_s), TModeloDF::moNFCe);
        nexo->usarA1();
        nexo->usarTabela(u"[NFCe_SP_H]\nNfeInutilizacao_4.00=https://127.0.0.1:1/inut\n"
                         "NfeConsultaCadastro_2.00=https://127.0.0.1:1/cad\n"
                         "[NFCe_SP_P]\nNfeInutilizacao_4.00=https://127.0.0.1:1/inut\n"
                         "NfeConsultaCadastro_2.00=https://127.0.0.1:1/cad\n"_s);
        nexo->setIntegrador(&integrador);
        nexo->tomarErros = true;
    }

    void TearDown() override
    {
        if (simulador.state() != QProcess::NotRunning) {
            simulador.kill();
            simulador.waitForFinished();
        }
    }

    QString registro() const { return pasta.filePath(u"registro.txt"_s); }

    // The requests the simulator took, one "component<TAB>method<TAB>names" line each.
    QStringList recebidos() const
    {
        QFile f(registro());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir pasta;
    TNexoIntegrador integrador;
    QProcess simulador;
    std::unique_ptr<ComponenteNFe> nexo;
};

// Every service names its method as the integrator expects it: with "H" in front in homologation, and
// no parameter beyond the ones the integrator knows.
TEST_F(IntegradorNFeTest, VoidingAndRegistryQueryNameTheirMethodByEnvironment)
{
    const struct {
        TTipoAmbiente ambiente;
        QString prefixo;
    } ambientes[] = {{TTipoAmbiente::taHomologacao, u"H"_s}, {TTipoAmbiente::taProducao, QString()}};
    for (const auto &caso : ambientes) {
        nexo->Configuracoes().WebServices().Ambiente = caso.ambiente;
        const qsizetype antes = recebidos().size();

        nexo->Inutilizar(u"11222333000181"_s, u"Numeracao pulada por falha do sistema"_s, 2025, 1, 10, 20);
        TNFeConsultaCadastro &cadastro = nexo->WebServices().ConsultaCadastro();
        cadastro.setCNPJ(u"11222333000181"_s);
        cadastro.Executar();

        const QStringList linhas = recebidos().mid(antes);
        ASSERT_EQ(linhas.size(), 2) << nexo->log.join(u'\n').toStdString();
        const QStringList inut = linhas[0].split(u'\t'), cad = linhas[1].split(u'\t');
        ASSERT_EQ(inut.size(), 3);
        ASSERT_EQ(cad.size(), 3);
        EXPECT_EQ(inut[0], u"NFCE"_s);
        EXPECT_EQ(inut[1], caso.prefixo + u"NfeInutilizacao2Soap12"_s);
        EXPECT_EQ(cad[1], caso.prefixo + u"CadConsultaCadastro2Soap12"_s);
        for (const QStringList &pedido : {inut, cad}) {
            const QStringList nomes = pedido[2].split(u',');
            EXPECT_TRUE(nomes.contains(u"versaoDados"_s)) << pedido[2].toStdString();
            EXPECT_TRUE(nomes.contains(u"dados"_s)) << pedido[2].toStdString();
            EXPECT_FALSE(nomes.contains(u"homologacao"_s)) << pedido[2].toStdString();
        }
        // The simulator does not serve NF-e: its refusal is the services' failure text.
        EXPECT_TRUE(nexo->log.join(u'\n').contains(u"Servico NF-e nao atendido"_s));
    }
}

}  // namespace

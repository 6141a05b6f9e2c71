// The NFC-e backlog settled at the cash closing and when the program leaves, against the local
// tax-authority server: the offline notes go out, the numbers given up are settled by the
// authority's word once their wait is over, and what is still open is listed with number and key.
#include "ComponenteFiscalTeste.h"
#include "DialogosGravadosTeste.h"
#include "LojaFiscalTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"

#include "fiscal/nfce/CicloNFCe.h"
#include "fiscal/nfce/MontagemNFCe.h"
#include "fiscal/nfce/PendenciasNFCe.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

class PendenciasNFCeTest : public SuiteComServidor {
protected:
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        if (IsSkipped())
            return;
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0), QTimeZone(-3 * 3600)));
        loja.empresaDoCertificado();
    }
    void TearDown() override { Clock::reset(); }

    int venda()
    {
        const int v = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}}, u"0"_s, u"0"_s, u"0.12"_s);
        loja.pagamento(v, 1, u"D"_s, u"29.88"_s);
        return v;
    }
    // A number given up after a sending without answer at the clock's now: its signed note on a row
    // of its own. Answers its key.
    QString abandonada()
    {
        const int reg = registroNFCe.GravarNFCe(venda(), LojaFiscal::terminal);
        nexo->NotasFiscais().Clear();
        MontagemNFCe(loja.db.connection())
            .MontarNFCe(*nexo, reg, {{{u"D"_s, moeda("29.88")}}, moeda("29.88"), moeda("0.12")});
        nexo->NotasFiscais().Assinar();
        const QString chave = nexo->NotasFiscais()[0].NumID();
        loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X, FLAG = 'A', FK_VENDA = NULL, DATA_EMISSAO = :D, "
                     "HORA_EMISSAO = :H WHERE CODIGO = :C"_s,
                     {{u"K"_s, chave},
                      {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()},
                      {u"D"_s, Clock::today()},
                      {u"H"_s, Clock::time()},
                      {u"C"_s, reg}});
        nexo->NotasFiscais().Clear();
        return chave;
    }
    // A sale's offline note issued and not yet sent. Answers its key.
    QString contingencia()
    {
        const int v = venda();
        const int reg = registroNFCe.GravarNFCe(v, LojaFiscal::terminal);
        nexo->NotasFiscais().Clear();
        MontagemNFCe(loja.db.connection())
            .MontarNFCe(*nexo, reg, {{{u"D"_s, moeda("29.88")}}, moeda("29.88"), moeda("0.12")});
        NotaFiscal &nota = nexo->NotasFiscais()[0];
        MontagemNFCe::TornarContingencia(nota, Clock::now(), u"FALHA NA CONEXAO COM O SERVIDOR DA SEFAZ"_s);
        nota.Assinar();
        const QString chave = nota.NumID();
        CicloNFCe(loja.db.connection(), loja.chaves, registroNFCe, 7).EmitirContingencia(v, reg, chave, nota.XMLAssinado());
        nexo->NotasFiscais().Clear();
        return chave;
    }
    int pedidos(const QString &servico)
    {
        int n = 0;
        for (const QJsonValue &p : servidor->Pedidos())
            n += p.toObject()[u"servico"_s].toString() == servico;
        return n;
    }

    LojaFiscal loja;
    QTemporaryDir pasta;
    std::unique_ptr<TNexoNFe> nexo = ComponenteFiscal(*servidor, pasta.path());
    DialogosGravados dialogos;
    RegistroNFCe registroNFCe{loja.db.connection(), loja.chaves};
};

// Before its wait is over a number the authority does not know stays open and is named with its key;
// once the wait is over the same settling voids it and nothing is left to say.
TEST_F(PendenciasNFCeTest, AGivenUpNumberIsNamedUntilItsWaitIsOverAndThenVoided)
{
    const QString chave = abandonada();
    PendenciasNFCe pendencias(loja.db.connection(), loja.chaves, *nexo, dialogos, 7);
    pendencias.transmissao().setEsperaInutilizacao(5 * 60);

    Clock::setFixed(Clock::now().addSecs(60));
    const QList<PendenciasNFCe::Pendente> abertas = pendencias.Resolver(1, u"1"_s);
    ASSERT_EQ(abertas.size(), 1);
    EXPECT_EQ(abertas[0].numero, 100);
    EXPECT_EQ(abertas[0].chave, chave);
    EXPECT_FALSE(abertas[0].retaguarda);
    const QString aviso = PendenciasNFCe::Aviso(abertas);
    EXPECT_TRUE(aviso.contains(u"Nº 100 - chave "_s + chave)) << aviso.toStdString();
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 0);
    EXPECT_TRUE(dialogos.mensagens.isEmpty()) << dialogos.mensagens.join(u'\n').toStdString();

    Clock::setFixed(Clock::now().addSecs(5 * 60));
    PendenciasNFCe depois(loja.db.connection(), loja.chaves, *nexo, dialogos, 7);
    depois.transmissao().setEsperaInutilizacao(5 * 60);
    EXPECT_TRUE(depois.Resolver(1, u"1"_s).isEmpty());
    EXPECT_EQ(PendenciasNFCe::Aviso({}), QString());
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 1);
    EXPECT_EQ(loja.valor(u"SELECT SITUACAO || FLAG FROM NFCE_MASTER WHERE NUMERO = 100"_s), u"DN"_s);
}

// An authority that does not answer: the closing waits for it once, settles nothing, and names each
// number given up and each offline note still waiting, with its key; they are not lost and go out at
// a later moment.
TEST_F(PendenciasNFCeTest, ASilentAuthorityIsWaitedForOnceAndTheNumbersAreNamed)
{
    const QString primeira = abandonada();
    const QString segunda = abandonada();
    const QString offline = contingencia();
    Clock::setFixed(Clock::now().addSecs(10 * 60));
    nexo->Configuracoes().WebServices().setTimeOut(1000);
    servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"falha\": \"atraso\", \"segundos\": 2.5}]"_s);
    PendenciasNFCe pendencias(loja.db.connection(), loja.chaves, *nexo, dialogos, 7);
    const QList<PendenciasNFCe::Pendente> abertas = pendencias.Resolver(1, u"1"_s);
    nexo->Configuracoes().WebServices().setTimeOut(5000);
    EXPECT_EQ(pedidos(u"NFeAutorizacao4"_s), 1);
    EXPECT_EQ(pedidos(u"NFeConsultaProtocolo4"_s), 0);
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 0);
    ASSERT_EQ(abertas.size(), 3);
    const QString aviso = PendenciasNFCe::Aviso(abertas);
    EXPECT_TRUE(aviso.contains(u"Nº 100 - chave "_s + primeira) && aviso.contains(u"Nº 101 - chave "_s + segunda))
        << aviso.toStdString();
    const qsizetype grupoOffline = aviso.indexOf(u"NFC-e em contingência ainda não autorizadas pela SEFAZ:"_s);
    ASSERT_GE(grupoOffline, 0) << aviso.toStdString();
    EXPECT_GT(aviso.indexOf(u"Nº 102 - chave "_s + offline), grupoOffline) << aviso.toStdString();
    EXPECT_TRUE(dialogos.mensagens.isEmpty()) << dialogos.mensagens.join(u'\n').toStdString();
}

}  // namespace

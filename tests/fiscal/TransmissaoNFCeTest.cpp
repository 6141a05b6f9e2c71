// The NFC-e of a sale from its record to the authority's answer, against the local tax-authority
// server over mutual TLS: authorisation, refusal and a second attempt on the same number, the
// duplicate confirmed by the protocol query, denial, the offline note when the server cannot be
// reached and its sending at the next issuing, and an attempt whose answer was lost.
#include "ComponenteFiscalTeste.h"
#include "DialogosGravadosTeste.h"
#include "LojaFiscalTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"
#include "ValidacaoSchema.h"
#include "XmlsecTeste.h"

#include "dfe/validacao/ChaveAcesso.h"
#include "fiscal/nfce/CicloNFCe.h"
#include "fiscal/nfce/NotasOffline.h"
#include "fiscal/nfce/MontagemNFCe.h"
#include "fiscal/nfce/RegistroNFCe.h"
#include "fiscal/nfce/TransmissaoNFCe.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/Clock.h"
#include "platform/dialogs/DialogService.h"
#include "dfe/conf/TTimeZoneConf.h"
#include "dfe/conf/TWebServicesConf.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// A loopback port nothing listens on: taken from the system and let go at once.
int portaFechada()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    bind(s, reinterpret_cast<sockaddr *>(&endereco), tamanho);
    getsockname(s, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
    close(s);
    return ntohs(endereco.sin_port);
}

class TransmissaoNFCeTest : public SuiteComServidor {
protected:
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        if (IsSkipped())
            return;
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0), QTimeZone(-3 * 3600)));
        loja.empresaDoCertificado();
        transmissao.setImpressao([this](NotaFiscal &nota) { impressos << nota.NFe().infNFeSupl.qrCode; });
        // The clock stands still here: a given-up number is judged as if its wait had run out.
        transmissao.setEsperaInutilizacao(0);
    }
    // A sale of two items paid in cash with change.
    int vendaEmDinheiro()
    {
        const int v = loja.venda({{1, u"1"_s, u"18.90"_s}, {2, u"2"_s, u"5.49"_s}}, u"0"_s, u"0"_s, u"0.12"_s);
        loja.pagamento(v, 1, u"D"_s, u"29.88"_s);
        return v;
    }
    VendaPagaNFCe paga(const char *total = "29.88", const char *troco = "0.12")
    {
        return {{{u"D"_s, moeda("29.88")}}, moeda(total), moeda(troco)};
    }
    // Writes the record and fills the note: what F6 does before sending.
    int prepara(int venda)
    {
        const int registro = registroNFCe.GravarNFCe(venda, LojaFiscal::terminal);
        nexo->NotasFiscais().Clear();
        MontagemNFCe(loja.db.connection()).MontarNFCe(*nexo, registro, paga());
        return registro;
    }
    QStringList registro(int venda)
    {
        return loja.linhas(u"SELECT NUMERO, SITUACAO, CHAVE IS NULL, XML IS NULL, PROTOCOLO IS NULL FROM NFCE_MASTER "
                           "WHERE FK_VENDA = :V"_s,
                           {{u"V"_s, venda}});
    }
    QString campo(int venda, const QString &coluna)
    {
        return loja.valor(u"SELECT %1 FROM NFCE_MASTER WHERE FK_VENDA = :V"_s.arg(coluna), {{u"V"_s, venda}});
    }
    int pedidos(const QString &servico)
    {
        int n = 0;
        for (const QJsonValue &p : servidor->Pedidos())
            n += p.toObject()[u"servico"_s].toString() == servico;
        return n;
    }

    // A number given up after a sending without answer: its signed note on a row of its own, without a
    // sale. `autorizada`: the authority authorised it all the same. Answers the record.
    int abandonada(bool autorizada)
    {
        const int reg = prepara(vendaEmDinheiro());
        if (autorizada)
            EXPECT_TRUE(nexo->Enviar(u"1"_s, false, true, false));
        else
            nexo->NotasFiscais().Assinar();
        loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X, FLAG = 'A', FK_VENDA = NULL WHERE CODIGO = :C"_s,
                     {{u"K"_s, nexo->NotasFiscais()[0].NumID()},
                      {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()},
                      {u"C"_s, reg}});
        nexo->NotasFiscais().Clear();
        return reg;
    }
    QString situacaoEFlag(int reg)
    {
        return loja.valor(u"SELECT SITUACAO || '|' || FLAG FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, reg}});
    }

    LojaFiscal loja;
    QTemporaryDir pasta;
    std::unique_ptr<TNexoNFe> nexo = ComponenteFiscal(*servidor, pasta.path());
    DialogosGravados dialogos;
    RegistroNFCe registroNFCe{loja.db.connection(), loja.chaves};
    TransmissaoNFCe transmissao{loja.db.connection(), loja.chaves, *nexo, registroNFCe, dialogos, 7};
    QStringList impressos;
};

TEST_F(TransmissaoNFCeTest, AuthorisedNoteIsRecordedWithItsProcessedXmlAndPrinted)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    ASSERT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Autorizada)
        << dialogos.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(registro(venda), QStringList{u"100|T|0|0|0"_s});
    EXPECT_EQ(campo(venda, u"PROTOCOLO"_s).size(), 15);
    const QString xml = campo(venda, u"XML"_s);
    EXPECT_TRUE(xml.contains(u"<nfeProc"_s));
    EXPECT_EQ(ValidarComLibxml2(xml, PastaSchemasNFe() + u"/procNFe_v4.00.xsd"_s), QString());
    QString saida;
    EXPECT_TRUE(xmlsecVerifica(xml, pasta.path(), saida)) << saida.toStdString();
    EXPECT_TRUE(xml.contains(u"<vPag>30.00</vPag>"_s) && xml.contains(u"<vTroco>0.12</vTroco>"_s));
    EXPECT_EQ(loja.linhas(u"SELECT FLAG_NFCE, NECF, LOTE FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}),
              QStringList{u"S|100|7"_s});
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos.first(), nexo->NotasFiscais()[0].NFe().infNFeSupl.qrCode);
    EXPECT_TRUE(dialogos.mensagens.isEmpty()) << dialogos.mensagens.join(u'\n').toStdString();
}

TEST_F(TransmissaoNFCeTest, RefusedNoteLeavesTheSaleOpenAndTheNextAttemptReusesTheNumber)
{
    const int venda = vendaEmDinheiro();
    int reg = prepara(venda);
    servidor->Roteiro(u"NFeAutorizacao4"_s,
                      u"[{\"cStatLote\": 225, \"xMotivo\": \"Rejeicao: Falha no Schema XML do lote de NFe\"}]"_s);
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Recusada);
    EXPECT_EQ(dialogos.mensagens, QStringList{u"Retorno:225 - Rejeicao: Falha no Schema XML do lote de NFe"_s});
    EXPECT_EQ(registro(venda), QStringList{u"100|O|1|1|1"_s});
    EXPECT_EQ(loja.valor(u"SELECT COALESCE(FLAG_NFCE, '-') FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}),
              u"-"_s);
    EXPECT_TRUE(impressos.isEmpty());

    // Fixed and sent again: the same number, authorised.
    reg = prepara(venda);
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Autorizada);
    EXPECT_EQ(registro(venda), QStringList{u"100|T|0|0|0"_s});
    EXPECT_EQ(impressos.size(), 1);
}

TEST_F(TransmissaoNFCeTest, DuplicateConfirmedByTheQueryIsAuthorised)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    // The same note reached the authority before, through another sending.
    QTemporaryDir outra;
    auto antes = ComponenteFiscal(*servidor, outra.path());
    MontagemNFCe(loja.db.connection()).MontarNFCe(*antes, reg, paga());
    ASSERT_TRUE(antes->Enviar(u"1"_s, false, true, false));

    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Autorizada)
        << dialogos.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(registro(venda), QStringList{u"100|T|0|0|0"_s});
    EXPECT_EQ(campo(venda, u"PROTOCOLO"_s), antes->NotasFiscais()[0].NFe().procNFe.nProt);
    EXPECT_EQ(pedidos(u"NFeConsultaProtocolo4"_s), 1);
    EXPECT_EQ(impressos.size(), 1);
}

TEST_F(TransmissaoNFCeTest, DeniedNoteIsRecordedAndNotPrinted)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"cStat\": 110, \"xMotivo\": \"Uso Denegado\"}]"_s);
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Denegada);
    EXPECT_EQ(loja.linhas(u"SELECT SITUACAO, FLAG, ABERTO FROM NFCE_MASTER WHERE FK_VENDA = :V"_s, {{u"V"_s, venda}}),
              QStringList{u"X|N|N"_s});
    EXPECT_EQ(dialogos.mensagens, QStringList{u"Retorno:110 - Uso Denegado"_s});
    EXPECT_TRUE(impressos.isEmpty());
}

TEST_F(TransmissaoNFCeTest, UnreachableServerGivesAnOfflineNoteSentFirstAtTheNextIssuing)
{
    const int venda = vendaEmDinheiro();
    auto fora = ComponenteFiscal(*servidor, pasta.path(), u"https://127.0.0.1:%1/"_s.arg(portaFechada()));
    TransmissaoNFCe semRede(loja.db.connection(), loja.chaves, *fora, registroNFCe, dialogos, 7);
    semRede.setImpressao([this](NotaFiscal &nota) { impressos << nota.NFe().infNFeSupl.qrCode; });
    const int reg = registroNFCe.GravarNFCe(venda, LojaFiscal::terminal);
    MontagemNFCe(loja.db.connection()).MontarNFCe(*fora, reg, paga());
    EXPECT_EQ(semRede.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia)
        << dialogos.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(dialogos.mensagens,
              QStringList{u"Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!"_s});

    EXPECT_EQ(registro(venda), QStringList{u"100|O|0|0|1"_s});
    const QString chave = campo(venda, u"CHAVE"_s);
    EXPECT_EQ(TipoEmissaoDaChave(chave), 9);
    EXPECT_TRUE(ChaveAcessoValida(chave));
    const QString xml = campo(venda, u"XML"_s);
    EXPECT_TRUE(xml.contains(u"<tpEmis>9</tpEmis>"_s));
    EXPECT_TRUE(xml.contains(u"<dhCont>2026-12-17T10:30:00-03:00</dhCont>"_s));
    EXPECT_TRUE(xml.contains(u"<xJust>FALHA NA CONEXAO COM O SERVIDOR DA SEFAZ</xJust>"_s));
    EXPECT_EQ(ValidarComLibxml2(xml, PastaSchemasNFe() + u"/nfe_v4.00.xsd"_s), QString());
    QString saida;
    EXPECT_TRUE(xmlsecVerifica(xml, pasta.path(), saida)) << saida.toStdString();
    // The offline QR code carries the emission day, value and digest (version 2, five fields).
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos.first().contains(u"?p="_s + chave + u"|2|2|17|29.88|"_s)) << impressos.first().toStdString();
    EXPECT_EQ(loja.valor(u"SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}), u"S"_s);
    EXPECT_EQ(servidor->Pedidos().size(), 0);
    // The sale screen tells the terminal issues offline: one note waits; none for another terminal.
    NotasOffline offline(loja.db.connection(), 1, LojaFiscal::terminal);
    const NotasOffline::Situacao antes = offline.olha();
    EXPECT_EQ(antes.pendentes, 1);
    EXPECT_EQ(antes.enviadas, 0);
    EXPECT_TRUE(NotasOffline::pendentes(loja.db.connection(), 1, u"OUTRO"_s).isEmpty());

    // The server answers again: the next issuing sends the offline note first.
    EXPECT_EQ(transmissao.EnviarPendentes(1, u"1"_s), 1);
    const NotasOffline::Situacao depois = offline.olha();
    EXPECT_EQ(depois.pendentes, 0);
    EXPECT_EQ(depois.enviadas, 1);
    EXPECT_EQ(offline.olha().enviadas, 0);  // told once
    EXPECT_EQ(registro(venda), QStringList{u"100|T|0|0|0"_s});
    EXPECT_EQ(campo(venda, u"CHAVE"_s), chave);
    EXPECT_TRUE(campo(venda, u"XML"_s).contains(u"<nfeProc"_s));
    const int outra = vendaEmDinheiro();
    const int reg2 = prepara(outra);
    EXPECT_EQ(transmissao.TransmitirNFCe(outra, reg2, false), TransmissaoNFCe::Resultado::Autorizada);
    EXPECT_EQ(registro(outra), QStringList{u"101|T|0|0|0"_s});
    EXPECT_EQ(transmissao.EnviarPendentes(1, u"1"_s), 0);
}

// An offline note the authority refuses is left to the back office: the sale screen no longer
// counts it as waiting, and does not tell it as sent.
TEST_F(TransmissaoNFCeTest, AnOfflineNoteLeftToTheBackOfficeIsNeitherPendingNorSent)
{
    const int venda = vendaEmDinheiro();
    auto fora = ComponenteFiscal(*servidor, pasta.path(), u"https://127.0.0.1:%1/"_s.arg(portaFechada()));
    TransmissaoNFCe semRede(loja.db.connection(), loja.chaves, *fora, registroNFCe, dialogos, 7);
    const int reg = registroNFCe.GravarNFCe(venda, LojaFiscal::terminal);
    MontagemNFCe(loja.db.connection()).MontarNFCe(*fora, reg, paga());
    ASSERT_EQ(semRede.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia);
    NotasOffline offline(loja.db.connection(), 1, LojaFiscal::terminal);
    EXPECT_EQ(offline.olha().pendentes, 1);

    CicloNFCe(loja.db.connection(), loja.chaves, registroNFCe, 7).ParaRetaguarda(reg, u"Retorno:999 - Rejeicao"_s);
    const NotasOffline::Situacao depois = offline.olha();
    EXPECT_EQ(depois.pendentes, 0);
    EXPECT_EQ(depois.enviadas, 0);
}

// A time-out after the note went out: the authority may hold it, so the offline note takes the
// next number and the number given up is kept with its key; once the authority answers, the
// offline note goes out and the given-up one, which the authority did authorise, is cancelled.
TEST_F(TransmissaoNFCeTest, TimedOutSendingGivesUpItsNumberWhichIsCancelledOnceTheAuthorityAnswers)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    nexo->Configuracoes().WebServices().setTimeOut(1000);
    // Silence is noticed when the transport next looks at its progress, up to a second after the
    // time-out: the answer comes well after that.
    servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"falha\": \"atraso\", \"segundos\": 2.5}]"_s);
    QElapsedTimer desde;
    desde.start();
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia)
        << dialogos.mensagens.join(u'\n').toStdString();
    nexo->Configuracoes().WebServices().setTimeOut(5000);
    EXPECT_EQ(registro(venda), QStringList{u"101|O|0|0|1"_s});
    EXPECT_EQ(TipoEmissaoDaChave(campo(venda, u"CHAVE"_s)), 9);
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, SITUACAO, FLAG, FK_VENDA IS NULL, CHAVE IS NULL FROM NFCE_MASTER WHERE "
                          "FLAG = 'A'"_s),
              QStringList{u"100|O|A|1|0"_s});
    EXPECT_EQ(impressos.size(), 1);

    // The server takes the late note only when its delay has run out.
    while (desde.elapsed() < 3000)
        QThread::msleep(20);
    transmissao.Recomecar();  // the next F6
    EXPECT_EQ(transmissao.EnviarPendentes(1, u"1"_s), 1);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, SITUACAO, FLAG FROM NFCE_MASTER ORDER BY NUMERO"_s),
              (QStringList{u"100|C|N"_s, u"101|T|N"_s}));
    EXPECT_EQ(pedidos(u"NFeRecepcaoEvento4"_s), 1);
}

// One F6 waits for a silent authority once: the pending offline note times out, so the given-up number
// is not asked about and the sale's own note goes offline on its number without being sent. The next
// F6, the authority answering, takes the backlog first again.
TEST_F(TransmissaoNFCeTest, AnF6WaitsForASilentAuthorityOnlyOnce)
{
    auto fora = ComponenteFiscal(*servidor, pasta.path(), u"https://127.0.0.1:%1/"_s.arg(portaFechada()));
    TransmissaoNFCe semRede(loja.db.connection(), loja.chaves, *fora, registroNFCe, dialogos, 7);
    semRede.setImpressao([](NotaFiscal &) {});
    const int offline = vendaEmDinheiro();
    const int regOffline = registroNFCe.GravarNFCe(offline, LojaFiscal::terminal);
    MontagemNFCe(loja.db.connection()).MontarNFCe(*fora, regOffline, paga());
    ASSERT_EQ(semRede.TransmitirNFCe(offline, regOffline, false), TransmissaoNFCe::Resultado::Contingencia);
    const int abandonada = prepara(vendaEmDinheiro());
    nexo->NotasFiscais().Assinar();
    loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X, FLAG = 'A', FK_VENDA = NULL WHERE CODIGO = :C"_s,
                 {{u"K"_s, nexo->NotasFiscais()[0].NumID()},
                  {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()},
                  {u"C"_s, abandonada}});
    nexo->NotasFiscais().Clear();
    dialogos.mensagens.clear();

    // The F6 of a sale, in EmissaoNFCe's order, while the authority holds its answers past the time-out.
    const int venda = vendaEmDinheiro();
    const int reg = registroNFCe.GravarNFCe(venda, LojaFiscal::terminal);
    nexo->Configuracoes().WebServices().setTimeOut(1000);
    servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"falha\": \"atraso\", \"segundos\": 2.5}]"_s);
    EXPECT_EQ(transmissao.EnviarPendentes(1, u"1"_s), 0);
    EXPECT_TRUE(transmissao.semResposta());
    transmissao.ResolverAbandonados(1, u"1"_s);
    nexo->NotasFiscais().Clear();
    MontagemNFCe(loja.db.connection()).MontarNFCe(*nexo, reg, paga());
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia)
        << dialogos.mensagens.join(u'\n').toStdString();
    nexo->Configuracoes().WebServices().setTimeOut(5000);
    EXPECT_EQ(pedidos(u"NFeAutorizacao4"_s), 1);
    EXPECT_EQ(pedidos(u"NFeConsultaProtocolo4"_s), 0);
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 0);
    // Never sent, the sale's note keeps its number offline; nothing new is given up.
    EXPECT_EQ(registro(venda), QStringList{u"102|O|0|0|1"_s});
    EXPECT_EQ(TipoEmissaoDaChave(campo(venda, u"CHAVE"_s)), 9);
    EXPECT_EQ(loja.valor(u"SELECT COUNT(*) FROM NFCE_MASTER WHERE FLAG = 'A'"_s), u"1"_s);
    EXPECT_EQ(dialogos.mensagens,
              QStringList{u"Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!"_s});

    // The next F6 with the authority answering: the offline notes first, then the given-up number.
    QThread::msleep(2000);
    TransmissaoNFCe seguinte{loja.db.connection(), loja.chaves, *nexo, registroNFCe, dialogos, 7};
    seguinte.setEsperaInutilizacao(0);
    EXPECT_EQ(seguinte.EnviarPendentes(1, u"1"_s), 2);
    seguinte.ResolverAbandonados(1, u"1"_s);
    EXPECT_FALSE(seguinte.semResposta());
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, SITUACAO FROM NFCE_MASTER ORDER BY NUMERO"_s),
              (QStringList{u"100|T"_s, u"101|D"_s, u"102|T"_s}));
}

// A time-out where the note never reached the authority: once it answers again, the number given
// up is voided and the record keeps the voiding's protocol and processed XML.
TEST_F(TransmissaoNFCeTest, TimedOutNoteTheAuthorityNeverSawIsVoidedOnceItAnswers)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    nexo->Configuracoes().WebServices().setTimeOut(300);
    servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"falha\": \"atraso\", \"segundos\": 0.5, \"descartar\": true}]"_s);
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia)
        << dialogos.mensagens.join(u'\n').toStdString();
    nexo->Configuracoes().WebServices().setTimeOut(5000);
    EXPECT_EQ(registro(venda), QStringList{u"101|O|0|0|1"_s});

    transmissao.Recomecar();  // the next F6
    EXPECT_EQ(transmissao.EnviarPendentes(1, u"1"_s), 1);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, SITUACAO, FLAG, FK_VENDA IS NULL, PROTOCOLO IS NULL FROM NFCE_MASTER "
                          "ORDER BY NUMERO"_s),
              (QStringList{u"100|D|N|1|0"_s, u"101|T|N|0|0"_s}));
    const QString xml = loja.valor(u"SELECT XML FROM NFCE_MASTER WHERE NUMERO = 100"_s);
    EXPECT_TRUE(xml.contains(u"<ProcInutNFe"_s) && xml.contains(u"<cStat>102</cStat>"_s)) << xml.toStdString();
    QString pedido;
    for (const QJsonValue &p : servidor->Pedidos())
        if (p.toObject()[u"servico"_s].toString() == u"NFeInutilizacao4")
            pedido = p.toObject()[u"corpo"_s].toString();
    for (const QString &campo : {u"<mod>65</mod>"_s, u"<serie>1</serie>"_s, u"<nNFIni>100</nNFIni>"_s,
                                 u"<nNFFin>100</nNFFin>"_s, u"<ano>26</ano>"_s})
        EXPECT_TRUE(pedido.contains(campo)) << campo.toStdString() << "\n" << pedido.toStdString();
    EXPECT_EQ(pedidos(u"NFeRecepcaoEvento4"_s), 0);
    // Resolved numbers are not asked about again.
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 1);
}

// The authority's answers to the voiding of a given-up number it never saw.
TEST_F(TransmissaoNFCeTest, VoidingAnswersDecideTheGivenUpRecord)
{
    struct Caso {
        const char *roteiro;
        const char *linha;
        const char *mensagem;  // a part of the one message shown, "" for none
    };
    const Caso casos[] = {
        {"[{\"cStat\": 102}]", "D|N|0", ""},
        // Asked before, its answer lost: the number is void all the same (no new protocol).
        {"[{\"cStat\": 563}]", "D|N|1", ""},
        // Used meanwhile (a held request authorised): left to the next query, which finds and cancels it.
        {"[{\"cStat\": 241, \"xMotivo\": \"Rejeicao: Um numero da faixa ja foi utilizado\"}]", "O|A|1", ""},
        // No answer: left as it is, to be asked again at the next issuing.
        {"[{\"falha\": \"http500\"}]", "O|A|1", ""},
        // Refused for good: the back office settles it, told once with the key.
        {"[{\"cStat\": 999, \"xMotivo\": \"Rejeicao: Erro nao catalogado\"}]", "O|I|1",
         "Retorno:999 - Rejeicao: Erro nao catalogado"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.roteiro);
        const int venda = vendaEmDinheiro();
        const int reg = prepara(venda);
        nexo->NotasFiscais().Assinar();
        // What a timed-out sending leaves behind: the number's signed note, without a sale.
        loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X, FLAG = 'A', FK_VENDA = NULL WHERE CODIGO = :C"_s,
                     {{u"K"_s, nexo->NotasFiscais()[0].NumID()},
                      {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()},
                      {u"C"_s, reg}});
        nexo->NotasFiscais().Clear();
        dialogos.mensagens.clear();
        servidor->Roteiro(u"NFeInutilizacao4"_s, QString::fromUtf8(caso.roteiro));
        transmissao.ResolverAbandonados(1, u"1"_s);
        EXPECT_EQ(loja.valor(u"SELECT SITUACAO || '|' || FLAG || '|' || IIF(PROTOCOLO IS NULL, 1, 0) FROM "
                             "NFCE_MASTER WHERE CODIGO = :C"_s,
                             {{u"C"_s, reg}}),
                  QString::fromUtf8(caso.linha));
        const QString esperada = QString::fromUtf8(caso.mensagem);
        EXPECT_EQ(dialogos.mensagens.size(), esperada.isEmpty() ? 0 : 1) << dialogos.mensagens.join(u'\n').toStdString();
        if (!esperada.isEmpty())
            EXPECT_TRUE(dialogos.mensagens.value(0).contains(esperada)) << dialogos.mensagens.join(u'\n').toStdString();
        // Out of the way of the next case.
        loja.db.exec(u"UPDATE NFCE_MASTER SET FLAG = 'N' WHERE CODIGO = :C"_s, {{u"C"_s, reg}});
    }
}

// The authority's word on the cancellation of a given-up number it authorised: one asked past the
// NFC-e deadline (501) goes to the back office, said once with the key and not asked again; a
// cancellation registered before whose answer was lost (573 to the second) is settled by the next query.
TEST_F(TransmissaoNFCeTest, ALateOrRepeatedCancellationOfAGivenUpNumber)
{
    // A number the authority authorised whose answer never came: given up with its signed note.
    const auto abandonadaAutorizada = [&] {
        const int reg = prepara(vendaEmDinheiro());
        EXPECT_TRUE(nexo->Enviar(u"1"_s, false, true, false));
        const QString chave = nexo->NotasFiscais()[0].NumID();
        loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X, FLAG = 'A', FK_VENDA = NULL WHERE CODIGO = :C"_s,
                     {{u"K"_s, chave}, {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()}, {u"C"_s, reg}});
        nexo->NotasFiscais().Clear();
        return std::pair{reg, chave};
    };
    const auto linha = [&](int reg) {
        return loja.valor(u"SELECT SITUACAO || '|' || FLAG FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, reg}});
    };

    const auto [tardia, chaveTardia] = abandonadaAutorizada();
    // A deadline of no time at all, passed once the authority's clock (in seconds) moved on.
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{\"prazoCancelamento\": 0}]"_s);
    QThread::msleep(1100);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(linha(tardia), u"O|I"_s);
    ASSERT_EQ(dialogos.mensagens.size(), 1);
    EXPECT_TRUE(dialogos.mensagens[0].contains(u"Retorno:501"_s)) << dialogos.mensagens[0].toStdString();
    EXPECT_TRUE(dialogos.mensagens[0].contains(chaveTardia)) << dialogos.mensagens[0].toStdString();
    const int consultas = pedidos(u"NFeConsultaProtocolo4"_s);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(pedidos(u"NFeConsultaProtocolo4"_s), consultas);
    EXPECT_EQ(dialogos.mensagens.size(), 1);
    loja.db.exec(u"UPDATE NFCE_MASTER SET FLAG = 'N' WHERE CODIGO = :C"_s, {{u"C"_s, tardia}});

    const auto [repetida, chaveRepetida] = abandonadaAutorizada();
    // The cancellation registered, its answer lost: the record stays open.
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{\"falha\": \"processar-e-fechar\"}]"_s);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(linha(repetida), u"O|A"_s);
    // A later moment whose queries still answer 100 (the authority slow to list the event): the second
    // cancellation is a duplicate, which records nothing and says nothing; the next query settles it.
    transmissao.Recomecar();
    servidor->Roteiro(u"NFeConsultaProtocolo4"_s, u"[{\"cStat\": 100}, {\"cStat\": 100}]"_s);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(linha(repetida), u"O|A"_s);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(linha(repetida), u"C|N"_s);
    EXPECT_EQ(pedidos(u"NFeRecepcaoEvento4"_s), 3);
    EXPECT_EQ(dialogos.mensagens.size(), 1) << dialogos.mensagens.join(u'\n').toStdString();
    int canceladas = 0;
    for (const QJsonValue &n : servidor->Notas()[u"autorizadas"_s].toArray())
        canceladas += n.toObject()[u"cancelada"_s].toBool();
    EXPECT_EQ(canceladas, 1);
}

// Only the authority's own word ends a given-up number's road. An answer without it (an HTTP error, a
// body without the result, XML that cannot be read, a connection closed with the request unprocessed),
// to the cancellation of a number it authorised or to the voiding of one it never saw, leaves the
// number open and unsaid; nothing more is asked at that moment, and the next one settles it.
TEST_F(TransmissaoNFCeTest, AnAnswerWithoutTheAuthoritysWordLeavesTheGivenUpNumberOpenForTheNextMoment)
{
    struct Caso {
        bool autorizada;  // cancelled when authorised, else voided
        const char *servico;
        const char *roteiro;
    };
    const Caso casos[] = {
        {true, "NFeRecepcaoEvento4", R"([{"falha": "http500"}])"},
        {true, "NFeRecepcaoEvento4", R"([{"falha": "sem-resultado"}])"},
        {true, "NFeRecepcaoEvento4", R"([{"falha": "xml-malformado"}])"},
        {true, "NFeRecepcaoEvento4", R"([{"falha": "fechar"}])"},
        // The cancellation's own query of the key, before its event.
        {true, "NFeConsultaProtocolo4", R"([{}, {"falha": "http500"}])"},
        {true, "NFeConsultaProtocolo4", R"([{"falha": "sem-resultado"}])"},
        {false, "NFeInutilizacao4", R"([{"falha": "http500"}])"},
        {false, "NFeInutilizacao4", R"([{"falha": "sem-resultado"}])"},
        {false, "NFeInutilizacao4", R"([{"falha": "xml-malformado"}])"},
        {false, "NFeInutilizacao4", R"([{"falha": "fechar"}])"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.servico) + " " + caso.roteiro);
        servidor->Limpar();
        loja.db.exec(u"UPDATE NFCE_MASTER SET FLAG = 'N' WHERE FLAG IN ('A', 'I')"_s);
        const int primeiro = abandonada(caso.autorizada);
        const int segundo = abandonada(caso.autorizada);
        dialogos.mensagens.clear();
        transmissao.Recomecar();
        const int antes = int(servidor->Pedidos().size());
        servidor->Roteiro(QString::fromLatin1(caso.servico), QString::fromLatin1(caso.roteiro));
        transmissao.ResolverAbandonados(1, u"1"_s);
        EXPECT_EQ(situacaoEFlag(primeiro), u"O|A"_s);
        EXPECT_EQ(situacaoEFlag(segundo), u"O|A"_s);
        // The second number is not asked about after the first got no answer.
        const QString chaveSegundo = loja.valor(u"SELECT CHAVE FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, segundo}});
        const QJsonArray feitos = servidor->Pedidos();
        for (int i = antes; i < feitos.size(); ++i)
            EXPECT_FALSE(feitos[i].toObject()[u"corpo"_s].toString().contains(chaveSegundo)) << i;
        EXPECT_TRUE(dialogos.mensagens.isEmpty()) << dialogos.mensagens.join(u'\n').toStdString();
        EXPECT_GT(int(servidor->Pedidos().size()), antes);

        // The next moment (another F6, the closing, the leaving).
        transmissao.Recomecar();
        transmissao.ResolverAbandonados(1, u"1"_s);
        const QString fim = caso.autorizada ? u"C|N"_s : u"D|N"_s;
        EXPECT_EQ(situacaoEFlag(primeiro), fim);
        EXPECT_EQ(situacaoEFlag(segundo), fim);
        EXPECT_TRUE(dialogos.mensagens.isEmpty()) << dialogos.mensagens.join(u'\n').toStdString();
    }
    int vivas = 0;
    for (const QJsonValue &n : servidor->Notas()[u"autorizadas"_s].toArray())
        vivas += !n.toObject()[u"cancelada"_s].toBool();
    EXPECT_EQ(vivas, 0);
}

// The authority's own refusal hands a given-up number to the back office, said once and marked so;
// a number an earlier version handed over on an answer it could not read (FLAG 'I' without that
// mark) is still the authority's, and the next moment settles it.
TEST_F(TransmissaoNFCeTest, OnlyTheAuthoritysRefusalHandsAGivenUpNumberToTheBackOffice)
{
    // The event batch refused as a whole: a status of the authority's own.
    const int recusada = abandonada(true);
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, uR"([{"cStatLote": 489, "xMotivoLote": "Rejeicao: CNPJ invalido"}])"_s);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(situacaoEFlag(recusada), u"O|I"_s);
    ASSERT_EQ(dialogos.mensagens.size(), 1);
    EXPECT_TRUE(dialogos.mensagens[0].contains(u"Retorno:489"_s)) << dialogos.mensagens[0].toStdString();
    EXPECT_TRUE(loja.valor(u"SELECT OBSERVACOES FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, recusada}})
                    .contains(u"Retorno:489"_s));

    // What an earlier version left after an unreadable answer to the cancellation.
    const int entregue = abandonada(true);
    loja.db.exec(u"UPDATE NFCE_MASTER SET FLAG = 'I' WHERE CODIGO = :C"_s, {{u"C"_s, entregue}});
    const int consultas = pedidos(u"NFeConsultaProtocolo4"_s);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(situacaoEFlag(entregue), u"C|N"_s);
    EXPECT_EQ(situacaoEFlag(recusada), u"O|I"_s);
    // Only the earlier version's record was asked about (its query, the cancellation's own query).
    EXPECT_EQ(pedidos(u"NFeConsultaProtocolo4"_s), consultas + 2);
    EXPECT_EQ(dialogos.mensagens.size(), 1) << dialogos.mensagens.join(u'\n').toStdString();
}

// A terminal with a cash drawer: it opens before the receipt prints and each opening is counted on
// the session's GAVETA row; a drawer that fails is reported, the authorised record stays, and an
// offline note is then left unprinted.
TEST_F(TransmissaoNFCeTest, TheDrawerOpensBeforeTheReceiptAndIsCounted)
{
    loja.db.exec(u"INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 7, 2)"_s);
    QStringList passos;
    bool falha = false;
    const auto gaveta = [&] {
        if (falha)
            throw std::runtime_error("Porta da impressora fechada");
        passos << u"gaveta"_s;
    };
    const auto impressao = [&](NotaFiscal &) { passos << u"recibo"_s; };
    transmissao.setGaveta(gaveta);
    transmissao.setImpressao(impressao);

    const int venda = vendaEmDinheiro();
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, prepara(venda), false), TransmissaoNFCe::Resultado::Autorizada);
    EXPECT_EQ(passos, (QStringList{u"gaveta"_s, u"recibo"_s}));
    EXPECT_EQ(loja.valor(u"SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 7"_s), u"3"_s);

    falha = true;
    passos.clear();
    const int outra = vendaEmDinheiro();
    EXPECT_EQ(transmissao.TransmitirNFCe(outra, prepara(outra), false), TransmissaoNFCe::Resultado::Autorizada);
    EXPECT_EQ(registro(outra), QStringList{u"101|T|0|0|0"_s});
    EXPECT_EQ(passos, QStringList{u"recibo"_s});
    EXPECT_EQ(dialogos.mensagens, QStringList{u"Porta da impressora fechada"_s});
    EXPECT_EQ(loja.valor(u"SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 7"_s), u"3"_s);

    passos.clear();
    auto fora = ComponenteFiscal(*servidor, pasta.path(), u"https://127.0.0.1:%1/"_s.arg(portaFechada()));
    TransmissaoNFCe semRede(loja.db.connection(), loja.chaves, *fora, registroNFCe, dialogos, 7);
    semRede.setGaveta(gaveta);
    semRede.setImpressao(impressao);
    const int terceira = vendaEmDinheiro();
    const int reg = registroNFCe.GravarNFCe(terceira, LojaFiscal::terminal);
    MontagemNFCe(loja.db.connection()).MontarNFCe(*fora, reg, paga());
    EXPECT_EQ(semRede.TransmitirNFCe(terceira, reg, false), TransmissaoNFCe::Resultado::Contingencia);
    EXPECT_EQ(registro(terceira), QStringList{u"102|O|0|0|1"_s});
    EXPECT_TRUE(passos.isEmpty());
}

TEST_F(TransmissaoNFCeTest, AnAttemptWhoseAnswerWasLostIsQueriedBeforeSendingAgain)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    // The program stored key and XML and the note went out; the answer never reached the record.
    nexo->NotasFiscais().Assinar();
    loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X WHERE CODIGO = :C"_s,
                 {{u"K"_s, nexo->NotasFiscais()[0].NumID()}, {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()}, {u"C"_s, reg}});
    ASSERT_TRUE(nexo->Enviar(u"1"_s, false, true, false));
    nexo->NotasFiscais().Clear();

    EXPECT_EQ(transmissao.RecuperarEnvio(venda, reg, false), TransmissaoNFCe::Resultado::Autorizada);
    EXPECT_EQ(registro(venda), QStringList{u"100|T|0|0|0"_s});
    EXPECT_EQ(pedidos(u"NFeAutorizacao4"_s), 1);
    EXPECT_EQ(pedidos(u"NFeConsultaProtocolo4"_s), 1);
    EXPECT_EQ(impressos.size(), 1);

    // A record whose note the authority does not know: the same bytes go out again, never a new
    // signature, and what is authorised is what was stored.
    const int outra = vendaEmDinheiro();
    const int reg2 = prepara(outra);
    nexo->NotasFiscais().Assinar();
    const QString guardado = nexo->NotasFiscais()[0].XMLAssinado();
    const QString digest = nexo->NotasFiscais()[0].NFe().signature.DigestValue;
    loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X WHERE CODIGO = :C"_s,
                 {{u"K"_s, nexo->NotasFiscais()[0].NumID()}, {u"X"_s, guardado}, {u"C"_s, reg2}});
    nexo->NotasFiscais().Clear();
    EXPECT_EQ(transmissao.RecuperarEnvio(outra, reg2, false), TransmissaoNFCe::Resultado::Autorizada)
        << dialogos.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(registro(outra), QStringList{u"101|T|0|0|0"_s});
    const QString autorizado = campo(outra, u"XML"_s);
    EXPECT_TRUE(autorizado.contains(u"<digVal>"_s + digest + u"</digVal>"_s)) << autorizado.toStdString();
    QString enviado;
    for (const QJsonValue &p : servidor->Pedidos())
        if (p.toObject()[u"servico"_s].toString() == u"NFeAutorizacao4")
            enviado = p.toObject()[u"corpo"_s].toString();
    EXPECT_TRUE(enviado.contains(guardado.mid(guardado.indexOf(u"<NFe"_s)))) << enviado.toStdString();

    // Nothing stored to settle: nothing to recover.
    const int terceira = vendaEmDinheiro();
    EXPECT_EQ(transmissao.RecuperarEnvio(terceira, prepara(terceira), false), std::nullopt);
}

// The connection reset or closed after the note went out: the outcome is unknown, so the number is given
// up with its key and XML (never dropped), the sale goes offline on the next number, and the given-up
// number, which the authority never processed, is voided once it answers.
TEST_F(TransmissaoNFCeTest, ConnectionClosedAfterSendingKeepsTheKeyOnAGivenUpNumber)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    servidor->Roteiro(u"NFeAutorizacao4"_s, u"[{\"falha\": \"fechar\"}]"_s);
    EXPECT_EQ(transmissao.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia)
        << dialogos.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(registro(venda), QStringList{u"101|O|0|0|1"_s});
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, FLAG, FK_VENDA IS NULL, CHAVE IS NULL, XML IS NULL FROM NFCE_MASTER "
                          "WHERE FLAG = 'A'"_s),
              QStringList{u"100|A|1|0|0"_s});
    transmissao.Recomecar();  // the next F6
    EXPECT_EQ(transmissao.EnviarPendentes(1, u"1"_s), 1);
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(loja.linhas(u"SELECT NUMERO, SITUACAO, FLAG FROM NFCE_MASTER ORDER BY NUMERO"_s),
              (QStringList{u"100|D|N"_s, u"101|T|N"_s}));
}

// A given-up number the authority does not know is voided only once the authority can no longer be
// processing its last sending.
TEST_F(TransmissaoNFCeTest, AGivenUpNumberIsVoidedOnlyAfterItsWait)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    nexo->NotasFiscais().Assinar();
    loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X, FLAG = 'A', FK_VENDA = NULL, DATA_EMISSAO = :D, "
                 "HORA_EMISSAO = :H WHERE CODIGO = :C"_s,
                 {{u"K"_s, nexo->NotasFiscais()[0].NumID()},
                  {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()},
                  {u"D"_s, Clock::today()},
                  {u"H"_s, Clock::time()},
                  {u"C"_s, reg}});
    nexo->NotasFiscais().Clear();
    transmissao.setEsperaInutilizacao(5 * 60);
    Clock::setFixed(Clock::now().addSecs(4 * 60));
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 0);
    EXPECT_EQ(loja.valor(u"SELECT FLAG FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, reg}}), u"A"_s);
    Clock::setFixed(Clock::now().addSecs(2 * 60));
    transmissao.ResolverAbandonados(1, u"1"_s);
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 1);
    EXPECT_EQ(loja.valor(u"SELECT SITUACAO || FLAG FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, reg}}), u"DN"_s);
}

// A key the authority authorised with content other than the XML stored (an earlier version signed the
// number again): the sale is recorded with the authority's protocol, left for the back office and the
// operator told once with the key; never recorded as rejected.
TEST_F(TransmissaoNFCeTest, AKeyAuthorisedWithAnotherDigestIsRecordedWithTheAuthoritysProtocol)
{
    const int venda = vendaEmDinheiro();
    const int reg = prepara(venda);
    QTemporaryDir outra;
    auto antes = ComponenteFiscal(*servidor, outra.path());
    MontagemNFCe(loja.db.connection()).MontarNFCe(*antes, reg, paga());
    ASSERT_TRUE(antes->Enviar(u"1"_s, false, true, false));
    const QString protocolo = antes->NotasFiscais()[0].NFe().procNFe.nProt;
    // The same number signed again a second later: same key, other digest.
    Clock::setFixed(Clock::now().addSecs(1));
    nexo->NotasFiscais().Clear();
    MontagemNFCe(loja.db.connection()).MontarNFCe(*nexo, reg, paga());
    nexo->NotasFiscais().Assinar();
    ASSERT_EQ(nexo->NotasFiscais()[0].NumID(), antes->NotasFiscais()[0].NumID());
    loja.db.exec(u"UPDATE NFCE_MASTER SET CHAVE = :K, XML = :X WHERE CODIGO = :C"_s,
                 {{u"K"_s, nexo->NotasFiscais()[0].NumID()}, {u"X"_s, nexo->NotasFiscais()[0].XMLAssinado()}, {u"C"_s, reg}});
    nexo->NotasFiscais().Clear();

    EXPECT_EQ(transmissao.RecuperarEnvio(venda, reg, false), TransmissaoNFCe::Resultado::Autorizada);
    EXPECT_EQ(loja.linhas(u"SELECT SITUACAO, FLAG, PROTOCOLO FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, reg}}),
              QStringList{u"T|I|"_s + protocolo});
    EXPECT_EQ(loja.valor(u"SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}}), u"S"_s);
    ASSERT_EQ(dialogos.mensagens.size(), 1);
    EXPECT_TRUE(dialogos.mensagens.first().contains(antes->NotasFiscais()[0].NumID()));
    EXPECT_EQ(pedidos(u"NFeAutorizacao4"_s), 1);
}

// The machine's zone is not the shop's: the note's moments are the instant of the issue written in the
// configured offset, and the offline note passes the program's own rules (no 703, no 558).
TEST_F(TransmissaoNFCeTest, OfflineNoteOnAMachineInAnotherZone)
{
    for (const int horas : {0, -3, -5}) {
        SCOPED_TRACE(horas);
        // 10:30 in the shop (-03:00), read on a machine whose zone is `horas`.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(13, 30), Qt::UTC).toOffsetFromUtc(horas * 3600));
        dialogos.mensagens.clear();
        const int venda = vendaEmDinheiro();
        auto fora = ComponenteFiscal(*servidor, pasta.path(), u"https://127.0.0.1:%1/"_s.arg(portaFechada()));
        TTimeZoneConf &fuso = fora->Configuracoes().WebServices().TimeZoneConf;
        fuso.setModoDeteccao(TTimeZoneModoDeteccao::tzManual);
        fuso.setTimeZoneStr(u"-03:00"_s);
        TransmissaoNFCe semRede(loja.db.connection(), loja.chaves, *fora, registroNFCe, dialogos, 7);
        semRede.setImpressao([](NotaFiscal &) {});
        const int reg = registroNFCe.GravarNFCe(venda, LojaFiscal::terminal);
        MontagemNFCe(loja.db.connection()).MontarNFCe(*fora, reg, paga());
        EXPECT_EQ(semRede.TransmitirNFCe(venda, reg, false), TransmissaoNFCe::Resultado::Contingencia)
            << dialogos.mensagens.join(u'\n').toStdString();
        const QString xml = campo(venda, u"XML"_s);
        EXPECT_TRUE(xml.contains(u"<dhEmi>2026-12-17T10:30:00-03:00</dhEmi>"_s)) << xml.toStdString();
        EXPECT_TRUE(xml.contains(u"<dhCont>2026-12-17T10:30:00-03:00</dhCont>"_s)) << xml.toStdString();
    }
}

}  // namespace

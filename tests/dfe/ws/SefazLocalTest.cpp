// The local tax-authority server as the checkout's fiscal road needs it: it answers from what it
// authorised, voided and registered (across a restart too), and shows faults the way the network
// does. Everything goes over the same mutual TLS the program uses.
#include "../ImpressaoQt.h"
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"

#include "dfe/TNexoDFe.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TGeralConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ws/TDFeWebService.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using teste::mensagemDe;
using teste::ServidorSefazTeste;

// Goes into the keys as well as the XML of notes, voidings and cancellations, so the issuer in a
// message and in its key agree.
const QString cnpj = u"11222333000181"_s;

// The component that owns each Mensagem and holds the settings its transport uses. What it saves
// goes under the given folder, and ssl() opens up the concrete type because signing is called on
// it directly; with another type behind SSL() the cast throws std::bad_cast.
class ComponenteLocal : public TNexoDFe {
public:
    explicit ComponenteLocal(const QString &pasta) { Configuracoes().Arquivos().setPathSalvar(pasta); }
    TDFeSSL &ssl() { return dynamic_cast<TDFeSSL &>(*SSL()); }
    QString GetNameSpaceURI() override { return u"http://www.portalfiscal.inf.br/nfe"_s; }
};

// One message to one service of the server; the result element is kept.
class Mensagem : public TDFeWebService {
public:
    Mensagem(TNexoDFe *dono, QString url, QString servico, QString dados)
        : TDFeWebService(dono), m_url(std::move(url)), m_servico(std::move(servico)), m_dados(std::move(dados))
    {
        FPVersaoServico = u"4.00"_s;
    }
    QString NomeClasse() const override { return u"Mensagem"_s; }

protected:
    void DefinirURL() override { FPURL = m_url; }
    void DefinirServicoEAction() override
    {
        FPServico = u"http://www.portalfiscal.inf.br/nfe/wsdl/"_s + m_servico;
        FPSoapAction = FPServico + u"/operacao"_s;
    }
    void DefinirDadosMsg() override { FPDadosMsg = m_dados; }
    QString GerarVersaoDadosSoap() override { return u"<versaoDados>4.00</versaoDados>"_s; }
    bool TratarResposta() override
    {
        // The names are alternatives, one for each of the five services used here. A refusal also
        // counts as treated: the status is left for trocar to read, and only a thrown failure ends
        // up in erro.
        FPRetWS = SepararDados(u"retEnviNFe|retConsSitNFe|retInutNFe|retEnvEvento|retConsStatServ"_s, FPRetornoWS);
        VerificarRespostaVazia();
        return true;
    }

private:
    QString m_url, m_servico, m_dados;
};

// An answer as the checks read it: the status of the note, event or range, not of its batch.
struct Resposta {
    QString cStat;
    QString xMotivo;
    QString nProt;
    QString erro;  // the transport failure, when no answer came
    QString xml;
};

QString elemento(const QString &xml, const QString &nome)
{
    // Takes the first element of that name, without attributes or children, and gives an empty
    // text when there is none. Because the first wins, trocar has to cut the answer to the right
    // part before asking.
    return QRegularExpression(u"<%1>([^<]*)</%1>"_s.arg(nome)).match(xml).captured(1);
}

// A note of the test store, NFC-e series 1; what a case changes.
struct Nota {
    int numero = 1;
    // Part of the key but not of the number: another value here gives the same number under
    // another key.
    QString cNF = u"00000001"_s;
    QString dhEmi = u"2025-01-15T10:30:00-03:00"_s;
    int tpEmis = 1;
    // Filled, it adds the contingency group to the note; empty, the group is left out.
    QString dhCont;
    // Signed but not part of the key, so another name gives the same key with another digest.
    QString xNome = u"Loja Teste"_s;

    QString chave() const
    {
        // Year and month are fixed at 2501 and the last digit at 0, whatever the other fields
        // hold, so the key depends on number, emission mode and code alone. Number 1 gives 352501,
        // the CNPJ, 65001, 000000001, 1, 00000001 and 0: 44 digits.
        return u"352501"_s + cnpj + u"65001"_s + u"%1"_s.arg(numero, 9, 10, QChar(u'0')) + QString::number(tpEmis)
               + cNF + u'0';
    }
};

QString agoraMais(int segundos, int deslocamento)
{
    // Starts from UTC, so the offset changes how the instant is written and not the instant
    // itself: at 12:00 UTC, 360 seconds and -10800 give 09:06:00-03:00.
    return QDateTime::currentDateTimeUtc().addSecs(segundos).toOffsetFromUtc(deslocamento).toString(Qt::ISODate);
}

// One server, started for the whole suite, is shared by the tests; SetUp empties its store and
// gives each test a new component and folder. Messages go from a builder (lote, consulta,
// inutilizacao, cancelamento) through enviar, which scripts the server's next step, to trocar,
// which sends and reads the answer.
class SefazLocalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor = new ServidorSefazTeste(ServidorSefazTeste::Opcoes{false, true, {}}); }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }

    void SetUp() override
    {
        // A test that stopped the server and failed before starting it again leaves it to the next.
        if (!servidor->Pronto())
            servidor->Iniciar(ServidorSefazTeste::Opcoes{false, true, {}});
        // GTEST_SKIP leaves SetUp and keeps the test body from running, so a machine where the
        // server cannot start shows skipped tests, not failed ones.
        if (!servidor->Pronto())
            GTEST_SKIP() << servidor->Falha().toStdString();
        // Tests use the same numbers again, 1 above all; without this the first authorisation
        // would be answered as a duplicate.
        servidor->Limpar();
        componente = std::make_unique<ComponenteLocal>(pasta.path());
        TConfiguracoes &conf = componente->Configuracoes();
        conf.Geral().setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        // The failure texts expected below carry WinHTTP codes, 12002 for a timeout and 12030 for
        // a broken connection, so another library here would change them.
        conf.Geral().setSSLHttpLib(TSSLHttpLib::httpWinHttp);
        conf.Geral().setSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        conf.Certificados().setArquivoPFX(servidor->Arquivo(u"cliente.pfx"_s));
        conf.Certificados().setSenha(ServidorSefazTeste::Senha());
        componente->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
    }

    // Sends the message to the service; the step (schema checks off: the messages are cut down to
    // what the server reads) is scripted for it, so no random fault touches it.
    Resposta enviar(const QString &servico, const QString &dados, const QString &passo = u"{}"_s)
    {
        // The caller's step is widened, not replaced: a step with cStat 563 goes out as a list of
        // one step with cStat 563 and schema false. Text that is not a JSON object becomes an
        // empty one, and the step then asks for nothing special.
        QJsonObject roteiro = QJsonDocument::fromJson(passo.toUtf8()).object();
        roteiro[u"schema"_s] = false;
        servidor->Roteiro(servico, u'[' + QString::fromUtf8(QJsonDocument(roteiro).toJson(QJsonDocument::Compact))
                                       + u']');
        return trocar(servico, dados);
    }

    // Sends it as it is, under whatever the server has in store for it.
    Resposta trocar(const QString &servico, const QString &dados)
    {
        // The address is asked for at each sending, so messages follow the server to a new port
        // after a restart.
        Mensagem mensagem(componente.get(), servidor->Url(u"ws/"_s + servico + u".asmx"_s), servico, dados);
        Resposta resposta;
        resposta.erro = mensagemDe([&] { mensagem.Executar(); });
        // mensagemDe gives this text when nothing was thrown; an empty erro is what the tests take
        // for an answer received.
        if (resposta.erro == u"(sem falha)"_s)
            resposta.erro.clear();
        resposta.xml = mensagem.RetWS();
        // The batch's status comes first; the note's is in its protocol, the event's in its result.
        QString item = resposta.xml;
        // A batch answer is cut at the protocol or event result, since its own status stands
        // before them. The answer to a query is left whole: its first cStat is the note's present
        // state, 101 for a cancelled one, and that is the one wanted. With neither part present,
        // the status of the answer itself is read.
        for (const QString &parte : {u"<protNFe"_s, u"<retEvento"_s}) {
            if (item.contains(parte) && !item.startsWith(u"<retConsSitNFe"_s))
                item = item.mid(item.indexOf(parte));
        }
        resposta.cStat = elemento(item, u"cStat"_s);
        resposta.xMotivo = elemento(item, u"xMotivo"_s);
        resposta.nProt = elemento(item, u"nProt"_s);
        return resposta;
    }

    QString assinada(const QString &xml, const QString &documento, const QString &info)
    {
        QString assinado = componente->ssl().Assinar(xml, documento, info);
        // The declaration may only stand at the start of a document, and the signed text goes
        // inside a batch or the SOAP body.
        return assinado.remove(QRegularExpression(u"^<\\?xml[^>]*\\?>"_s));
    }

    // A synchronous batch with the note, signed.
    QString lote(const Nota &nota)
    {
        const QString contingencia =
            nota.dhCont.isEmpty() ? QString()
                                  : u"<dhCont>"_s + nota.dhCont + u"</dhCont><xJust>Sem acesso a internet</xJust>"_s;
        const QString nfe = assinada(
            u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>35</cUF>"
            "<mod>65</mod><serie>1</serie><nNF>%2</nNF><dhEmi>%3</dhEmi><tpEmis>%4</tpEmis><tpAmb>2</tpAmb>%5</ide>"
            "<emit><CNPJ>%6</CNPJ><xNome>%7</xNome></emit></infNFe></NFe>"_s.arg(nota.chave())
                .arg(nota.numero)
                .arg(nota.dhEmi)
                .arg(nota.tpEmis)
                .arg(contingencia, cnpj, nota.xNome),
            u"NFe"_s, u"infNFe"_s);
        return u"<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote>"
               "<indSinc>1</indSinc>"_s + nfe + u"</enviNFe>"_s;
    }
    Resposta autorizar(const Nota &nota, const QString &passo = u"{}"_s)
    {
        return enviar(u"NFeAutorizacao4"_s, lote(nota), passo);
    }

    static QString consulta(const QString &chave)
    {
        return u"<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
               "<xServ>CONSULTAR</xServ><chNFe>"_s + chave + u"</chNFe></consSitNFe>"_s;
    }
    Resposta consultar(const QString &chave) { return enviar(u"NFeConsultaProtocolo4"_s, consulta(chave)); }

    // Signed and sent as it is, with no batch around it, unlike notes and events. Both ends of the
    // range are included, so one number is voided with inicio equal to fim.
    QString inutilizacao(int inicio, int fim)
    {
        return assinada(u"<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"ID35"
                        "25%1650010000%2000%3\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>25</ano>"
                        "<CNPJ>%1</CNPJ><mod>65</mod><serie>1</serie><nNFIni>%2</nNFIni><nNFFin>%3</nNFFin>"
                        "<xJust>Numeracao pulada pelo sistema</xJust></infInut></inutNFe>"_s.arg(cnpj)
                            .arg(inicio)
                            .arg(fim),
                        u"inutNFe"_s, u"infInut"_s);
    }
    Resposta inutilizar(int inicio, int fim, const QString &passo = u"{}"_s)
    {
        return enviar(u"NFeInutilizacao4"_s, inutilizacao(inicio, fim), passo);
    }

    // nProt is the protocol the authorisation gave, so the note has to be authorised first. The
    // event is signed on its own and then put into its batch; the envelope stays unsigned.
    QString cancelamento(const QString &chave, const QString &nProt)
    {
        const QString evento = assinada(
            u"<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111%1"
            "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%2</CNPJ><chNFe>%1</chNFe>"
            "<dhEvento>2025-01-15T10:40:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
            "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
            "<nProt>%3</nProt><xJust>Venda desfeita pelo cliente</xJust></detEvento></infEvento></evento>"_s
                .arg(chave, cnpj, nProt),
            u"evento"_s, u"infEvento"_s);
        return u"<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"_s + evento
               + u"</envEvento>"_s;
    }

    // The numbers of the notes the server holds as authorised, in order.
    QList<int> numerosAutorizados()
    {
        // Cancelled notes stay in the list, marked by a field of their own. Sorting makes the
        // comparison independent of the order in which the server gives them.
        QList<int> numeros;
        for (const QJsonValue &nota : servidor->Notas()[u"autorizadas"_s].toArray())
            numeros << nota[u"numero"_s].toInt();
        std::sort(numeros.begin(), numeros.end());
        return numeros;
    }

    static inline ServidorSefazTeste *servidor = nullptr;
    // Declared before the component, so it is destroyed after it and the folder outlives whatever
    // uses it.
    QTemporaryDir pasta;
    std::unique_ptr<ComponenteLocal> componente;
};

TEST_F(SefazLocalTest, AuthorisationAnswersFromWhatTheAuthorityKnows)
{
    const Nota primeira;
    const Resposta autorizada = autorizar(primeira);
    ASSERT_EQ(autorizada.cStat, u"100"_s) << autorizada.erro.toStdString() << autorizada.xml.toStdString();
    ASSERT_EQ(inutilizar(10, 12).cStat, u"102"_s);

    Nota alterada;
    alterada.xNome = u"Loja Alterada"_s;
    Nota outraChave;
    outraChave.cNF = u"00000002"_s;
    Nota inutilizada;
    inutilizada.numero = 11;
    Nota adiantada;
    adiantada.numero = 2;
    // Six minutes is past the lead the server allows; four minutes is still accepted in the time
    // zone test.
    adiantada.dhEmi = agoraMais(6 * 60, -3 * 3600);
    Nota contingenciaAposEmissao;
    contingenciaAposEmissao.numero = 3;
    contingenciaAposEmissao.tpEmis = 9;
    contingenciaAposEmissao.dhCont = u"2025-01-15T10:31:00-03:00"_s;
    Nota contingenciaAdiantada;
    contingenciaAdiantada.numero = 4;
    contingenciaAdiantada.tpEmis = 9;
    // The contingency starts a minute before the emission, as it must, but seven minutes ahead of
    // the server. The answer is 558 and not 703, although the emission is ahead too.
    contingenciaAdiantada.dhEmi = agoraMais(8 * 60, -3 * 3600);
    contingenciaAdiantada.dhCont = agoraMais(7 * 60, 0);
    Nota contingencia;
    contingencia.numero = 5;
    contingencia.tpEmis = 9;
    contingencia.dhCont = u"2025-01-15T13:29:00Z"_s;  // a minute before its emission, in UTC
    Nota nova;
    nova.numero = 6;

    struct Caso {
        const char *nome;
        Nota nota;
        QString cStat;
        QString noMotivo;  // the reason contains it
    };
    // Run in this order against one store: the refused notes must leave no trace, and numbers 5
    // and 6 add to it.
    const Caso casos[] = {
        {"same note again", primeira, u"204"_s, u"Duplicidade de NF-e [nProt:"_s + autorizada.nProt + u"][dhAut:"_s},
        {"same key, another digest", alterada, u"539"_s, u"[chNFe:"_s + primeira.chave() + u"][nRec:"_s},
        {"same number, another key", outraChave, u"539"_s, u"[chNFe:"_s + primeira.chave() + u"][nRec:"_s},
        {"voided number", inutilizada, u"206"_s, u"inutilizada"_s},
        {"issued 6 minutes ahead", adiantada, u"703"_s, u"posterior ao horario de recebimento"_s},
        {"contingency after the emission", contingenciaAposEmissao, u"558"_s, u"posterior a data de emissao"_s},
        {"contingency ahead of the server", contingenciaAdiantada, u"558"_s, u"posterior a data de recebimento"_s},
        {"contingency note in order", contingencia, u"100"_s, u"Autorizado"_s},
        {"new number", nova, u"100"_s, u"Autorizado"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Resposta resposta = autorizar(caso.nota);
        EXPECT_EQ(resposta.cStat, caso.cStat) << resposta.xMotivo.toStdString() << resposta.erro.toStdString();
        EXPECT_TRUE(resposta.xMotivo.contains(caso.noMotivo)) << resposta.xMotivo.toStdString();
        // A protocol is given only with 100. The 204 quotes the earlier one inside its reason
        // text, not in an element.
        EXPECT_EQ(resposta.nProt.isEmpty(), caso.cStat != u"100"_s);
    }

    // Only what was authorised is known: a refused key is not, the first key keeps its protocol.
    EXPECT_EQ(numerosAutorizados(), (QList<int>{1, 5, 6}));
    EXPECT_EQ(consultar(inutilizada.chave()).cStat, u"217"_s);
    EXPECT_EQ(consultar(outraChave.chave()).cStat, u"217"_s);
    const Resposta consulta = consultar(primeira.chave());
    EXPECT_EQ(consulta.cStat, u"100"_s);
    EXPECT_EQ(consulta.nProt, autorizada.nProt);
}

TEST_F(SefazLocalTest, RestartKeepsWhatTheAuthorityKnows)
{
    const Nota primeira;
    Nota cancelada;
    cancelada.numero = 2;
    const Resposta autorizada = autorizar(primeira);
    ASSERT_EQ(autorizada.cStat, u"100"_s) << autorizada.erro.toStdString() << autorizada.xml.toStdString();
    const Resposta outra = autorizar(cancelada);
    ASSERT_EQ(outra.cStat, u"100"_s);
    ASSERT_EQ(enviar(u"NFeRecepcaoEvento4"_s, cancelamento(cancelada.chave(), outra.nProt)).cStat, u"135"_s);
    ASSERT_EQ(inutilizar(20, 21).cStat, u"102"_s);
    const QJsonArray faixas = servidor->Notas()[u"inutilizadas"_s].toArray();
    ASSERT_EQ(faixas.size(), 1);
    // The voiding came last, so its protocol is the highest so far and the floor for the first
    // authorisation after the restart.
    qlonglong ultimoProtocolo = faixas.first()[u"nProt"_s].toString().toLongLong();

    struct Caso {
        const char *nome;
        bool mesmaPorta;
    };
    const Caso casos[] = {{"same port", true}, {"new port", false}};
    int numeroNovo = 30;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int porta = servidor->Porta();
        servidor->Parar();
        ASSERT_TRUE(servidor->Iniciar(caso.mesmaPorta ? porta : 0)) << servidor->Falha().toStdString();
        if (caso.mesmaPorta) {
            EXPECT_EQ(servidor->Porta(), porta);
        }

        const Resposta duplicada = autorizar(primeira);
        EXPECT_EQ(duplicada.cStat, u"204"_s) << duplicada.erro.toStdString();
        EXPECT_TRUE(duplicada.xMotivo.contains(u"[nProt:"_s + autorizada.nProt + u']'))
            << duplicada.xMotivo.toStdString();
        const Resposta consulta = consultar(primeira.chave());
        EXPECT_EQ(consulta.cStat, u"100"_s);
        EXPECT_EQ(consulta.nProt, autorizada.nProt);
        EXPECT_EQ(consultar(cancelada.chave()).cStat, u"101"_s);
        Nota outraChave;
        outraChave.cNF = u"00000009"_s;
        EXPECT_EQ(autorizar(outraChave).cStat, u"539"_s);
        Nota inutilizada;
        // Inside the range 20 to 21 voided before the restart, so 206; asking for the same range
        // again gives 563.
        inutilizada.numero = 21;
        EXPECT_EQ(autorizar(inutilizada).cStat, u"206"_s);
        EXPECT_EQ(inutilizar(20, 21).cStat, u"563"_s);

        // The protocol counter goes on from where it was.
        Nota nova;
        nova.numero = numeroNovo++;
        const Resposta novaAutorizada = autorizar(nova);
        EXPECT_EQ(novaAutorizada.cStat, u"100"_s);
        EXPECT_GT(novaAutorizada.nProt.toLongLong(), ultimoProtocolo);
        ultimoProtocolo = novaAutorizada.nProt.toLongLong();
    }
    EXPECT_EQ(numerosAutorizados(), (QList<int>{1, 2, 30, 31}));

    // Cleared is cleared on the disk too.
    servidor->Limpar();
    servidor->Parar();
    ASSERT_TRUE(servidor->Iniciar());
    EXPECT_EQ(consultar(primeira.chave()).cStat, u"217"_s);
    EXPECT_EQ(autorizar(primeira).cStat, u"100"_s);
}

TEST_F(SefazLocalTest, InutilisationRefusesRangesWithUsedOrVoidedNumbers)
{
    Nota usada;
    usada.numero = 5;
    ASSERT_EQ(autorizar(usada).cStat, u"100"_s);

    struct Caso {
        int inicio, fim;
        QString passo;
        QString cStat;
    };
    // Each case builds on those before. 4-6 and 5-5 hit the authorised 5; 7-9 is voided, then
    // refused as the same range; 8-10 overlaps it and is refused whole, which is why 10 alone is
    // still free. The scripted 563 records nothing, so 1-3 succeeds right after.
    const Caso casos[] = {
        {4, 6, u"{}"_s, u"241"_s},         // over the authorised number
        {5, 5, u"{}"_s, u"241"_s},
        {7, 9, u"{}"_s, u"102"_s},
        {7, 9, u"{}"_s, u"563"_s},         // the same range again
        {8, 10, u"{}"_s, u"256"_s},        // partly voided already
        {10, 10, u"{}"_s, u"102"_s},
        {1, 3, u"{\"cStat\": 563}"_s, u"563"_s},  // scripted: nothing is recorded
        {1, 3, u"{}"_s, u"102"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(u"%1-%2 %3"_s.arg(caso.inicio).arg(caso.fim).arg(caso.passo).toStdString());
        const Resposta resposta = inutilizar(caso.inicio, caso.fim, caso.passo);
        EXPECT_EQ(resposta.cStat, caso.cStat) << resposta.xMotivo.toStdString() << resposta.erro.toStdString();
        EXPECT_EQ(resposta.nProt.isEmpty(), caso.cStat != u"102"_s);
    }
    QStringList faixas;
    for (const QJsonValue &faixa : servidor->Notas()[u"inutilizadas"_s].toArray())
        faixas << u"%1-%2"_s.arg(faixa[u"inicio"_s].toInt()).arg(faixa[u"fim"_s].toInt());
    EXPECT_EQ(faixas, (QStringList{u"7-9"_s, u"10-10"_s, u"1-3"_s}));
}

TEST_F(SefazLocalTest, HeldAuthorisationIsUnknownUntilProcessedThenAuthorised)
{
    // One second of patience against an answer held for four: the client gives up while the server
    // still has the note in hand.
    componente->Configuracoes().WebServices().setTimeOut(1000);
    const Nota nota;
    const Resposta envio = autorizar(nota, u"{\"falha\": \"atraso\", \"segundos\": 4}"_s);
    EXPECT_TRUE(envio.erro.startsWith(u"\r\nErro Interno: 12002"_s)) << envio.erro.toStdString();
    // Has to arrive within the three seconds or so that remain, and is answered while the other
    // request is still held.
    EXPECT_EQ(consultar(nota.chave()).cStat, u"217"_s);  // still held

    QElapsedTimer espera;
    espera.start();
    // Polls five times a second for at most 20 s; should the note never turn up, the loop ends and
    // the comparison below fails instead of hanging.
    while (numerosAutorizados().isEmpty() && espera.elapsed() < 20000)
        QThread::msleep(200);
    EXPECT_EQ(numerosAutorizados(), QList<int>{1});
    const Resposta consulta = consultar(nota.chave());
    EXPECT_EQ(consulta.cStat, u"100"_s);
    EXPECT_EQ(consulta.nProt.size(), 15);
    EXPECT_EQ(autorizar(nota).cStat, u"204"_s);
}

// With the default 5000 ms an authority that takes 6 s but keeps sending is waited for; one that
// says nothing for longer than that is given up (its note stays unknown until it is queried).
TEST_F(SefazLocalTest, SlowButTricklingAnswerIsTakenSilenceIsNot)
{
    ASSERT_EQ(componente->Configuracoes().WebServices().TimeOut(), 5000);
    Nota gotejada;
    // Six seconds in all exceed the limit, but each piece that arrives starts the wait anew.
    const Resposta lenta = autorizar(gotejada, u"{\"falha\": \"gotejar\", \"segundos\": 6}"_s);
    EXPECT_EQ(lenta.cStat, u"100"_s) << lenta.erro.toStdString();
    EXPECT_EQ(lenta.nProt.size(), 15);

    Nota calada;
    calada.numero = 2;
    const Resposta muda = autorizar(calada, u"{\"falha\": \"atraso\", \"segundos\": 6.5}"_s);
    EXPECT_TRUE(muda.erro.startsWith(u"\r\nErro Interno: 12002"_s)) << muda.erro.toStdString();
}

TEST_F(SefazLocalTest, MessagesProcessedWhoseAnswerIsLostAreKept)
{
    const Nota nota;
    Nota cancelada;
    cancelada.numero = 2;
    const Resposta outra = autorizar(cancelada);
    ASSERT_EQ(outra.cStat, u"100"_s);

    struct Caso {
        const char *nome;
        QString servico, mensagem;
        std::function<Resposta()> conferir;
        QString cStat;
    };
    // The server does the work and then closes without answering, so the caller sees 12030 just as
    // if nothing had happened there.
    const QString passo = u"{\"falha\": \"processar-e-fechar\"}"_s;
    // An empty message means the note itself, sent by autorizar. The voiding is proved by asking
    // for the same range again: 563 means it was already recorded.
    const Caso casos[] = {
        {"authorisation", u"NFeAutorizacao4"_s, QString(), [&] { return consultar(nota.chave()); }, u"100"_s},
        {"cancellation", u"NFeRecepcaoEvento4"_s, cancelamento(cancelada.chave(), outra.nProt),
         [&] { return consultar(cancelada.chave()); }, u"101"_s},
        {"voiding", u"NFeInutilizacao4"_s, inutilizacao(50, 50), [&] { return inutilizar(50, 50); }, u"563"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Resposta envio =
            caso.mensagem.isEmpty() ? autorizar(nota, passo) : enviar(caso.servico, caso.mensagem, passo);
        EXPECT_TRUE(envio.erro.startsWith(u"\r\nErro Interno: 12030"_s)) << envio.erro.toStdString();
        EXPECT_TRUE(envio.cStat.isEmpty());
        EXPECT_EQ(caso.conferir().cStat, caso.cStat);
    }
    const QJsonArray autorizadas = servidor->Notas()[u"autorizadas"_s].toArray();
    ASSERT_EQ(autorizadas.size(), 2);
    for (const QJsonValue &autorizada : autorizadas)
        EXPECT_EQ(autorizada[u"cancelada"_s].toBool(), autorizada[u"numero"_s].toInt() == 2);
}

TEST_F(SefazLocalTest, EmissionAheadOfTheServerClockIsRefusedWhateverItsTimeZone)
{
    struct Caso {
        int segundos;      // from now
        int deslocamento;  // offset the time is written with
        QString cStat;
    };
    // The same lead is written with different offsets and the answers have to agree: only the
    // instant counts. The tolerance lies between 4 and 6 minutes, and an emission an hour in the
    // past is accepted.
    const Caso casos[] = {
        {6 * 60, -3 * 3600, u"703"_s}, {4 * 60, -3 * 3600, u"100"_s}, {6 * 60, 9 * 3600, u"703"_s},
        {6 * 60, 0, u"703"_s},         {4 * 60, 0, u"100"_s},         {-3600, -4 * 3600, u"100"_s},
    };
    // Numbers never repeat across the 18 notes, 100 to 117, so no answer can be a duplicate
    // instead of the one expected.
    int numero = 100;
    for (const QString &fuso : {u"UTC"_s, u"America/Sao_Paulo"_s, u"Asia/Tokyo"_s}) {
        ASSERT_TRUE(servidor->Iniciar(ServidorSefazTeste::Opcoes{false, true, fuso}))
            << servidor->Falha().toStdString();
        for (const Caso &caso : casos) {
            Nota nota;
            nota.numero = numero++;
            nota.dhEmi = agoraMais(caso.segundos, caso.deslocamento);
            SCOPED_TRACE((fuso + u' ' + nota.dhEmi).toStdString());
            EXPECT_EQ(autorizar(nota).cStat, caso.cStat);
        }
    }
    // The server is shared, so it goes back to the options the other tests start from.
    servidor->Iniciar(ServidorSefazTeste::Opcoes{false, true, {}});
}

TEST_F(SefazLocalTest, RandomFaultsFollowTheSeedAndGiveWayToScriptedSteps)
{
    const QString status = u"<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                           "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"_s;
    // Uses trocar, since enviar would script a step for each request and no random fault would be
    // drawn. A dot is an answer, an x a failure: sixteen characters a round.
    const auto rodada = [&] {
        QString falhas;
        for (int i = 0; i < 16; ++i)
            falhas += trocar(u"NFeStatusServico4"_s, status).erro.isEmpty() ? u'.' : u'x';
        return falhas;
    };
    const QString modo = u"{\"servicos\": [\"NFeStatusServico4\"], \"semente\": 42, \"fechar\": 0.5}"_s;
    ASSERT_TRUE(servidor->Falhas(modo));
    const QString primeira = rodada();
    EXPECT_TRUE(primeira.contains(u'.') && primeira.contains(u'x')) << primeira.toStdString();
    // Setting the mode again starts the seed over; otherwise the second round would go on with
    // further draws.
    ASSERT_TRUE(servidor->Falhas(modo));
    EXPECT_EQ(rodada(), primeira);
    // The record tells which requests the mode closed.
    QString registradas;
    const QJsonArray pedidos = servidor->Pedidos();
    for (qsizetype i = pedidos.size() - 16; i < pedidos.size(); ++i)
        registradas += pedidos[i][u"falha"_s].toString() == u"fechar"_s ? u'x' : u'.';
    EXPECT_EQ(registradas, primeira);

    // Only the services named are touched, and a scripted step comes first.
    ASSERT_TRUE(servidor->Falhas(u"{\"servicos\": [\"NFeAutorizacao4\"], \"fechar\": 1}"_s));
    EXPECT_EQ(trocar(u"NFeStatusServico4"_s, status).cStat, u"107"_s);
    // autorizar scripts its step, which wins over a closing chance of 1; the same kind of message
    // sent by trocar below is closed.
    EXPECT_EQ(autorizar(Nota()).cStat, u"100"_s);
    Nota outra;
    outra.numero = 2;
    EXPECT_TRUE(trocar(u"NFeAutorizacao4"_s, lote(outra)).erro.startsWith(u"\r\nErro Interno: 12030"_s));
    // Closed this way the request is not processed, unlike with processar-e-fechar, so number 2 is
    // missing.
    EXPECT_EQ(numerosAutorizados(), QList<int>{1});

    // One rule per group of services, and the answers that cannot be read among the faults drawn.
    ASSERT_TRUE(servidor->Falhas(u"{\"regras\": [{\"servicos\": [\"NFeAutorizacao4\"], \"fechar\": 1}, "
                                 "{\"servicos\": [\"NFeStatusServico4\"], \"http500\": 0.5, \"semResultado\": 0.5}]}"_s));
    Nota terceira;
    terceira.numero = 3;
    EXPECT_TRUE(trocar(u"NFeAutorizacao4"_s, lote(terceira)).erro.startsWith(u"\r\nErro Interno: 12030"_s));
    QStringList ilegiveis;
    // The two chances add up to 1, so each of the eight requests meets a fault and none gives a
    // status.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(trocar(u"NFeStatusServico4"_s, status).cStat.isEmpty());
    const QJsonArray ultimos = servidor->Pedidos();
    for (qsizetype i = ultimos.size() - 8; i < ultimos.size(); ++i)
        ilegiveis << ultimos[i][u"falha"_s].toString();
    EXPECT_TRUE(ilegiveis.contains(u"http500"_s) && ilegiveis.contains(u"sem-resultado"_s)) << ilegiveis.join(u' ').toStdString();
    EXPECT_EQ(numerosAutorizados(), QList<int>{1});

    // Off, and settings that cannot be are refused.
    ASSERT_TRUE(servidor->Falhas(u"{}"_s));
    EXPECT_EQ(rodada(), QString(16, u'.'));
    // 0.6 and 0.5 add up to 1.1, more than a certainty; the other two name a service the server
    // does not know.
    EXPECT_FALSE(servidor->Falhas(u"{\"fechar\": 0.6, \"atraso\": 0.5}"_s));
    EXPECT_FALSE(servidor->Falhas(u"{\"servicos\": [\"NFeInexistente\"], \"fechar\": 0.1}"_s));
    EXPECT_FALSE(servidor->Falhas(u"{\"regras\": [{\"servicos\": [\"NFeInexistente\"], \"http500\": 0.1}]}"_s));
}

}  // namespace
}  // namespace kivo

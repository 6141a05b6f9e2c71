// F6 as a shop meets it when the program or the network stops at the worst moment: the checkout
// (caixa_f6) presses F6 on the demo shop's paid sales against the local tax-authority server, and
// is killed with SIGKILL at one of its stop points (each commit of the database, before and after
// each request to the authority), every point in turn for the first sales and then at random, while
// the server holds requests past the client's time-out and processes them all the same, processes
// them and drops the answer, answers what cannot be read (an HTTP error, a body without the result,
// XML that is not well-formed), closes connections, or is stopped and started again (it remembers what
// it authorised). After each stop the checkout is started again and F6 pressed on every unfinished
// sale. At the end, with the server healthy, F6 on what is left and on one more sale flushes the
// offline notes and the numbers given up, and the records are held against the authority's own
// (AuditoriaNFCe): every paid sale has one authorised note recorded 'T', no authorised key is
// missing or wrongly recorded, no number has two live keys or is authorised and inutilised, every
// number given up is cancelled or inutilised, and `gfix -v -full` finds the database sound.
//
// Short form (CTest, label "falhas", registered when the CMake option KIVO_TESTE_FALHAS is on; under
// TZ=UTC, TZ=America/Sao_Paulo and TZ=America/Rio_Branco): every stop point of a sale's F6 on a healthy
// server and on one that holds each sending past the time-out, a number given up whose cancellation
// gets only answers that cannot be read, then 6 random starts.
//   cmake -S . -B build -DKIVO_TESTE_FALHAS=ON && ninja -C build emissao_sob_falhas_tests
//   (cd build && ctest -L falhas --output-on-failure)
//
// Long form, on demand (about half an hour):
//   KIVO_FALHAS_COMPLETO=1 TZ=America/Sao_Paulo build/tests/fiscal/falhas/emissao_sob_falhas_tests
// (every stop point also with answers lost after processing and with the server stopped, then 150
// random starts; KIVO_FALHAS_ALEATORIAS=N another number of them). KIVO_FALHAS_SEMENTE=N draws
// another sequence; KIVO_FALHAS_PASTA=DIR keeps the database, the authority's state and notes, the
// checkout's log (caixa.log) and the report there.
//
// The embedded engine lets one process at a time have a database, and keeps it while that process
// lives: this test never attaches it itself. Its own work on the database (the shop's settings, the
// sales, the final look at the records) runs in a child, this same program started with "--loja".
#include "AuditoriaNFCe.h"
#include "ServidorSefazTeste.h"

#include "app/GeradorChaves.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The component's time-out (TWebServicesConf: 5 s); a held request outlasts it.
constexpr int kSegundosRetidos = 7;
// How long a number given up and found unknown waits before it is inutilised, in this test.
constexpr int kEsperaInutilizacao = 2;

struct Cenario {
    const char *nome;
    const char *falhas;  // POST /_falhas; nullptr: the server is stopped
};

const Cenario kSaudavel{"servidor normal", "{}"};
const Cenario kParado{"servidor parado", nullptr};
const Cenario kRespostasPerdidas{"respostas perdidas", R"({"semente": %1, "processarEFechar": 0.35, "fechar": 0.15})"};
// Every sending held past the time-out, and processed all the same: the number is given up.
const Cenario kAutorizacaoLenta{"autorização lenta",
                                R"({"semente": %1, "servicos": ["NFeAutorizacao4"], "atraso": 1, "segundos": %2})"};
// Every cancellation and voiding answered with something that cannot be read (an HTTP error, a body
// without the result, XML that is not well-formed): a number given up stays open until a later moment.
const Cenario kEventosIlegiveis{"eventos ilegíveis",
                                R"({"semente": %1, "regras": [{"servicos": ["NFeRecepcaoEvento4", "NFeInutilizacao4"],
                                    "http500": 0.34, "semResultado": 0.33, "xmlMalformado": 0.33}]})"};
const Cenario kCenariosAleatorios[] = {
    kSaudavel,
    kParado,
    kRespostasPerdidas,
    kAutorizacaoLenta,
    kEventosIlegiveis,
    {"servidor lento", R"({"semente": %1, "atraso": 0.4, "segundos": %2})"},
    {"conexões fechadas", R"({"semente": %1, "fechar": 0.3, "descartar": 0.15, "segundos": %2})"},
    {"respostas ilegíveis", R"({"semente": %1, "http500": 0.15, "semResultado": 0.1, "xmlMalformado": 0.1})"},
    {"autorização lenta, eventos ilegíveis",
     R"({"semente": %1, "segundos": %2, "regras": [{"servicos": ["NFeAutorizacao4"], "atraso": 0.5},
         {"servicos": ["NFeRecepcaoEvento4", "NFeInutilizacao4", "NFeConsultaProtocolo4"], "http500": 0.2,
          "semResultado": 0.15, "xmlMalformado": 0.15}]})"},
    {"tudo misturado",
     R"({"semente": %1, "atraso": 0.15, "processarEFechar": 0.2, "fechar": 0.1, "descartar": 0.05, "http500": 0.05,
         "semResultado": 0.03, "xmlMalformado": 0.02, "segundos": %2})"},
};

struct Execucao {
    int numero = 0;
    QString cenario;
    int pararEm = 0;  // 0: not told to stop
    bool morta = false;
    int venda = 0;     // the sale it was on when it died
    QString desfecho;  // what happened, for the report
};

QString lerDesde(const QString &arquivo, qint64 &posicao)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(posicao);
    const QByteArray novo = f.readAll();
    posicao += novo.size();
    return QString::fromUtf8(novo);
}

// ---- the child's work on the database ("--loja") ------------------------------------------------

void abrir(Connection &conexao, const QString &pasta)
{
    ConnectionSettings settings;
    settings.protocol = ConnectionSettings::Protocol::Local;
    settings.database = pasta + u"/kivo.fdb"_s;
    settings.user = u"SYSDBA"_s;
    conexao.open(settings);
}

void executa(Connection &c, const QString &sql, const QVariantMap &parametros = {})
{
    Query q(c, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setParam(it.key(), it.value());
    q.exec();
}

// The demo shop as a checkout of this test: a cash terminal "PDV-FISCAL" (series 1, first number 100,
// no question before printing, no drawer), the company of the server's client certificate, and the
// NF-e settings of its parameter row (certificate and password from the environment).
void preparar(Connection &c, const QString &pasta)
{
    executa(c, u"INSERT INTO VENDAS_TERMINAIS (NOME, EMPRESA, FRENTE, IMPRIME, USAGAVETA, EH_CAIXA, SERIE, "
               "NUMERACAO_INICIAL, TIPOIMPRESSORA) VALUES ('PDV-FISCAL', 1, '001', 'N', 'N', 'S', '1', 100, '2')"_s);
    executa(c, u"UPDATE EMPRESA SET CNPJ = '11.222.333/0001-81' WHERE CODIGO = 1"_s);
    executa(c, u"UPDATE VENDAS_PARAMETROS SET CAMINHO_CERTIFICADO = :C, SENHACERTIFICADO = :S, TOKEN = :T, "
               "PATHSALVAR = :D, PATHNFE = :D, PATHINUTI = :D, PATHEVENTO = :D, PATHSCHEMAS = NULL, "
               "AMBIENTE = 1, UF = 'SP', SALVARSOAP = 'N' WHERE EMPRESA = 1"_s,
            {{u"C"_s, qEnvironmentVariable("KIVO_FALHAS_CERTIFICADO")},
             {u"S"_s, qEnvironmentVariable("KIVO_FALHAS_SENHA")},
             {u"T"_s, u"KIVODEMOCSCHOMOLOGACAO00000000000001"_s},
             {u"D"_s, pasta + u"/docs"_s}});
}

// A paid sale of two items in cash, with change; its code.
int vender(Connection &c)
{
    GeradorChaves chaves(c);
    const int v = chaves.proxima(u"VENDAS_MASTER"_s);
    executa(c, u"INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, DATA_EMISSAO, ID_CLIENTE, FK_USUARIO, "
               "FK_CAIXA, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, TROCO, OBSERVACOES) VALUES (:C, 1, 'F', "
               "'V', CURRENT_DATE, 1, 1, 2, 1, 29.88, 0, 0, 29.88, 0.12, 'VENDA DE TESTE')"_s,
            {{u"C"_s, v}});
    const struct {
        int produto;
        const char *qtd, *preco, *valor;
    } itens[] = {{1, "1", "18.90", "18.90"}, {2, "2", "5.49", "10.98"}};
    int n = 0;
    for (const auto &item : itens)
        executa(c, u"INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL, "
                   "SITUACAO) VALUES (:C, :V, :I, :P, :Q, :PR, :VAL, :VAL, 'F')"_s,
                {{u"C"_s, chaves.proxima(u"VENDAS_DETALHE"_s)},
                 {u"V"_s, v},
                 {u"I"_s, ++n},
                 {u"P"_s, item.produto},
                 {u"Q"_s, QString::fromLatin1(item.qtd)},
                 {u"PR"_s, QString::fromLatin1(item.preco)},
                 {u"VAL"_s, QString::fromLatin1(item.valor)}});
    executa(c, u"INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, FEZ_TEF) VALUES (:C, :V, 1, "
               "29.88, 'D', 'N')"_s,
            {{u"C"_s, chaves.proxima(u"VENDAS_FPG"_s)}, {u"V"_s, v}});
    return v;
}

// "--loja preparar|vender|auditar PASTA [NOTAS VENDAS]": what it did on standard output (the sale's
// code; the violations found, one a line, "sale<TAB>text").
int loja(const QStringList &args)
{
    const QString modo = args.value(0);
    const QString pasta = args.value(1);
    Connection conexao;
    try {
        abrir(conexao, pasta);
        if (modo == u"preparar") {
            preparar(conexao, pasta);
        } else if (modo == u"vender") {
            std::printf("%d\n", vender(conexao));
        } else if (modo == u"auditar") {
            QFile arquivo(args.value(2));
            arquivo.open(QIODevice::ReadOnly);
            QList<int> vendas;
            for (const QString &v : args.value(3).split(u',', Qt::SkipEmptyParts))
                vendas << v.toInt();
            const auto achadas = AuditoriaNFCe::verificar(conexao, QJsonDocument::fromJson(arquivo.readAll()).object(),
                                                          vendas);
            for (const auto &v : achadas)
                std::printf("%d\t%s\n", v.venda, qPrintable(QString(v.texto).replace(u'\n', u' ')));
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "loja %s: %s\n", qPrintable(modo), e.what());
        return 1;
    }
    return 0;
}

class EmissaoSobFalhas : public ::testing::Test {
protected:
    void SetUp() override
    {
        completo = qEnvironmentVariableIntValue("KIVO_FALHAS_COMPLETO") == 1;
        semente = qEnvironmentVariableIsSet("KIVO_FALHAS_SEMENTE") ? quint32(qEnvironmentVariableIntValue("KIVO_FALHAS_SEMENTE"))
                                                                   : 20261217u;
        sorteio.seed(semente);
        ServidorSefazTeste::Opcoes opcoes;
        opcoes.guardarEstado = true;
        servidor = std::make_unique<ServidorSefazTeste>(opcoes);
        if (!servidor->Pronto())
            GTEST_SKIP() << servidor->Falha().toStdString();
        if (QStandardPaths::findExecutable(u"gfix"_s).isEmpty())
            GTEST_SKIP() << "gfix missing";
        Connection::ensureLockFolder();  // the children share this process's lock folder

        pasta = trabalho.filePath(u"caixa"_s);
        QDir().mkpath(pasta);
        banco = pasta + u"/kivo.fdb"_s;
        ASSERT_TRUE(QFile::copy(kivo::test::TestDatabase::templatePath(kivo::test::TestDatabase::Template::Demo), banco));
        QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("KIVO_FALHAS_CERTIFICADO", servidor->Arquivo(u"cliente.pfx"_s).toUtf8());
        qputenv("KIVO_FALHAS_SENHA", ServidorSefazTeste::Senha().toUtf8());
        ASSERT_TRUE(naLoja({u"preparar"_s, pasta}, nullptr));
        QString tabela = u"[NFCe_SP_H]\n"_s;
        tabela += u"NfeAutorizacao_4.00="_s + servidor->Url(u"ws/NFeAutorizacao4.asmx"_s) + u'\n';
        tabela += u"NFeRetAutorizacao_4.00="_s + servidor->Url(u"ws/NFeRetAutorizacao4.asmx"_s) + u'\n';
        tabela += u"NfeConsultaProtocolo_4.00="_s + servidor->Url(u"ws/NFeConsultaProtocolo4.asmx"_s) + u'\n';
        tabela += u"NfeInutilizacao_4.00="_s + servidor->Url(u"ws/NFeInutilizacao4.asmx"_s) + u'\n';
        tabela += u"RecepcaoEvento_1.00="_s + servidor->Url(u"ws/NFeRecepcaoEvento4.asmx"_s) + u'\n';
        tabela += u"URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                  "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n"_s;
        escrever(u"servicos.ini"_s, tabela);
        escrever(u"Config.ini"_s, u"[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO="_s + banco
                                     + u"\r\nUSUARIO=SYSDBA\r\n[NFe]\r\nSERVICOS=servicos.ini\r\nCA="_s
                                     + servidor->Arquivo(u"ca.pem"_s) + u"\r\n"_s);
    }

    void escrever(const QString &nome, const QString &texto)
    {
        QFile f(pasta + u'/' + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }

    // This program as the child that works on the database; its standard output in `saida`.
    bool naLoja(const QStringList &args, QString *saida)
    {
        QProcess filho;
        filho.start(QCoreApplication::applicationFilePath(), QStringList{u"--loja"_s} + args);
        filho.waitForFinished(120000);
        if (saida)
            *saida = QString::fromUtf8(filho.readAllStandardOutput());
        const bool ok = filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0;
        if (!ok)
            std::printf("--loja %s: %s\n", qPrintable(args.join(u' ')), filho.readAllStandardError().constData());
        return ok;
    }

    int novaVenda()
    {
        QString saida;
        EXPECT_TRUE(naLoja({u"vender"_s, pasta}, &saida));
        const int v = saida.trimmed().toInt();
        vendas << v;
        return v;
    }

    // `semente`: the faults drawn from it; 0: from the test's own sequence.
    // "%1" of the scenario's faults is their seed, "%2" how long a held request is held.
    void aplicar(const Cenario &cenario, quint32 semente = 0)
    {
        if (!cenario.falhas) {
            servidor->Parar();
            return;
        }
        // Started again on its port: the checkout keeps its addresses.
        if (!servidor->Pronto()) {
            ASSERT_TRUE(servidor->Iniciar(servidor->Porta())) << servidor->Falha().toStdString();
        }
        QString falhas = QString::fromLatin1(cenario.falhas);
        falhas.replace(u"%1"_s, QString::number(semente ? semente : sorteio.generate() % 100000));
        falhas.replace(u"%2"_s, QString::number(kSegundosRetidos));
        ASSERT_TRUE(servidor->Falhas(falhas)) << falhas.toStdString();
    }

    // One start of the checkout under the scenario, told to die at its stop point `pararEm` (0: never).
    Execucao rodar(const Cenario &cenario, int pararEm, quint32 sementeFalhas = 0)
    {
        Execucao e;
        e.numero = int(execucoes.size()) + 1;
        e.cenario = QString::fromUtf8(cenario.nome);
        e.pararEm = pararEm;
        aplicar(cenario, sementeFalhas);
        QProcess caixa;
        caixa.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{pasta, u"--espera-inutilizacao"_s, QString::number(kEsperaInutilizacao)};
        if (pararEm > 0)
            args << u"--parar-em"_s << QString::number(pararEm);
        caixa.start(QStringLiteral(KIVO_CAIXA_F6), args);
        const bool terminou = caixa.waitForFinished(600000);
        if (!terminou) {
            caixa.kill();
            caixa.waitForFinished();
        }
        const QString log = lerDesde(pasta + u"/caixa.log"_s, posicaoLog);
        const QString saida = QString::fromUtf8(caixa.readAll());
        static const QRegularExpression ultimoPonto(u"ponto (\\d+): ([^\\n]*) \\(venda (\\d+)\\)\\n[^\\n]*SIGKILL"_s);
        const auto morte = ultimoPonto.match(log);
        if (!terminou) {
            e.desfecho = u"travou (10 min)"_s;
            falhasDoPrograma << u"execução %1 (%2) travou:\n%3"_s.arg(e.numero).arg(e.cenario, log.right(3000));
        } else if (caixa.exitStatus() == QProcess::CrashExit && morte.hasMatch()) {
            e.morta = true;
            e.venda = morte.captured(3).toInt();
            e.desfecho = u"morta no ponto %1: %2"_s.arg(morte.captured(1), morte.captured(2));
        } else if (caixa.exitStatus() == QProcess::NormalExit && caixa.exitCode() == 0) {
            e.desfecho = u"concluída, "_s + saida.section(u"pontos: "_s, 1).trimmed() + u" pontos"_s;
        } else {
            e.desfecho = u"terminou de outro modo (código %1)"_s.arg(caixa.exitCode());
            falhasDoPrograma << u"execução %1 (%2) terminou de outro modo:\n%3\n%4"_s.arg(e.numero).arg(
                                    e.cenario, saida.right(3000), log.right(3000));
        }
        execucoes << e;
        return e;
    }

    QList<AuditoriaNFCe::Violacao> auditar()
    {
        const QString arquivo = trabalho.filePath(u"notas.json"_s);
        QFile notas(arquivo);
        if (notas.open(QIODevice::WriteOnly))
            notas.write(QJsonDocument(servidor->Notas()).toJson());
        notas.close();
        QStringList codigos;
        for (const int v : std::as_const(vendas))
            codigos << QString::number(v);
        QString saida;
        QList<AuditoriaNFCe::Violacao> violacoes;
        if (!naLoja({u"auditar"_s, pasta, arquivo, codigos.join(u',')}, &saida))
            violacoes.append({0, u"a verificação do banco de dados falhou"_s});
        for (const QString &linha : saida.split(u'\n', Qt::SkipEmptyParts))
            violacoes.append({linha.section(u'\t', 0, 0).toInt(), linha.section(u'\t', 1)});
        return violacoes;
    }

    QString relatorio(const QList<AuditoriaNFCe::Violacao> &violacoes, const QString &gfix)
    {
        QString r = u"Emissão sob falhas: semente %1, %2 vendas, %3 execuções, TZ=%4\n"_s.arg(semente)
                        .arg(vendas.size())
                        .arg(execucoes.size())
                        .arg(qEnvironmentVariable("TZ", u"(do sistema)"_s));
        r += u"\n%1 violações:\n"_s.arg(violacoes.size() + falhasDoPrograma.size() + (gfix.isEmpty() ? 0 : 1));
        for (const auto &v : violacoes) {
            r += u"- "_s + v.texto + u'\n';
            if (v.venda == 0)
                continue;
            QStringList paradas;
            for (const Execucao &e : std::as_const(execucoes))
                if (e.morta && e.venda == v.venda)
                    paradas << u"#%1 [%2] %3"_s.arg(e.numero).arg(e.cenario, e.desfecho);
            if (!paradas.isEmpty())
                r += u"    paradas nessa venda: "_s + paradas.join(u"; "_s) + u'\n';
        }
        for (const QString &f : std::as_const(falhasDoPrograma))
            r += u"- "_s + f + u'\n';
        if (!gfix.isEmpty())
            r += u"- gfix -v -full: "_s + gfix + u'\n';
        r += u"\nExecuções:\n"_s;
        for (const Execucao &e : std::as_const(execucoes))
            r += u"#%1 [%2] parar em %3: %4\n"_s.arg(e.numero).arg(e.cenario).arg(e.pararEm).arg(e.desfecho);
        return r;
    }

    // What gfix printed holds no error: nothing, or warnings only (a page a killed process had
    // taken and not yet used is counted as a pointer page warning, and costs nothing).
    static bool semErros(const QString &saida)
    {
        static const QRegularExpression contagem(u"^\\s*Number of (.+?)\\s*:\\s*\\d+\\s*$"_s,
                                                 QRegularExpression::MultilineOption);
        for (const QString &linha : saida.split(u'\n')) {
            const auto m = contagem.match(linha);
            if (m.hasMatch() ? !m.captured(1).endsWith(u"warnings"_s)
                             : !linha.trimmed().isEmpty() && linha.trimmed() != u"Summary of validation errors"_s)
                return false;
        }
        return true;
    }

    // `gfix -v -full` on the database file; empty when it found no error.
    QString gfix()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStandardPaths::findExecutable(u"gfix"_s), {u"-v"_s, u"-full"_s, u"-user"_s, u"SYSDBA"_s, banco});
        p.waitForFinished(120000);
        const QString saida = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && semErros(saida))
            return {};
        return u"código %1: %2"_s.arg(p.exitCode()).arg(saida);
    }

    void guardar(const QString &texto)
    {
        QFile rel(pasta + u"/relatorio.txt"_s);
        if (rel.open(QIODevice::WriteOnly))
            rel.write(texto.toUtf8());
        rel.close();
        const QString destino = qEnvironmentVariable("KIVO_FALHAS_PASTA");
        if (destino.isEmpty())
            return;
        QDir().mkpath(destino);
        for (const QString &arquivo : QDir(pasta).entryList(QDir::Files)) {
            QFile::remove(destino + u'/' + arquivo);
            QFile::copy(pasta + u'/' + arquivo, destino + u'/' + arquivo);
        }
        QFile::remove(destino + u"/notas.json"_s);
        QFile::copy(trabalho.filePath(u"notas.json"_s), destino + u"/notas.json"_s);
        QFile::remove(destino + u"/sefaz-estado.json"_s);
        QFile::copy(servidor->ArquivoEstado(), destino + u"/sefaz-estado.json"_s);
    }

    bool completo = false;
    quint32 semente = 0;
    QRandomGenerator sorteio;
    QTemporaryDir trabalho;
    std::unique_ptr<ServidorSefazTeste> servidor;
    QString pasta;
    QString banco;
    qint64 posicaoLog = 0;
    QList<int> vendas;
    QList<Execucao> execucoes;
    QStringList falhasDoPrograma;
};

TEST_F(EmissaoSobFalhas, EveryPaidSaleEndsWithOneAuthorisedNoteWhateverStopsTheProgram)
{
    // Every stop point in turn: a new sale, the checkout killed at its k-th point, then started again
    // on a healthy server, for k = 1, 2... until a start gets through. The faults are drawn from the
    // same seed each time, so each start walks the same road and dies one point further on it.
    const QList<Cenario> varreduras = completo ? QList<Cenario>{kSaudavel, kAutorizacaoLenta, kRespostasPerdidas, kParado}
                                               : QList<Cenario>{kSaudavel, kAutorizacaoLenta};
    // Offline notes still pending are sent first on each F6 and lengthen its road: the points are
    // capped, so that a sweep ends where they are never sent.
    const int maisLonga = completo ? 40 : 14;
    for (const Cenario &cenario : varreduras) {
        const quint32 sementeFalhas = 1 + sorteio.bounded(100000u);
        for (int ponto = 1; ponto <= maisLonga; ++ponto) {
            novaVenda();
            const Execucao e = rodar(cenario, ponto, sementeFalhas);
            if (!e.morta)
                break;
            rodar(kSaudavel, 0);
        }
    }

    // A sale's note held past the time-out and authorised all the same: its number is given up, and the
    // next F6 finds it authorised while every answer to its cancellation cannot be read. It must stay
    // open, and be cancelled at a later moment.
    novaVenda();
    rodar(kAutorizacaoLenta, 0);
    QThread::sleep(kSegundosRetidos);
    novaVenda();
    rodar(kEventosIlegiveis, 0);

    // At random: a stop point, the server's faults, a restart of the server, now and then a new sale.
    const int aleatorias = qEnvironmentVariableIsSet("KIVO_FALHAS_ALEATORIAS")
                               ? qEnvironmentVariableIntValue("KIVO_FALHAS_ALEATORIAS")
                               : (completo ? 150 : 6);
    for (int i = 0; i < aleatorias; ++i) {
        if (sorteio.bounded(2) == 0)
            novaVenda();
        if (sorteio.bounded(8) == 0 && servidor->Pronto())
            servidor->Iniciar(servidor->Porta());
        const Cenario &cenario = kCenariosAleatorios[sorteio.bounded(int(std::size(kCenariosAleatorios)))];
        rodar(cenario, sorteio.bounded(6) == 0 ? 0 : 1 + sorteio.bounded(14));
    }

    // The server healthy, requests it held processed and numbers given up past their wait: F6 on
    // what is left, then on one more sale.
    aplicar(kSaudavel);
    QThread::sleep(std::max(kSegundosRetidos, kEsperaInutilizacao) + 1);
    rodar(kSaudavel, 0);
    novaVenda();
    rodar(kSaudavel, 0);

    const auto violacoes = auditar();
    const QString verificacao = gfix();
    const QString texto = relatorio(violacoes, verificacao);
    guardar(texto);
    std::printf("%s\n", qPrintable(texto));
    EXPECT_TRUE(violacoes.isEmpty() && falhasDoPrograma.isEmpty() && verificacao.isEmpty())
        << "violations above (relatorio.txt, with the checkout's caixa.log, under KIVO_FALHAS_PASTA when set)";
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--loja") == 0)
        return loja(app.arguments().mid(2));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

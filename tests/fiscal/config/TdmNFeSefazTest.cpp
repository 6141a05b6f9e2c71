#include "DadosNFeTeste.h"
#include "GuiTestApp.h"

#include "FixturesNFe.h"
#include "ServidorSefazTeste.h"

#include "EscPosImagem.h"
#include "EscPosInterpretador.h"
#include "EscPosTexto.h"

#include "fiscal/impressao/ImpressaoFiscal.h"
#include "fiscal/sat/TDMSat.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNFeStatusServico.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "nfe/transmission/TWebServices.h"
#include "nfe/model/FusoHorario.h"
#include "platform/Clock.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "dfe/conf/TWebServicesConf.h"
#include "platform/reports/PdfTools.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace kivo::test {
namespace {

using teste::PreencherNFCe;
using teste::ServidorSefazTeste;

const QString kCSC = u"CSC-TESTE-7Q2W9E4R1T6Y3U8I"_s;
const QString kSenhaProxy = u"proxy-senha-3X7K"_s;

QString lerTudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The checkout as the demo sets it up: the company's parameter row names the certificate, the CSC
// and the folders, the installation's Config.ini the endpoint table and the authority's chain.
class TdmNFeSefazTest : public DadosNFeTest {
protected:
    static void SetUpTestSuite()
    {
        ensureGuiApplication();  // the receipt is drawn with the system's fonts
        servidor = new ServidorSefazTeste;
    }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }

    void SetUp() override
    {
        if (!servidor->Pronto())
            GTEST_SKIP() << servidor->Falha().toStdString();
        servidor->Limpar();

        QString tabela = u"[NFCe_SP_H]\n"_s;
        tabela += u"NfeStatusServico_4.00="_s + servidor->Url(u"ws/NFeStatusServico4.asmx"_s) + u'\n';
        tabela += u"NfeAutorizacao_4.00="_s + servidor->Url(u"ws/NFeAutorizacao4.asmx"_s) + u'\n';
        tabela += u"NFeRetAutorizacao_4.00="_s + servidor->Url(u"ws/NFeRetAutorizacao4.asmx"_s) + u'\n';
        tabela += u"NfeConsultaProtocolo_4.00="_s + servidor->Url(u"ws/NFeConsultaProtocolo4.asmx"_s) + u'\n';
        tabela += u"URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                  "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n"_s;
        escrever(u"servicos.ini"_s, tabela);
        escrever(u"Config.ini"_s, u"[NFe]\r\nSERVICOS=servicos.ini\r\nCA="_s + servidor->Arquivo(u"ca.pem"_s) + u"\r\n"_s);

        // SSL_TIPO 1 names SSLv2: the connection is TLS 1.2 or newer all the same.
        parametros(u"CAMINHO_CERTIFICADO = :C, SENHACERTIFICADO = :S, IDTOKEN = '1', TOKEN = :T, "
                   "PROXY_USUARIO = 'caixa', PROXY_SENHA = :P, PATHSALVAR = :D, PATHNFE = :D, PATHSCHEMAS = NULL, "
                   "AMBIENTE = 1, UF = 'SP', SSL_TIPO = 1, SALVARSOAP = 'S'"_s,
                   {{u"C"_s, servidor->Arquivo(u"cliente.pfx"_s)},
                    {u"S"_s, ServidorSefazTeste::Senha()},
                    {u"T"_s, kCSC},
                    {u"P"_s, kSenhaProxy},
                    {u"D"_s, pasta.filePath(u"docs"_s)}});
        dm->NexoNFe().OnGerarLog = [this](const QString &linha, bool &) { log << linha; };
        dm->NexoNFe().OnPausar = [](unsigned) {};
    }

    void escrever(const QString &nome, const QString &texto)
    {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }

    // An NFC-e of the test store (the client certificate's company), unsigned.
    NotaFiscal &nfce(int numero)
    {
        NotaFiscal &nota = dm->NexoNFe().NotasFiscais().Add();
        PreencherNFCe(nota.NFe());
        nota.NFe().Emit.CNPJCPF = u"11.222.333/0001-81"_s;
        nota.NFe().signature = TSignature();
        nota.NFe().infNFeSupl = TinfNFeSupl();
        nota.NFe().infNFe.ID.clear();
        nota.NFe().Ide.nNF = numero;
        return nota;
    }

    // Every text the program wrote: its log lines and the files under the test's folder.
    QString tudoQueFoiEscrito()
    {
        QString tudo = log.join(u'\n');
        QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            if (!arquivo.endsWith(u"Config.ini"_s))
                tudo += lerTudo(arquivo);
        }
        return tudo;
    }

    static inline ServidorSefazTeste *servidor = nullptr;
    QStringList log;
};

// The configured component asks the status over mutual TLS; the secrets of the row are nowhere in
// what it wrote.
TEST_F(TdmNFeSefazTest, StatusServiceOverMutualTlsWithTheRowsSettings)
{
    dm->ConfiguraNFe(u"NFCe"_s);
    TNFeStatusServico &statusServico = dm->NexoNFe().WebServices().StatusServico();
    ASSERT_TRUE(statusServico.Executar()) << log.join(u'\n').toStdString();
    EXPECT_EQ(statusServico.cStat, 107);

    const QJsonArray pedidos = servidor->Pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.first().toObject()[u"cliente"_s].toString(), u"commonName=LOJA TESTE:11222333000181"_s);
    EXPECT_TRUE(status.contains(u"Verificando Status do servico..."_s));

    const QString escrito = tudoQueFoiEscrito();
    EXPECT_TRUE(escrito.contains(u"NFeStatusServico4"_s));  // the SOAP files were saved
    EXPECT_FALSE(escrito.contains(kCSC));
    EXPECT_FALSE(escrito.contains(kSenhaProxy));
    EXPECT_FALSE(log.join(u'\n').contains(ServidorSefazTeste::Senha()));
}

// The message boxes of a test, noting whether a window that stays on top was showing over each one.
class DialogosSobStatus : public ScriptedDialogService {
public:
    QList<bool> cobertas;
    void showMessage(const QString &text) override
    {
        bool coberta = false;
        for (const QWidget *janela : QApplication::topLevelWidgets())
            coberta = coberta || (janela->isVisible() && janela->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        cobertas << coberta;
        ScriptedDialogService::showMessage(text);
    }
};

// The company's VISUALIZAR shows the text of each exchange in the message box, with the status window
// out of its way; without it none shows.
TEST_F(TdmNFeSefazTest, VisualizarShowsTheAnswerOfEachExchange)
{
    dm->OnStatus = nullptr;  // the program's own status window
    for (const bool visualizar : {true, false}) {
        SCOPED_TRACE(visualizar ? "VISUALIZAR = 'S'" : "VISUALIZAR = 'N'");
        parametros(visualizar ? u"VISUALIZAR = 'S'"_s : u"VISUALIZAR = 'N'"_s);
        dm->ConfiguraNFe(u"NFCe"_s);
        DialogosSobStatus dialogos;
        if (visualizar)
            dialogos.answerOk();
        ASSERT_TRUE(dm->NexoNFe().WebServices().StatusServico().Executar()) << log.join(u'\n').toStdString();
        EXPECT_TRUE(dialogos.problems().isEmpty()) << dialogos.problems().join(u'\n').toStdString();
        if (!visualizar) {
            EXPECT_TRUE(dialogos.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(dialogos.shown().size(), 1);
        const ScriptedDialogService::Shown &mensagem = dialogos.shown().first();
        EXPECT_EQ(mensagem.kind, ScriptedDialogService::Kind::Message);
        EXPECT_TRUE(mensagem.text.contains(u"Status Código: 107"_s)) << mensagem.text.toStdString();
        EXPECT_FALSE(mensagem.text.contains(u"Inicio "_s));  // the start line is logged, not shown
        EXPECT_EQ(dialogos.cobertas, QList<bool>{false});
    }
}

// No certificate, an expired one, no CSC: the message, and nothing reaches the authority.
TEST_F(TdmNFeSefazTest, BadCertificateOrCscSendsNothing)
{
    struct Caso {
        const char *nome;
        QString atribuicoes;
        QString certificado;
        QString mensagem;
    };
    const Caso casos[] = {
        {"sem certificado", u"CAMINHO_CERTIFICADO = NULL"_s, {},
         u"DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"_s},
        {"vencido", u"CAMINHO_CERTIFICADO = :C"_s, u"vencido.pfx"_s, u"Data de Validade do Certificado já expirou: "_s},
        {"sem CSC", u"TOKEN = NULL"_s, {}, u"CSC não informado"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QVariantMap valores;
        if (!c.certificado.isEmpty())
            valores.insert(u"C"_s, servidor->Arquivo(c.certificado));
        parametros(c.atribuicoes, valores);
        TdmNFe novo(*dados, *configuracoes);
        novo.NexoNFe().OnPausar = [](unsigned) {};
        novo.ConfiguraNFe(u"NFCe"_s);
        NotaFiscal &nota = novo.NexoNFe().NotasFiscais().Add();
        PreencherNFCe(nota.NFe());
        nota.NFe().Emit.CNPJCPF = u"11.222.333/0001-81"_s;
        nota.NFe().signature = TSignature();
        nota.NFe().infNFeSupl = TinfNFeSupl();
        QString falha = u"(sem falha)"_s;
        try {
            novo.NexoNFe().Enviar(u"1"_s, false, true, false);
        } catch (const ENexoDFeException &e) {
            falha = e.mensagem();
        }
        EXPECT_TRUE(falha.contains(c.mensagem)) << falha.toStdString();
        EXPECT_EQ(servidor->Pedidos().size(), 0);
        SetUp();  // the row as the suite sets it
    }
}

// An authorised NFC-e printed again from its stored XML on the roll: the captured bytes, read as
// the printer would, carry the document's QR code, which decodes to its text from the picture.
TEST_F(TdmNFeSefazTest, AuthorisedNFCeReprintedFromItsXmlOnTheRoll)
{
    const QString porta = pasta.filePath(u"recibos.prn"_s);
    terminal({{u"TIPOIMPRESSORA"_s, u"2"_s}, {u"MODELO"_s, u"EPSON"_s}, {u"PORTA"_s, u"file:"_s + porta},
              {u"COLUNAS"_s, 48}, {u"PAGINA_CODIGO"_s, u"pc860"_s}});
    dm->ConfiguraNFe(u"NFCe"_s);
    NotaFiscal &nota = nfce(321);
    ASSERT_TRUE(dm->NexoNFe().Enviar(u"1"_s, false, true, false)) << log.join(u'\n').toStdString();
    ASSERT_TRUE(nota.Autorizada());
    const QString xml = nota.XMLOriginal();
    const QString qrCode = nota.NFe().infNFeSupl.qrCode;
    const QString protocolo = nota.NFe().procNFe.nProt;
    ASSERT_FALSE(qrCode.isEmpty());
    dm->NexoNFe().NotasFiscais().Clear();  // the reprint starts from the XML alone

    dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, Currency::fromInt(3), Currency::fromInt(1), Currency::fromInt(2));
    dm->PosPrinter().Desativar();
    QFile capturado(porta);
    ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
    EscPosInterpretador::Opcoes opcoes;
    const std::vector<EscPosFaixa> faixas = EscPosInterpretador(opcoes).interpretar(capturado.readAll());
    const QString texto = EscPosTexto::gerar(faixas, opcoes.larguraPontos);
    EXPECT_TRUE(texto.contains(u"QR Code: "_s + qrCode)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(protocolo)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"KIVO PDV | (11) 4000-1234"_s)) << texto.toStdString();
    EXPECT_FALSE(dm->DANFCeBobina().Cancelada);

    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (!zbarimg.isEmpty()) {
        const QString png = pasta.filePath(u"recibo.png"_s);
        ASSERT_TRUE(EscPosImagem::gerar(faixas, opcoes.larguraPontos).save(png));
        QProcess leitor;
        leitor.start(zbarimg, {u"--raw"_s, u"-q"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, png});
        ASSERT_TRUE(leitor.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(leitor.readAllStandardOutput()).trimmed(), qrCode);
    }

    // A cancelled note prints on the roll as the cancelled receipt: its key, the cancellation event,
    // never the receipt of a valid sale; the next receipt is a valid one again.
    const auto impresso = [&] {
        dm->PosPrinter().Desativar();
        QFile f(porta);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(porta);
        EscPosInterpretador::Opcoes o;
        return EscPosTexto::gerar(EscPosInterpretador(o).interpretar(bytes), o.larguraPontos);
    };
    impresso();
    dm->ImprimirNFe(xml, u"C"_s, u"NFCe"_s, {}, {}, {});
    const QString cancelado = impresso();
    EXPECT_TRUE(cancelado.contains(u"Cancelamento"_s)) << cancelado.toStdString();
    EXPECT_TRUE(cancelado.contains(u"110111"_s)) << cancelado.toStdString();
    EXPECT_TRUE(cancelado.contains(u"NFC-e CANCELADA"_s)) << cancelado.toStdString();
    EXPECT_TRUE(cancelado.contains(u"Número: 000000321"_s)) << cancelado.toStdString();
    EXPECT_FALSE(cancelado.contains(u"Protocolo de Autorização: "_s + protocolo)) << cancelado.toStdString();
    EXPECT_FALSE(dm->DANFCeBobina().Cancelada);
    EXPECT_EQ(dm->NexoNFe().EventoNFe().Evento.Count(), 0);
    dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {});
    const QString valido = impresso();
    EXPECT_FALSE(valido.contains(u"110111"_s)) << valido.toStdString();
    EXPECT_TRUE(valido.contains(protocolo)) << valido.toStdString();
}

// A sale on term: its instalments, handed to the print, come out in the receipt's additional
// information, on that print only.
TEST_F(TdmNFeSefazTest, TheInstalmentsOfASaleOnTermPrintOnItsReceiptOnly)
{
    const QString porta = pasta.filePath(u"prazo.prn"_s);
    terminal({{u"TIPOIMPRESSORA"_s, u"2"_s}, {u"MODELO"_s, u"EPSON"_s}, {u"PORTA"_s, u"file:"_s + porta},
              {u"COLUNAS"_s, 48}, {u"PAGINA_CODIGO"_s, u"pc860"_s}});
    dm->ConfiguraNFe(u"NFCe"_s);
    NotaFiscal &nota = nfce(322);
    ASSERT_TRUE(dm->NexoNFe().Enviar(u"1"_s, false, true, false)) << log.join(u'\n').toStdString();
    const QString xml = nota.XMLOriginal();
    const auto imprime = [&](const QString &parcelas) {
        QFile::remove(porta);
        dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {}, parcelas);
        dm->PosPrinter().Desativar();
        QFile capturado(porta);
        EXPECT_TRUE(capturado.open(QIODevice::ReadOnly));
        EscPosInterpretador::Opcoes opcoes;
        return EscPosTexto::gerar(EscPosInterpretador(opcoes).interpretar(capturado.readAll()), opcoes.larguraPontos);
    };
    const QString aPrazo = imprime(u" 13/04/2026 33,34 13/05/2026 33,33"_s);
    EXPECT_TRUE(aPrazo.contains(u"Parcelas: 13/04/2026 33,34 13/05/2026 33,33"_s)) << aPrazo.toStdString();
    EXPECT_TRUE(dm->DANFCeBobina().Parcelas.isEmpty());
    const QString aVista = imprime({});
    EXPECT_FALSE(aVista.contains(u"Parcelas"_s)) << aVista.toStdString();
}

// The first print of a note and its reprint take the one road: the record's stored document on the
// terminal's printout. A homologation note prints the text the authority holds in its first item
// (not the product's name), and both prints are the same bytes.
TEST_F(TdmNFeSefazTest, FirstPrintAndReprintOfTheRecordAreTheSameBytes)
{
    const QString porta = pasta.filePath(u"primeira.prn"_s);
    terminal({{u"TIPOIMPRESSORA"_s, u"2"_s}, {u"MODELO"_s, u"EPSON"_s}, {u"PORTA"_s, u"file:"_s + porta},
              {u"COLUNAS"_s, 48}, {u"PAGINA_CODIGO"_s, u"pc860"_s}, {u"QRCODE_LATERAL"_s, u"N"_s}});
    dm->ConfiguraNFe(u"NFCe"_s);
    NotaFiscal &nota = nfce(331);
    const QString produto = nota.NFe().Det.Items(0).Prod.xProd;
    ASSERT_TRUE(dm->NexoNFe().Enviar(u"1"_s, false, true, false)) << log.join(u'\n').toStdString();
    const QString xml = nota.XMLOriginal();
    const QString chave = QString(nota.NFe().infNFe.ID).remove(u"NFe"_s);
    const QString qrCode = nota.NFe().infNFeSupl.qrCode;
    ASSERT_TRUE(xml.contains(u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s));
    executa(u"INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, CHAVE, XML, DATA_EMISSAO, TRIB_FED, TRIB_IMP, TRIB_EST, "
            "TRIB_MUN, FK_VENDA) VALUES (9331, 331, 'T', :C, :X, '2026-12-17', 1.10, 0.40, 0.70, 0.05, 331)"_s,
            {{u"C"_s, chave}, {u"X"_s, xml}});

    TDMSat sat(pasta.path());
    ImpressaoFiscal impressao(dados->Conexao, dm.get(), sat, 1, dados->computador, 0);
    const auto capturado = [&] {
        dm->PosPrinter().Desativar();
        QFile f(porta);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        QFile::remove(porta);
        return bytes;
    };
    EXPECT_EQ(impressao.imprimeNFCe(chave), porta);
    const QByteArray primeira = capturado();
    Reimpressao::Linha linha;
    linha.codigo = 9331;
    linha.numero = 331;
    EXPECT_EQ(impressao.reimprime(Reimpressao(dados->Conexao).nfce(linha)), porta);
    const QByteArray reimpressa = capturado();
    ASSERT_FALSE(primeira.isEmpty());
    EXPECT_EQ(primeira, reimpressa);

    EscPosInterpretador::Opcoes opcoes;
    const std::vector<EscPosFaixa> faixas = EscPosInterpretador(opcoes).interpretar(primeira);
    const QString texto = EscPosTexto::gerar(faixas, opcoes.larguraPontos);
    EXPECT_TRUE(texto.contains(u"NOTA FISCAL EMITIDA EM AMBIENTE"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(produto)) << texto.toStdString();
    // Federal with the imported goods' share: 1.50, as the first print had it at authorisation.
    EXPECT_TRUE(texto.contains(u"Federal R$ 1,50"_s) || !texto.contains(u"Federal R$"_s)) << texto.toStdString();
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (!zbarimg.isEmpty()) {
        const QString png = pasta.filePath(u"primeira.png"_s);
        ASSERT_TRUE(EscPosImagem::gerar(faixas, opcoes.larguraPontos).save(png));
        QProcess leitor;
        leitor.start(zbarimg, {u"--raw"_s, u"-q"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, png});
        ASSERT_TRUE(leitor.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(leitor.readAllStandardOutput()).trimmed(), qrCode);
    }

    // A CF-e record is never read as an NF-e: it goes to the SAT receipt, which finds no sale in
    // this one and says so instead of printing an empty receipt.
    Reimpressao::NFCe cfe{u"<CFe><infCFe versao=\"0.07\"></infCFe></CFe>"_s, u"T"_s, {}, {}, {}, {}, true};
    try {
        impressao.reimprime(cfe);
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Nenhum CFe carregado na memória"_s);
    }
}

// The issue and authorisation moments on the roll receipt are the state's clock the note and the
// authority's answer were written in, whatever this machine's zone.
TEST_F(TdmNFeSefazTest, ReceiptTimesAreTheDocumentsWhateverThisMachinesZone)
{
    const QString porta = pasta.filePath(u"horas.prn"_s);
    terminal({{u"TIPOIMPRESSORA"_s, u"2"_s}, {u"MODELO"_s, u"EPSON"_s}, {u"PORTA"_s, u"file:"_s + porta},
              {u"COLUNAS"_s, 48}, {u"PAGINA_CODIGO"_s, u"pc860"_s}});
    dm->ConfiguraNFe(u"NFCe"_s);
    nfce(323);
    ASSERT_TRUE(dm->NexoNFe().Enviar(u"1"_s, false, true, false)) << log.join(u'\n').toStdString();
    QString xml = dm->NexoNFe().NotasFiscais()[0].XMLOriginal();
    dm->NexoNFe().NotasFiscais().Clear();
    // Issued at 13:49:10 in the shop (-03:00), answered by the authority two seconds later.
    xml.replace(QRegularExpression(u"<dhEmi>[^<]*</dhEmi>"_s), u"<dhEmi>2026-12-17T13:49:10-03:00</dhEmi>"_s);
    xml.replace(QRegularExpression(u"<dhRecbto>[^<]*</dhRecbto>"_s), u"<dhRecbto>2026-12-17T13:49:12-03:00</dhRecbto>"_s);

    const QByteArray zonaAntes = qgetenv("TZ");
    const struct {
        const char *zona;
        const char *emissao, *autorizacao;
    } casos[] = {{"UTC", "17/12/2026 13:49:10", "17/12/2026 13:49:12"},
                 {"<-03>3", "17/12/2026 13:49:10", "17/12/2026 13:49:12"},
                 {"<-05>5", "17/12/2026 13:49:10", "17/12/2026 13:49:12"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.zona);
        qputenv("TZ", caso.zona);
        QFile::remove(porta);
        dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {});
        dm->PosPrinter().Desativar();
        QFile capturado(porta);
        ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
        EscPosInterpretador::Opcoes opcoes;
        const QString texto = EscPosTexto::gerar(EscPosInterpretador(opcoes).interpretar(capturado.readAll()),
                                                 opcoes.larguraPontos);
        EXPECT_TRUE(texto.contains(QString::fromLatin1(caso.emissao))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromLatin1(caso.autorizacao))) << texto.toStdString();
    }
    if (zonaAntes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zonaAntes);

    // A note written in the machine's clock (+00:00, before the state's clock was set) and answered
    // at -03:00 two seconds later: both print in the clock of its issue, seconds apart, never hours.
    xml.replace(QRegularExpression(u"<dhEmi>[^<]*</dhEmi>"_s), u"<dhEmi>2026-12-17T16:49:10+00:00</dhEmi>"_s);
    QFile::remove(porta);
    dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {});
    dm->PosPrinter().Desativar();
    QFile capturado(porta);
    ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
    EscPosInterpretador::Opcoes opcoes;
    const QString texto = EscPosTexto::gerar(EscPosInterpretador(opcoes).interpretar(capturado.readAll()),
                                             opcoes.larguraPontos);
    EXPECT_TRUE(texto.contains(u"17/12/2026 16:49:10"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"17/12/2026 16:49:12"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"13:49:12"_s)) << texto.toStdString();
}

// The fiscal clock: the note written by the checkout's component carries the offset of the
// company's state (SP, -03:00) whatever the program's zone, or the installation's own offset; the
// receipt prints its issue and its authorisation (answered at -03:00) in that one clock, seconds apart.
TEST_F(TdmNFeSefazTest, TheNoteIsWrittenAndPrintedInTheStatesClockWhateverTheProgramsZone)
{
    const QString porta = pasta.filePath(u"relogio.prn"_s);
    terminal({{u"TIPOIMPRESSORA"_s, u"2"_s}, {u"MODELO"_s, u"EPSON"_s}, {u"PORTA"_s, u"file:"_s + porta},
              {u"COLUNAS"_s, 48}, {u"PAGINA_CODIGO"_s, u"pc860"_s}});
    const struct {
        const char *zona;
        const char *fusoInstalacao;  // Config.ini's FUSO_HORARIO
        const char *offset;
    } casos[] = {{"UTC", "", "-03:00"},
                 {"America/Sao_Paulo", "", "-03:00"},
                 {"America/Rio_Branco", "", "-03:00"},
                 {"UTC", "-04:00", "-04:00"},
                 {"America/Rio_Branco", "hora local", "-03:00"}};
    const QRegularExpression momento(u"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"_s);
    int numero = 340;
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.zona) + " " + caso.fusoInstalacao);
        QFile ini(pasta.filePath(u"Config.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString config = QString::fromUtf8(ini.readAll());
        ini.close();
        config.remove(QRegularExpression(u"FUSO_HORARIO=[^\\r\\n]*\\r\\n"_s));
        if (*caso.fusoInstalacao)
            config += u"FUSO_HORARIO="_s + QString::fromUtf8(caso.fusoInstalacao) + u"\r\n"_s;
        escrever(u"Config.ini"_s, config);
        // The program's zone is the machine's: the instant is now, read in that zone.
        Clock::setFixed(QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(caso.zona)));
        dm->ConfiguraNFe(u"NFCe"_s);
        dm->NexoNFe().NotasFiscais().Clear();
        NotaFiscal &nota = nfce(++numero);
        // The moment the emission gives the note (MontagemNFCe).
        nota.NFe().Ide.dEmi = MomentoFiscal(dm->NexoNFe().Configuracoes().WebServices().TimeZoneConf, u"SP"_s);
        ASSERT_TRUE(dm->NexoNFe().Enviar(u"1"_s, false, true, false)) << log.join(u'\n').toStdString();
        const QString xml = nota.XMLOriginal();
        dm->NexoNFe().NotasFiscais().Clear();
        const QString dhEmi = QRegularExpression(u"<dhEmi>([^<]*)</dhEmi>"_s).match(xml).captured(1);
        EXPECT_TRUE(dhEmi.endsWith(QString::fromLatin1(caso.offset))) << dhEmi.toStdString();
        const QDateTime emitida = QDateTime::fromString(dhEmi, Qt::ISODate);
        EXPECT_LE(std::abs(emitida.secsTo(Clock::now())), 1) << dhEmi.toStdString();

        QFile::remove(porta);
        dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, {}, {}, {});
        dm->PosPrinter().Desativar();
        QFile capturado(porta);
        ASSERT_TRUE(capturado.open(QIODevice::ReadOnly));
        EscPosInterpretador::Opcoes opcoes;
        const QString texto = EscPosTexto::gerar(EscPosInterpretador(opcoes).interpretar(capturado.readAll()),
                                                 opcoes.larguraPontos);
        QList<QDateTime> impressos;
        for (auto it = momento.globalMatch(texto); it.hasNext();)
            impressos << QDateTime::fromString(it.next().captured(0), u"dd/MM/yyyy HH:mm:ss"_s);
        ASSERT_GE(impressos.size(), 2) << texto.toStdString();
        // Printed as the shop's wall clock of the note: the issue and every other time within seconds.
        EXPECT_EQ(impressos.first().toString(u"dd/MM/yyyy HH:mm:ss"_s), emitida.toString(u"dd/MM/yyyy HH:mm:ss"_s))
            << texto.toStdString();
        for (const QDateTime &m : impressos)
            EXPECT_LE(std::abs(impressos.first().secsTo(m)), 120) << texto.toStdString();
    }
    Clock::reset();
}

// The authorisation moment stored with the note is the authority's, on the authority's offset,
// whatever this machine's zone: the answer's offset is kept, not replaced by this machine's.
TEST_F(TdmNFeSefazTest, TheStoredAuthorisationMomentKeepsTheAuthoritysOffset)
{
    const QByteArray zonaAntes = qgetenv("TZ");
    qputenv("TZ", "UTC");
    dm->ConfiguraNFe(u"NFCe"_s);
    NotaFiscal &nota = nfce(325);
    const bool enviou = dm->NexoNFe().Enviar(u"1"_s, false, true, false);
    const QDateTime recebido = nota.NFe().procNFe.dhRecbto;
    const QString xml = nota.XMLOriginal();
    if (zonaAntes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zonaAntes);
    ASSERT_TRUE(enviou) << log.join(u'\n').toStdString();

    // The local server answers at -03:00.
    EXPECT_EQ(recebido.offsetFromUtc(), -3 * 3600);
    const QRegularExpressionMatch protocolo =
        QRegularExpression(u"<protNFe[^>]*>.*<dhRecbto>([^<]*)</dhRecbto>"_s).match(xml);
    ASSERT_TRUE(protocolo.hasMatch()) << xml.toStdString();
    EXPECT_TRUE(protocolo.captured(1).endsWith(u"-03:00"_s)) << protocolo.captured(1).toStdString();
    EXPECT_EQ(QDateTime::fromString(protocolo.captured(1), Qt::ISODate), recebido);
}

// A terminal printing on A4: the A4 DANFCe of the program, shown in the report's preview, and for
// an authorised note its PDF in the note's folder of PATHPDF (issuer, month of issue, literal); a
// cancelled one is marked and keeps no PDF.
TEST_F(TdmNFeSefazTest, A4TerminalPrintsTheDANFCeAndKeepsThePdfOfAnAuthorisedNote)
{
    const QString pastaPdf = pasta.filePath(u"pdf-nfce"_s);
    terminal({{u"TIPOIMPRESSORA"_s, u"1"_s}});
    parametros(u"PATHPDF = :P, LITERAL = 'S'"_s, {{u"P"_s, pastaPdf}});
    dm->ConfiguraNFe(u"NFCe"_s);
    NotaFiscal &nota = nfce(324);
    ASSERT_TRUE(dm->NexoNFe().Enviar(u"1"_s, false, true, false)) << log.join(u'\n').toStdString();
    const QString xml = nota.XMLOriginal();
    const QString chave = QString(nota.NFe().infNFe.ID).remove(u"NFe"_s);
    const QString protocolo = nota.NFe().procNFe.nProt;
    const QString mes = nota.NFe().Ide.dEmi.toString(u"yyyyMM"_s);
    dm->NexoNFe().NotasFiscais().Clear();

    QStringList previas;
    const auto fechaPrevia = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget *janela = QApplication::activeModalWidget()) {
                previas << janela->windowTitle();
                janela->close();
            }
        });
    };
    fechaPrevia();
    dm->ImprimirNFe(xml, u"T"_s, u"NFCe"_s, Currency::fromInt(3), Currency::fromInt(1), Currency::fromInt(2));
    EXPECT_EQ(previas.size(), 1);
    ASSERT_NE(dm->DANFCeA4(), nullptr);
    EXPECT_EQ(dm->NexoNFe().DANFE(), dm->DANFCeA4());
    const QString pdf = pastaPdf + u"/11222333000181/"_s + mes + u"/NFCe/"_s + chave + u"-nfe.pdf"_s;
    QStringList gerados;
    for (QDirIterator it(pastaPdf, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        gerados << it.next();
    ASSERT_EQ(gerados, QStringList{pdf});
    EXPECT_EQ(QFileInfo(dm->DestinoImpressao()).absoluteFilePath(), QFileInfo(pdf).absoluteFilePath());
    const QString texto = pdfText(pdf);
    EXPECT_TRUE(texto.contains(protocolo)) << texto.toStdString();

    QFile::remove(pdf);
    fechaPrevia();
    dm->ImprimirNFe(xml, u"C"_s, u"NFCe"_s, {}, {}, {});
    EXPECT_EQ(previas.size(), 2);
    EXPECT_FALSE(QDirIterator(pastaPdf, QDir::Files, QDirIterator::Subdirectories).hasNext());
    EXPECT_FALSE(dm->DANFCeA4()->Cancelada);
}

}  // namespace
}  // namespace kivo::test

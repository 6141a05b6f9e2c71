/*
 * Follows a bank slip from the collection settings to the printed PDF and the e-mail that carries
 * it. The Cobranca fixture writes one settings row and builds payment plans; TdtmCBR loads the
 * settings, EmissaoBoletos reserves numbers and prints, and LivroCaixa books the plan in between.
 * PDFs are read back with command-line tools, so text and barcode are judged as printed. The
 * Correio fixture adds a local SMTP server in a child process, which leaves each received message
 * as files for the tests to read.
 */
#include "app/LivroCaixa.h"
#include "app/PlanoParcelas.h"
#include "platform/mail/SmtpMail.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "receivables/EmissaoBoletos.h"
#include "receivables/ErroContasReceber.h"
#include "receivables/IdentificadoresCobranca.h"
#include "receivables/TCbrREMESSA.h"
#include "receivables/TCbrRETORNO.h"
#include "receivables/TCbrTIT.h"
#include "receivables/TDB.h"
#include "receivables/TdtmCBR.h"
#include "receivables/boleto/CalculoBoleto.h"
#include "ReceberTeste.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// Gives back the program's standard output. A program that cannot be started, or that runs longer
// than 60 seconds, gives an empty string, so callers notice the failure when their expected text
// is absent.
QString roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Cobranca : public ReceberTest {
protected:
    // The template root is static state shared by the whole process, so the destructor clears it
    // for the tests that follow.
    Cobranca() { ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports")); }
    ~Cobranca() override { ReportTemplatePaths::setRoot({}); }

    void configura(const QString &tipo, const QString &retorno, const QString &remessa)
    {
        // Deleting first leaves one settings row however often a test calls this, so a second call
        // replaces the settings.
        db.exec(u"DELETE FROM CBR_CONFIG"_s);
        // Later checks rest on these fixed values: slip numbers start at 100, and the 3 in
        // PERCENTUAL_JUROS gives the daily interest printed on the slip.
        db.exec(u"INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CNAB, AGENCIA, AGENCIAD, CONTA, CONTADIG, CONVENIO, "
                "CARTEIRA, ESPECIEDOC, COBMOEDA, LOCALPAGTO, INSTRUCAO1, PERCENTUAL_JUROS, PERCENTUAL_MULTA, DIRRECEBE, "
                "DIRENVIA, NUMERO_BOLETO) VALUES (1, :TIPO, 'CNAB 400', '1172', '0', '0403005', '2', '101002', '09', 'DM', "
                "'R$', 'PAGÁVEL EM QUALQUER BANCO', 'NÃO RECEBER APÓS 30 DIAS', 3, 2, :RET, :REM, 100)"_s,
                {{u"TIPO"_s, tipo}, {u"RET"_s, retorno}, {u"REM"_s, remessa}});
    }
    // Installments fall due one month apart, the first a month from today: plano(3) gives X/1, X/2
    // and X/3 of 150.25 each. Their slip numbers stay unset until reserva fills them in.
    PlanoParcelas plano(int n)
    {
        PlanoParcelas p;
        p.idCliente = 3;
        for (int i = 0; i < n; ++i)
            p.parcelas.append({u"X/%1"_s.arg(i + 1), hoje().addMonths(i + 1), Currency::fromDecimal(d("150.25")), std::nullopt});
        return p;
    }

    QTemporaryDir pastas;
};

TEST_F(Cobranca, ConfiguracaoFaltandoEPastas)
{
    TdtmCBR cbr(*dados);
    try {
        cbr.ConfigurarBoleta();
        FAIL();
    } catch (const ErroContasReceber &e) {
        EXPECT_EQ(e.mensagem(), u"Configuração da cobrança não foi efetuada, favor corrigir."_s);
    }
    const QString ret = pastas.filePath(u"ret"_s);
    const QString rem = pastas.filePath(u"rem"_s);
    // These paths are only names so far; each folder is created after its own refusal has been
    // seen.
    configura(u"cobBradesco"_s, ret, rem);
    try {
        cbr.ConfigurarBoleta();
        FAIL();
    } catch (const ErroContasReceber &e) {  // the return folder is checked first
        EXPECT_EQ(e.mensagem(), u"Diretório de Retorno não existe, favor verificar!\r\n\r\n"_s + ret);
    }
    QDir().mkpath(ret);
    try {
        cbr.ConfigurarBoleta();
        FAIL();
    } catch (const ErroContasReceber &e) {
        EXPECT_EQ(e.mensagem(), u"Diretório de Remessa não existe, favor verificar!\r\n\r\n"_s + rem);
    }
    QDir().mkpath(rem);
    // The remittance file name is built from the clock: day 15, month 01, hour 09 and minute 30
    // give COBN15010930.rem.
    Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(9, 30), QTimeZone("America/Sao_Paulo")));
    cbr.ConfigurarBoleta();
    EXPECT_EQ(cbr.NexoBoleto1.nomeArquivoRemessa, u"COBN15010930.rem"_s);
    EXPECT_EQ(cbr.NexoBoleto1.layoutRemessa, 400);
    EXPECT_EQ(cbr.NexoBoleto1.cedente.tipoInscricao, Cedente::Pessoa::Juridica);
    // This is AGENCIAD ('0') from the settings, not CONTADIG ('2').
    EXPECT_EQ(cbr.NexoBoleto1.cedente.agenciaContaDigito, u"0"_s);
    // Both folders exist by now and only the collection type differs, so the type is what gets
    // refused.
    configura(u"cobItau"_s, ret, rem);
    EXPECT_THROW(cbr.ConfigurarBoleta(), ErroContasReceber);
}

TEST_F(Cobranca, CnabEInscricao)
{
    // Only the exact text "CNAB 400", with its space, selects layout 400 and numbers of up to 11
    // digits. The other spellings here, and an empty setting, fall back to 240 and 7.
    struct Cnab {
        QString texto;
        int layout;
        int tamanho;
    } cnabs[] = {{u"CNAB 400"_s, 400, 11}, {u"CNAB400"_s, 240, 7}, {u"400"_s, 240, 7}, {QString(), 240, 7}};
    for (const Cnab &c : cnabs) {
        CobrancaBancaria cobranca;
        TdtmCBR::aplicaCnab(cobranca, c.texto);
        EXPECT_EQ(cobranca.layoutRemessa, c.layout) << c.texto.toStdString();
        EXPECT_EQ(cobranca.tamanhoMaximoNossoNumero, c.tamanho);
    }
    // The digits decide, with or without punctuation: 11 of them mean a person and 14 a company.
    struct Inscricao {
        QString texto;
        Cedente::Pessoa tipo;
    } inscricoes[] = {{u"385.291.746-82"_s, Cedente::Pessoa::Fisica}, {u"38529174682"_s, Cedente::Pessoa::Fisica},
                      {u"47.851.236/0001-03"_s, Cedente::Pessoa::Juridica},
                      {u"47851236000103"_s, Cedente::Pessoa::Juridica}};
    for (const Inscricao &i : inscricoes)
        EXPECT_EQ(TdtmCBR::tipoInscricao(i.texto), i.tipo) << i.texto.toStdString();
}

TEST_F(Cobranca, TheStartUpsIdentifierObjectsDrawOnTheConnectionOnceItExists)
{
    // Made before the data module's connection, as at the start.
    Connection *conexao = nullptr;
    // The function is handed over while conexao is still null, so the constructor must not call
    // it; the connection may be fetched only when an identifier is asked for.
    IdentificadoresCobranca ids([&conexao]() -> Connection & { return *conexao; });
    conexao = &dados->Conexao;
    db.exec(u"INSERT INTO CBR_REMESSA (ID_CBR_REMESSA) VALUES (7)"_s);
    EXPECT_EQ(ids.remessa().GetNewID(), 8);
    EXPECT_EQ(ids.titulos().GetNewID(), 1);
    EXPECT_EQ(ids.retorno().GetNewIDCBR_RETORNO(), 1);
    // Still 8, because GetNewID stores no row: it only reads the largest value and adds one. An
    // empty table gives 1.
    EXPECT_EQ(ids.db().GetMaximo(u"CBR_REMESSA"_s, u"ID_CBR_REMESSA"_s), 8);
    const QUuid a = ids.util().GetGUID(), b = ids.util().GetGUID();
    EXPECT_FALSE(a.isNull());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.version(), QUuid::Random);
}

TEST_F(Cobranca, Identificadores)
{
    EXPECT_EQ(TCbrREMESSA(dados->Conexao).GetNewID(), 1);
    db.exec(u"INSERT INTO CBR_TITULOS (ID_CBR_TITULOS) VALUES (41)"_s);
    EXPECT_EQ(TCbrTIT(dados->Conexao).GetNewID(), 42);
    db.exec(u"INSERT INTO CBR_RETORNO_TITULOS (ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS) VALUES (5, 9)"_s);
    // Title numbers run separately within each return: return 5 already holds 9 and gets 10, while
    // return 6 has none and starts at 1.
    EXPECT_EQ(TCbrRETORNO(dados->Conexao).GetNewIDCBR_RETORNO_TITULOS(5), 10);
    EXPECT_EQ(TCbrRETORNO(dados->Conexao).GetNewIDCBR_RETORNO_TITULOS(6), 1);
    TDB tdb(dados->Conexao);
    // Table and column names cannot be bound as SQL parameters, so GetMaximo has to refuse names
    // itself. An empty table, a blank column, a name carrying a second statement and PESSOA.SENHA
    // all end in the same message.
    for (const auto &[tabela, campo] : {std::pair{u""_s, u"ID"_s}, std::pair{u"CBR_TITULOS"_s, u" "_s},
                                        std::pair{u"CBR_TITULOS; DELETE FROM CAIXA"_s, u"ID_CBR_TITULOS"_s},
                                        std::pair{u"PESSOA"_s, u"SENHA"_s}}) {
        try {
            tdb.GetMaximo(tabela, campo);
            FAIL() << tabela.toStdString();
        } catch (const ErroContasReceber &e) {
            EXPECT_EQ(e.mensagem(), u"Erro com a função Máximo, paramentros informados."_s);
        }
    }
}

// The slips are printed from the receivables as booked: one slip, or a booklet of three, each
// with a barcode that reads back, the payer's complement and the day interest starts (due date +
// the company's grace days + one day).
TEST_F(Cobranca, PdfComCodigoDeBarrasLegivel)
{
    QDir().mkpath(pastas.filePath(u"ret"_s));
    QDir().mkpath(pastas.filePath(u"rem"_s));
    configura(u"cobBradesco"_s, pastas.filePath(u"ret"_s), pastas.filePath(u"rem"_s));
    db.exec(u"UPDATE EMPRESA SET CARENCIA_JUROS = 5"_s);
    TdtmCBR cbr(*dados);
    EmissaoBoletos emissao(*dados, cbr);
    int primeiro = 100;  // the first number of the settings
    for (int n : {1, 3}) {
        PlanoParcelas p = plano(n);
        p.idVenda = 900 + n;
        p.idCliente = 2;
        // reserva writes the numbers into the plan itself, and the same plan is booked below, so
        // the receivables get the numbers already reserved.
        emissao.reserva(p);
        EXPECT_TRUE(emissao.emite(p.idVenda, p.opcao).isEmpty());  // nothing booked, nothing printed
        // Reserved slips keep their numbers before a sale stores them.
        EXPECT_EQ(*p.parcelas.first().boleto, primeiro);
        EXPECT_EQ(*p.parcelas.last().boleto, primeiro + n - 1);
        // The single slip takes 100, which moves the expected start to 101; the booklet then takes
        // 101 to 103.
        primeiro += n;
        LivroCaixa(*dados).gravaParcelas(p);
        const QString pdf = emissao.emite(p.idVenda, p.opcao);
        ASSERT_TRUE(QFile::exists(pdf));
        // The list is filled anew by each printing: the second round expects 3 titles, not 4.
        // Asserting the size first also keeps first() and last() off an empty list.
        ASSERT_EQ(cbr.NexoBoleto1.titulos.size(), n);
        const TituloBoleto &t = cbr.NexoBoleto1.titulos.first();
        EXPECT_EQ(t.numeroDocumento, QString::number(*p.parcelas.first().boleto));
        EXPECT_EQ(t.sacadoComplemento, u"APTO 12"_s);
        // Six days are the five of CARENCIA_JUROS plus one.
        EXPECT_EQ(t.dataMoraJuros, hoje().addMonths(1).addDays(6));
        EXPECT_EQ(cbr.NexoBoleto1.titulos.last().parcela, n);
        EXPECT_EQ(cbr.NexoBoleto1.titulos.last().totalParcelas, n);
        const QString codigo = cbr.NexoBoleto1.codigoBarras(t);
        ASSERT_EQ(codigo.size(), 44);

        // The "-" makes pdftotext write to standard output, where roda picks it up.
        const QString texto = roda(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(texto.contains(CalculoBoleto::linhaDigitavel(codigo))) << texto.left(600).toStdString();
        EXPECT_TRUE(texto.contains(u"RUA JOSÉ BONIFÁCIO, 250 - APTO 12"_s)) << texto.toStdString();
        // 150,25 at 3% a month: 0,15 a day, from 20/04/2026 (due 14/04, five days' grace).
        EXPECT_TRUE(texto.contains(u"A PARTIR DE 20/04/2026 COBRAR MORA DE R$ 0,15 AO DIA"_s)) << texto.toStdString();
        // With grace days the dated sentence replaces this one. Its amount is 150,25 x 3% / 30 =
        // 0,15025, rounded to 0,15.
        EXPECT_FALSE(texto.contains(u"APÓS O VENCIMENTO COBRAR MORA"_s));
        const QString png = pastas.filePath(u"boleto%1"_s.arg(n));
        // Only page one is rendered. With -singlefile the tool adds ".png" and no page number,
        // which is the name the next call reads.
        roda(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
        const QString lido = roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png + u".png"_s});
        // zbarimg prints one line per code it finds, so one whole line has to equal the 44 digits.
        EXPECT_TRUE(lido.split(u'\n').contains(codigo)) << lido.toStdString();
        QFile::remove(pdf);
    }
}

// The local SMTP server of tools/ with a certificate of its own test authority.
class Correio : public Cobranca {
protected:
    void SetUp() override
    {
        QDir().mkpath(pastas.filePath(u"ret"_s));
        QDir().mkpath(pastas.filePath(u"rem"_s));
        configura(u"cobBancoCECRED"_s, pastas.filePath(u"ret"_s), pastas.filePath(u"rem"_s));
        // roda reports a failed script only as empty output, so the certificate is checked here
        // before a test relies on it.
        ASSERT_TRUE(QFile::exists(certificados->filePath(u"servidor.pem"_s)));
    }
    // One test authority and server certificate for the suite (made fresh, nothing real).
    static void SetUpTestSuite()
    {
        certificados = new QTemporaryDir;
        roda(u"python3"_s, {QStringLiteral(KIVO_SOURCE_DIR "/tools/sefaz-server/certificados.py"), certificados->path()});
    }
    static void TearDownTestSuite()
    {
        delete certificados;
        certificados = nullptr;
    }
    void TearDown() override
    {
        // Closing the server's input lets it end by itself. If it is still running after five
        // seconds it is killed, and the second wait keeps m_sink from being destroyed with a live
        // process.
        if (m_sink.state() != QProcess::NotRunning) {
            m_sink.closeWriteChannel();
            if (!m_sink.waitForFinished(5000))
                m_sink.kill();
            m_sink.waitForFinished(5000);
        }
    }
    // Starts the server and returns its port, read from the first line after the first space: "x
    // 2525" gives 2525. Silence for 20 seconds or text that is no number gives 0, so tests assert
    // a port above zero before going on.
    int inicia(const QString &modo)
    {
        m_sink.start(u"python3"_s, {QStringLiteral(KIVO_SMTP_SINK), u"--out"_s, caixa.path(), u"--cert"_s,
                                   certificados->filePath(u"servidor.pem"_s), u"--key"_s,
                                   certificados->filePath(u"servidor.key"_s), u"--mode"_s, modo});
        if (!m_sink.waitForReadyRead(20000))
            return 0;
        return QString::fromUtf8(m_sink.readLine()).section(u' ', 1).trimmed().toInt();
    }
    // Within this fixture the name hides the conta used elsewhere to book a receivable.
    void conta(SmtpMail &m, int porta)
    {
        m.host = u"localhost"_s;
        m.port = porta;
        m.username = u"cobranca@kivo.example"_s;
        m.password = u"segredo"_s;
        m.from = u"cobranca@kivo.example"_s;
        m.tls = true;
        // The server's certificate comes from the suite's own authority, which the system does not
        // know, so the client has to be given that authority's certificate.
        m.caFile = certificados->filePath(u"ca.pem"_s);
        m.timeoutMs = 10000;
    }
    // Filled in by hand and put straight into the titles of NexoBoleto1, so the mail tests need no
    // booked receivable.
    TituloBoleto titulo()
    {
        TituloBoleto t;
        t.carteira = u"01"_s;
        t.nossoNumero = u"45"_s;
        t.vencimento = hoje().addDays(30);
        t.valor = d("99.90");
        t.sacadoNome = u"PADARIA PÃO DOURADO LTDA"_s;
        return t;
    }

    // Static because SetUpTestSuite runs before any fixture object exists. Deleting it after the
    // last test also removes the folder.
    static inline QTemporaryDir *certificados = nullptr;
    QTemporaryDir caixa;
    QProcess m_sink;
};

TEST_F(Correio, BoletoPorEmailComTls)
{
    const int porta = inicia(u"starttls"_s);
    ASSERT_GT(porta, 0);
    SmtpMail m;
    conta(m, porta);
    TdtmCBR cbr(*dados);
    // cbr is given a pointer to m, which is declared first and therefore outlives it.
    cbr.setContaEmail(&m);
    cbr.ConfigurarBoleta();
    cbr.NexoBoleto1.titulos = {titulo()};
    cbr.EnviarEmal(u"Compras@PaoDourado.example; financeiro@paodourado.example"_s, u"PADARIA PÃO DOURADO LTDA"_s);

    QFile envelope(caixa.filePath(u"1.json"_s));
    ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
    const QJsonObject e = QJsonDocument::fromJson(envelope.readAll()).object();
    EXPECT_TRUE(e.value(u"tls"_s).toBool());
    EXPECT_EQ(e.value(u"user"_s).toString(), u"cobranca@kivo.example"_s);
    const QStringList para = e.value(u"to"_s).toVariant().toStringList();
    // One string holds both recipients: it is split at the semicolon, the space after it is
    // dropped and capitals become small letters.
    EXPECT_EQ(para, (QStringList{u"compras@paodourado.example"_s, u"financeiro@paodourado.example"_s}));
    QFile mensagem(caixa.filePath(u"1.eml"_s));
    ASSERT_TRUE(mensagem.open(QIODevice::ReadOnly));
    const QByteArray corpo = mensagem.readAll();
    EXPECT_TRUE(corpo.contains("Content-Disposition: attachment; filename=\"Boleto-"));
    EXPECT_TRUE(corpo.contains(".pdf\""));
    EXPECT_TRUE(corpo.contains("Disposition-Notification-To:"));
    // The subject is encoded (accents); the PDF travels in Base64 and starts with %PDF.
    EXPECT_TRUE(corpo.contains("Subject: =?UTF-8?B?"));
    // Six characters of Base64 cover 36 bits, all within the five bytes of "%PDF-". The seventh
    // would also depend on the byte that follows, so only "JVBERi" is searched for.
    EXPECT_TRUE(corpo.contains(QByteArray("%PDF-").toBase64().left(6)));
}

TEST_F(Correio, RecusasAntesDeEnviar)
{
    // A server that is really listening gives the last check its meaning: no message file means
    // that neither call sent anything.
    const int porta = inicia(u"plain"_s);
    ASSERT_GT(porta, 0);
    SmtpMail m;
    conta(m, porta);
    m.tls = false;  // a password would go in the clear
    TdtmCBR cbr(*dados);
    cbr.setContaEmail(&m);
    cbr.ConfigurarBoleta();
    cbr.NexoBoleto1.titulos = {titulo()};
    EXPECT_THROW(cbr.EnviarEmal(u"compras@paodourado.example"_s, u"PADARIA"_s), ErroContasReceber);
    // Nobody to send to: the company has no address either.
    db.exec(u"UPDATE EMPRESA SET EMAIL = NULL"_s);
    // The company query may still hold the row with its old address; closing it makes the next use
    // read the NULL.
    dados->qryEmpresa.close();
    // TLS is on again, so the refusal below can only be about the missing recipient.
    m.tls = true;
    try {
        cbr.EnviarEmal(QString(), u"PADARIA"_s);
        FAIL();
    } catch (const ErroContasReceber &e) {
        EXPECT_EQ(e.mensagem(), u"Informe o e-mail do destinatário do boleto!"_s);
    }
    EXPECT_FALSE(QFile::exists(caixa.filePath(u"1.eml"_s)));
}

}  // namespace
}  // namespace kivo::test

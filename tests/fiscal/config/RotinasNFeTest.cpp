/*
 * Runs the TdmNFe routines that talk to the tax authority or send mail: recovery, cancellation,
 * voiding of numbers, correction letter, registry query and mailing. SetUp points the module at a
 * local server shared by the suite, through a service table, Config.ini and the parameter row.
 * Most tests then have autorizada() issue a note and, where a routine works on a record, store one
 * with registro(). After calling the routine they compare the database, the requests the server
 * received and the failure text. Roteiro() scripts an answer of the server where a test needs a
 * refusal.
 */
#include "DadosNFeTeste.h"
#include "GuiTestApp.h"

#include "FixturesNFe.h"
#include "ServidorSefazTeste.h"
#include "support/SumidouroSmtp.h"

#include "nfe/model/TNFe.h"
#include "nfe/transmission/ENexoNFeException.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TEventoNFe.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/mail/SmtpMail.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace kivo::test {
namespace {

using teste::PreencherNFCe;
using teste::ServidorSefazTeste;

// Gives the failure as text whatever its type, as long as it derives from std::exception; the
// routines also fail with errors of the printer or the mail, not only of the fiscal core. For an
// ENexoDFeException the text is mensagem(), for others what() read as UTF-8.
QString falhaDaRotina(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        if (const auto *dfe = dynamic_cast<const ENexoDFeException *>(&e))
            return dfe->mensagem();
        return QString::fromUtf8(e.what());
    }
    return u"(sem falha)"_s;
}

// The routines of the NF-e module the screens do not call yet, on the demo database and against the
// local tax-authority server: the shop's row names the server's client certificate and the folders.
class RotinasNFeTest : public DadosNFeTest {
protected:
    static void SetUpTestSuite()
    {
        ensureGuiApplication();  // the DANFCe's PDF is drawn with the system's fonts
        // Made once for the whole suite and owned by it: TearDownTestSuite deletes it and clears
        // the pointer. Tests therefore share one server and depend on SetUp to clear what earlier
        // ones left.
        servidor = new ServidorSefazTeste;
    }
    static void TearDownTestSuite()
    {
        delete servidor;
        servidor = nullptr;
    }

    void SetUp() override
    {
        // Without the server the tests are skipped, not failed. GTEST_SKIP returns from SetUp at
        // once, and the body of the test does not run.
        if (!servidor->Pronto())
            GTEST_SKIP() << servidor->Falha().toStdString();
        // Must come before the test sends anything: pedidos() and the list of voided ranges count
        // what the server holds, and number 502 is issued in more than one test.
        servidor->Limpar();
        // Builds one "key=URL" line of the table. It needs no capture because servidor is a static
        // member.
        const auto servico = [](const char *chave, const char *caminho) {
            return QString::fromLatin1(chave) + u'=' + servidor->Url(QString::fromLatin1(caminho)) + u'\n';
        };
        // The section names go with the row written below, UF 'SP' and AMBIENTE 1 (homologation).
        // The registry query stands only under the NF-e, and the event service under both, because
        // cancellations here are sent as "NFCe" and correction letters as "NFe". Changing UF or
        // AMBIENTE in the row calls for sections to match.
        QString tabela = u"[NFCe_SP_H]\n"_s;
        tabela += servico("NfeAutorizacao_4.00", "ws/NFeAutorizacao4.asmx");
        tabela += servico("NFeRetAutorizacao_4.00", "ws/NFeRetAutorizacao4.asmx");
        tabela += servico("NfeConsultaProtocolo_4.00", "ws/NFeConsultaProtocolo4.asmx");
        tabela += servico("NfeInutilizacao_4.00", "ws/NFeInutilizacao4.asmx");
        tabela += servico("RecepcaoEvento_1.00", "ws/NFeRecepcaoEvento4.asmx");
        tabela += u"URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
                  "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n"_s;
        tabela += u"[NFe_SP_H]\n"_s;
        tabela += servico("NfeConsultaCadastro_4.00", "ws/CadConsultaCadastro4.asmx");
        tabela += servico("RecepcaoEvento_1.00", "ws/NFeRecepcaoEvento4.asmx");
        escrever(u"servicos.ini"_s, tabela);
        // The fixture's constructor has already made dm when this file is written, so the module
        // must read it later than its own construction. CA hands it the local server's ca.pem.
        escrever(u"Config.ini"_s, u"[NFe]\r\nSERVICOS=servicos.ini\r\nCA="_s + servidor->Arquivo(u"ca.pem"_s) + u"\r\n"_s);
        // Eight folder columns share the one bound value :D, so documents of either kind go to the
        // same place. PATHPDF is kept apart, which lets the recovery test count the printouts on
        // their own.
        parametros(u"CAMINHO_CERTIFICADO = :C, SENHACERTIFICADO = :S, IDTOKEN = '1', TOKEN = 'CSC-TESTE-7Q2W9E4R1T6Y', "
                   "PATHSALVAR = :D, PATHNFE = :D, PATHSALVARNFE = :D, PATHENVIADA_NFE = :D, PATHEVENTO = :D, "
                   "PATHEVENTO_NFE = :D, PATHINUTI = :D, PATHINUTI_NFE = :D, PATHPDF = :PDF, PATHSCHEMAS = NULL, "
                   "PATHSCHEMAS_NFE = NULL, AMBIENTE = 1, UF = 'SP'"_s,
                   {{u"C"_s, servidor->Arquivo(u"cliente.pfx"_s)},
                    {u"S"_s, ServidorSefazTeste::Senha()},
                    {u"D"_s, pasta.filePath(u"docs"_s)},
                    {u"PDF"_s, pasta.filePath(u"pdf"_s)}});
        // Keeps the component's log so that a failed authorisation can print it. The empty
        // OnPausar below makes whatever waits through it go on at once, so the tests do not spend
        // real time on pauses.
        dm->NexoNFe().OnGerarLog = [this](const QString &linha, bool &) { log << linha; };
        dm->NexoNFe().OnPausar = [](unsigned) {};
    }

    // ASSERT_TRUE needs a function returning void and leaves only this helper, so SetUp goes on
    // after a failure here. The file is flushed and closed when f goes out of scope, before the
    // module can read it.
    void escrever(const QString &nome, const QString &texto)
    {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }

    // An NFC-e of the client certificate's company, authorised by the server: its processed XML.
    QString autorizada(int numero)
    {
        dm->ConfiguraNFe(u"NFCe"_s);
        TNotasFiscais &notas = dm->NexoNFe().NotasFiscais();
        notas.Clear();
        NotaFiscal &nota = notas.Add();
        PreencherNFCe(nota.NFe());
        nota.NFe().Emit.CNPJCPF = u"11.222.333/0001-81"_s;
        // The signature, the supplement and the ID of the sample note belong to its former issuer
        // and number. The access key contains both, so the three are emptied and made anew for the
        // CNPJ and number set here.
        nota.NFe().signature = TSignature();
        nota.NFe().infNFeSupl = TinfNFeSupl();
        nota.NFe().infNFe.ID.clear();
        nota.NFe().Ide.nNF = numero;
        // Both conditions count: the sending may succeed while the note itself is not authorised.
        // ADD_FAILURE is used because the ASSERT macros cannot stand in a function that returns a
        // value; the caller still receives an XML and goes on.
        if (!dm->NexoNFe().Enviar(u"1"_s, false, true, false) || !nota.Autorizada())
            ADD_FAILURE() << log.join(u'\n').toStdString();
        return nota.XMLOriginal();
    }
    static QString chaveDe(const QString &xml)
    {
        // Id="NFe is seven characters long, so i + 7 is the first digit of the 44 of the access
        // key. Without the mark the result is empty, and a cut text gives a shorter one, so a
        // caller that depends on the key should check its size.
        const qsizetype i = xml.indexOf(u"Id=\"NFe"_s);
        return i < 0 ? QString() : xml.mid(i + 7, 44);
    }

    // An NFCE_MASTER row as the checkout leaves a note sent without an answer (key stored, 'O').
    void registro(int codigo, const QString &chave, const QString &situacao = u"O"_s)
    {
        // An empty key is stored as NULL, the state of a record that never received one. NUMERO is
        // always 1, whatever number the note has, so rows are told apart by CODIGO and CHAVE.
        executa(u"INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, CHAVE, FLAG, ABERTO) "
                "VALUES (:C, 1, '1', '65', :S, 1, :K, 'N', 'N')"_s,
                {{u"C"_s, codigo}, {u"S"_s, situacao}, {u"K"_s, chave.isEmpty() ? QVariant() : QVariant(chave)}});
    }
    QString coluna(const char *nome, int codigo)
    {
        // A column name cannot be bound as a value, so it is joined into the SQL; callers pass
        // literals only.
        return texto(u"SELECT "_s + QLatin1String(nome) + u" FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, codigo}});
    }
    int pedidos(const QString &servico)
    {
        int n = 0;
        // The comparison adds 1 or 0, so n is the number of requests to that service since the
        // server was last cleared.
        for (const QJsonValue &p : servidor->Pedidos())
            n += p.toObject()[u"servico"_s].toString() == servico;
        return n;
    }
    QString ultimoCorpo(const QString &servico)
    {
        // Each match overwrites the one before, so the last request in the list wins; the result
        // is empty when the service was not called.
        QString corpo;
        for (const QJsonValue &p : servidor->Pedidos())
            if (p.toObject()[u"servico"_s].toString() == servico)
                corpo = p.toObject()[u"corpo"_s].toString();
        return corpo;
    }

    static inline ServidorSefazTeste *servidor = nullptr;
    QStringList log;
};

TEST_F(RotinasNFeTest, RecoveredNoteTakesItsRecordAndLeavesItsPdf)
{
    const QString xml = autorizada(501);
    const QString chave = chaveDe(xml);
    ASSERT_EQ(chave.size(), 44);
    // The note of a sale still waiting for its outcome: the recovery closes the sale too.
    executa(u"INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE) VALUES (8801, 1, 'F', 'N')"_s);
    registro(9001, chave);
    executa(u"UPDATE NFCE_MASTER SET FK_VENDA = 8801 WHERE CODIGO = 9001"_s);

    // The record starts as 'O' and the sale with FLAG_NFCE 'N'; one call must bring them to 'T'
    // and 'S'. The record reaches the sale through FK_VENDA, set just above.
    dm->RecuperaNFe(9001, xml, u"NFCe"_s, Currency::fromRaw(15000), Currency::fromRaw(5000), Currency::fromRaw(22500));
    EXPECT_EQ(texto(u"SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = 8801"_s), u"S"_s);
    EXPECT_EQ(coluna("SITUACAO", 9001), u"T"_s);
    EXPECT_EQ(coluna("FLAG", 9001), u"N"_s);
    EXPECT_EQ(coluna("CHAVE", 9001), chave);
    EXPECT_FALSE(coluna("PROTOCOLO", 9001).isEmpty());
    EXPECT_TRUE(coluna("XML", 9001).contains(u"<protNFe"_s));
    QStringList pdfs;
    // Looks through the subfolders too, so the test does not depend on how the PDFs are filed.
    // Exactly one is expected over both steps: RecuperaNFe leaves it, and issuing the note with
    // autorizada() leaves none.
    for (QDirIterator it(pasta.filePath(u"pdf"_s), {u"*.pdf"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        pdfs << it.next();
    EXPECT_EQ(pdfs.size(), 1) << pdfs.join(u' ').toStdString();

    // A record of another note is left as it is; a note the authority does not hold is told with
    // its status, and its record is not touched.
    registro(9002, u"35260311222333000181650010000099991000099990"_s);
    // Record 9002 holds the key of a different note than the XML passed, so the routine must
    // refuse before changing anything.
    EXPECT_TRUE(falhaDaRotina([&] { dm->RecuperaNFe(9002, xml, u"NFCe"_s, {}, {}, {}); }).contains(u"não da chave"_s));
    EXPECT_EQ(coluna("SITUACAO", 9002), u"O"_s);

    servidor->Roteiro(u"NFeConsultaProtocolo4"_s, u"[{\"cStat\": 217, \"xMotivo\": \"Rejeicao: NF-e nao consta\"}]"_s);
    registro(9003, QString());
    // Record 9003 has no key, so there is none to conflict with the XML, and the refusal comes
    // from the authority: the scripted 217 is what the message shows.
    EXPECT_EQ(falhaDaRotina([&] { dm->RecuperaNFe(9003, xml, u"NFCe"_s, {}, {}, {}); }),
              u"Status:\r217-Rejeicao: NF-e nao consta"_s);
    EXPECT_EQ(coluna("SITUACAO", 9003), u"O"_s);

    // A number given up (its sale issued on another) is not taken as a note of its own.
    servidor->Roteiro(u"NFeConsultaProtocolo4"_s, u"[]"_s);
    const QString abandonada = autorizada(502);
    registro(9004, chaveDe(abandonada));
    executa(u"UPDATE NFCE_MASTER SET FLAG = 'A', FK_VENDA = NULL WHERE CODIGO = 9004"_s);
    EXPECT_TRUE(falhaDaRotina([&] { dm->RecuperaNFe(9004, abandonada, u"NFCe"_s, {}, {}, {}); }).contains(u"abandonado"_s));
    EXPECT_EQ(coluna("SITUACAO", 9004), u"O"_s);
    EXPECT_EQ(coluna("FLAG", 9004), u"A"_s);
}

TEST_F(RotinasNFeTest, CancellationNeedsAReasonAndTheAuthoritysWord)
{
    const QString xml = autorizada(502);
    const QString chave = chaveDe(xml);
    registro(9011, chave, u"T"_s);

    EXPECT_EQ(falhaDaRotina([&] { dm->CancelaNFe(xml, u"curta demais"_s, u"C"_s, u"NFCe"_s, 9011); }),
              u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
    // "curta demais" has 12 characters; no request at all shows that the reason is checked before
    // the server is contacted.
    EXPECT_EQ(pedidos(u"NFeRecepcaoEvento4"_s), 0);

    // The authority refuses the event: its reason, and the record stays authorised.
    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{\"itens\": {\"1\": 573}}]"_s);
    // Status 573 is given to item 1, the event, not to the sending as a whole; the routine must
    // look that deep and raise the event's own reason.
    EXPECT_EQ(falhaDaRotina([&] { dm->CancelaNFe(xml, u"Venda desfeita pelo cliente"_s, u"C"_s, u"NFCe"_s, 9011); }),
              u"Rejeicao: Duplicidade de evento"_s);
    EXPECT_EQ(coluna("SITUACAO", 9011), u"T"_s);

    // The same call as the refused one. The script held a single answer and it is used up, so this
    // time the event is accepted.
    dm->CancelaNFe(xml, u"Venda desfeita pelo cliente"_s, u"C"_s, u"NFCe"_s, 9011);
    EXPECT_EQ(coluna("SITUACAO", 9011), u"C"_s);
    EXPECT_EQ(coluna("CHAVE", 9011), chave);
    EXPECT_TRUE(ultimoCorpo(u"NFeRecepcaoEvento4"_s).contains(u"<tpEvento>110111</tpEvento>"_s));
    // The record's protocol and its XML's are the cancellation's, and the note's signature still holds.
    const QString protocolo = coluna("PROTOCOLO", 9011);
    const QString gravado = coluna("XML", 9011);
    // The protocol must be the one returned for the event. The authorisation's protocol, which the
    // note had until now, would also be a filled column, so a check for content alone would not
    // tell them apart.
    EXPECT_EQ(protocolo, dm->NexoNFe().EventoNFe().Evento.Items(0).RetInfEvento.nProt);
    EXPECT_TRUE(gravado.contains(u"<nProt>"_s + protocolo + u"</nProt>"_s)) << gravado.toStdString();
    EXPECT_TRUE(gravado.contains(u"<cStat>101</cStat>"_s)) << gravado.toStdString();
    // The note's signature covers the infNFe element, and the protocol lies outside it, so
    // replacing nProt and cStat must leave the signature valid. A change inside infNFe would break
    // it.
    EXPECT_TRUE(dm->NexoNFe().NotasFiscais()[0].VerificarAssinatura())
        << dm->NexoNFe().NotasFiscais()[0].ErroValidacao.toStdString();
}

TEST_F(RotinasNFeTest, NumberRangeVoidingByTheAuthoritysStatus)
{
    // Puts number 520 in use, which the last case needs: its range 515 to 525 includes it.
    autorizada(520);
    const QString cnpj = u"11222333000181"_s;
    struct Caso {
        const char *nome;
        QString justificativa;
        int inicio, fim, modelo;
        bool resultado;
        QString falha;  // empty: no raise
    };
    // The order matters: "voided" must run before the two cases that repeat or overlap its range.
    // Those give false without raising, while a number in use raises with its status. left(14)
    // cuts the 15 characters of the first reason to 14.
    const Caso casos[] = {
        {"short reason", u"numeros pulados"_s.left(14), 600, 610, 65, false,
         u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s},
        {"model of the other kind", u"Numeracao pulada por falha"_s, 600, 610, 55, false,
         u"Modelo 55 não corresponde a NFCe (modelo 65)"_s},
        {"voided", u"Numeracao pulada por falha"_s, 600, 610, 65, true, {}},
        {"the same range again", u"Numeracao pulada por falha"_s, 600, 610, 65, false, {}},
        {"overlapping a voided one", u"Numeracao pulada por falha"_s, 605, 615, 65, false, {}},
        {"a number in use", u"Numeracao pulada por falha"_s, 515, 525, 65, false,
         u"241|Rejeicao: Um numero da faixa ja foi utilizado"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts as the opposite of what is expected, so a call that never assigns a result cannot
        // pass.
        bool resultado = !c.resultado;
        // The end of the range comes before its start in the argument list. Both are int, so a
        // swap would compile without notice.
        const QString falha = falhaDaRotina([&] { resultado = dm->Inutilizar(c.justificativa, cnpj, u"NFCe"_s, c.fim, c.inicio, 1,
                                                                         c.modelo, 26); });
        if (c.falha.isEmpty()) {
            EXPECT_EQ(falha, u"(sem falha)"_s);
            EXPECT_EQ(resultado, c.resultado);
        } else {
            EXPECT_EQ(falha, c.falha);
        }
    }
    EXPECT_EQ(servidor->Notas()[u"inutilizadas"_s].toArray().size(), 1);
    // Six cases but four requests: the short reason and the wrong model are refused before
    // anything is sent.
    EXPECT_EQ(pedidos(u"NFeInutilizacao4"_s), 4);
}

TEST_F(RotinasNFeTest, CorrectionLetterByTheCompanysOwnDocument)
{
    const QString chave = chaveDe(autorizada(530));
    // Registered at the authority, then printed on the A4 DANFE: on a printer not installed here,
    // so the printout is what fails, and says so after the letter's protocol.
    dm->DANFeA4()->MostraPreview = false;
    dm->DANFeA4()->Impressora = u"KIVO-IMPRESSORA-QUE-NAO-EXISTE"_s;
    dm->DANFeA4()->setNumCopias(1);
    const QString falha = falhaDaRotina([&] { dm->CartaCorrecao(chave, u"11.222.333/0001-81"_s, u"NFe"_s,
                                                          u"Endereco do destinatario corrigido"_s, 1); });
    // The letter is already registered when the printing fails, so the message must give the
    // protocol first; otherwise the user might send it again.
    EXPECT_TRUE(falha.startsWith(u"Carta de Correção registrada (protocolo 1"_s)) << falha.toStdString();
    EXPECT_TRUE(falha.contains(u"Impressora não encontrada: KIVO-IMPRESSORA-QUE-NAO-EXISTE"_s)) << falha.toStdString();
    const QString evento = ultimoCorpo(u"NFeRecepcaoEvento4"_s);
    EXPECT_TRUE(evento.contains(u"<tpEvento>110110</tpEvento>"_s));
    EXPECT_TRUE(evento.contains(u"<CNPJ>11222333000181</CNPJ>"_s));
    EXPECT_TRUE(evento.contains(u"<xCorrecao>Endereco do destinatario corrigido</xCorrecao>"_s));

    // A company that is a person signs with its CPF, as a CPF.
    falhaDaRotina([&] { dm->CartaCorrecao(chave, u"123.456.789-09"_s, u"NFe"_s, u"Outra correcao do endereco"_s, 2); });
    // The call above still ends in the printer's failure, which is dropped here because only the
    // request matters. Eleven digits after removing the mask go out as a CPF, fourteen as a CNPJ.
    EXPECT_TRUE(ultimoCorpo(u"NFeRecepcaoEvento4"_s).contains(u"<CPF>12345678909</CPF>"_s)) << "sem CPF";

    servidor->Roteiro(u"NFeRecepcaoEvento4"_s, u"[{\"itens\": {\"1\": 573}}]"_s);
    // The scripted refusal comes before any printing, so the text holds the authority's reason and
    // nothing about the printer, although that printer is still missing.
    EXPECT_EQ(falhaDaRotina([&] { dm->CartaCorrecao(chave, u"11222333000181"_s, u"NFe"_s, u"Terceira correcao feita"_s, 3); }),
              u"Erro:\r\nRejeicao: Duplicidade de evento"_s);
}

TEST_F(RotinasNFeTest, RegistryQueryGivesTheRegimeAndSwallowsFailures)
{
    TdmNFe::Contribuinte contribuinte;
    EXPECT_EQ(dm->ConsultaIE(u"11.222.333/0001-81"_s, u"SP"_s, &contribuinte), u"Consulta cadastro com uma ocorrencia"_s);
    EXPECT_TRUE(contribuinte.encontrado);
    EXPECT_EQ(contribuinte.regime, u"NORMAL"_s);  // "NORMAL - REGIME PERIODICO DE APURACAO"
    EXPECT_EQ(contribuinte.IE, u"111222333441"_s);
    EXPECT_TRUE(ultimoCorpo(u"CadConsultaCadastro4"_s).contains(u"<CNPJ>11222333000181</CNPJ>"_s));

    // A masked CPF is queried as a CPF.
    dm->ConsultaIE(u"123.456.789-09"_s, u"SP"_s);
    EXPECT_TRUE(ultimoCorpo(u"CadConsultaCadastro4"_s).contains(u"<CPF>12345678909</CPF>"_s));

    servidor->Roteiro(u"CadConsultaCadastro4"_s, u"[{\"falha\": \"http500\"}]"_s);
    TdmNFe::Contribuinte nada;
    // A failed query does not raise: the caller sees only an empty text and encontrado still
    // false.
    EXPECT_EQ(dm->ConsultaIE(u"11222333000181"_s, u"SP"_s, &nada), QString());
    EXPECT_FALSE(nada.encontrado);
}

TEST_F(RotinasNFeTest, MailCarriesTheXmlAndTheDanfeOverTls)
{
    teste::SumidouroSmtp sumidouro(false);
    if (!sumidouro.falha.isEmpty())
        GTEST_SKIP() << sumidouro.falha.toStdString();
    const QString xml = autorizada(540);
    // Only EMAILSSL differs between the calls, while EMAILTLS stays 'N', so 'N' means a login
    // without any encryption. The port is the one the sink is listening on in this run.
    const auto conta = [&](const QString &ssl) {
        executa(u"UPDATE EMPRESA SET EMAIL = 'loja@loja.example' WHERE CODIGO = 1"_s);
        parametros(u"EMAILUSER = 'pdv@loja.example', EMAILSENHA = NULL, EMAILHOST = '127.0.0.1', EMAILPORTA = :P, "
                   "EMAILSSL = :SSL, EMAILTLS = 'N'"_s,
                   {{u"P"_s, QString::number(sumidouro.porta)}, {u"SSL"_s, ssl}});
    };
    dm->Mail().caFile = sumidouro.certificado;

    conta(u"N"_s);  // a login without TLS: the password would go in the clear
    EXPECT_EQ(falhaDaRotina([&] { dm->EnviarEmal(u"cliente@example.com"_s, u"540"_s, u"JOSE"_s, xml); }),
              u"A conta de e-mail precisa de SSL ou TLS: a senha não é enviada sem criptografia."_s);
    EXPECT_TRUE(sumidouro.mensagens().isEmpty());

    conta(u"S"_s);
    // Drops the texts collected so far, so that the status found below comes from this sending and
    // not from the refused one.
    status.clear();
    dm->EnviarEmal(u"cliente@example.com"_s, u"540"_s, u"JOSE"_s, xml);
    const QStringList mensagens = sumidouro.mensagens();
    ASSERT_EQ(mensagens.size(), 1);
    const QString m = mensagens.first();
    EXPECT_TRUE(m.contains(u"Subject: NFE-JOSE"_s));
    EXPECT_TRUE(m.contains(u"SEGUE EM ANEXO XML e DANFE NFE nº 540"_s));
    EXPECT_TRUE(m.contains(u"Disposition-Notification-To: "_s));
    EXPECT_TRUE(m.contains(chaveDe(xml) + u"-nfe.xml"_s));
    EXPECT_TRUE(m.contains(u".pdf\""_s));
    EXPECT_TRUE(status.contains(u"Enviando Email..."_s));

    // A company without an e-mail address sends nothing.
    executa(u"UPDATE EMPRESA SET EMAIL = NULL WHERE CODIGO = 1"_s);
    // Returns without raising. The sink keeps its earlier message, so a count still at 1 means
    // that nothing new was sent.
    dm->EnviarEmal(u"cliente@example.com"_s, u"540"_s, u"JOSE"_s, xml);
    EXPECT_EQ(sumidouro.mensagens().size(), 1);
}

}  // namespace
}  // namespace kivo::test

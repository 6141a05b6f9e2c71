/*
 * Drives the component through a small NF-e subclass: writing files, logging and raising failures,
 * finding schema files, resolving service addresses from a sectioned table, and sending mail. The
 * fixture builds a fresh temporary folder and component for each test, so handlers and settings
 * made in one don't reach the next. Lookups take the version by reference: the caller puts in the
 * version it asks for and reads back the one that was found. Messages, logs and addresses are
 * compared as whole texts, so a change of wording or of a table entry shows up here. The last
 * table test parses the embedded resource itself, without the component.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/TNexoDFe.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TConfiguracoesNFe.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSL.h"
#include "platform/system/SystemInfo.h"
#include "platform/mail/SmtpMail.h"

#include "../platform/mail/LoopbackSmtpServer.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Turns the outcome of an action into one comparable text. An action that doesn't raise gives
// "(nada)", which can't be confused with an exception that has an empty message. Other exception
// types pass through and fail the test.
QString mensagemDe(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const ENexoDFeException &erro) {
        return erro.mensagem();
    }
    return u"(nada)"_s;
}

// A file that can't be opened gives a marker instead of empty bytes, so a failed comparison tells
// a file that was not written from one written empty.
QByteArray lerArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("(sem arquivo)");
}

// The lookups under test go by file name, so an empty file is enough. QFile doesn't create
// folders, hence the mkpath calls before this is used.
void criarArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    arquivo.open(QIODevice::WriteOnly);
}


// A component of the NF-e family whose files go under a temporary folder.
class Componente : public TNexoDFe {
public:
    // The services path names a file that no test creates, so a lookup falls back to the embedded
    // table unless the test supplies Params or another path.
    explicit Componente(const QString &pasta)
    {
        Configuracoes().Arquivos().setPathSalvar(pasta + u"/Docs"_s);
        Configuracoes().Arquivos().setIniServicos(pasta + u"/sem-arquivo.ini"_s);
    }
    // Empty by default, which leaves the version to the services table. The endpoint test fills it
    // in to make the schema folder decide the version.
    QString schemaDoServico;
    QString NomeSchemaDoServico(const QString &) override { return schemaDoServico; }

protected:
    // A virtual call made from the base constructor would not reach this override, so the settings
    // can only be created once the base is built.
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<TConfiguracoesNFe>(this); }
};

class NexoDFe : public ::testing::Test {
protected:
    // Qt's test mode moves the standard locations to separate test folders, so a run doesn't touch
    // the user's own settings and data.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    // Must stay declared before componente: members are built in this order, and the component
    // needs the path. Destruction runs the other way, so the component is gone before the folder
    // is removed.
    QTemporaryDir pasta;
    Componente componente{pasta.path()};
};

}  // namespace

// The component's hook before signing is the facade's: set on the component, the facade's signing
// runs it, and a handler that signs the text itself gives the result.
TEST_F(NexoDFe, HookBeforeSigningIsTheFacadesOwn)
{
    // The handler is a member of the concrete facade, so the test needs the derived type. The
    // assertion on the cast ends the test before a null pointer could be used.
    auto *ssl = dynamic_cast<TDFeSSL *>(componente.SSL());
    ASSERT_NE(ssl, nullptr);
    EXPECT_FALSE(componente.OnAntesDeAssinar());
    QStringList vistos;
    // The first argument is a reference, and what the handler leaves in it becomes the signed
    // text. The two element names are recorded to prove that the facade passes its own arguments
    // on.
    componente.setOnAntesDeAssinar([&](QString &xml, const QString &docElement, const QString &infElement,
                                       const QString &, const QString &, const QString &) {
        vistos << docElement + u'/' + infElement;
        xml = u"<NFe><assinadaPorFora/></NFe>"_s;
    });
    EXPECT_TRUE(bool(ssl->AntesDeAssinar));
    EXPECT_TRUE(bool(componente.OnAntesDeAssinar()));
    // No certificate is configured in this test, so the expected text can only come from the
    // handler.
    EXPECT_EQ(ssl->Assinar(u"<NFe><infNFe Id=\"NFe1\"/></NFe>"_s, u"NFe"_s, u"infNFe"_s),
              u"<NFe><assinadaPorFora/></NFe>"_s);
    EXPECT_EQ(vistos, QStringList{u"NFe/infNFe"_s});

    // Clearing the facade's member also empties what the component reports, so there is one stored
    // handler and not two copies that could drift apart.
    ssl->AntesDeAssinar = nullptr;
    EXPECT_FALSE(componente.OnAntesDeAssinar());
}

TEST_F(NexoDFe, GravarWritesUtf8WithTheDeclaration)
{
    const QString docs = pasta.filePath(u"Docs/"_s);
    // A bare name goes under PathSalvar, whose Docs folder nobody has created yet. The text is
    // stored as UTF-8: "ç" becomes C3 A7 and "ã" becomes C3 A3. In the expected literal the "o"
    // ends the last hex escape; a letter from a to f there would be read as part of it.
    EXPECT_TRUE(componente.Gravar(u"a.xml"_s, u"<a>ação</a>"_s, {}, false));
    EXPECT_EQ(lerArquivo(docs + u"a.xml"_s), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>a\xc3\xa7\xc3\xa3o</a>"));

    // Text that already has a declaration must not get a second one. The line break after it
    // stays, while the "<-><->" at the end is expected to be missing from the file.
    const QString declarado = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<b>1</b><-><->"_s;
    EXPECT_TRUE(componente.Gravar(u"b.xml"_s, declarado));
    EXPECT_EQ(lerArquivo(docs + u"b.xml"_s), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<b>1</b>"));

    // The bytes are written as UTF-8, so a declaration naming another encoding has to be replaced
    // or the file would contradict itself.
    EXPECT_TRUE(componente.Gravar(u"c.xml"_s, u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c/>"_s));
    EXPECT_EQ(lerArquivo(docs + u"c.xml"_s), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><c/>"));

    // The third argument is used as the folder for a bare name. When the name has a path of its
    // own, as with e.xml below, that path wins over the argument.
    EXPECT_TRUE(componente.Gravar(u"d.xml"_s, u"<d/>"_s, pasta.filePath(u"outra"_s)));
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(u"outra/d.xml"_s)));
    EXPECT_TRUE(componente.Gravar(pasta.filePath(u"propria/e.xml"_s), u"<e/>"_s, pasta.filePath(u"outra"_s)));
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(u"propria/e.xml"_s)));
}

TEST_F(NexoDFe, FailuresAreLoggedAndRaisedUnlessTheHandlerTakesThem)
{
    // The handler's second parameter is its answer: true means the failure has been dealt with and
    // need not be raised. The tratar flag lets the test switch that answer midway.
    QStringList log;
    bool tratar = false;
    componente.OnGerarLog = [&](const QString &linha, bool &Tratado) {
        log << linha;
        Tratado = tratar;
    };
    // A name ending in a slash has a folder but no file part. The heading and the detail are
    // joined by CR LF, and the log gets the same text with "ERRO: " in front even though the
    // exception is raised too.
    EXPECT_EQ(mensagemDe([&] { componente.Gravar(pasta.filePath(u"pasta/"_s), u"<a/>"_s); }),
              u"Erro ao salvar.\r\nNome de arquivo não informado"_s);
    EXPECT_EQ(log, QStringList{u"ERRO: Erro ao salvar.\r\nNome de arquivo não informado"_s});

    // The text of the cause is appended on its own line; without a cause the message stands alone.
    const std::runtime_error causa("disco cheio");
    EXPECT_EQ(mensagemDe([&] { componente.GerarException(u"Falhou"_s, &causa); }), u"Falhou\r\ndisco cheio"_s);
    EXPECT_EQ(mensagemDe([&] { componente.GerarException(u"Só isto"_s); }), u"Só isto"_s);

    // From here the handler takes the failures: Gravar reports false instead of raising, and
    // GerarException returns normally. Callers therefore can't count on GerarException to end
    // their flow. The line is still logged.
    tratar = true;
    EXPECT_FALSE(componente.Gravar(u"/"_s, u"<a/>"_s));
    EXPECT_EQ(mensagemDe([&] { componente.GerarException(u"Tratado"_s); }), u"(nada)"_s);
    EXPECT_EQ(log.last(), u"ERRO: Tratado"_s);

    // With tratar still true, an answer from the handler would leave this true. False shows that
    // an empty line resets the flag without taking the handler's answer.
    bool tratado = true;
    componente.FazerLog(QString(), tratado);
    EXPECT_FALSE(tratado);
}

TEST_F(NexoDFe, SchemaLookupTakesTheHighestVersionNotAboveTheAskedOne)
{
    const QString schemas = pasta.filePath(u"Schemas"_s);
    QDir().mkpath(schemas);
    componente.Configuracoes().Arquivos().setPathSchemas(schemas);
    // A folder without schemas raises, unlike a name that isn't found among existing files, which
    // gives an empty text. The message ends in a slash although the path was set without one, so
    // the setter adds it.
    EXPECT_EQ(mensagemDe([&] {
                  double versao = 4;
                  componente.LocalizarArquivoSchema(u"nfe"_s, versao);
              }),
              u"Nenhum arquivo de Schema encontrado na pasta: \r\n"_s + schemas + u'/');

    criarArquivo(schemas + u"/nfe_v3.10.xsd"_s);
    criarArquivo(schemas + u"/nfe_v4.00.xsd"_s);
    criarArquivo(schemas + u"/consStatServ.xsd"_s);
    struct Caso {
        QString nome;
        double pedida;
        QString arquivo;
        double versao;
    };
    // Files exist for 3.10 and 4.00. Asking 4.50 gives 4.00 and asking 3.50 gives 3.10; asking
    // 3.00 is below both, so the result is empty and the version drops to 0. Version 0 stands for
    // a file without a version in its name: consStatServ.xsd is found that way, while nfe has no
    // such file and gives nothing.
    const Caso casos[] = {
        {u"nfe"_s, 4.00, u"nfe_v4.00.xsd"_s, 4.00},
        {u"nfe"_s, 4.50, u"nfe_v4.00.xsd"_s, 4.00},
        {u"nfe"_s, 3.50, u"nfe_v3.10.xsd"_s, 3.10},
        {u"nfe"_s, 3.00, QString(), 0},
        {u"NFe"_s, 4.00, u"nfe_v4.00.xsd"_s, 4.00},
        {u"consStatServ"_s, 0, u"consStatServ.xsd"_s, 0},
        {u"nfe"_s, 0, QString(), 0},
    };
    for (const Caso &caso : casos) {
        // A fresh copy for each case, because the call overwrites it with the version found.
        double versao = caso.pedida;
        const QString resultado = componente.LocalizarArquivoSchema(caso.nome, versao);
        EXPECT_EQ(resultado, caso.arquivo.isEmpty() ? QString() : schemas + u'/' + caso.arquivo)
            << caso.nome.toStdString() << ' ' << caso.pedida;
        EXPECT_DOUBLE_EQ(versao, caso.versao) << caso.nome.toStdString() << ' ' << caso.pedida;
    }
    // An empty name gives an empty result and no exception, even though the folder holds schemas.
    double versao = 4;
    EXPECT_EQ(componente.LocalizarArquivoSchema(QString(), versao), QString());
    EXPECT_EQ(componente.VersaoTextoDoArquivoSchema(u"nfe_v4.00.xsd"_s), u"4.00"_s);
    EXPECT_EQ(componente.VersaoTextoDoArquivoSchema(u"nfe.xsd"_s), QString());
    // Version 0 converts to empty text, matching file names that carry no version. In the other
    // direction a decimal comma is accepted, and text that is no number gives 0.
    EXPECT_EQ(componente.VersaoParaTexto(4), u"4.00"_s);
    EXPECT_EQ(componente.VersaoParaTexto(0), QString());
    EXPECT_DOUBLE_EQ(componente.TextoParaVersao(u"3,10"_s), 3.10);
    EXPECT_DOUBLE_EQ(componente.TextoParaVersao(u"x"_s), 0);
}

TEST_F(NexoDFe, SchemaLookupInTheNationalPackageIgnoresLetterCase)
{
    // The pack the program itself defaults to.
    Componente padrao{pasta.path()};
    // The second component keeps its default schema path, which must be the folder of the
    // installed package. The path is then set on the fixture's component for the lookups.
    const QString nacionais = SystemInfo::schemasNFeDir();
    EXPECT_EQ(padrao.Configuracoes().Arquivos().PathSchemas(), nacionais + u'/');
    componente.Configuracoes().Arquivos().setPathSchemas(nacionais);
    // The asked names differ in case from the files, and the result must carry the file's own
    // spelling, or it would not open on a case-sensitive file system. ConsCad asked at 4.00 falls
    // back to 2.00, the version the package has.
    const struct {
        QString nome;
        double pedida;
        QString arquivo;
        double versao;
    } casos[] = {
        {u"Nfe"_s, 4.00, u"nfe_v4.00.xsd"_s, 4.00},
        {u"InutNFe"_s, 4.00, u"inutNFe_v4.00.xsd"_s, 4.00},
        {u"EnvCCe"_s, 1.00, u"envCCe_v1.00.xsd"_s, 1.00},
        {u"ConsCad"_s, 4.00, u"consCad_v2.00.xsd"_s, 2.00},
    };
    for (const auto &caso : casos) {
        double versao = caso.pedida;
        EXPECT_EQ(componente.LocalizarArquivoSchema(caso.nome, versao), nacionais + u'/' + caso.arquivo)
            << caso.nome.toStdString();
        EXPECT_DOUBLE_EQ(versao, caso.versao) << caso.nome.toStdString();
    }
}

TEST_F(NexoDFe, EndpointLookupFollowsVersionsAndRedirections)
{
    // Lines of an INI table, with sections named model, state and environment (P for production, H
    // for homologation). "Usar" redirects to another section. A and B redirect to each other, X
    // points to a missing section, and Y exists but lacks the service asked for. BA names two
    // further sections that hold its SOAP actions and service names.
    componente.Configuracoes().WebServices().Params = QStringList{
        u"[NFCe_SP_P]"_s, u"Usar=NFCe_SVRS_P"_s, u"NfeAutorizacao_4.00=https://sp/400"_s, u"NfeAutorizacao_3.10=https://sp/310"_s,
        u"[NFCe_SVRS_P]"_s, u"NfeAutorizacao_2.00=https://svrs/200"_s, u"NfeStatusServico=https://svrs/status"_s,
        u"[NFCe_AC_P]"_s, u"Usar=NFCe_SVRS_P"_s, u"URL-QRCode=http://ac/qr"_s,
        u"[NFCe_A_P]"_s, u"Usar=NFCe_B_P"_s, u"[NFCe_B_P]"_s, u"Usar=NFCe_A_P"_s,
        u"[NFCe_X_P]"_s, u"Usar=NFCe_NADA_P"_s, u"[NFCe_Y_P]"_s, u"NfeOutro_4.00=https://y"_s,
        u"[NFe_BA_H]"_s, u"SoapAction=SOAP_BA"_s, u"WSDL=WSDL_BA"_s, u"NfeAutorizacao_4.00=https://ba/aut"_s,
        u"[SOAP_BA]"_s, u"NfeAutorizacao_4.00=http://acao/aut"_s, u"[WSDL_BA]"_s, u"NfeAutorizacao=NFeAutorizacao4"_s,
    };
    QStringList log;
    componente.OnGerarLog = [&](const QString &linha, bool &) { log << linha; };

    // The state is checked before the table is loaded, as the next expectation shows: bad
    // arguments cost no reading and leave no log line.
    EXPECT_EQ(mensagemDe([&] { componente.LerURLDeParams(u"NFCe"_s, QString(), TTipoAmbiente::taProducao, u"X"_s, 4); }),
              u"UF não pode ser vazia"_s);
    EXPECT_FALSE(componente.TabelaServicosCarregada());
    EXPECT_EQ(mensagemDe([&] { componente.LerURLDeParams(QString(), u"SP"_s, TTipoAmbiente::taProducao, u"X"_s, 4); }),
              u"ModeloDFe não pode ser vazio"_s);

    struct Caso {
        QString modelo, uf, servico;
        double pedida;
        QString url;
        double versao;
    };
    // SP asked at 3.50 takes its own 3.10. At 3.00 it has nothing low enough, so the redirection
    // is followed and SVRS answers with 2.00. A state's own entries thus come before the
    // redirection. Keys without a version, such as URL-QRCode, leave the asked version as it was.
    // Model, state and service match in any letter case.
    const Caso casos[] = {
        {u"NFCe"_s, u"SP"_s, u"NfeAutorizacao"_s, 4.00, u"https://sp/400"_s, 4.00},
        {u"NFCe"_s, u"SP"_s, u"NfeAutorizacao"_s, 3.50, u"https://sp/310"_s, 3.10},
        {u"NFCe"_s, u"SP"_s, u"NfeAutorizacao"_s, 3.00, u"https://svrs/200"_s, 2.00},
        {u"nfce"_s, u"sp"_s, u"nfeautorizacao"_s, 4.00, u"https://sp/400"_s, 4.00},
        {u"NFCe"_s, u"AC"_s, u"URL-QRCode"_s, 2.00, u"http://ac/qr"_s, 2.00},
        {u"NFCe"_s, u"AC"_s, u"NfeStatusServico"_s, 4.00, u"https://svrs/status"_s, 4.00},
    };
    for (const Caso &caso : casos) {
        double versao = caso.pedida;
        QString url;
        componente.LerServicoDeParams(caso.modelo, caso.uf, TTipoAmbiente::taProducao, caso.servico, versao, url);
        EXPECT_EQ(url, caso.url) << caso.uf.toStdString() << ' ' << caso.pedida;
        EXPECT_DOUBLE_EQ(versao, caso.versao) << caso.uf.toStdString() << ' ' << caso.pedida;
    }
    // One line after all these lookups: the table is loaded once and its origin is logged at that
    // moment, not per call.
    EXPECT_EQ(log, QStringList{u"Tabela de serviços: definida pelo programa"_s});

    double versao = 4;
    QString url, servico, acao;
    // The longer overload also fills the service name and the SOAP action, read from the sections
    // that BA names. The action is found under a versioned key and the service name under an
    // unversioned one.
    componente.LerServicoDeParams(u"NFe"_s, u"BA"_s, TTipoAmbiente::taHomologacao, u"NfeAutorizacao"_s, versao, url,
                                  servico, acao);
    EXPECT_EQ(url, u"https://ba/aut"_s);
    EXPECT_EQ(acao, u"http://acao/aut"_s);
    EXPECT_EQ(servico, u"NFeAutorizacao4"_s);

    // Asks each broken section for the same service and version, so only the state varies.
    const auto erro = [&](const QString &uf) {
        return mensagemDe([&] { componente.LerURLDeParams(u"NFCe"_s, uf, TTipoAmbiente::taProducao, u"NfeAutorizacao"_s, 4); });
    };
    // A leads to B and back to A, and the message names the section reached twice. For X it names
    // the missing target and not X itself, which points to the line to correct.
    EXPECT_EQ(erro(u"A"_s), u"Redirecionamento circular detectado: Sessão \"NFCe_A_P\" no arquivo \"NexoNFeServicos\""_s);
    EXPECT_EQ(erro(u"X"_s), u"Sessão \"NFCe_NADA_P\", não encontrada no arquivo \"NexoNFeServicos\""_s);
    EXPECT_EQ(erro(u"ZZ"_s), u"Sessão \"NFCe_ZZ_P\", não encontrada no arquivo \"NexoNFeServicos\""_s);
    EXPECT_EQ(erro(u"Y"_s),
              u"URL para o serviço \"NfeAutorizacao\" não encontrada na sessão \"NFCe_Y_P\" no arquivo \"NexoNFeServicos\""_s);

    // A family that names the service's schema takes the version of the schema it finds.
    const QString schemas = pasta.filePath(u"Schemas"_s);
    QDir().mkpath(schemas);
    criarArquivo(schemas + u"/nfe_v3.10.xsd"_s);
    componente.Configuracoes().Arquivos().setPathSchemas(schemas);
    componente.schemaDoServico = u"nfe"_s;
    // The table has a 4.00 entry for SP, yet the folder's only schema is 3.10, so 3.10 is the
    // answer.
    EXPECT_DOUBLE_EQ(componente.LerVersaoDeParams(u"NFCe"_s, u"SP"_s, TTipoAmbiente::taProducao, u"NfeAutorizacao"_s, 4), 3.10);
}

TEST_F(NexoDFe, BuiltInTableResolvesStatesAuthorisersAndContingency)
{
    struct Caso {
        const char *modelo;
        const char *uf;
        TTipoAmbiente ambiente;
        const char *servico;
        double pedida;
        QString url;
        double versao;
    };
    const auto P = TTipoAmbiente::taProducao;
    const auto H = TTipoAmbiente::taHomologacao;
    // The versions show which kind of key matched. MA's registry query is asked at 4 and comes
    // back as 2, the version of its entry. BA authorises NFC-e through the shared SVRS address but
    // gets its QR code address from its own section, so both lookups must work for a redirected
    // state.
    const Caso casos[] = {
        {"NFCe", "SP", P, "NfeAutorizacao", 4, u"https://nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx"_s, 4},
        {"NFCe", "SP", H, "NfeAutorizacao", 4, u"https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx"_s, 4},
        {"NFCe", "BA", P, "NfeAutorizacao", 4, u"https://nfce.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx"_s, 4},
        {"NFCe", "CE", H, "NfeStatusServico", 4, u"https://nfceh.sefaz.ce.gov.br/nfce4/services/NFeStatusServico4"_s, 4},
        {"NFCe", "SVAN", P, "NfeAutorizacao", 4,
         u"https://nfce.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx"_s, 4},
        {"NFe", "MA", H, "NfeConsultaCadastro", 4,
         u"https://sistemas.sefaz.ma.gov.br/wscadastro-homologacao/CadConsultaCadastro4"_s, 2},
        {"NFCe", "BA", P, "URL-QRCode", 2, u"http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx"_s, 2},
        {"NFCe", "MG", P, "URL-ConsultaNFCe", 2, u"https://portalsped.fazenda.mg.gov.br/portalnfce"_s, 2},
        {"NFCe", "RS", P, "RecepcaoEvento", 1, u"https://nfce.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx"_s, 1},
        {"NFCe", "GO", H, "AdministrarCSCNFCe", 1, u"https://homolog.sefaz.go.gov.br/nfe/services/v2/CscNFCe"_s, 1},
        {"NFe", "SP", P, "NfeAutorizacao", 4, u"https://nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx"_s, 4},
        {"NFe", "SP", P, "NfeConsultaCadastro", 4, u"https://nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx"_s, 2},
        {"NFe", "RJ", H, "NfeAutorizacao", 4, u"https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx"_s, 4},
        {"NFe", "MA", P, "NfeAutorizacao", 4, u"https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx"_s, 4},
        {"NFe", "SVC-AN", P, "NfeAutorizacao", 4,
         u"https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx"_s, 4},
        {"NFe", "SVC-RS", H, "NFeRetAutorizacao", 4,
         u"https://nfe-homologacao.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx"_s, 4},
        {"NFe", "AN", P, "NFeDistribuicaoDFe", 1.01,
         u"https://www1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx"_s, 1.01},
    };
    for (const Caso &caso : casos) {
        double versao = caso.pedida;
        QString url;
        componente.LerServicoDeParams(QString::fromLatin1(caso.modelo), QString::fromLatin1(caso.uf), caso.ambiente,
                                      QString::fromLatin1(caso.servico), versao, url);
        EXPECT_EQ(url, caso.url) << caso.modelo << ' ' << caso.uf << ' ' << caso.servico;
        EXPECT_DOUBLE_EQ(versao, caso.versao) << caso.modelo << ' ' << caso.uf << ' ' << caso.servico;
    }
    // The services path names no existing file and Params was not set, so the origin must be the
    // embedded resource.
    EXPECT_EQ(componente.Configuracoes().WebServices().OrigemParams(), u"recurso interno NexoNFeServicos"_s);

    double versao = 4;
    QString url, servico, acao;
    componente.LerServicoDeParams(u"NFe"_s, u"BA"_s, TTipoAmbiente::taProducao, u"NfeAutorizacao"_s, versao, url, servico, acao);
    // BA has an action table of its own, and the action must end in the operation name, not just
    // in the service name.
    EXPECT_EQ(acao, u"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote"_s);
}

// The built-in table has the sections and redirections of the national list: which states answer for
// themselves, which go to a shared authoriser, and which keys a redirected state keeps.
TEST(TabelaServicosInterna, SectionsAndRedirectionsFollowTheNationalList)
{
    // Parsed by hand so that the table's content is checked apart from the component's own reader.
    QFile recurso(u":/dfe/NexoNFeServicos"_s);
    ASSERT_TRUE(recurso.open(QIODevice::ReadOnly));
    QMap<QString, QMap<QString, QString>> secoes;
    QString atual;
    int usar = 0;
    for (QString linha : QString::fromUtf8(recurso.readAll()).split(u'\n')) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';'))
            continue;
        if (linha.startsWith(u'[')) {
            // Drops both brackets: "[NFe_SP_P]" has 10 characters, and the 8 from position 1 give
            // "NFe_SP_P".
            atual = linha.mid(1, linha.size() - 2);
            // A repeated section would silently merge its keys into the first one in this map, so
            // it has to be caught here.
            EXPECT_FALSE(secoes.contains(atual)) << atual.toStdString();
            // Looking the key up inserts an empty entry, so a section without keys still counts as
            // present.
            secoes[atual];
            continue;
        }
        const QString chave = linha.section(u'=', 0, 0);
        usar += chave == u"Usar"_s;
        // Takes everything after the first equals sign, so an address that contains another one
        // stays whole.
        secoes[atual][chave] = linha.section(u'=', 1);
    }
    QStringList presentes = secoes.keys();  // before the lookups below add empty entries

    const QStringList autorizadores{u"SVAN"_s, u"SVRS"_s, u"SVC-AN"_s, u"SVC-RS"_s, u"AN"_s};
    struct Modelo {
        QString nome;
        QStringList proprios;  // answer for themselves
        QStringList svrs;      // "Usar" the SVRS section
        QStringList svan;      // "Usar" the SVAN section
    };
    // Each model covers 27 states: 10 + 16 + 1 for NFe and 9 + 18 for NFCe. The shared authorisers
    // are listed with the sections that answer for themselves, because they must not redirect
    // further.
    const Modelo modelos[] = {
        {u"NFe"_s,
         QStringList{u"AM"_s, u"BA"_s, u"GO"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PE"_s, u"PR"_s, u"RS"_s, u"SP"_s} + autorizadores,
         {u"AC"_s, u"AL"_s, u"AP"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"PA"_s, u"PB"_s, u"PI"_s, u"RJ"_s, u"RN"_s, u"RO"_s,
          u"RR"_s, u"SC"_s, u"SE"_s, u"TO"_s},
         {u"MA"_s}},
        {u"NFCe"_s,
         {u"AM"_s, u"CE"_s, u"GO"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PR"_s, u"RS"_s, u"SP"_s, u"SVAN"_s, u"SVRS"_s},
         {u"AC"_s, u"AL"_s, u"AP"_s, u"BA"_s, u"DF"_s, u"ES"_s, u"MA"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"RJ"_s,
          u"RN"_s, u"RO"_s, u"RR"_s, u"SC"_s, u"SE"_s, u"TO"_s},
         {}},
    };
    QStringList esperadas{u"WSDL_V4"_s, u"SOAP_V4"_s, u"WSDL_V4_SP"_s, u"SOAP_V4_SP"_s, u"SOAP_V4_BA"_s};
    for (const Modelo &modelo : modelos) {
        for (const QString &amb : {u"P"_s, u"H"_s}) {
            const auto nome = [&](const QString &uf) { return modelo.nome + u'_' + uf + u'_' + amb; };
            for (const QString &uf : modelo.proprios) {
                esperadas << nome(uf);
                // A missing section is created empty by this access. It passes the first check and
                // is caught by the size check that follows.
                EXPECT_FALSE(secoes[nome(uf)].contains(u"Usar"_s)) << nome(uf).toStdString();
                EXPECT_GE(secoes[nome(uf)].size(), 1) << nome(uf).toStdString();
            }
            // Pairs each list of states with the section they must redirect to in the same
            // environment, so a homologation state that points to production fails. For NFCe the
            // SVAN list is empty and its pass does nothing.
            for (const auto &[estados, destino] :
                 {std::pair{modelo.svrs, nome(u"SVRS"_s)}, std::pair{modelo.svan, nome(u"SVAN"_s)}}) {
                for (const QString &uf : estados) {
                    esperadas << nome(uf);
                    EXPECT_EQ(secoes[nome(uf)].value(u"Usar"_s), destino) << nome(uf).toStdString();
                    // QR code and consultation addresses belong to the state even when a shared
                    // authoriser handles its documents, so a redirected NFC-e section must keep
                    // both.
                    if (modelo.nome == u"NFCe") {
                        EXPECT_TRUE(secoes[nome(uf)].contains(u"URL-QRCode"_s)) << nome(uf).toStdString();
                        EXPECT_TRUE(secoes[nome(uf)].contains(u"URL-ConsultaNFCe"_s)) << nome(uf).toStdString();
                    }
                }
            }
            // MA goes to SVAN but answers its registry queries itself; only BA names SOAP actions.
            if (modelo.nome == u"NFe") {
                EXPECT_TRUE(secoes[nome(u"MA"_s)].contains(u"NfeConsultaCadastro_2.00"_s));
                EXPECT_EQ(secoes[nome(u"BA"_s)].value(u"SoapAction"_s), u"SOAP_V4_BA"_s);
            }
        }
    }
    // The expected names were gathered model by model, so both lists are sorted to compare content
    // and not order.
    presentes.sort();
    esperadas.sort();
    EXPECT_EQ(presentes, esperadas);
    // NFe has 15 + 16 + 1 = 32 sections and NFCe has 11 + 18 = 29. Twice 61 for the two
    // environments, plus the 5 auxiliary ones, gives 127.
    EXPECT_EQ(presentes.size(), 127);
    // 16 + 1 + 18 = 35 redirected states, in two environments.
    EXPECT_EQ(usar, 70);
    int nomeiamAuxiliar = 0;
    for (auto it = secoes.cbegin(); it != secoes.cend(); ++it)
        nomeiamAuxiliar += it->contains(u"WSDL"_s) + it->contains(u"SoapAction"_s);
    // BA's SoapAction in its two NFe sections accounts for both, which leaves no room for a WSDL
    // key. Empty entries added by the checks above count as 0.
    EXPECT_EQ(nomeiamAuxiliar, 2);
}

TEST_F(NexoDFe, ReplacingFileIsUsedAndNamedInTheLog)
{
    const QString arquivo = pasta.filePath(u"NexoNFeServicos.ini"_s);
    {
        // The inner block closes the file, and so flushes it, before the component reads it.
        QFile saida(arquivo);
        ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
        saida.write("[NFCe_SP_H]\nNfeAutorizacao_4.00=https://127.0.0.1:8443/ws/NFeAutorizacao4\n");
    }
    componente.Configuracoes().Arquivos().setIniServicos(arquivo);
    QStringList log;
    componente.OnGerarLog = [&](const QString &linha, bool &) { log << linha; };
    EXPECT_EQ(componente.LerURLDeParams(u"NFCe"_s, u"SP"_s, TTipoAmbiente::taHomologacao, u"NfeAutorizacao"_s, 4),
              u"https://127.0.0.1:8443/ws/NFeAutorizacao4"_s);
    EXPECT_EQ(log, QStringList{u"Tabela de serviços: "_s + arquivo});
    // The whole table is replaced: the production section is no longer there.
    EXPECT_THROW(componente.LerURLDeParams(u"NFCe"_s, u"SP"_s, TTipoAmbiente::taProducao, u"NfeAutorizacao"_s, 4),
                 ENexoDFeException);
}

TEST_F(NexoDFe, EnviarEmailGoesThroughTheLinkedMailSender)
{
    EXPECT_EQ(mensagemDe([&] { componente.EnviarEmail(u"a@example.com"_s, u"x"_s); }),
              u"Componente VUViZora não associado"_s);

    test::LoopbackSmtpServer servidor;
    // The component doesn't own the sender: the test deletes it at the end, while the component is
    // still alive.
    auto *mail = new SmtpMail;
    mail->host = u"127.0.0.1"_s;
    mail->port = servidor.port();
    mail->from = u"loja@example.com"_s;
    mail->timeoutMs = 5000;
    componente.setMAIL(mail);
    QBuffer xml;
    xml.setData("<nfeProc/>");
    xml.open(QIODevice::ReadOnly);
    // Leaves the stream in the middle on purpose. The Base64 check below expects the whole
    // content, so the attachment must be read from the start and not from the current position.
    xml.seek(5);
    componente.EnviarEmail(u"cliente@example.com"_s, u"Sua NFC-e"_s, {u"<p>Obrigado</p>"_s, u"<b>Volte sempre</b>"_s},
                           {u"copia@example.com"_s}, {}, &xml, u"nota.xml"_s, {u"resposta@example.com"_s},
                           {u"oculto@example.com"_s});
    const auto mensagens = servidor.messages();
    ASSERT_EQ(mensagens.size(), 1);
    // The envelope lists the recipient, then the copy, then the hidden copy.
    EXPECT_EQ(mensagens.first().rcptTo,
              (QList<QByteArray>{"<cliente@example.com>", "<copia@example.com>", "<oculto@example.com>"}));
    // The plain-text alternative is made from the HTML lines: tags are removed and the lines are
    // joined by CR LF.
    EXPECT_EQ(mail->altBody, u"Obrigado\r\nVolte sempre"_s);
    const QByteArray dados = mensagens.first().data;
    EXPECT_TRUE(dados.contains("Reply-To: resposta@example.com"));
    EXPECT_TRUE(dados.contains("filename=\"nota.xml\""));
    EXPECT_TRUE(dados.contains(QByteArray("<nfeProc/>").toBase64()));

    // Deleting the sender must clear the component's pointer, or a later EnviarEmail would use a
    // dead object.
    delete mail;
    EXPECT_EQ(componente.MAIL(), nullptr);
}

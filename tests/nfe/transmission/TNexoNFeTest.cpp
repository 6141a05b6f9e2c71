// The component's own answers: status classes, layout choice, schema identification and files,
// endpoint sections, status changes and the printout link.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"

#include "dfe/conf/TWebServicesConf.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "nfe/transmission/TNotasFiscais.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Checks what the component decides by itself, with no exchange over the network. The first three
// tests call static functions that sort codes, versions and document texts, and need no object.
// The fixture starts from an NFCe component in a temporary folder; its tests change the
// configuration and then ask for names, schema files or endpoints, so those about NFe must switch
// the model first. The remaining tests follow status notifications and the links between the
// component, its printout and its batch of documents.
TEST(TNexoNFeCodigos, StatusClassesOfAnswerCodes)
{
    for (int codigo : {100, 110, 150, 301, 302, 303}) {
        EXPECT_TRUE(TNexoNFe::CstatConfirmada(codigo)) << codigo;
        EXPECT_TRUE(TNexoNFe::CstatProcessado(codigo)) << codigo;
        EXPECT_FALSE(TNexoNFe::CstatCancelada(codigo)) << codigo;
    }
    for (int codigo : {101, 135, 151, 155}) {
        EXPECT_TRUE(TNexoNFe::CstatCancelada(codigo)) << codigo;
        EXPECT_FALSE(TNexoNFe::CstatConfirmada(codigo)) << codigo;
    }
    // These codes belong to neither class, so a code that is not confirmed must not be taken for a
    // cancelled one.
    for (int codigo : {0, 103, 104, 105, 107, 204, 539})
        EXPECT_FALSE(TNexoNFe::CstatConfirmada(codigo) || TNexoNFe::CstatCancelada(codigo)) << codigo;
}

TEST(TNexoNFeCodigos, AuthorisationLayoutByVersionModelAndState)
{
    struct Caso {
        TVersaoDF versao;
        TModeloDF modelo;
        int uf;
        bool esperado;
    };
    // Layouts 2.00 and 3.00 do not use authorisation in the rows given, while 3.10 and 4.00 do.
    // The one exception is NFCe at 3.10 in state 13: the same state passes with NFe at 3.10 and
    // with NFCe at 4.00.
    const Caso casos[] = {
        {TVersaoDF::ve310, TModeloDF::moNFCe, 13, false}, {TVersaoDF::ve310, TModeloDF::moNFCe, 35, true},
        {TVersaoDF::ve300, TModeloDF::moNFe, 35, false},  {TVersaoDF::ve400, TModeloDF::moNFCe, 13, true},
        {TVersaoDF::ve310, TModeloDF::moNFe, 13, true},   {TVersaoDF::ve200, TModeloDF::moNFCe, 35, false},
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(TNexoNFe::EhAutorizacao(caso.versao, caso.modelo, caso.uf), caso.esperado)
            << int(caso.versao) << ' ' << int(caso.modelo) << ' ' << caso.uf;
}

TEST(TNexoNFeCodigos, SchemaOfADocumentText)
{
    // The event type is surrounded by blanks, so it has to be trimmed before it is compared.
    const auto evento = [](const char *tipo) {
        return u"<evento><infEvento Id=\"ID\"><tpEvento> "_s + QString::fromLatin1(tipo) + u" </tpEvento></infEvento>"_s;
    };
    struct Caso {
        QString xml;
        TSchemaNFe esperado;
    };
    // Several of these texts are never closed, so the schema must be recognised from the text
    // itself and not by parsing a whole document. An event is told by its type, and 210200 and
    // 210240 share one schema. A text with no known group falls back to schNfe.
    const Caso casos[] = {
        {u"<NFe><infNFe Id=\"NFe1\">"_s, TSchemaNFe::schNfe},
        {u"<cancNFe><infCanc>"_s, TSchemaNFe::schcancNFe},
        {u"<inutNFe><infInut>"_s, TSchemaNFe::schInutNFe},
        {evento("110111"), TSchemaNFe::schEnvEventoCancNFe},
        {evento("210240"), TSchemaNFe::schEnvConfRecebto},
        {evento("210200"), TSchemaNFe::schEnvConfRecebto},
        {evento("110140"), TSchemaNFe::schEnvEPEC},
        {evento("110110"), TSchemaNFe::schEnvCCe},
        {u"<retConsStatServ/>"_s, TSchemaNFe::schNfe},
        {u"<INFNFE>"_s, TSchemaNFe::schNfe},  // case-sensitive: no group known, the default
    };
    for (const Caso &caso : casos)
        EXPECT_EQ(TNexoNFe::IdentificaSchema(caso.xml), caso.esperado) << caso.xml.toStdString();
}

class TNexoNFeTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    // Declared after the folder because it needs the path at construction.
    ComponenteNFe nexo{pasta.path(), TModeloDF::moNFCe};
};

TEST_F(TNexoNFeTest, ModelWordAndNamespace)
{
    EXPECT_EQ(nexo.GetNomeModeloDFe(), u"NFCe"_s);
    // The word follows the model configured at the time of the call, not the one given at
    // construction.
    nexo.Configuracoes().Geral().setModeloDF(TModeloDF::moNFe);
    EXPECT_EQ(nexo.GetNomeModeloDFe(), u"NFe"_s);
    EXPECT_EQ(nexo.GetNameSpaceURI(), u"http://www.portalfiscal.inf.br/nfe"_s);
}

// The published schema files are lower-case; the names asked for are not.
TEST_F(TNexoNFeTest, SchemaFilesAreFoundWhateverTheirLetterCase)
{
    const QString schemas = pasta.filePath(u"schemas/"_s);
    QDir().mkpath(schemas);
    // The files stay empty, since only their names are looked at. leiauteNFe_v4.00.xsd ends like
    // the NFe schema apart from letter case, so a match on the end of the name alone could pick
    // the wrong file.
    for (const char *nome : {"nfe_v3.10.xsd", "nfe_v4.00.xsd", "consstatserv_v4.00.xsd", "leiauteNFe_v4.00.xsd"}) {
        QFile arquivo(schemas + QString::fromLatin1(nome));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    nexo.Configuracoes().Arquivos().setPathSchemas(schemas);

    EXPECT_EQ(nexo.GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 4.0), schemas + u"nfe_v4.00.xsd"_s);
    // A version without a file of its own takes the nearest one below it: 3.5 gives 3.10, not
    // 4.00.
    EXPECT_EQ(nexo.GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 3.5), schemas + u"nfe_v3.10.xsd"_s);
    EXPECT_EQ(nexo.GerarNomeArqSchema(TLayOut::LayNfeStatusServico, 4.0), schemas + u"consstatserv_v4.00.xsd"_s);
    // Nothing at or below 3.0 exists in the folder, so the result is empty; the newer 3.10 is not
    // offered instead.
    EXPECT_EQ(nexo.GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 3.0), QString());
    EXPECT_EQ(nexo.GerarNomeArqSchema(TLayOut::LayNFeURLQRCode, 4.0), QString());

    // No event file was created above, so this name is composed without looking for the file. The
    // EPEC name also carries the model word, NFCe here.
    EXPECT_EQ(nexo.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 1.0), schemas + u"e110110_v1.00.xsd"_s);
    EXPECT_EQ(nexo.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEPEC, 1.0), schemas + u"e110140NFCe_v1.00.xsd"_s);
    // Version 0 gives no name at all.
    EXPECT_EQ(nexo.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 0), QString());
}

TEST_F(TNexoNFeTest, ContingencyAuthorisersHaveTheirOwnSectionsButNotTheirOwnVersion)
{
    nexo.Configuracoes().Geral().setModeloDF(TModeloDF::moNFe);
    // Only the state's section knows the authorisation service.
    nexo.usarTabela(u"[NFe_SP_H]\nNfeStatusServico_4.00=https://sp.exemplo/status\n"
                    "NfeAutorizacao_4.00=https://sp.exemplo/autorizacao\n"
                    "[NFe_SVC-AN_H]\nNfeStatusServico_4.00=https://svc-an.exemplo/status\n"
                    "[NFe_SVC-RS_H]\nNfeStatusServico_4.00=https://svc-rs.exemplo/status\n"_s);
    struct Caso {
        TTipoEmissao forma;
        QString url;
        QString secao;
    };
    // The two SVC forms replace the state in the section's name, while teContingencia keeps using
    // the state's own section.
    const Caso casos[] = {
        {TTipoEmissao::teNormal, u"https://sp.exemplo/status"_s, u"NFe_SP_H"_s},
        {TTipoEmissao::teSVCAN, u"https://svc-an.exemplo/status"_s, u"NFe_SVC-AN_H"_s},
        {TTipoEmissao::teSVCRS, u"https://svc-rs.exemplo/status"_s, u"NFe_SVC-RS_H"_s},
        {TTipoEmissao::teContingencia, u"https://sp.exemplo/status"_s, u"NFe_SP_H"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(int(caso.forma));
        nexo.Configuracoes().Geral().FormaEmissao = caso.forma;
        // Goes in as 0 and must come back as 4.0, the version the table offers for this service.
        double versao = 0;
        // The old texts show that the look-up really writes its results: service and action must
        // come back empty when the section has no entry for them.
        QString url = u"antigo"_s, servico = u"antigo"_s, acao = u"antigo"_s;
        nexo.LerServicoDeParams(TLayOut::LayNfeStatusServico, versao, url, servico, acao);
        EXPECT_EQ(url, caso.url);
        EXPECT_DOUBLE_EQ(versao, 4.0);
        EXPECT_TRUE(servico.isEmpty() && acao.isEmpty());
        // The version is read from the state's own section even in contingency.
        EXPECT_EQ(nexo.LerVersaoDeParams(TLayOut::LayNfeAutorizacao), u"4.00"_s);
        const QString falha = mensagemDe([&] { nexo.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url, servico, acao); });
        // Only the state's section lists the authorisation service. An SVC form must fail and name
        // its own section, not fall back to the state's address.
        if (caso.secao == u"NFe_SP_H")
            EXPECT_EQ(url, u"https://sp.exemplo/autorizacao"_s);
        else
            EXPECT_TRUE(falha.contains(u"não encontrada na sessão \""_s + caso.secao)) << falha.toStdString();
    }
}

TEST_F(TNexoNFeTest, StatusChangesAreAnnouncedOnce)
{
    QList<TStatusNexoNFe> vistos;
    // The handler gets no argument and asks for the status itself, so the new value must be in
    // place before the handler is called.
    nexo.OnStatusChange = [&] { vistos << nexo.Status(); };
    nexo.SetStatus(TStatusNexoNFe::stNFeStatusServico);
    // Setting the same status again must not call the handler.
    nexo.SetStatus(TStatusNexoNFe::stNFeStatusServico);
    nexo.SetStatus(TStatusNexoNFe::stIdle);
    EXPECT_EQ(vistos, (QList<TStatusNexoNFe>{TStatusNexoNFe::stNFeStatusServico, TStatusNexoNFe::stIdle}));

    // E-mail sets its status and returns to idle also when it fails (no mail component here).
    vistos.clear();
    EXPECT_EQ(mensagemDe([&] { nexo.EnviarEmail(u"a@b.c"_s, u"x"_s); }), u"Componente VUViZora não associado"_s);
    EXPECT_EQ(vistos, (QList<TStatusNexoNFe>{TStatusNexoNFe::stNFeEmail, TStatusNexoNFe::stIdle}));
}

TEST_F(TNexoNFeTest, PrintoutLinkIsKeptBothWaysAndDroppedWithThePrintout)
{
    // The test owns the printout and the component keeps only a pointer to it, which is what lets
    // the test destroy it first further down.
    auto danfe = std::make_unique<TNexoDFeDANFeReport>();
    nexo.setDANFE(danfe.get());
    EXPECT_EQ(danfe->NexoNFe(), &nexo);

    QTemporaryDir outraPasta;
    ComponenteNFe outro{outraPasta.path()};
    // Attaching the printout to a second component from its own side must also detach it from the
    // first, or two components would point to it.
    danfe->setNexoNFe(&outro);
    EXPECT_EQ(nexo.DANFE(), nullptr);
    EXPECT_EQ(outro.DANFE(), danfe.get());

    // The base printout prints nothing and says so.
    EXPECT_TRUE(mensagemDe([&] { outro.NotasFiscais().Imprimir(); }).startsWith(u"ImprimirDANFE não implementado em: "_s));
    // The component outlives its printout here; its pointer must be cleared when the printout is
    // destroyed, otherwise it would dangle.
    danfe.reset();
    EXPECT_EQ(outro.DANFE(), nullptr);
    EXPECT_EQ(mensagemDe([&] { outro.NotasFiscais().Imprimir(); }), u"Componente DANFE não associado."_s);
}

TEST_F(TNexoNFeTest, BatchBelongsToAnNFeComponentOnly)
{
    QObject outro;
    // The constructor itself throws when the owner is not a component, so no batch comes into
    // being.
    EXPECT_EQ(mensagemDe([&] { TNotasFiscais notas(&outro); }), u"AOwner deve ser do tipo TNexoNFe"_s);
    // The batch is a temporary that lasts until the end of the statement; the address compared is
    // that of the component, not of anything inside the batch.
    EXPECT_EQ(&TNotasFiscais(&nexo).NexoNFe(), &nexo);
}

}  // namespace

// NFC-e CSC administration: the request, the answer's codes, and the exchange with the local
// tax-authority server over mutual TLS (query, new, revoke), with no code left in any saved copy,
// log line, error text or transport-error handler.
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"

#include "dfe/conf/TWebServicesConf.h"
#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "nfe/transmission/TAdmCSCNFCe.h"
#include "nfe/transmission/TAdministrarCSCNFCe.h"
#include "nfe/transmission/TRetAdmCSCNFCe.h"
#include "nfe/transmission/TWebServices.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Builds the same request three times, changing only indOP, and compares the whole text each time,
// so an extra or reordered element fails the test. idCsc and codigoCsc stay filled throughout: the
// query and the new-code request must still leave out the dadosCsc group, and only the revocation
// may write it.
TEST(AdmCSCTextoTest, RequestOnlyRevocationCarriesTheCode)
{
    TAdmCSCNFCe pedido;
    pedido.Versao = u"1.00"_s;
    pedido.raizCNPJ = u"12345678"_s;
    // Written as 000001 in the revocation, since the id is padded with zeros to six digits.
    pedido.idCsc = 1;
    // Holds two characters that XML reserves, so the expected text proves escaping: A&B<C must
    // leave as A&amp;B&lt;C.
    pedido.codigoCsc = u"A&B<C"_s;
    const std::string inicio = "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>";
    pedido.indOP = TIndOperacao::ioConsultaCSC;
    EXPECT_EQ(pedido.GerarXML().toStdString(), inicio + "<indOp>1</indOp><raizCNPJ>12345678</raizCNPJ></admCscNFCe>");
    pedido.indOP = TIndOperacao::ioNovoCSC;
    EXPECT_EQ(pedido.GerarXML().toStdString(), inicio + "<indOp>2</indOp><raizCNPJ>12345678</raizCNPJ></admCscNFCe>");
    pedido.indOP = TIndOperacao::ioRevogaCSC;
    EXPECT_EQ(pedido.GerarXML().toStdString(),
              inicio + "<indOp>3</indOp><raizCNPJ>12345678</raizCNPJ><dadosCsc><idCsc>000001</idCsc>"
                       "<codigoCsc>A&amp;B&lt;C</codigoCsc></dadosCsc></admCscNFCe>");
}

TEST(AdmCSCTextoTest, AnswerCodesInOrderAnyPrefix)
{
    TRetAdmCSCNFCe retorno;
    // The elements carry the prefix n: and the version has blanks around it, so reading must go by
    // local name and trim the attribute. The ids come both padded (000001) and plain (2, 3).
    retorno.XmlRetorno = u"<n:retAdmCscNFCe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" versao=\" 1.00 \">"
                         "<n:tpAmb>2</n:tpAmb><n:indOp>1</n:indOp><n:cStat>150</n:cStat><n:xMotivo>Ok</n:xMotivo>"
                         "<n:dadosCsc><n:idCsc>000001</n:idCsc><n:codigoCsc>UM</n:codigoCsc></n:dadosCsc>"
                         "<n:dadosCsc><n:idCsc>2</n:idCsc><n:codigoCsc>DOIS</n:codigoCsc></n:dadosCsc>"
                         "<n:dadosCsc><n:idCsc>3</n:idCsc><n:codigoCsc>TRES</n:codigoCsc></n:dadosCsc>"
                         "</n:retAdmCscNFCe>"_s;
    ASSERT_TRUE(retorno.LerXml());
    EXPECT_EQ(retorno.versao.toStdString(), "1.00");
    EXPECT_EQ(retorno.cStat, 150);
    EXPECT_EQ(retorno.indOP, TIndOperacao::ioConsultaCSC);
    ASSERT_EQ(retorno.dadosCsc.size(), 3);
    EXPECT_EQ(retorno.dadosCsc[0].idCsc, 1);
    EXPECT_EQ(retorno.dadosCsc[2].codigoCsc.toStdString(), "TRES");

    // Blanking keeps the elements and their prefix and removes just the content, hence three empty
    // pairs for three codes. The next check covers markup escaped inside other text, where the
    // tags appear as &lt;codigoCsc&gt;.
    EXPECT_EQ(TAdministrarCSCNFCe::SemCodigos(retorno.XmlRetorno).count(u"<n:codigoCsc></n:codigoCsc>"_s), 3);
    EXPECT_EQ(TAdministrarCSCNFCe::SemCodigos(u"x &lt;codigoCsc&gt;SEGREDO&lt;/codigoCsc&gt; y"_s).toStdString(),
              "x &lt;codigoCsc&gt;&lt;/codigoCsc&gt; y");
}

// ---- against the local tax-authority server ----------------------------------------------------

class CSCSefazTest : public SuiteComServidor {
protected:
    // Builds a fresh component for each test, in its own temporary folder, with its service table
    // pointing at the local server and the client certificate and CA taken from that server's
    // files.
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        // GTEST_SKIP in the base only returns from the base's SetUp, so the skip has to be checked
        // again here. Without this return the component would be set up against a server that is
        // not running.
        if (IsSkipped())
            return;
        nexo = std::make_unique<ComponenteNFe>(pasta.path(), TModeloDF::moNFCe);
        // The key joins the service name and the version, 1.00, and its value is the address the
        // requests go to.
        nexo->usarTabela(u"[NFCe_SP_H]\nAdministrarCSCNFCe_1.00="_s + servidor->Url(u"ws/CscNFCe.asmx"_s) + u'\n');
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
        // Both saving options are on so that there are copies to search. With nothing saved, the
        // checks that no file holds a code would pass without proving anything.
        nexo->Configuracoes().Geral().Salvar = true;
        nexo->Configuracoes().WebServices().Salvar = true;
    }

    // Gives the service object inside the component, so after a call to AdministrarCSC the tests
    // read the latest answer through it.
    TAdministrarCSCNFCe &csc() { return nexo->WebServices().AdministrarCSCNFCe(); }

    // Every file written under the test folder, whole.
    QString arquivosSalvos()
    {
        QString tudo;
        // The path goes into the text along with the content, which lets a test look for file name
        // endings as well as codes. A file that cannot be opened is left out.
        for (QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                tudo += it.filePath() + u'\n' + QString::fromUtf8(f.readAll()) + u'\n';
        }
        return tudo;
    }

    // Declared before the component so that it is destroyed after it: the folder still exists
    // while the component is being torn down.
    QTemporaryDir pasta;
    std::unique_ptr<ComponenteNFe> nexo;
};

// Follows one company's codes through their whole life: empty record, two created, both listed,
// one revoked, one left. Each step depends on the state the server kept from the step before, so
// the order cannot change.
TEST_F(CSCSefazTest, QueryNewRevokeKeepTheCodesOutOfFilesAndLogs)
{
    ASSERT_TRUE(nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioConsultaCSC, 0, QString()))
        << nexo->log.join(u'\n').toStdString();
    // The record was cleared in SetUp, so the first query finds no code. That counts as success,
    // with status 153 and an empty list.
    EXPECT_EQ(csc().retAdmCSCNFCe().cStat, 153);
    EXPECT_TRUE(csc().retAdmCSCNFCe().dadosCsc.isEmpty());
    const QString corpo = servidor->Pedidos().last().toObject()[u"corpo"_s].toString();
    EXPECT_TRUE(corpo.contains(u"<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe\">"
                               "<cUF>35</cUF><versaoDados>1.00</versaoDados></nfeCabecMsg></soap12:Header>"_s))
        << corpo.toStdString();

    // Keeps the codes the server issued, in order of creation, for the later comparison, the
    // revocation and the final search.
    QStringList codigos;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioNovoCSC, 0, QString()));
        EXPECT_EQ(csc().retAdmCSCNFCe().cStat, 151);
        ASSERT_EQ(csc().retAdmCSCNFCe().dadosCsc.size(), 1);
        codigos << csc().retAdmCSCNFCe().dadosCsc[0].codigoCsc;
    }
    ASSERT_TRUE(nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioConsultaCSC, 0, QString()));
    EXPECT_EQ(csc().retAdmCSCNFCe().cStat, 150);
    ASSERT_EQ(csc().retAdmCSCNFCe().dadosCsc.size(), 2);
    EXPECT_EQ(csc().retAdmCSCNFCe().dadosCsc[1].idCsc, 2);
    EXPECT_EQ(csc().retAdmCSCNFCe().dadosCsc[1].codigoCsc, codigos[1]);

    ASSERT_TRUE(nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioRevogaCSC, 1, codigos[0]));
    EXPECT_EQ(csc().retAdmCSCNFCe().cStat, 152);
    // The real code must reach the server, otherwise the revocation could not work. Blanking
    // applies to what is stored or shown, not to what is sent.
    EXPECT_TRUE(servidor->Pedidos().last().toObject()[u"corpo"_s].toString().contains(codigos[0]));
    ASSERT_TRUE(nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioConsultaCSC, 0, QString()));
    ASSERT_EQ(csc().retAdmCSCNFCe().dadosCsc.size(), 1);
    // The remaining code keeps its id, 2; revoking the first does not renumber it.
    EXPECT_EQ(csc().retAdmCSCNFCe().dadosCsc[0].idCsc, 2);

    // The same code revoked twice: the authority refuses, the component raises its text.
    EXPECT_EQ(mensagemDe([&] { nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioRevogaCSC, 1, codigos[0]); })
                  .toStdString(),
              "Rejeicao: CSC inexistente ou ja revogado");

    // Collected after the last exchange so that the copies of the refused revocation are searched
    // too.
    const QString salvos = arquivosSalvos();
    EXPECT_TRUE(salvos.contains(u"-ped-csc.xml"_s) && salvos.contains(u"-csc-soap.xml"_s)) << salvos.toStdString();
    // Guards the loop below: an empty element shows that a request or answer with a code was saved
    // and blanked, not merely skipped.
    EXPECT_TRUE(salvos.contains(u"<codigoCsc></codigoCsc>"_s));
    const QString log = nexo->log.join(u'\n');
    for (const QString &codigo : codigos) {
        EXPECT_FALSE(salvos.contains(codigo)) << codigo.toStdString();
        EXPECT_FALSE(log.contains(codigo)) << codigo.toStdString();
    }
}

// Checks first which statuses count as success, then that a code stays hidden when the exchange
// itself breaks.
TEST_F(CSCSefazTest, StatusRangeAndFailuresNeverShowTheCode)
{
    struct Caso {
        int cStat;
        bool aceito;
    };
    // Probes the upper edge, 153 against 154, and the value just below 150, the lowest status the
    // other test sees accepted.
    for (const Caso caso : {Caso{149, false}, Caso{153, true}, Caso{154, false}}) {
        SCOPED_TRACE(caso.cStat);
        // One arg call fills both places, so 149 gives cStat 149 with the text Status 149.
        servidor->Roteiro(u"CscNFCe"_s, u"[{\"cStat\": %1, \"xMotivo\": \"Status %1\"}]"_s.arg(caso.cStat));
        csc().indOP = TIndOperacao::ioConsultaCSC;
        csc().RaizCNPJ = u"11222333"_s;
        // Executar is called directly because it returns false for a refused status, whereas
        // AdministrarCSC raises the authority's text.
        EXPECT_EQ(csc().Executar(), caso.aceito);
        EXPECT_EQ(csc().Msg(), u"Status %1"_s.arg(caso.cStat));
    }

    // A revocation whose exchange fails: the transport-error handler and the error text get no code.
    const QString segredo = u"SEGREDO0123456789ABCDEF0123456789"_s;
    QString vistoPeloHandler;
    // Only copies the data it is handed and leaves both flags as they came. It writes to a local
    // of this test, so it must not be called once the test body has ended.
    nexo->OnTransmitError = [&](int, int, const QString &, const QString &dados, const QString &, bool &, bool &) {
        vistoPeloHandler = dados;
    };
    // Two scripted failures, one for each revocation below: first an HTTP 500, then an answer with
    // no result in it.
    servidor->Roteiro(u"CscNFCe"_s, u"[{\"falha\": \"http500\"}, {\"falha\": \"sem-resultado\"}]"_s);
    const QString erroTransporte =
        mensagemDe([&] { nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioRevogaCSC, 7, segredo); });
    EXPECT_TRUE(vistoPeloHandler.contains(u"<codigoCsc></codigoCsc>"_s)) << vistoPeloHandler.toStdString();
    // Shows that the handler received a blanked copy while the request on the wire still held the
    // code.
    EXPECT_TRUE(servidor->Pedidos().last().toObject()[u"corpo"_s].toString().contains(segredo));
    EXPECT_TRUE(erroTransporte.startsWith(u"WebService Administrar CSC da NFC-e:"_s)) << erroTransporte.toStdString();
    const QString semResultado =
        mensagemDe([&] { nexo->AdministrarCSC(u"11222333"_s, TIndOperacao::ioRevogaCSC, 7, segredo); });
    EXPECT_TRUE(semResultado.contains(u"Erro ao obter resposta do webservice."_s)) << semResultado.toStdString();
    // Searches each place the code could have leaked to: both error texts, the handler's data, the
    // log and the saved files.
    for (const QString &texto : {erroTransporte, semResultado, vistoPeloHandler, nexo->log.join(u'\n'), arquivosSalvos()})
        EXPECT_FALSE(texto.contains(segredo));
}

}  // namespace

// Taxpayer registry query: the request, the records of the answer, and the exchange with the local
// tax-authority server over mutual TLS (one and several establishments, MT's own body element).
#include "AmbienteNFe.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"

#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "nfe/transmission/TConsCad.h"
#include "nfe/transmission/TNFeConsultaCadastro.h"
#include "nfe/transmission/TRetConsCad.h"
#include "nfe/transmission/TWebServices.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Covers the registry query first as plain text and then over the wire. The first two tests build
// a request and parse an answer with no server. The fixture's tests fill the query through its
// setters, call Executar, and read the result twice: from the fields of the query object and from
// the request the server recorded. The query object is reused between calls within a test, so the
// order of the statements matters there.
TEST(ConsultaCadastroTextoTest, RequestHoldsOneEscapedIdentifier)
{
    TConsCad consulta;
    consulta.UF = u"SP"_s;
    consulta.Versao = u"2.00"_s;
    // With no IE, CNPJ or CPF set, the writer still emits an identifier: an empty CPF element.
    EXPECT_EQ(consulta.GerarXML().toStdString(),
              "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ>"
              "<UF>SP</UF><CPF></CPF></infCons></ConsCad>");
    consulta.CNPJ = u"11222333000181"_s;
    // Unescaped, this value would close IE and open a CNPJ element of its own. CNPJ is also set at
    // this point, and the expected text goes straight from IE to the end of infCons, so a filled
    // IE takes precedence over the CNPJ.
    consulta.IE = u"123</IE><CNPJ>1"_s;
    const QString xml = consulta.GerarXML();
    EXPECT_TRUE(xml.contains(u"<UF>SP</UF><IE>123&lt;/IE&gt;&lt;CNPJ&gt;1</IE></infCons>"_s)) << xml.toStdString();
}

TEST(ConsultaCadastroTextoTest, AnswerRecordsAndPaddedNumbers)
{
    TRetConsCad retorno;
    // The elements carry a namespace prefix, so the reader has to find them by local name. The
    // numbers are shorter than their full width and infCad occurs twice, with different fields
    // filled in each.
    retorno.XmlRetorno =
        u"<ns2:retConsCad xmlns:ns2=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><ns2:infCons>"
        "<ns2:verAplic>SP_NFE</ns2:verAplic><ns2:cStat>112</ns2:cStat><ns2:xMotivo>Varias</ns2:xMotivo>"
        "<ns2:UF>SP</ns2:UF><ns2:CNPJ>123</ns2:CNPJ><ns2:dhCons>2025-01-15T10:30:00-03:00</ns2:dhCons>"
        "<ns2:cUF>35</ns2:cUF>"
        "<ns2:infCad><ns2:IE>1</ns2:IE><ns2:CPF>123456789</ns2:CPF><ns2:UF>SP</ns2:UF><ns2:cSit>1</ns2:cSit>"
        "<ns2:xNome>PRIMEIRO</ns2:xNome><ns2:dIniAtiv>2010-03-01</ns2:dIniAtiv></ns2:infCad>"
        "<ns2:infCad><ns2:IE>2</ns2:IE><ns2:CNPJ>11222333000181</ns2:CNPJ><ns2:xNome>SEGUNDO</ns2:xNome>"
        "<ns2:ender><ns2:xLgr>RUA A</ns2:xLgr><ns2:cMun>3550308</ns2:cMun><ns2:CEP>1001000</ns2:CEP></ns2:ender>"
        "</ns2:infCad></ns2:infCons></ns2:retConsCad>"_s;
    ASSERT_TRUE(retorno.LerXML());
    EXPECT_EQ(retorno.versao.toStdString(), "2.00");
    EXPECT_EQ(retorno.cStat, 112);
    // CNPJ is padded on the left to 14 digits, so 123 gains eleven zeros; the nine-digit CPF of
    // the first record gains two to reach 11.
    EXPECT_EQ(retorno.CNPJ.toStdString(), "00000000000123");
    EXPECT_EQ(retorno.cUF, 35);
    ASSERT_EQ(retorno.InfCad.size(), 2);
    EXPECT_EQ(retorno.InfCad[0].xNome.toStdString(), "PRIMEIRO");
    EXPECT_EQ(retorno.InfCad[0].CPF.toStdString(), "00123456789");
    EXPECT_EQ(retorno.InfCad[0].dIniAtiv.date(), QDate(2010, 3, 1));
    // Only the second record has an address group; its values must not leak into the first.
    EXPECT_TRUE(retorno.InfCad[0].xLgr.isEmpty());
    EXPECT_EQ(retorno.InfCad[1].xNome.toStdString(), "SEGUNDO");
    EXPECT_EQ(retorno.InfCad[1].xLgr.toStdString(), "RUA A");
    EXPECT_EQ(retorno.InfCad[1].cMun, 3550308);
    EXPECT_EQ(retorno.InfCad[1].CEP, 1001000);

    // Text that breaks off inside a tag gives False, not an exception.
    retorno.XmlRetorno = u"<retConsCad"_s;
    EXPECT_FALSE(retorno.LerXML());
}

// ---- against the local tax-authority server ----------------------------------------------------

class ConsultaCadastroSefazTest : public SuiteComServidor {
protected:
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one must stop
        // by itself before it uses the server.
        if (IsSkipped())
            return;
        nexo = std::make_unique<ComponenteNFe>(pasta.path(), TModeloDF::moNFe);
        QString tabela;
        // Both states get a section of their own but the same address, so a test changes the state
        // without changing the server.
        for (const char *uf : {"SP", "MT"})
            tabela += u"[NFe_"_s + QString::fromLatin1(uf) + u"_H]\nNfeConsultaCadastro_2.00="_s
                      + servidor->Url(u"ws/CadConsultaCadastro4.asmx"_s) + u'\n';
        nexo->usarTabela(tabela);
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
    }

    TNFeConsultaCadastro &consulta() { return nexo->WebServices().ConsultaCadastro(); }

    QTemporaryDir pasta;
    // Built in SetUp, after the check for a skipped test. It is declared after the folder it works
    // in, so it is destroyed before that folder is removed.
    std::unique_ptr<ComponenteNFe> nexo;
};

TEST_F(ConsultaCadastroSefazTest, OneAndSeveralEstablishments)
{
    // An IE that is set and then emptied must leave no trace, and emptying it must not wipe the
    // CNPJ set in between. The body checked further down therefore holds the CNPJ alone.
    consulta().setIE(u"111222333444"_s);
    consulta().setCNPJ(u"11222333000181"_s);
    consulta().setIE(QString());
    ASSERT_TRUE(consulta().Executar()) << nexo->log.join(u'\n').toStdString();
    EXPECT_EQ(consulta().cStat, 111);
    // The test sets no state itself, yet both this field and the request carry SP.
    EXPECT_EQ(consulta().UF.toStdString(), "SP");
    ASSERT_EQ(consulta().RetConsCad().InfCad.size(), 1);
    // Refers into the answer's list, which the next Executar replaces, so it must not be used
    // after that call.
    const TInfCadCollectionItem &loja = consulta().RetConsCad().InfCad.first();
    EXPECT_EQ(loja.xNome.toStdString(), "CONTRIBUINTE TESTE 1 LTDA");
    EXPECT_EQ(loja.CNAE, 4711302);
    EXPECT_EQ(loja.cMun, 3550308);
    EXPECT_EQ(loja.nro.toStdString(), "100");
    const QJsonObject pedido = servidor->Pedidos().last().toObject();
    EXPECT_EQ(pedido[u"servico"_s].toString().toStdString(), "CadConsultaCadastro4");
    EXPECT_EQ(pedido[u"schema"_s].toString().toStdString(), "ok");
    const QString corpo = pedido[u"corpo"_s].toString();
    EXPECT_TRUE(corpo.contains(u"<UF>SP</UF><CNPJ>11222333000181</CNPJ></infCons>"_s)) << corpo.toStdString();

    // The records of an earlier answer do not survive the next query.
    servidor->Roteiro(u"CadConsultaCadastro4"_s, u"[{\"estabelecimentos\": 3}]"_s);
    ASSERT_TRUE(consulta().Executar());
    // One record came with status 111, several come with 112; both count as success.
    EXPECT_EQ(consulta().cStat, 112);
    ASSERT_EQ(consulta().RetConsCad().InfCad.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(consulta().RetConsCad().InfCad[i].xNome, u"CONTRIBUINTE TESTE %1 LTDA"_s.arg(i + 1));

    // Any other status is no exception: False with the authority's text.
    servidor->Roteiro(u"CadConsultaCadastro4"_s, u"[{\"cStat\": 259, \"xMotivo\": \"Rejeicao: CNPJ da consulta "
                                                  "nao cadastrado como contribuinte na UF\"}]"_s);
    EXPECT_FALSE(consulta().Executar());
    EXPECT_EQ(consulta().Msg().toStdString(), "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF");
    // The three records of the previous answer must be gone even though this query failed.
    EXPECT_TRUE(consulta().RetConsCad().InfCad.isEmpty());
}

TEST_F(ConsultaCadastroSefazTest, MatoGrossoWrapsTheMessageOnceMore)
{
    // The lower-case state must still lead to the [NFe_MT_H] section.
    consulta().UF = u"mt"_s;
    consulta().setIE(u"131234567"_s);
    ASSERT_TRUE(consulta().Executar()) << nexo->log.join(u'\n').toStdString();
    const QJsonObject pedido = servidor->Pedidos().last().toObject();
    const QString corpo = pedido[u"corpo"_s].toString();
    // The service namespace sits on the outer consultaCadastro element, and nfeDadosMsg inside it
    // has no xmlns of its own.
    EXPECT_TRUE(corpo.contains(u"<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                               "<nfeDadosMsg><ConsCad "_s))
        << corpo.toStdString();
    EXPECT_EQ(pedido[u"schema"_s].toString().toStdString(), "ok");
    // The extra wrapper does not take the place of the body element's name, which still reads
    // nfeDadosMsg after the call.
    EXPECT_EQ(consulta().BodyElement().toStdString(), "nfeDadosMsg");
    EXPECT_EQ(consulta().RetConsCad().InfCad.first().UF.toStdString(), "MT");
}

}  // namespace

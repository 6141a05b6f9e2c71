// Number-range inutilisation: the request the writer makes, what is refused before sending, and the
// exchange with the local tax-authority server over mutual TLS (signed request, processed document).
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"
#include "ServidorSefazTeste.h"
#include "SuiteComServidor.h"
#include "ValidacaoSchema.h"
#include "XmlsecTeste.h"

#include "dfe/ssl/TDFeSSLConfiguravel.h"
#include "nfe/transmission/TNFeInutilizacao.h"
#include "nfe/transmission/TWebServices.h"
#include "nfe/transmission/TinutNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Follows a number-range inutilisation from the text of its request to the document kept on disk.
// The writer test calls GerarXML directly; the fixture's tests go through Inutilizar, then read
// the outcome from the Inutilizacao service object and the sent request from the server's record.
// The file helper gives an empty string for a file it cannot open as well as for an empty one, so
// callers check for emptiness or for expected content. The refusal test depends on the server's
// record staying empty until its last step.
QString lerArquivoTNFeInutilizacao(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

TEST(EscritaInutilizacaoTest, RequestAndItsId)
{
    TinutNFe pedido;
    pedido.cUF = 35;
    // The punctuation is dropped before the number goes into the id and the XML.
    pedido.CNPJ = u"11.222.333/0001-81"_s;
    pedido.modelo = 55;
    pedido.serie = 1;
    pedido.nNFIni = 10;
    pedido.nNFFin = 20;
    pedido.xJust = u"Falha do sistema & <numeração> pulada"_s;
    pedido.Versao = u"4.00"_s;
    // GerarXML reduces the year to two digits and stores it back in the object, so the field reads
    // 24 afterwards.
    pedido.ano = 2024;
    const QString xml = pedido.GerarXML();
    // The id is "ID" followed by fixed-width fields: 35 (state), 24 (year), 11222333000181, 55
    // (model), 001 (series), 000000010 and 000000020 (first and last number). The XML elements
    // carry the same series and numbers without the padding.
    EXPECT_EQ(pedido.ID, u"ID35241122233300018155001000000010000000020"_s);
    EXPECT_EQ(pedido.ano, 24);
    EXPECT_EQ(xml, u"<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
                   "Id=\"ID35241122233300018155001000000010000000020\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ>"
                   "<cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
                   "<nNFIni>10</nNFIni><nNFFin>20</nNFFin><xJust>Falha do sistema &amp; &lt;numeração&gt; pulada"
                   "</xJust></infInut></inutNFe>"_s);
    // The file name is the id without its "ID" prefix, plus a suffix.
    EXPECT_EQ(pedido.ObterNomeArquivo(), u"35241122233300018155001000000010000000020-ped-inu.xml"_s);

    // A two-digit year gives the same id.
    TinutNFe curto = pedido;
    curto.ano = 24;
    curto.GerarXML();
    EXPECT_EQ(curto.ID, pedido.ID);

    // MT by a CPF: the CPF element, and an id of the width of a CNPJ.
    TinutNFe mt = pedido;
    mt.cUF = 51;
    mt.CNPJ = u"123.456.789-09"_s;
    const QString xmlMT = mt.GerarXML();
    // The 11 digits of the CPF get three zeros in front to fill the 14 places of a CNPJ:
    // 00012345678909. The element in the XML keeps the 11 digits.
    EXPECT_EQ(mt.ID, u"ID51240001234567890955001000000010000000020"_s);
    EXPECT_TRUE(xmlMT.contains(u"<CPF>12345678909</CPF><mod>"_s)) << xmlMT.toStdString();
}

// ---- against the local tax-authority server ----------------------------------------------------

class InutilizacaoSefazTest : public SuiteComServidor {
protected:
    void SetUp() override
    {
        SuiteComServidor::SetUp();
        // The base SetUp may skip the test, which ends only that function; without this check the
        // lines below would still run.
        if (IsSkipped())
            return;
        nexo = std::make_unique<ComponenteNFe>(pasta.path(), TModeloDF::moNFe);
        // The sections of both models lead to the same service address.
        nexo->usarTabela(u"[NFe_SP_H]\nNfeInutilizacao_4.00="_s + servidor->Url(u"ws/NFeInutilizacao4.asmx"_s)
                         + u"\n[NFCe_SP_H]\nNfeInutilizacao_4.00="_s + servidor->Url(u"ws/NFeInutilizacao4.asmx"_s)
                         + u'\n');
        nexo->usarCertificado(servidor->Arquivo(u"cliente.pfx"_s), ServidorSefazTeste::Senha());
        nexo->SSL()->setArquivoCA(servidor->Arquivo(u"ca.pem"_s));
    }

    QTemporaryDir pasta;
    std::unique_ptr<ComponenteNFe> nexo;
};

TEST_F(InutilizacaoSefazTest, AuthorisedRangeKeepsASignedProcessedDocument)
{
    // After the justification come year, series, first and last number. State 35 and model 55 are
    // not arguments, yet they appear in the id checked below.
    ASSERT_TRUE(nexo->Inutilizar(u"11.222.333/0001-81"_s, u"   Numeracao pulada por falha do sistema   "_s, 2025, 1, 10,
                                 20))
        << nexo->log.join(u'\n').toStdString();
    const TNFeInutilizacao &inut = nexo->WebServices().Inutilizacao();
    EXPECT_EQ(inut.cStat, 102);
    EXPECT_EQ(inut.Protocolo.size(), 15);
    EXPECT_EQ(inut.ID, u"ID35251122233300018155001000000010000000020"_s);
    EXPECT_EQ(QFileInfo(inut.NomeArquivo).fileName(), u"35251122233300018155001000000010000000020-procInutNFe.xml"_s);

    const QJsonObject pedido = servidor->Pedidos().last().toObject();
    EXPECT_EQ(pedido[u"servico"_s].toString(), u"NFeInutilizacao4"_s);
    EXPECT_EQ(pedido[u"assinatura"_s].toString(), u"ok"_s);
    EXPECT_EQ(pedido[u"schema"_s].toString(), u"ok"_s);
    // The three blanks on each side of the justification are removed before sending.
    EXPECT_TRUE(pedido[u"corpo"_s].toString().contains(u"<xJust>Numeracao pulada por falha do sistema</xJust>"_s));

    const QString proc = lerArquivoTNFeInutilizacao(inut.NomeArquivo);
    ASSERT_FALSE(proc.isEmpty());
    // The text held in memory and the file on disk must be the same document.
    EXPECT_EQ(proc, inut.XML_ProcInutNFe);
    // An empty result means that the validation reported no error.
    EXPECT_EQ(ValidarComLibxml2(proc, PastaSchemasNFe() + u"/procInutNFe_v4.00.xsd"_s), QString());
    QString saida;
    // Putting the signed request and the answer together in one document must not alter infInut,
    // or the signature would no longer verify.
    EXPECT_TRUE(xmlsecVerifica(proc, pasta.path(), saida, servidor->Arquivo(u"ca.pem"_s), u"infInut"_s))
        << saida.toStdString();

    // The component's reader takes the saved document back with its answer.
    TinutNFe &lido = nexo->InutNFe();
    // LerXML is given the file's path here and must fill both the request's fields and those of
    // the nested answer.
    ASSERT_TRUE(lido.LerXML(inut.NomeArquivo));
    EXPECT_EQ(lido.ID, inut.ID);
    EXPECT_EQ(lido.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(lido.nNFFin, 20);
    EXPECT_EQ(lido.Versao, u"4.00"_s);
    EXPECT_FALSE(lido.signature.DigestValue.isEmpty());
    EXPECT_EQ(lido.RetInutNFe().cStat, 102);
    EXPECT_EQ(lido.RetInutNFe().nProt, inut.Protocolo);
    EXPECT_EQ(lido.RetInutNFe().xJust, u"Numeracao pulada por falha do sistema"_s);
}

TEST_F(InutilizacaoSefazTest, DuplicateRangeKeepsTheFileAndRaises)
{
    servidor->Roteiro(u"NFeInutilizacao4"_s, u"[{\"cStat\": 563}]"_s);
    // The range 5 to 5 is a single number, which is accepted for sending; the refusal comes from
    // the server's scripted status.
    const QString mensagem =
        mensagemDe([&] { nexo->Inutilizar(u"11222333000181"_s, u"Numeracao pulada por falha do sistema"_s, 25, 2, 5, 5); });
    EXPECT_EQ(mensagem, u"Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao"_s);
    const TNFeInutilizacao &inut = nexo->WebServices().Inutilizacao();
    EXPECT_EQ(inut.cStat, 563);
    // The file must already be written when the exception leaves Inutilizar, and the answer's
    // fields must stay readable after it.
    EXPECT_TRUE(QFileInfo::exists(inut.NomeArquivo)) << inut.NomeArquivo.toStdString();
    EXPECT_TRUE(lerArquivoTNFeInutilizacao(inut.NomeArquivo).contains(u"<cStat>563</cStat>"_s));
}

TEST_F(InutilizacaoSefazTest, BadInputIsRefusedBeforeSending)
{
    struct Caso {
        const char *nome;
        // Held back as a function so that the loop runs it inside mensagemDe, which returns the
        // text of the exception. The lambdas capture by reference and run while the locals they
        // use are still alive.
        std::function<void()> acao;
        QString mensagem;
    };
    TWebServices &ws = nexo->WebServices();
    const QString justificativa = u"Numeracao pulada por falha do sistema"_s;
    // Each case breaks one rule. The first justification has 18 characters but only 14 after
    // trimming, one short of the minimum; the blank one is reported as missing, not as too short.
    // The invalid CNPJ differs from the good one in its last digit, 82 for 81. The model case
    // calls Inutiliza directly because Inutilizar takes no model.
    const Caso casos[] = {
        {"justification of 14 characters",
         [&] { nexo->Inutilizar(u"11222333000181"_s, u"  12345678901234  "_s, 25, 1, 1, 2); },
         u"A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"_s},
        {"empty justification", [&] { nexo->Inutilizar(u"11222333000181"_s, u"   "_s, 25, 1, 1, 2); },
         u"Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"_s},
        {"invalid CNPJ", [&] { nexo->Inutilizar(u"11.222.333/0001-82"_s, justificativa, 25, 1, 1, 2); },
         u"CNPJ: 11222333000182, inválido."_s},
        {"model 59", [&] { ws.Inutiliza(u"11222333000181"_s, justificativa, 25, 59, 1, 1, 2); },
         u"Modelo Inválido: 59"_s},
        {"end before start", [&] { nexo->Inutilizar(u"11222333000181"_s, justificativa, 25, 1, 9, 8); },
         u"Faixa de numeração inválida: 9 a 8"_s},
        {"series out of range", [&] { nexo->Inutilizar(u"11222333000181"_s, justificativa, 25, 1000, 1, 2); },
         u"Série inválida: 1000"_s},
        {"year out of range", [&] { nexo->Inutilizar(u"11222333000181"_s, justificativa, 1999, 1, 1, 2); },
         u"Ano inválido: 1999"_s},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(mensagemDe(caso.acao), caso.mensagem);
    }
    // Has to come before the accepted call below, which adds a request to the record.
    EXPECT_TRUE(servidor->Pedidos().isEmpty());

    // Fifteen characters after trimming are enough.
    EXPECT_TRUE(nexo->Inutilizar(u"11222333000181"_s, u" 123456789012345 "_s, 25, 1, 1, 2));
    EXPECT_EQ(ws.Inutilizacao().Justificativa(), u"123456789012345"_s);
}

}  // namespace

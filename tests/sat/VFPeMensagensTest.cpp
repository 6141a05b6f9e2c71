/*
 * Checks the XML of the VFP-e payment messages in both directions, without sending anything.
 * Request objects are filled field by field and turned into text by AsXMLString or a writer class,
 * while response objects take a text through setXML and spread it over their fields.
 * pagamentoFixture supplies a complete payment, parametros lists what a request wrote, and quadro
 * wraps response content in the integrator's frame. Expected texts are compared exactly or as
 * ordered lists, so renaming, reordering or reformatting a parameter breaks a test.
 */
#include "dfe/ws/vfpe/TEnviarPagamento.h"
#include "dfe/ws/vfpe/TEnviarPagamentoW.h"
#include "dfe/ws/vfpe/TRespostaFiscal.h"
#include "dfe/ws/vfpe/TRespostaPagamento.h"
#include "dfe/ws/vfpe/TRespostaStatusPagamento.h"
#include "dfe/ws/vfpe/TRespostaVerificarStatusValidador.h"
#include "dfe/ws/vfpe/TRetornoRespostaFiscal.h"
#include "dfe/ws/vfpe/TStatusPagamento.h"
#include "dfe/ws/vfpe/TStatusPagamentoW.h"
#include "dfe/ws/vfpe/TVerificarStatusValidador.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

const QString chaveLoja = u"25CFE38D-3B92-46C0-91CA-CFF751A82D3D"_s;
// Plays the part of the configured test key. A request whose validator key matches it writes the
// sale total in a different number format.
const QString chaveKit = u"ABCDEF01-2345-4678-9ABC-DEF012345678"_s;

// Returned by value, so a test can change its copy freely. Its two keys differ, so as it stands it
// is not a test kit request.
TEnviarPagamento pagamentoFixture()
{
    TEnviarPagamento p;
    p.Identificador = 480003;
    p.ChaveAcessoValidador = chaveLoja;
    p.ChaveAcessoValidadorTeste = chaveKit;
    p.ChaveRequisicao = u"REQ-0001"_s;
    // Chosen for its accents and ampersand: the request must carry it as "Sao Joao &amp; Filhos",
    // with plain letters and an escaped sign.
    p.Estabelecimento = u"Padaria São João & Filhos"_s;
    p.SerialPOS = u"POS 77"_s;
    p.CNPJ = u"16716114000172"_s;
    p.IcmsBase = 1.8;
    p.ValorTotalVenda = 10.5;
    p.HabilitarMultiplosPagamentos = true;
    p.HabilitarControleAntiFraude = false;
    p.CodigoMoeda = u"BRL"_s;
    p.EmitirCupomNFCE = false;
    p.OrigemPagamento = u"Mesa 12"_s;
    return p;
}

TEST(VFPeRequisicao, EnviarPagamentoNoQuadroDoIntegrador)
{
    const TEnviarPagamento p = pagamentoFixture();
    TEnviarPagamentoW w(p);
    // A true result means no alerts were raised; if there were any, the failure message lists
    // them.
    EXPECT_TRUE(w.GerarXml()) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(w.XML(), p.AsXMLString());
    // The whole text is compared, so this pins the parameter order, the two decimals (1.8 becomes
    // 1.80) and the lower-case true and false. The test key takes part in choosing the format but
    // is not written.
    EXPECT_EQ(p.AsXMLString(),
              u"<Integrador><Identificador><Valor>480003</Valor></Identificador><Componente Nome=\"VFP-e\">"
              "<Metodo Nome=\"EnviarPagamento\"><Construtor><Parametros><Parametro><Nome>chaveAcessoValidador</Nome>"
              "<Valor>25CFE38D-3B92-46C0-91CA-CFF751A82D3D</Valor></Parametro></Parametros></Construtor><Parametros>"
              "<Parametro><Nome>ChaveRequisicao</Nome><Valor>REQ-0001</Valor></Parametro>"
              "<Parametro><Nome>Estabelecimento</Nome><Valor>Padaria Sao Joao &amp; Filhos</Valor></Parametro>"
              "<Parametro><Nome>SerialPos</Nome><Valor>POS 77</Valor></Parametro>"
              "<Parametro><Nome>Cnpj</Nome><Valor>16716114000172</Valor></Parametro>"
              "<Parametro><Nome>IcmsBase</Nome><Valor>1.80</Valor></Parametro>"
              "<Parametro><Nome>ValorTotalVenda</Nome><Valor>10.50</Valor></Parametro>"
              "<Parametro><Nome>HabilitarMultiplosPagamentos</Nome><Valor>true</Valor></Parametro>"
              "<Parametro><Nome>HabilitarControleAntiFraude</Nome><Valor>false</Valor></Parametro>"
              "<Parametro><Nome>CodigoMoeda</Nome><Valor>BRL</Valor></Parametro>"
              "<Parametro><Nome>EmitirCupomNFCE</Nome><Valor>false</Valor></Parametro>"
              "<Parametro><Nome>OrigemPagamento</Nome><Valor>Mesa 12</Valor></Parametro>"
              "</Parametros></Metodo></Componente></Integrador>"_s);
}

TEST(VFPeRequisicao, ValorTotalVendaComAChaveDoKitDeTeste)
{
    struct Caso {
        QString chave;
        double valor;
        QString escrito;
    };
    // With an ordinary key or none, the total has a point and two decimals: 10.5 gives 10.50, and
    // the sum 0.1 + 0.2 gives 0.30. With the test key it has a comma and no padding: 10.5 gives
    // 10,5 and 10 stays 10. The keys are compared without regard to case.
    const Caso casos[] = {
        {chaveLoja, 10.5, u"10.50"_s},
        {chaveKit, 10.5, u"10,5"_s},
        {chaveKit.toLower(), 10.5, u"10,5"_s},
        {chaveKit, 10, u"10"_s},
        {chaveKit, 1234567.25, u"1234567,25"_s},
        {chaveLoja, 1234567.255, u"1234567.26"_s},
        {QString(), 0.1 + 0.2, u"0.30"_s},
    };
    for (const Caso &c : casos) {
        TEnviarPagamento p = pagamentoFixture();
        p.ChaveAcessoValidador = c.chave;
        p.ValorTotalVenda = c.valor;
        const QString xml = p.AsXMLString();
        // The closing tag is part of the search, so an expected 10 cannot be satisfied by 10.50.
        EXPECT_TRUE(xml.contains(u"<Nome>ValorTotalVenda</Nome><Valor>"_s + c.escrito + u"</Valor>"_s))
            << c.chave.toStdString() << " " << c.valor << ": " << xml.toStdString();
    }
    // Without a configured test key no request is the test kit's, not even one without a key.
    TEnviarPagamento semKit = pagamentoFixture();
    // Two empty keys are equal, so comparing them is not enough: an empty test key has to rule out
    // a match.
    semKit.ChaveAcessoValidadorTeste.clear();
    semKit.ChaveAcessoValidador.clear();
    EXPECT_FALSE(semKit.EhChaveDeTeste());
}

TEST(VFPeRequisicao, ClearMantemMoedaFlagsEOrigem)
{
    TEnviarPagamento p = pagamentoFixture();
    // Clear resets what belongs to one payment and keeps what stays the same between payments:
    // currency, flags, origin and the test key. A caller reusing the object must set the other
    // fields again.
    p.Clear();
    EXPECT_EQ(p.Identificador, 0);
    EXPECT_TRUE(p.ChaveAcessoValidador.isEmpty());
    EXPECT_TRUE(p.ChaveRequisicao.isEmpty());
    EXPECT_TRUE(p.Estabelecimento.isEmpty());
    EXPECT_TRUE(p.SerialPOS.isEmpty());
    EXPECT_TRUE(p.CNPJ.isEmpty());
    EXPECT_EQ(p.IcmsBase, 0);
    EXPECT_EQ(p.ValorTotalVenda, 0);
    EXPECT_EQ(p.CodigoMoeda, u"BRL"_s);
    EXPECT_EQ(p.OrigemPagamento, u"Mesa 12"_s);
    EXPECT_TRUE(p.HabilitarMultiplosPagamentos);
    EXPECT_EQ(p.ChaveAcessoValidadorTeste, chaveKit);
}

TEST(VFPeRequisicao, AlertasNaoImpedemOTexto)
{
    TEnviarPagamento p = pagamentoFixture();
    // Two separate faults, an empty request key and an origin of 120 characters, which should give
    // one alert each.
    p.ChaveRequisicao.clear();
    p.OrigemPagamento = QString(120, u'x');
    TEnviarPagamentoW w(p);
    // False reports alerts and does not mean that there is no text: the XML is still written to
    // its closing tag, with the empty key as an empty Valor element. Whether to send it is up to
    // the caller.
    EXPECT_FALSE(w.GerarXml());
    EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 2) << w.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_TRUE(w.XML().contains(u"<Nome>ChaveRequisicao</Nome><Valor/>"_s));
    EXPECT_TRUE(w.XML().endsWith(u"</Parametros></Metodo></Componente></Integrador>"_s));
}

// The parameters of a request after its Construtor block, as "Nome=Valor" in order.
QStringList parametros(const QString &xml)
{
    QStringList r;
    // The Construtor block has a Parametro of its own for the validator key; starting after it
    // keeps that one out of the list.
    const qsizetype inicio = xml.indexOf(u"</Construtor>"_s);
    // The second alternative accepts an empty Valor element, which comes out as "Nome=" with
    // nothing after it. Values are taken as written, so escapes such as &amp; stay as they are.
    static const QRegularExpression p(u"<Parametro><Nome>([^<]*)</Nome>(?:<Valor>([^<]*)</Valor>|<Valor/>)</Parametro>"_s);
    for (auto it = p.globalMatch(xml, inicio); it.hasNext();) {
        const auto m = it.next();
        r << m.captured(1) + u'=' + m.captured(2);
    }
    return r;
}

TEST(VFPeRequisicao, DemaisMetodosEOrdemDosParametros)
{
    TStatusPagamento status;
    // The three requests get different identifiers, 7, 8 and 9, so a mix-up between them would
    // show in the frame check.
    status.Identificador = 7;
    status.ChaveAcessoValidador = chaveLoja;
    status.CodigoAutorizacao = u"A1B2C3"_s;
    status.Bin = u"123456"_s;
    status.DonoCartao = u"JOSÉ DA SILVA"_s;
    status.DataExpiracao = u"12/30"_s;
    status.InstituicaoFinanceira = u"BANCO"_s;
    status.Parcelas = 3;
    status.CodigoPagamento = u"9"_s;
    status.ValorPagamento = 99.9;
    status.IDFila = 555;
    status.Tipo = u"1"_s;
    status.UltimosQuatroDigitos = 4321;

    TVerificarStatusValidador consulta;
    consulta.Identificador = 8;
    consulta.ChaveAcessoValidador = chaveLoja;
    consulta.IDFila = 555;
    consulta.CNPJ = u"16716114000172"_s;

    TRespostaFiscal fiscal;
    fiscal.Identificador = 9;
    fiscal.ChaveAcessoValidador = chaveLoja;
    fiscal.IDFila = 555;
    fiscal.ChaveAcesso = u"35240116716114000172590009000040190000010001"_s;
    fiscal.Nsu = u"0001"_s;
    fiscal.NumerodeAprovacao = u"A1B2C3"_s;
    fiscal.Bandeira = u"VISA"_s;
    fiscal.Adquirente = u"REDE"_s;
    fiscal.CNPJ = u"16716114000172"_s;
    fiscal.ImpressaoFiscal = u"CUPOM"_s;
    fiscal.NumeroDocumento = u"123"_s;

    struct Caso {
        QString xml;
        QString metodo;
        int identificador;
        QStringList esperados;
    };
    // The parameter names are part of the format and do not follow the field names: IDFila is
    // written as idFila, and CNPJ appears as cnpj in one method and CNPJ in another. Texts lose
    // their accents (JOSÉ becomes JOSE) and 99.9 is written as 99.90.
    const Caso casos[] = {
        {status.AsXMLString(), u"EnviarStatusPagamento"_s, 7,
         {u"CodigoAutorizacao=A1B2C3"_s, u"Bin=123456"_s, u"DonoCartao=JOSE DA SILVA"_s, u"DataExpiracao=12/30"_s,
          u"InstituicaoFinanceira=BANCO"_s, u"Parcelas=3"_s, u"CodigoPagamento=9"_s, u"ValorPagamento=99.90"_s,
          u"idFila=555"_s, u"Tipo=1"_s, u"UltimosQuatroDigitos=4321"_s}},
        {consulta.AsXMLString(), u"VerificarStatusValidador"_s, 8, {u"idFila=555"_s, u"cnpj=16716114000172"_s}},
        {fiscal.AsXMLString(), u"RespostaFiscal"_s, 9,
         {u"idFila=555"_s, u"ChaveAcesso=35240116716114000172590009000040190000010001"_s, u"Nsu=0001"_s,
          u"NumerodeAprovacao=A1B2C3"_s, u"Bandeira=VISA"_s, u"Adquirente=REDE"_s, u"CNPJ=16716114000172"_s,
          u"ImpressaoFiscal=CUPOM"_s, u"NumeroDocumento=123"_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.metodo.toStdString());
        // The first arg() fills %1, the lowest marker; the two-argument call then fills %2 and %3
        // in a single pass.
        EXPECT_TRUE(c.xml.startsWith(u"<Integrador><Identificador><Valor>%1</Valor></Identificador><Componente Nome=\"VFP-e\">"
                                     "<Metodo Nome=\"%2\"><Construtor><Parametros><Parametro><Nome>chaveAcessoValidador</Nome>"
                                     "<Valor>%3</Valor></Parametro></Parametros></Construtor><Parametros>"_s.arg(c.identificador)
                                         .arg(c.metodo, chaveLoja)))
            << c.xml.toStdString();
        // Comparing lists checks the order and also that no extra parameter was written.
        EXPECT_EQ(parametros(c.xml), c.esperados);
    }

    // The texts in the table were produced earlier, so clearing the object now does not affect
    // them.
    status.Clear();
    EXPECT_EQ(status.IDFila, 0);
    EXPECT_TRUE(status.DonoCartao.isEmpty());
    EXPECT_EQ(status.ValorPagamento, 0);
}

TEST(VFPeRequisicao, PagamentoLidoDeElementos)
{
    // Starts from a filled object, so a field that was not read would show the fixture's value and
    // fail.
    TEnviarPagamento p = pagamentoFixture();
    // Some element names start in lower case, such as chaveRequisicao and serialPOS, and must
    // still reach their fields. The escaped ampersand is decoded on the way in.
    p.setAsXMLString(u"<EnviarPagamento><Identificador>12</Identificador><ChaveAcessoValidador>K-1</ChaveAcessoValidador>"
                     "<chaveRequisicao>R-9</chaveRequisicao><estabelecimento>Loja &amp; Cia</estabelecimento>"
                     "<cnpj>16716114000172</cnpj><serialPOS>S1</serialPOS><IcmsBase>3.6</IcmsBase>"
                     "<ValorTotalVenda>20.25</ValorTotalVenda><CodigoMoeda>USD</CodigoMoeda></EnviarPagamento>"_s);
    EXPECT_EQ(p.Identificador, 12);
    EXPECT_EQ(p.ChaveAcessoValidador, u"K-1"_s);
    EXPECT_EQ(p.ChaveRequisicao, u"R-9"_s);
    EXPECT_EQ(p.Estabelecimento, u"Loja & Cia"_s);
    EXPECT_EQ(p.CNPJ, u"16716114000172"_s);
    EXPECT_EQ(p.SerialPOS, u"S1"_s);
    EXPECT_DOUBLE_EQ(p.IcmsBase, 3.6);
    EXPECT_DOUBLE_EQ(p.ValorTotalVenda, 20.25);
    EXPECT_EQ(p.CodigoMoeda, u"BRL"_s);  // not among the fields read

    // Missing elements reset their fields instead of leaving them alone: the identifier goes from
    // 12 to 0 and the key R-9 becomes empty.
    p.setAsXMLString(u"<EnviarPagamento/>"_s);
    EXPECT_EQ(p.Identificador, 0);
    EXPECT_TRUE(p.ChaveRequisicao.isEmpty());
    EXPECT_EQ(p.ValorTotalVenda, 0);
}

// %1 is the identifier and %2 the content of Resposta. The identifier sits beside
// IntegradorResposta in the text, though it is read into the member of that name.
const QString quadro = u"<Integrador><Identificador><Valor>%1</Valor></Identificador><IntegradorResposta><Codigo>AP</Codigo>"
                       "<Valor>Processado</Valor></IntegradorResposta><Resposta>%2</Resposta></Integrador>"_s;

TEST(VFPeResposta, PagamentoEValidadorLidosSemDiferencaDeCaixa)
{
    TRespostaPagamento pagamento;
    // The elements come in mixed case on purpose, idpagamento and MENSAGEM among them, and must
    // still fill IDPagamento and Mensagem.
    pagamento.setXML(quadro.arg(31).arg(u"<idpagamento>100031</idpagamento><MENSAGEM>Pagamento enviado</MENSAGEM>"
                                        "<StatusPagamento>EmAnalise</StatusPagamento><Retorno>ok</Retorno>"_s));
    EXPECT_EQ(pagamento.IDPagamento, 100031);
    EXPECT_EQ(pagamento.Mensagem, u"Pagamento enviado"_s);
    EXPECT_EQ(pagamento.StatusPagamento, u"EmAnalise"_s);
    EXPECT_EQ(pagamento.Retorno, u"ok"_s);
    EXPECT_EQ(pagamento.IntegradorResposta.Identificador, 31);
    EXPECT_EQ(pagamento.IntegradorResposta.Codigo, u"AP"_s);
    EXPECT_TRUE(pagamento.XML().startsWith(u"<Integrador>"_s));
    // Clear also empties the nested IntegradorResposta, so a reused object does not show the
    // previous code.
    pagamento.Clear();
    EXPECT_EQ(pagamento.IDPagamento, 0);
    EXPECT_TRUE(pagamento.IntegradorResposta.Codigo.isEmpty());

    TRespostaVerificarStatusValidador validador;
    // The numeric fields are converted while reading: Parcelas becomes 2, IDFila 555 and
    // ValorPagamento 10.57. The code, card and date fields stay as text.
    validador.setXML(quadro.arg(32).arg(
        u"<CodigoAutorizacao>A1B2C3</CodigoAutorizacao><Bin>123456</Bin><DonoCartao>CLIENTE</DonoCartao>"
        "<DataExpiracao>12/30</DataExpiracao><InstituicaoFinanceira>BANCO</InstituicaoFinanceira><Parcelas>2</Parcelas>"
        "<CodigoPagamento>9</CodigoPagamento><ValorPagamento>10.57</ValorPagamento><IdFila>555</IdFila><Tipo>1</Tipo>"
        "<UltimosQuatroDigitos>4321</UltimosQuatroDigitos><retorno>Consulta realizada</retorno>"_s));
    EXPECT_EQ(validador.CodigoAutorizacao, u"A1B2C3"_s);
    EXPECT_EQ(validador.Bin, u"123456"_s);
    EXPECT_EQ(validador.DonoCartao, u"CLIENTE"_s);
    EXPECT_EQ(validador.DataExpiracao, u"12/30"_s);
    EXPECT_EQ(validador.InstituicaoFinanceira, u"BANCO"_s);
    EXPECT_EQ(validador.Parcelas, 2);
    EXPECT_EQ(validador.CodigoPagamento, u"9"_s);
    EXPECT_DOUBLE_EQ(validador.ValorPagamento, 10.57);
    EXPECT_EQ(validador.IDFila, 555);
    EXPECT_EQ(validador.Tipo, u"1"_s);
    EXPECT_EQ(validador.UltimosQuatroDigitos, 4321);
    EXPECT_EQ(validador.Retorno, u"Consulta realizada"_s);
    EXPECT_EQ(validador.IntegradorResposta.Identificador, 32);

    // Absent elements leave empty texts and zeros.
    TRespostaVerificarStatusValidador vazio;
    vazio.setXML(quadro.arg(33).arg(QString()));
    EXPECT_TRUE(vazio.CodigoAutorizacao.isEmpty());
    EXPECT_EQ(vazio.Parcelas, 0);
    EXPECT_EQ(vazio.ValorPagamento, 0);
    // The frame is read independently of the content, so an empty Resposta still gives identifier
    // 33.
    EXPECT_EQ(vazio.IntegradorResposta.Identificador, 33);
}

TEST(VFPeResposta, RespostasDeUmValorTextoPuroOuRetorno)
{
    struct Caso {
        QString texto;
        QString valor;
        int identificador;
    };
    // Text that is not XML is taken whole as the value, with identifier 0. Inside a frame the
    // value comes from retorno in either case, with escapes decoded. A frame without Resposta
    // gives an empty value and not its own markup, while identifier 42 is still read.
    const Caso casos[] = {
        {u"Status recebido pelo validador"_s, u"Status recebido pelo validador"_s, 0},
        {quadro.arg(40).arg(u"<retorno>700040</retorno>"_s), u"700040"_s, 40},
        {quadro.arg(41).arg(u"<RETORNO>Erro &amp; aviso</RETORNO>"_s), u"Erro & aviso"_s, 41},
        {u"<Integrador><Identificador><Valor>42</Valor></Identificador></Integrador>"_s, QString(), 42},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        TRespostaStatusPagamento status;
        status.setXML(c.texto);
        EXPECT_EQ(status.Retorno, c.valor);
        EXPECT_EQ(status.IntegradorResposta.Identificador, c.identificador);
        // The received text is returned unchanged, even when it was not XML.
        EXPECT_EQ(status.XML(), c.texto);
        // Both response classes follow the same rule and differ in the field that receives the
        // value. IdRespostaFiscal is text as well, so it can hold an error message in place of a
        // number such as 700040.
        TRetornoRespostaFiscal fiscal;
        fiscal.setXML(c.texto);
        EXPECT_EQ(fiscal.IdRespostaFiscal, c.valor);
        EXPECT_EQ(fiscal.IntegradorResposta.Identificador, c.identificador);
    }
}

}  // namespace
}  // namespace kivo

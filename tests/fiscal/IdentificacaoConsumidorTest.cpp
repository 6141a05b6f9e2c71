// The rules of the consumer identification on the emission form, on the demo database and
// against the local company-registry server.
#include "LojaFiscalTeste.h"
#include "ServidorRegistro.h"

#include "fiscal/nfce/IdentificacaoConsumidor.h"
#include "platform/money/QStringPrinter.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;
using kivo::test::ServidorRegistro;

namespace kivo {

// Googletest finds this by argument-dependent lookup, so it has to sit in the namespace of the
// type it prints. Without it a failed comparison would show raw bytes; with it, both sides appear
// as one line of fields parted by "|".
void PrintTo(const ConsumidorNFCe &c, std::ostream *os)
{
    *os << QStringList{c.CNPJ_CPF, c.RAZAO, c.FONE, c.CEP, c.ENDERECO, c.NUMERO, c.BAIRRO, QString::number(c.CODMUN),
                       c.MUNICIPIO, c.UF}
               .join(u'|')
               .toStdString();
}

// The suffix shows comIcone, so two notices with the same text but a different flag can be told
// apart in a failure.
void PrintTo(const IdentificacaoConsumidor::Aviso &a, std::ostream *os)
{
    *os << a.texto.toStdString() << (a.comIcone ? " (AVISO)" : "");
}

}  // namespace kivo

namespace {

using Aviso = IdentificacaoConsumidor::Aviso;

// What the operator typed before a search: the CPF/CNPJ and a name.
ConsumidorNFCe digitado(const QString &documento)
{
    // The other fields keep their defaults. The tests compare against a second digitado() of the
    // same document to prove that a refused search left the form as it was.
    ConsumidorNFCe c;
    c.CNPJ_CPF = documento;
    c.RAZAO = u"DIGITADO"_s;
    return c;
}

class IdentificacaoConsumidorTeste : public ::testing::Test {
protected:
    // A sale of the customer with the CPF/CNPJ typed for the receipt.
    int venda(int cliente, const QString &cpfNota = {})
    {
        // The shop's helper books the sale to customer 1, so the customer is changed afterwards.
        // An empty cpfNota is stored as null.
        const int v = loja.venda({{1, u"1"_s, u"18.90"_s}}, u"0"_s, u"0"_s, u"0"_s, cpfNota);
        loja.db.exec(u"UPDATE VENDAS_MASTER SET ID_CLIENTE = :C WHERE CODIGO = :V"_s, {{u"C"_s, cliente}, {u"V"_s, v}});
        return v;
    }

    LojaFiscal loja;
    // Declared after the shop because it takes the shop's connection when it is built. The default
    // query settings name no registry server; these tests need only the database.
    IdentificacaoConsumidor identificacao{loja.db.connection(), ConfiguracaoConsultas()};
};

TEST_F(IdentificacaoConsumidorTeste, StartsFromTheSaleCustomerAndTheCpfTypedForTheReceipt)
{
    struct Caso {
        const char *nome;
        int cliente;
        QString cpfNota;
        ConsumidorNFCe esperado;
    };
    // The document is expected as it was stored or typed: customer 3's bare 28473619000132 stays
    // without its mask. The default customer yields an empty document, but still a name,
    // municipality, code and state.
    const Caso casos[] = {
        {"the default customer's zeros identify nobody", 1, {},
         {{}, u"CONSUMIDOR FINAL"_s, {}, {}, {}, {}, {}, 3550308, u"SAO PAULO"_s, u"SP"_s}},
        {"a CPF typed for the default customer", 1, u"529.982.247-25"_s,
         {u"529.982.247-25"_s, u"CONSUMIDOR FINAL"_s, {}, {}, {}, {}, {}, 3550308, u"SAO PAULO"_s, u"SP"_s}},
        {"a customer with a CPF", 2, {},
         {u"385.291.746-82"_s, u"MARIA DAS GRAÇAS CONCEIÇÃO"_s, u"(19) 3232-0000"_s, u"13010000"_s,
          u"RUA JOSÉ BONIFÁCIO"_s, u"250"_s, u"CENTRO"_s, 3509502, u"CAMPINAS"_s, u"SP"_s}},
        {"the sale copied the customer's CNPJ without its mask", 3, u"28473619000132"_s,
         {u"28473619000132"_s, u"PADARIA PÃO DOURADO LTDA"_s, u"(11) 2408-0000"_s, u"07011000"_s,
          u"AVENIDA TIRADENTES"_s, u"1500"_s, u"CENTRO"_s, 3518800, u"GUARULHOS"_s, u"SP"_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case books a sale of its own in the same database, which is harmless because
        // daVenda is asked by the sale's code.
        EXPECT_EQ(identificacao.daVenda(venda(c.cliente, c.cpfNota)), c.esperado);
    }
}

TEST_F(IdentificacaoConsumidorTeste, SearchesTheCustomersByTheDocumentExactlyAsShown)
{
    // Accents are put into the municipality to show that the search drops them there (SAO JOSE DOS
    // CAMPOS) while the name and the street keep theirs. The municipality code stays 3509502
    // because only the text is changed.
    loja.db.exec(u"UPDATE PESSOA SET MUNICIPIO = 'SÃO JOSÉ DOS CAMPOS' WHERE CODIGO = 2"_s);
    ConsumidorNFCe achado = digitado(u"385.291.746-82"_s);
    EXPECT_EQ(identificacao.pesquisa(achado), std::nullopt);
    // The typed name is overwritten by the customer's. The phone comes back as digits, 1932320000,
    // where daVenda gives the same customer's as (19) 3232-0000.
    EXPECT_EQ(achado, (ConsumidorNFCe{u"385.291.746-82"_s, u"MARIA DAS GRAÇAS CONCEIÇÃO"_s, u"1932320000"_s,
                                      u"13010000"_s, u"RUA JOSÉ BONIFÁCIO"_s, u"250"_s, u"CENTRO"_s, 3509502,
                                      u"SAO JOSE DOS CAMPOS"_s, u"SP"_s}));

    loja.db.exec(u"UPDATE PESSOA SET CCF = 'S' WHERE CODIGO = 3"_s);
    const Aviso naoCadastrado{u"CLIENTE NÃO CADASTRADO NA BASE. INDENTIFIQUE PREENCHENDO OS DADOS!"_s};
    // The first is customer 2's CPF without its mask, so a match on digits alone would wrongly
    // find her. The last is a CNPJ of fourteen characters without its mask, and is answered as an
    // unknown customer too.
    for (const QString &documento : {u"38529174682"_s, u"529.982.247-25"_s, u"28473619000132"_s}) {
        SCOPED_TRACE(documento.toStdString());
        ConsumidorNFCe c = digitado(documento);
        EXPECT_EQ(identificacao.pesquisa(c), naoCadastrado);
        // A search that finds nobody must not clear the name the operator has typed.
        EXPECT_EQ(c, digitado(documento));
    }
}

TEST(IdentificacaoConsumidorDocumento, RefusesWhatNoNoteWouldTakeAndMasksOnExit)
{
    struct Caso {
        QString documento;
        bool aceito;
    };
    // For 529982247 the weights 10 to 2 give 295, remainder 9 by 11, so the first digit is 2; the
    // weights 11 to 2 give 347, remainder 6, so the second is 5. Hence -25 passes and -26 fails.
    // All zeros satisfy the same sum and must still be refused. An empty document is accepted, as
    // the consumer may stay unnamed.
    const Caso casos[] = {
        {u""_s, true},
        {u"529.982.247-25"_s, true},
        {u"52998224725"_s, true},
        {u"28.473.619/0001-32"_s, true},
        {u"529.982.247-26"_s, false},
        {u"28.473.619/0001-33"_s, false},
        {u"000.000.000-00"_s, false},
        {u"1234"_s, false},
        {u"529.982.247-2X"_s, false},
    };
    for (const Caso &c : casos) {
        const QString motivo = IdentificacaoConsumidor::documentoInvalido(c.documento);
        EXPECT_EQ(motivo.isEmpty(), c.aceito) << c.documento.toStdString() << ": " << motivo.toStdString();
        if (!c.aceito) {
            // Only the beginning is fixed, since the rest of the text tells the reason and may
            // differ from case to case.
            EXPECT_TRUE(motivo.startsWith(u"CPF/CNPJ DO CONSUMIDOR INVÁLIDO: "_s)) << motivo.toStdString();
        }
    }

    // Formatting does not validate: an unfinished 1234 already gets the CPF's first point, a
    // masked value comes out unchanged, and fourteen characters take the CNPJ mask with letters in
    // capitals.
    const std::pair<QString, QString> mascaras[] = {
        {u"52998224725"_s, u"529.982.247-25"_s},
        {u"28473619000132"_s, u"28.473.619/0001-32"_s},
        {u"28.473.619/0001-32"_s, u"28.473.619/0001-32"_s},
        {u"1234"_s, u"123.4"_s},
        {u""_s, u""_s},
        {u"12abc34501de35"_s, u"12.ABC.345/01DE-35"_s},  // an alphanumeric CNPJ keeps its letters
    };
    for (const auto &[digitado, mostrado] : mascaras)
        EXPECT_EQ(IdentificacaoConsumidor::formataDocumento(digitado), mostrado);
}

class IdentificacaoConsumidorRegistro : public ::testing::Test {
protected:
    // The server is shared by the tests of this suite, so it is ended once after the last of them
    // and not in a TearDown of each test.
    static void TearDownTestSuite() { ServidorRegistro::encerra(); }
    void SetUp() override
    {
        // A server that could not start skips the test instead of failing it. The macro returns
        // from SetUp, so nothing more is asked of the server.
        if (!servidor.falha.isEmpty())
            GTEST_SKIP() << servidor.falha.toStdString();
        servidor.reinicia();
    }
    ServidorRegistro &servidor = ServidorRegistro::compartilhado();
    LojaFiscal loja;
    // Built last, because it needs both the shop's connection and the server's settings.
    IdentificacaoConsumidor identificacao{loja.db.connection(), servidor.configuracao()};
};

TEST_F(IdentificacaoConsumidorRegistro, ACnpjOfFifteenCharactersOrMoreIsAskedOfTheRegistry)
{
    // No answer is scripted here, so the company below is the one the server gives by itself.
    ConsumidorNFCe c = digitado(u"11.222.333/0001-81"_s);
    EXPECT_EQ(identificacao.pesquisa(c), std::nullopt);
    EXPECT_EQ(c, (ConsumidorNFCe{u"11.222.333/0001-81"_s, u"Comércio Demonstração Ltda"_s, u"1133334444"_s,
                                 u"01011000"_s, u"Rua São Bento"_s, u"100"_s, u"Centro"_s, 3550308, u"São Paulo"_s,
                                 u"SP"_s}));
    const QJsonArray pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 1);
    // The path carries the digits alone, 11222333000181, although the form holds the masked
    // number.
    EXPECT_EQ(pedidos.at(0).toObject().value(u"linha"_s).toString(), u"GET /companies/11222333000181?sintegra_max_age=30 HTTP/1.1"_s);
}

TEST_F(IdentificacaoConsumidorRegistro, WhatTheOperatorIsToldWhenTheRegistryGivesNoCompany)
{
    const Aviso invalido{u"CNPJ INVALIDO! VERIFIQUE ETENTE NOVAMENTE!"_s};
    struct Caso {
        const char *nome;
        QString cnpj;
        int status;
        QJsonValue corpo;
        // Tells whether a request may reach the server. It decides both whether an answer is
        // prepared and how many requests are expected.
        bool pede;
        Aviso aviso;
    };
    const Caso casos[] = {
        {"no tax id", u"11.222.333/0001-81"_s, 200, QJsonObject{{u"tax_id"_s, u""_s}}, true,
         {u"CNPJ NÃO ENCONTRADO!"_s, false}},
        {"404", u"11.222.333/0001-81"_s, 404, QJsonObject{{u"message"_s, u"not found"_s}}, true, invalido},
        {"not JSON", u"11.222.333/0001-81"_s, 200, u"<html>erro</html>"_s, true, invalido},
        {"a wrong check digit is not sent", u"11.222.333/0001-82"_s, 200, {}, false, invalido},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Without the reset, the answer and the requests of the previous case would spill into
        // this one and spoil the count.
        servidor.reinicia();
        if (c.pede)
            servidor.responde(u"/companies/11222333000181"_s, c.status, c.corpo);
        ConsumidorNFCe consumidor = digitado(c.cnpj);
        EXPECT_EQ(identificacao.pesquisa(consumidor), c.aviso);
        EXPECT_EQ(consumidor, digitado(c.cnpj));
        // For the wrong check digit the count of 0 proves that the refusal came before any
        // request.
        EXPECT_EQ(servidor.pedidos().size(), c.pede ? 1 : 0);
    }

    // No answer at all is a network failure, not an invalid CNPJ.
    ConfiguracaoConsultas semServidor = servidor.configuracao();
    // The settings are a copy, so the shared server keeps its address. Nothing is expected to
    // listen on port 1 of the local machine, so the connection fails without an answer.
    semServidor.baseEmpresas = u"https://127.0.0.1:1/"_s;
    ConsumidorNFCe consumidor = digitado(u"11.222.333/0001-81"_s);
    const auto aviso = IdentificacaoConsumidor(loja.db.connection(), semServidor).pesquisa(consumidor);
    // Must stop the test here, because the next line reads through the optional.
    ASSERT_TRUE(aviso.has_value());
    EXPECT_TRUE(aviso->texto.startsWith(u"FALHA DE COMUNICAÇÃO COM O SERVIÇO DE CONSULTA"_s)) << aviso->texto.toStdString();
}

}  // namespace

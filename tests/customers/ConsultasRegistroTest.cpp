/*
 * Checks the three online lookups, company by office, company by registry and address by postal
 * code, against a local test server. A test sets the answer for an address, runs the lookup
 * through a ClienteConsultas made from the server's configuration, and then compares the fields
 * filled and the requests the server recorded. The fixture resets the server before each test, so
 * the request counts belong to that test alone. Failures are expected as ErroConsulta, whose type
 * tells a wrong document, a refused answer, a missing configuration and a network error apart.
 */
#include "ServidorRegistro.h"

#include "customers/registro/ClienteConsultas.h"
#include "customers/registro/ConsultaEmpresas.h"
#include "customers/registro/ErroConsulta.h"
#include "customers/registro/TCnpj.h"
#include "customers/registro/TNexoCEP.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

// A number with correct check digits (81), so the lookups get past their own check and reach the
// server.
const QString kCnpj = u"11222333000181"_s;
const QString kOffice = u"/office/11222333000181"_s;
const QString kCompanies = u"/companies/11222333000181"_s;

// Text that does not parse gives an empty object, not an error, so a slip in a literal shows up
// only as missing fields.
QJsonObject json(const char *texto) { return QJsonDocument::fromJson(QByteArray(texto)).object(); }

// The registry's office answer of a company with everything the form reads.
QJsonObject escritorio()
{
    // Two registrations and two e-mails, so that the test can tell which of them is taken; the
    // expected values are the second ones.
    return json(R"({"taxId": "11222333000181", "company": {"name": "Padaria São João Ltda"}, "alias": "Pão Quente",
        "registrations": [{"number": "999999999999"}, {"number": "110042490114"}], "mainActivity": {"id": 1091102},
        "address": {"street": "Rua Ângelo", "number": "12", "district": "Sé", "municipality": 3550308,
                    "city": "São Paulo", "state": "SP", "zip": "01001000"},
        "emails": [{"address": "a@padaria.example"}, {"address": "b@padaria.example"}],
        "phones": [{"area": "48", "number": "99999999"}]})");
}

class ConsultasRegistro : public ::testing::Test {
protected:
    // The server is shared by the tests of this suite and is shut down once, after the last of
    // them.
    static void TearDownTestSuite() { ServidorRegistro::encerra(); }
    void SetUp() override
    {
        // Where the server could not be started, the tests are skipped with its reason rather than
        // reported as failures.
        if (!servidor.falha.isEmpty())
            GTEST_SKIP() << servidor.falha.toStdString();
        servidor.reinicia();
    }
    // Made anew on each call from the server's configuration, so no test depends on a client used
    // before.
    ClienteConsultas cliente() const { return ClienteConsultas(servidor.configuracao()); }
    ServidorRegistro &servidor = ServidorRegistro::compartilhado();
};

TEST_F(ConsultasRegistro, OfficeRequestLineHeadersAndAnswers)
{
    // corpo builds the answer when the row runs, and confere checks the object filled from it.
    struct Caso {
        const char *nome;
        std::function<QJsonObject()> corpo;
        std::function<void(const TCnpj &)> confere;
    };
    const Caso casos[] = {
        {"two registrations: the second one; phone area and number", escritorio, [](const TCnpj &c) {
             EXPECT_EQ(c.Cnpj, u"11222333000181"_s);
             EXPECT_EQ(c.RazaoSocial, u"Padaria São João Ltda"_s);
             EXPECT_EQ(c.Fantasia, u"Pão Quente"_s);
             EXPECT_EQ(c.IE, u"110042490114"_s);
             EXPECT_EQ(c.CNAE, 1091102);
             EXPECT_EQ(c.Ibge, 3550308);
             EXPECT_EQ(c.Cidade, u"São Paulo"_s);
             EXPECT_EQ(c.CEP, u"01001000"_s);
             EXPECT_EQ(c.Email, u"b@padaria.example"_s);
             EXPECT_EQ(c.Telefone, u"(48)99999999"_s);
         }},
        {"no e-mail, no registration, no phone: nothing of the company before",
         [] {
             QJsonObject o = escritorio();
             o.remove(u"emails"_s);
             o[u"registrations"_s] = QJsonArray();
             o.remove(u"phones"_s);
             return o;
         },
         [](const TCnpj &c) {
             EXPECT_EQ(c.Cnpj, u"11222333000181"_s);
             EXPECT_TRUE(c.IE.isEmpty());
             EXPECT_TRUE(c.Email.isEmpty());
             EXPECT_TRUE(c.Telefone.isEmpty());
         }},
        {"members missing: empty values",
         [] { return json(R"({"taxId": "11222333000181"})"); },
         [](const TCnpj &c) {
             EXPECT_EQ(c.Cnpj, u"11222333000181"_s);
             EXPECT_TRUE(c.RazaoSocial.isEmpty());
             EXPECT_EQ(c.Ibge, 0);
         }},
    };
    TCnpj cnpj;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The object is used again: each answer stands alone.
        servidor.responde(kOffice, 200, caso.corpo());
        // Typed with its mask; the request line checked below carries only the fourteen digits.
        cnpj.BuscaCNPJ(cliente(), u"11.222.333/0001-81"_s);
        caso.confere(cnpj);
    }

    const QJsonArray pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 3);
    const QJsonObject primeiro = pedidos.at(0).toObject();
    // The whole line is compared, so a change in the query parameters or in their order fails
    // here.
    EXPECT_EQ(primeiro.value(u"linha"_s).toString(),
              u"GET /office/11222333000181?simples=true&registrations=BR&strategy=CACHE_IF_ERROR HTTP/1.1"_s);
    const QJsonObject cabecalhos = primeiro.value(u"cabecalhos"_s).toObject();
    EXPECT_EQ(cabecalhos.value(u"Authorization"_s).toString(), u"CHAVE-TESTE"_s);
    EXPECT_EQ(cabecalhos.value(u"Accept"_s).toString(), u"application/json"_s);
}

TEST_F(ConsultasRegistro, OfficeFailuresLeaveNothingAndSayWhatWentWrong)
{
    // The status and body the server gives, and the type of failure they must become. A 500 counts
    // as not found just like a 404; an answer with status 200 that cannot be read is of type
    // Resposta.
    struct Caso {
        const char *nome;
        int status;
        QJsonValue corpo;
        ErroConsulta::Tipo tipo;
    };
    QJsonObject atividadeTexto = escritorio();
    // The activity id is read as a number, so a word there must refuse the whole answer instead of
    // leaving CNAE at zero.
    atividadeTexto[u"mainActivity"_s] = QJsonObject{{u"id"_s, u"comércio"_s}};
    const Caso casos[] = {
        {"404", 404, QJsonObject{{u"message"_s, u"not found"_s}}, ErroConsulta::Tipo::NaoEncontrado},
        {"500", 500, u"erro interno"_s, ErroConsulta::Tipo::NaoEncontrado},
        {"not JSON", 200, u"<html>manutenção</html>"_s, ErroConsulta::Tipo::Resposta},
        {"activity that is no number", 200, atividadeTexto, ErroConsulta::Tipo::Resposta},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCnpj cnpj;
        // A good lookup first, so that there are values to lose. ASSERT makes sure of it: without
        // them the checks for empty fields at the end would prove nothing.
        servidor.responde(kOffice, 200, escritorio());
        cnpj.BuscaCNPJ(cliente(), kCnpj);
        ASSERT_FALSE(cnpj.RazaoSocial.isEmpty());
        servidor.responde(kOffice, caso.status, caso.corpo);
        try {
            cnpj.BuscaCNPJ(cliente(), kCnpj);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining checks and rows
            // still run.
            ADD_FAILURE() << "no failure";
        } catch (const ErroConsulta &e) {
            EXPECT_EQ(e.tipo(), caso.tipo);
            // The server did answer, so this must not be reported as a communication problem.
            EXPECT_FALSE(e.deRede());
        }
        EXPECT_TRUE(cnpj.Cnpj.isEmpty());
        EXPECT_TRUE(cnpj.RazaoSocial.isEmpty());
        EXPECT_TRUE(cnpj.IE.isEmpty());
    }
}

TEST_F(ConsultasRegistro, CnpjIsCheckedBeforeItGoesIntoTheAddress)
{
    TCnpj cnpj;
    ConsultaEmpresas empresas;
    // In turn: a wrong last check digit (82 for 81), a right number with a path behind it,
    // thirteen digits, and nothing at all.
    for (const QString &errado : {u"11222333000182"_s, u"11222333000181/../../x"_s, u"1122233300018"_s, QString()}) {
        SCOPED_TRACE(errado.toStdString());
        EXPECT_THROW(
            try { cnpj.BuscaCNPJ(cliente(), errado); } catch (const ErroConsulta &e) {
                EXPECT_EQ(e.tipo(), ErroConsulta::Tipo::Documento);
                throw;
            },
            ErroConsulta);
        EXPECT_THROW(empresas.ConsultarCNPJ(cliente(), errado), ErroConsulta);
    }
    // Neither lookup sent anything: the number is refused before a request is made.
    EXPECT_TRUE(servidor.pedidos().isEmpty());
}

TEST_F(ConsultasRegistro, NetworkFailureIsANetworkErrorAndTheKeyIsInNoMessage)
{
    // Port 1 of this machine: nothing listens there, the connection is refused at once.
    ConfiguracaoConsultas c = servidor.configuracao();
    c.baseEscritorio = u"https://127.0.0.1:1/"_s;
    // A key of its own, different from the server's, to look for in the message the user would
    // see.
    c.chaveApi = u"00000000-1111-2222-3333-444444444444-55555555-6666-7777-8888-999999999999"_s;
    TCnpj cnpj;
    try {
        cnpj.BuscaCNPJ(ClienteConsultas(c), kCnpj);
        FAIL() << "no failure";
    } catch (const ErroConsulta &e) {
        EXPECT_TRUE(e.deRede());
        EXPECT_TRUE(e.mensagem().startsWith(u"FALHA DE COMUNICAÇÃO"_s)) << e.mensagem().toStdString();
        EXPECT_FALSE(e.mensagem().contains(c.chaveApi));
    }

    // A server whose certificate is signed by no authority we were given is no answer either.
    c = servidor.configuracao();
    c.arquivoCA.clear();
    try {
        cnpj.BuscaCNPJ(ClienteConsultas(c), kCnpj);
        FAIL() << "an unknown certificate was accepted";
    } catch (const ErroConsulta &e) {
        EXPECT_TRUE(e.deRede());
    }
    // Neither attempt got as far as a request: the first found no server, the second ended while
    // the connection was being secured.
    EXPECT_TRUE(servidor.pedidos().isEmpty());
}

TEST_F(ConsultasRegistro, CompaniesLookupFillsTheResultFieldsAsText)
{
    // The disabled RJ registration comes before the enabled SP one, so simply taking the first
    // would give "1" instead of 110042490114.
    const QJsonObject completa = json(R"({"tax_id": "11222333000181", "name": "Padaria São João Ltda", "alias": "Pão Quente",
        "primary_activity": {"code": "1091102", "description": "Padaria"},
        "address": {"street": "Rua Ângelo", "number": "12", "neighborhood": "Sé", "city_ibge": "3550308",
                    "city": "São Paulo", "state": "SP", "zip": "01001000"},
        "email": "a@padaria.example", "phone": "(48) 9999-9999", "founded": "2001-05-02",
        "sintegra": {"registrations": [{"enabled": false, "number": "1", "state": "RJ"},
                                       {"enabled": true, "number": "110042490114", "state": "SP"}]}})");
    servidor.responde(kCompanies, 200, completa);
    ConsultaEmpresas empresas;
    empresas.ConsultarCNPJ(cliente(), kCnpj);
    EXPECT_EQ(empresas.Cnpj, kCnpj);
    EXPECT_EQ(empresas.RazaoSocial, u"Padaria São João Ltda"_s);
    EXPECT_EQ(empresas.IE, u"110042490114"_s);
    // This service's fields are texts, also CNAE and Ibge, which TCnpj holds as numbers.
    EXPECT_EQ(empresas.CNAE, u"1091102"_s);
    EXPECT_EQ(empresas.Bairro, u"Sé"_s);
    EXPECT_EQ(empresas.Ibge, u"3550308"_s);
    EXPECT_EQ(empresas.Telefone, u"(48) 9999-9999"_s);

    // No SINTEGRA registration: "ISENTO"; the previous company's values are gone.
    QJsonObject semIE = completa;
    semIE[u"sintegra"_s] = QJsonObject{{u"registrations"_s, QJsonArray()}};
    semIE.remove(u"email"_s);
    servidor.responde(kCompanies, 200, semIE);
    empresas.ConsultarCNPJ(cliente(), kCnpj);
    EXPECT_EQ(empresas.IE, u"ISENTO"_s);
    EXPECT_TRUE(empresas.Email.isEmpty());

    // An answer without tax_id is "not found" to the caller; a 404 is a failure.
    servidor.responde(kCompanies, 200, QJsonObject{{u"name"_s, u"?"_s}});
    // The same object still holds the company from the call before, so the empty Cnpj also shows
    // that it was cleared.
    empresas.ConsultarCNPJ(cliente(), kCnpj);
    EXPECT_TRUE(empresas.Cnpj.isEmpty());
    servidor.responde(kCompanies, 404, QJsonObject());
    EXPECT_THROW(empresas.ConsultarCNPJ(cliente(), kCnpj), ErroConsulta);

    const QJsonArray pedidos = servidor.pedidos();
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(pedidos.at(0).toObject().value(u"linha"_s).toString(),
              u"GET /companies/11222333000181?sintegra_max_age=30 HTTP/1.1"_s);
    EXPECT_EQ(pedidos.at(0).toObject().value(u"cabecalhos"_s).toObject().value(u"Authorization"_s).toString(),
              u"CHAVE-TESTE"_s);
}

TEST_F(ConsultasRegistro, PostalCodeLookup)
{
    // This answer is filed under the code, not under a path, because the code travels in the query
    // and the path is the same for each search.
    servidor.responde(u"cep:88010000"_s, 200, json(R"({"resultado": "1", "uf": "SC", "cidade": "Florianópolis",
        "bairro": "Centro", "tipo_logradouro": "Rua", "logradouro": "Felipe Schmidt"})"));
    const auto enderecos = TNexoCEP::BuscarPorCEP(cliente(), u"88.010-000"_s);
    ASSERT_EQ(enderecos.size(), 1);
    EXPECT_EQ(enderecos.first().municipio, u"Florianópolis"_s);
    EXPECT_EQ(enderecos.first().tipoLogradouro, u"Rua"_s);

    // The service says "no such code" inside a normal answer: "resultado" is "0" and the list
    // comes back empty, without an exception.
    servidor.responde(u"cep:99999999"_s, 200, json(R"({"resultado": "0"})"));
    EXPECT_TRUE(TNexoCEP::BuscarPorCEP(cliente(), u"99999-999"_s).isEmpty());
    // Text that is no postal code is refused before sending, which is why only two requests are
    // counted below.
    EXPECT_THROW(TNexoCEP::BuscarPorCEP(cliente(), u"0100&cep=1"_s), ErroConsulta);

    const QJsonArray pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos.at(0).toObject().value(u"linha"_s).toString(), u"GET /web_cep.php?cep=88010000&formato=json HTTP/1.1"_s);
    // The postal service gets its own key, not the one used for the company lookups.
    EXPECT_EQ(pedidos.at(0).toObject().value(u"cabecalhos"_s).toObject().value(u"Authorization"_s).toString(), u"CEP-TESTE"_s);
}

// Needs no server, so it stands outside the fixture and runs even where the others are skipped.
TEST(ConsultasConfiguracao, AServiceWithoutAddressIsNotAsked)
{
    TCnpj cnpj;
    try {
        // The number is a right one, so the failure can only come from the empty configuration and
        // not from the document check.
        cnpj.BuscaCNPJ(ClienteConsultas(ConfiguracaoConsultas()), kCnpj);
        FAIL() << "no failure";
    } catch (const ErroConsulta &e) {
        EXPECT_EQ(e.tipo(), ErroConsulta::Tipo::Configuracao);
    }
}

}  // namespace
}  // namespace kivo::test

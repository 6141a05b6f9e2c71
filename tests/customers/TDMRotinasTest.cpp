/*
 * Checks the company look-up of TDMRotinas against the local registry server: a company found
 * fills Pessoa, a failed look-up empties it and a malformed CNPJ sends no request. Each test
 * starts from a reset server, sets the answers it needs, runs BuscaCNPJ() and compares Pessoa or
 * the requests received. The last one hands the settings over in an ini file instead of as an
 * object.
 */
#include "ServidorRegistro.h"

#include "customers/TDMRotinas.h"
#include "customers/registro/ErroConsulta.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo::test {
namespace {

class RotinasCNPJ : public ::testing::Test {
protected:
    static void TearDownTestSuite() { ServidorRegistro::encerra(); }
    void SetUp() override
    {
        if (!servidor.falha.isEmpty())
            GTEST_SKIP() << servidor.falha.toStdString();
        servidor.reinicia();
    }
    // Bound while the test object is built, before SetUp() runs, so the start has already
    // succeeded or failed when falha is read there.
    ServidorRegistro &servidor = ServidorRegistro::compartilhado();
};

QJsonObject escritorioComComplemento()
{
    return QJsonDocument::fromJson(R"({"taxId": "11222333000181", "company": {"name": "Padaria São João Ltda"},
        "alias": "Pão Quente", "address": {"street": "Rua Ângelo", "number": "12", "details": "Sala 3", "district": "Sé",
        "municipality": 3550308, "city": "São Paulo", "state": "SP", "zip": "01001000"},
        "emails": [{"address": "a@padaria.example"}]})").object();
}

TEST_F(RotinasCNPJ, ACompanyFoundFillsPessoaAndAFailedLookUpLeavesNothingOfIt)
{
    servidor.responde(u"/office/11222333000181"_s, 200, escritorioComComplemento());
    TDMRotinas rotinas(servidor.configuracao());
    rotinas.BuscaCNPJ(u"11.222.333/0001-81"_s);
    const TDMRotinas::TPessoa &p = rotinas.Pessoa;
    EXPECT_EQ(p.razao, u"Padaria São João Ltda"_s);
    EXPECT_EQ(p.fantasia, u"Pão Quente"_s);
    EXPECT_EQ(p.logradouro, u"Rua Ângelo"_s);
    EXPECT_EQ(p.numero, u"12"_s);
    EXPECT_EQ(p.complemento, u"Sala 3"_s);
    EXPECT_EQ(p.bairro, u"Sé"_s);
    EXPECT_EQ(p.municipio, u"São Paulo"_s);
    EXPECT_EQ(p.uf, u"SP"_s);
    EXPECT_EQ(p.cep, u"01001000"_s);
    EXPECT_EQ(p.email, u"a@padaria.example"_s);

    struct Caso {
        const char *nome;
        int status;
        QJsonValue corpo;
        ErroConsulta::Tipo tipo;
    };
    // The second case answers 200, so only the body can make it fail: a string is sent as plain
    // text, not as JSON.
    const Caso casos[] = {
        {"not in the registry", 404, QJsonObject{{u"message"_s, u"not found"_s}}, ErroConsulta::Tipo::NaoEncontrado},
        {"an answer that is no JSON object", 200, u"<html>manutenção</html>"_s, ErroConsulta::Tipo::Resposta},
    };
    for (const Caso &caso : casos) {
        // Fills Pessoa first, otherwise the empty fields checked below would prove nothing.
        rotinas.BuscaCNPJ(u"11222333000181"_s);  // a company found before
        servidor.responde(u"/office/11222333000181"_s, caso.status, caso.corpo);
        try {
            rotinas.BuscaCNPJ(u"11222333000181"_s);
            ADD_FAILURE() << caso.nome << ": expected a failure";
        } catch (const ErroConsulta &e) {
            EXPECT_EQ(e.tipo(), caso.tipo) << caso.nome;
        }
        EXPECT_TRUE(rotinas.Pessoa.razao.isEmpty()) << caso.nome;
        EXPECT_TRUE(rotinas.Pessoa.logradouro.isEmpty()) << caso.nome;
        // The next case begins with a look-up that must succeed, so the good answer goes back.
        servidor.responde(u"/office/11222333000181"_s, 200, escritorioComComplemento());
    }
}

TEST_F(RotinasCNPJ, ACNPJThatIsNoCNPJNeverReachesTheAddress)
{
    TDMRotinas rotinas(servidor.configuracao());
    // The first ends in 82 where the check digits give 81; the other two hold characters that
    // would alter the path or query of the request.
    for (const QString &cnpj : {u"11222333000182"_s, u"../_reinicia"_s, u"11222333000181?x=1"_s})
        EXPECT_THROW(rotinas.BuscaCNPJ(cnpj), ErroConsulta) << cnpj.toStdString();
    EXPECT_TRUE(servidor.pedidos().isEmpty());
}

TEST_F(RotinasCNPJ, TheServicesAreThoseOfTheProgramsConfigIni)
{
    QTemporaryDir pasta;
    const ConfiguracaoConsultas c = servidor.configuracao();
    QFile ini(QDir(pasta.path()).filePath(u"Config.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[CONSULTAS]\r\nURL_CNPJ=%1\r\nCHAVE_API=%2\r\nCA=%3\r\n")
                  .arg(c.baseEscritorio, c.chaveApi, c.arquivoCA)
                  .toUtf8());
    // Writes are buffered, so the file is closed before TDMRotinas reads it.
    ini.close();
    TDMRotinas rotinas(pasta.path());
    rotinas.BuscaCNPJ(u"11222333000181"_s);
    // No answer was set in this test, so the name is that of the server's demo company, not the
    // padaria of the first test.
    EXPECT_EQ(rotinas.Pessoa.razao, u"Comércio Demonstração Ltda"_s);
}

}  // namespace
}  // namespace kivo::test

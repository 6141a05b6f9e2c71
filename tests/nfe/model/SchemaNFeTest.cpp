// The written documents against the national NF-e 4.00 schema, by libxml2 and by a second validator.
#include "FixturesNFe.h"
#include "ValidacaoSchema.h"

#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeW.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Writes the two fixture documents with TNFeW and validates each text twice against the same
// schema, with libxml2 and with Python's xmlschema. SetUp looks for the schema first; if it is
// absent the fatal assertion fails the test and its body does not run. The time zone is detected
// by state during the tests and put back afterwards.
class SchemaNFeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta = PastaSchemasNFe();
        ASSERT_TRUE(QFileInfo::exists(xsd())) << "no national schema pack in " << pasta.toStdString()
                                              << " (scripts/install-schemas installs it)";
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
    }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    QString xsd() const { return QDir(pasta).filePath(u"nfe_v4.00.xsd"_s); }

    QString pasta;
};

TEST_F(SchemaNFeTest, NFCeDoCaixaValidaNosDoisValidadores)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    TNFeW escritor(nfe);
    // Both are set before GerarXml so that the technical contact is written with its CSRT fields
    // and these are validated too.
    escritor.IdCSRT = 1;
    escritor.CSRT = u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s;
    EXPECT_TRUE(escritor.GerarXml()) << escritor.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = escritor.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(ValidarComLibxml2(xml, xsd()), QString()) << xml.toStdString();
    // No value means that the second validator did not run, which counts as a failure and not as a
    // skip; an empty text means that it found no errors.
    const std::optional<QString> segundo = ValidarComXmlschema(xml, xsd());
    if (segundo)
        EXPECT_EQ(*segundo, QString());
    else
        ADD_FAILURE() << "python3-xmlschema não instalado: o segundo validador não rodou";
}

TEST_F(SchemaNFeTest, NFeModelo55ValidaNosDoisValidadores)
{
    TNFe nfe;
    PreencherNFe55(nfe);
    TNFeW escritor(nfe);
    EXPECT_TRUE(escritor.GerarXml()) << escritor.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = escritor.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(ValidarComLibxml2(xml, xsd()), QString()) << xml.toStdString();
    const std::optional<QString> segundo = ValidarComXmlschema(xml, xsd());
    if (segundo)
        EXPECT_EQ(*segundo, QString());
    else
        ADD_FAILURE() << "python3-xmlschema não instalado: o segundo validador não rodou";
}

}  // namespace

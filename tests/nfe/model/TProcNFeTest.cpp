// Building the processed document (nfeProc) from a signed document and the authority's protocol.
#include "FixturesNFe.h"
#include "ImpressaoQt.h"
#include "ValidacaoSchema.h"

#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeW.h"
#include "dfe/ENexoDFeException.h"
#include "nfe/model/TProcDFe.h"
#include "nfe/model/TProcNFe.h"
#include "platform/Clock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// The protocol text, the status reply and the field-built protocol share this one value; no test
// here compares it with a digest of the generated document.
const QString DigVal = u"AAAAAAAAAAAAAAAAAAAAAAAAAAA="_s;

// The text carries no XML declaration and no namespace, so it can go into nfeProc or a reply as it
// stands. Key and number vary between calls while tpAmb 2, cStat 100 and the receipt time stay
// fixed. Note that infProt has no Id here, unlike the protocols that the classes build from
// fields. What is passed as extra lands after xMotivo, at the end of infProt.
QString Protocolo(const QString &chave, const QString &numero, const QString &extra = QString())
{
    return u"<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>"_s + chave
           + u"</chNFe><dhRecbto>2024-05-10T14:31:05-03:00</dhRecbto><nProt>"_s + numero + u"</nProt><digVal>"_s
           + DigVal + u"</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"_s + extra
           + u"</infProt></protNFe>"_s;
}

// Each test starts from a freshly generated document, its key and a temporary directory of its
// own, so file names such as nota.xml can repeat from test to test without clashing.
class TProcNFeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode is set before GerarXml so that the document is written under it too. It also
        // decides the offset that the 4.00 protocol is expected to carry.
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF);
        TNFe nfe;
        PreencherNFe55(nfe);
        TNFeW escritor{nfe};
        escritor.GerarXml();
        documento = escritor.Gerador.ArquivoFormatoXML;
        // The ID has three characters in front of the key, so mid(3) leaves the 44 digits that
        // chNFe carries.
        chave = nfe.infNFe.ID.mid(3);
        // Other tests change the character at index 43, the last one of a 44-digit key. A failed
        // assertion here keeps the test body from running.
        ASSERT_EQ(chave.size(), 44);
        ASSERT_TRUE(pasta.isValid());
    }
    void TearDown() override
    {
        // The mode lives outside the fixture, so tzUF would stay in force for the tests that run
        // later in the same process.
        FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
        Clock::reset();
    }
    // Writing the same name twice replaces the earlier content. The QFile closes as it goes out of
    // scope, so the text is on disk before the caller uses the returned path.
    QString gravar(const QString &nome, const QString &texto)
    {
        const QString caminho = pasta.filePath(nome);
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(texto.toUtf8());
        return caminho;
    }
    // The validator answers with an empty text for a valid document. Comparing with QString()
    // instead of testing for emptiness makes a failure print the validator's messages.
    void validar(const QString &xml)
    {
        EXPECT_EQ(ValidarComLibxml2(xml, PastaSchemasNFe() + u"/procNFe_v4.00.xsd"_s), QString());
    }

    QString documento;
    QString chave;
    QTemporaryDir pasta;
};

TEST_F(TProcNFeTest, DosTextosDadosValidaNoSchema)
{
    TProcNFe proc;
    proc.Versao = u"4.00"_s;
    // The declaration is put in front on purpose: the result must have a single one, at the very
    // start, with NFe directly inside nfeProc.
    proc.XML_NFe = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + documento;
    proc.XML_prot = Protocolo(chave, u"135240000012345"_s);
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = proc.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                               u"xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns="_s))
        << xml.left(200).toStdString();
    // A protocol given as text must come through character for character, so the comparison uses
    // XML_prot itself.
    EXPECT_TRUE(xml.endsWith(proc.XML_prot + u"</nfeProc>"_s));
    validar(xml);
}

TEST_F(TProcNFeTest, DoArquivoEDosCampos)
{
    TProcNFe proc;
    proc.Versao = u"4.00"_s;
    // Only the path is given and chNFe stays unset, so the key checked below has to come from the
    // note's file.
    proc.PathNFe = gravar(u"nota.xml"_s, documento);
    proc.tpAmb = TTipoAmbiente::taHomologacao;
    proc.verAplic = u"SP_NFE_PL009_V4"_s;
    proc.nProt = u"135240000012345"_s;
    // The value names no offset. Version 4.00 must keep the clock time 14:31:05 and add -03:00,
    // while version 3.00 further down writes the same value without an offset.
    proc.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 31, 5));
    proc.digVal = DigVal;
    proc.cStat = 100;
    proc.xMotivo = u"Autorizado o uso da NF-e"_s;
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(proc.chNFe, chave);
    // The Id is the protocol number with ID in front, so 135240000012345 becomes
    // ID135240000012345.
    EXPECT_TRUE(proc.XML_prot.startsWith(u"<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"_s))
        << proc.XML_prot.toStdString();
    EXPECT_TRUE(proc.XML_prot.contains(u"<dhRecbto>2024-05-10T14:31:05-03:00</dhRecbto>"_s));
    EXPECT_FALSE(proc.XML_prot.contains(u"<cMsg>"_s));  // not set: left out, as the schema wants
    validar(proc.Gerador.ArquivoFormatoXML);

    TProcNFe antigo;
    antigo.Versao = u"3.00"_s;
    antigo.PathNFe = proc.PathNFe;
    // A number that already begins with ID must not get the prefix twice: the expected Id is ID99,
    // not IDID99.
    antigo.nProt = u"ID99"_s;
    antigo.dhRecbto = proc.dhRecbto;
    // This is the counterpart of the check above: once cMsg has a value other than the initial
    // one, the element is written.
    antigo.cMsg = 7;
    ASSERT_TRUE(antigo.GerarXML());
    EXPECT_TRUE(antigo.XML_prot.contains(u"<infProt Id=\"ID99\">"_s));
    EXPECT_TRUE(antigo.XML_prot.contains(u"<dhRecbto>2024-05-10T14:31:05</dhRecbto>"_s));
    EXPECT_TRUE(antigo.XML_prot.contains(u"<cMsg>7</cMsg>"_s));
}

TEST_F(TProcNFeTest, ReciboTomaSoOProtocoloDaChave)
{
    // The key differs from the note's in its last digit alone: a final 1 becomes 2 and any other
    // digit becomes 1. A comparison that ignored the end of the key would take the wrong protocol.
    const QString outra = QString(chave).replace(43, 1, chave.at(43) == u'1' ? u'2' : u'1');
    // The other note's protocol comes first, so code that took the first protNFe of the receipt
    // would return 111111111111111 and fail below.
    const QString recibo = u"<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>"_s
                           + Protocolo(outra, u"111111111111111"_s) + Protocolo(chave, u"222222222222222"_s)
                           + u"</retConsReciNFe>"_s;
    TProcNFe proc;
    proc.Versao = u"4.00"_s;
    proc.PathNFe = gravar(u"nota.xml"_s, documento);
    proc.PathRetConsReciNFe = gravar(u"recibo.xml"_s, recibo);
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(proc.nProt, u"222222222222222"_s);
    EXPECT_TRUE(proc.Gerador.ListaDeAlertas.isEmpty());
    // The protocol is expected exactly as it stood in the receipt, not rebuilt from its fields.
    EXPECT_EQ(proc.XML_prot, Protocolo(chave, u"222222222222222"_s));

    // A number set beforehand does not make another note's protocol acceptable.
    TProcNFe alheio;
    alheio.Versao = u"4.00"_s;
    alheio.nProt = u"999"_s;
    // A recognisable earlier result shows that a refused call leaves the generator's text alone.
    alheio.Gerador.ArquivoFormatoXML = u"anterior"_s;
    alheio.PathNFe = proc.PathNFe;
    alheio.PathRetConsReciNFe = gravar(u"recibo2.xml"_s, u"<retConsReciNFe>"_s + Protocolo(outra, u"1"_s) + u"</retConsReciNFe>"_s);
    EXPECT_FALSE(alheio.GerarXML());
    EXPECT_EQ(alheio.Gerador.ArquivoFormatoXML, u"anterior"_s);
    EXPECT_TRUE(alheio.XML_prot.isEmpty());
}

TEST_F(TProcNFeTest, SituacaoCanceladaUsaInfCanc)
{
    // The reply holds two numbers and two times: the authorisation ends in 0001 inside protNFe,
    // the cancellation in 0002 inside infCanc. The root has its own cStat 101, while the protocol
    // inside still says 100, so each value checked below reveals where it was read from.
    const QString situacao =
        u"<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat>"_s
        u"<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>"_s + chave +
        u"</chNFe><protNFe versao=\"4.00\"><infProt><nProt>135240000000001</nProt><dhRecbto>2024-05-10T14:31:05-03:00</dhRecbto>"_s
        u"<digVal>"_s + DigVal + u"</digVal><cStat>100</cStat></infProt></protNFe>"_s
        u"<infCanc><nProt>135240000000002</nProt><dhRecbto>2024-05-11T09:00:00-03:00</dhRecbto></infCanc></retConsSitNFe>"_s;
    TProcNFe proc;
    proc.Versao = u"4.00"_s;
    proc.PathNFe = gravar(u"nota.xml"_s, documento);
    proc.PathRetConsSitNFe = gravar(u"sit.xml"_s, situacao);
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    // The Id and the number follow the cancellation, 135240000000002, and not the authorisation.
    EXPECT_TRUE(proc.XML_prot.startsWith(u"<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000002\"><tpAmb>2</tpAmb>"_s));
    EXPECT_TRUE(proc.XML_prot.contains(u"<dhRecbto>2024-05-11T09:00:00-03:00</dhRecbto><nProt>135240000000002</nProt>"_s));
    // Status and reason come from the root of the reply. The closing infProt tag in the expected
    // text also proves that nothing follows xMotivo.
    EXPECT_TRUE(proc.XML_prot.contains(u"<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo></infProt>"_s))
        << proc.XML_prot.toStdString();
    validar(proc.Gerador.ArquivoFormatoXML);
}

TEST_F(TProcNFeTest, SemOQueEscreverRelataFalha)
{
    {
        SCOPED_TRACE("só o documento");
        TProcNFe proc;
        // There is a document but no protocol text, no reply file and no protocol number, so
        // nothing can be built and the earlier result must survive.
        proc.XML_NFe = documento;
        proc.Gerador.ArquivoFormatoXML = u"anterior"_s;
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, u"anterior"_s);
    }
    {
        SCOPED_TRACE("arquivo da nota ausente");
        TProcNFe proc;
        proc.PathNFe = pasta.filePath(u"nao-existe.xml"_s);
        // With a protocol number supplied, the note's file is the missing piece. TProcNFe reports
        // it through the return value and the alert list; TProcDFe throws for the same condition.
        proc.nProt = u"1"_s;
        EXPECT_FALSE(proc.GerarXML());
        EXPECT_TRUE(proc.Gerador.ListaDeAlertas.join(u' ').contains(u"Arquivo não encontrado"_s));
    }
    {
        SCOPED_TRACE("os dois retornos");
        TProcNFe proc;
        proc.PathNFe = gravar(u"nota.xml"_s, documento);
        // Both reply paths point to a file that exists, so the refusal cannot come from a missing
        // file.
        proc.PathRetConsReciNFe = proc.PathNFe;
        proc.PathRetConsSitNFe = proc.PathNFe;
        EXPECT_FALSE(proc.GerarXML());
    }
}

// TProcDFe takes version, namespace and document name in its constructor and returns the XML text
// itself. An empty text means that no protocol fitted, and a missing document file raises
// ENexoDFeException.
TEST_F(TProcNFeTest, FormaGenericaDoDocumentoFiscal)
{
    const QString xmlns = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s;
    {
        TProcDFe proc(u"4.00"_s, xmlns, u"NFe"_s);
        proc.XML_DFe = documento;
        proc.XML_prot = Protocolo(chave, u"135240000012345"_s);
        const QString xml = proc.GerarXML();
        // The namespace attribute comes before versao here, the reverse of what TProcNFe writes.
        // Both orders are the same XML, but a text comparison must respect the difference.
        EXPECT_TRUE(xml.startsWith(u"<nfeProc "_s + xmlns + u" versao=\"4.00\"><NFe xmlns"_s)) << xml.left(120).toStdString();
        validar(xml);
    }
    {
        SCOPED_TRACE("recibo");
        const QString outra = QString(chave).replace(43, 1, chave.at(43) == u'1' ? u'2' : u'1');
        TProcDFe proc(u"4.00"_s, xmlns, u"NFe"_s);
        // The preset number must give way to the one in the receipt: 2 is expected, taken from the
        // second protocol because its key matches.
        proc.nProt = u"999"_s;
        proc.PathDFe = gravar(u"nota.xml"_s, documento);
        proc.PathRetConsReciDFe = gravar(u"recibo.xml"_s, u"<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"_s
                                        + Protocolo(outra, u"1"_s) + Protocolo(chave, u"2"_s) + u"</retConsReciNFe>"_s);
        const QString xml = proc.GerarXML();
        EXPECT_TRUE(proc.XML_prot.contains(u"<nProt>2</nProt>"_s)) << proc.XML_prot.toStdString();
        EXPECT_FALSE(xml.isEmpty());
    }
    {
        SCOPED_TRACE("sem protocolo da chave");
        TProcDFe proc(u"4.00"_s, xmlns, u"NFe"_s);
        proc.PathDFe = gravar(u"nota.xml"_s, documento);
        // The protocol's key is just 1, which does not match the note, so the result has to be
        // empty even though the receipt does contain a protocol.
        proc.PathRetConsReciDFe = gravar(u"recibo3.xml"_s, u"<ret>"_s + Protocolo(u"1"_s, u"1"_s) + u"</ret>"_s);
        EXPECT_EQ(proc.GerarXML(), QString());
    }
    {
        SCOPED_TRACE("dos campos");
        TProcDFe proc(u"4.00"_s, xmlns, u"NFe"_s);
        proc.PathDFe = gravar(u"nota-campos.xml"_s, documento);
        // Blanks and hyphens must be dropped before the number is used: 135 2400-00012345 becomes
        // 135240000012345, both in the Id and in nProt.
        proc.nProt = u"135 2400-00012345"_s;
        // The markup characters have to come out escaped, as &amp;, &lt; and &gt;, or the protocol
        // would not be well-formed.
        proc.verAplic = u"SP & <V4>"_s;
        proc.tpAmb = TNexoTipoAmbiente::taHomologacao;
        proc.dhRecbto = QDateTime(QDate(2024, 5, 10), QTime(14, 31, 5));
        proc.digVal = u"AbC="_s;
        proc.cStat = 100;
        proc.xMotivo = u"Autorizado o uso da NF-e"_s;
        proc.xMsg = u"Aviso"_s;
        const QString xml = proc.GerarXML();
        EXPECT_FALSE(xml.isEmpty());
        const QString prot = proc.XML_prot;
        // The expected start stops at the seconds and the check of the end resumes at the closing
        // tag, so whatever offset stands between them is left open.
        EXPECT_TRUE(prot.startsWith(u"<protNFe versao=\"4.00\"><infProt Id=\"ID135240000012345\"><tpAmb>2</tpAmb>"
                                    "<verAplic>SP &amp; &lt;V4&gt;</verAplic><chNFe>"_s + chave + u"</chNFe><dhRecbto>2024-05-10T14:31:05"_s))
            << prot.toStdString();
        // Nothing sets cMsg in this block, yet it is expected with the value 0 in front of xMsg.
        EXPECT_TRUE(prot.endsWith(u"</dhRecbto><nProt>135240000012345</nProt><digVal>AbC=</digVal><cStat>100</cStat>"
                                  "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg>Aviso</xMsg>"
                                  "</infProt></protNFe>"_s))
            << prot.toStdString();
    }
    TProcDFe ausente(u"4.00"_s, xmlns, u"NFe"_s);
    ausente.PathDFe = pasta.filePath(u"nao-existe.xml"_s);
    // Reaching the line after the call means that nothing was thrown, and this is recorded as a
    // failure. An exception of another type is not caught here.
    try {
        ausente.GerarXML();
        ADD_FAILURE() << "sem erro";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Arquivo não encontrado"_s);
    }
}

}  // namespace

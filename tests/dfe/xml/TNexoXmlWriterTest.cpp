/*
 * Checks how a writer turns typed values into XML elements and records alerts about doubtful ones.
 * A minimal subclass makes the writer usable, and each case compares two results: the element as
 * text and the accumulated alert list. The two are independent, since a value can be written and
 * still raise an alert, or be left out silently. The tests go from single fields through options
 * and taxpayer numbers to a whole document with an unsigned signature block.
 */
#include "dfe/assinatura/TSignature.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "dfe/xml/TNexoXmlWriter.h"
#include "platform/money/Decimal.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Supplies the two overrides needed to create a writer: plain default options, and a GerarXml that
// succeeds only while no alert has been recorded.
class Escritor : public TNexoXmlWriter {
public:
    bool GerarXml() override { return ListaDeAlertas.isEmpty(); }

protected:
    std::unique_ptr<TNexoXmlWriterOptions> CriarOpcoes() override { return std::make_unique<TNexoXmlWriterOptions>(); }
};

// A null pointer means the writer chose to leave the element out; the marker text keeps that apart
// from an empty element such as <f/>.
QString xml(const std::unique_ptr<TNexoXmlNode> &no) { return no ? no->OuterXml() : u"(nenhum)"_s; }

// Builds an alert in the default format, for example "TAG:%TAGNIVEL% ID:ID1/f(Descr) - Conteúdo
// inválido." The level placeholder stays literal, because the writer does not replace it at this
// stage.
QString alertaXml(const QString &id, const QString &tag, const QString &msg, const QString &descricao = QString())
{
    return u"TAG:%TAGNIVEL% ID:"_s + id + u'/' + tag + u'(' + descricao + u") - "_s + msg + u'.';
}

// The parse result is dereferenced unchecked, so the text must be a valid decimal.
QVariant decWriter(const char *texto) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(texto))); }

}  // namespace

TEST(TNexoXmlWriter, FieldElementsByKindOccurrenceAndSize)
{
    using enum TTipoConteudoNo;
    struct Caso {
        const char *nome;
        TTipoConteudoNo tipo;
        QVariant valor;
        // min and max bound the length of the written text, not the value: 7 with a minimum of 3
        // becomes 007. With ocorrencia 0 an empty value is dropped, with 1 the element is written
        // anyway.
        int min, max, ocorrencia;
        QString xml;
        QString msg;  // the alert message, empty for none
    };
    const QString texto300(300, u'x');
    // Length alerts do not alter the value: the 300 characters are written whole although the
    // limit is 255. Below the minimum, "ab" raises an alert but the single character "a" does not.
    // What counts as empty depends on the kind: an optional integer zero and the date 1899-12-30
    // are dropped, while an optional false is still written.
    const Caso casos[] = {
        {"optional int zero", tcInt, 0, 1, 8, 0, u"(nenhum)"_s, {}},
        {"required int zero", tcInt, 0, 1, 8, 1, u"<f>0</f>"_s, {}},
        {"int padded", tcInt, 7, 3, 3, 1, u"<f>007</f>"_s, {}},
        {"required empty text", tcStr, QString(), 1, 60, 1, u"<f/>"_s, u"Nenhum valor informado"_s},
        {"optional empty text", tcStr, u"  "_s, 1, 60, 0, u"(nenhum)"_s, {}},
        {"decimal 2", tcDe2, decWriter("12.5"), 1, 15, 1, u"<f>12.50</f>"_s, {}},
        {"decimal not a number", tcDe2, u"x"_s, 1, 15, 1, u"<f>0.00</f>"_s, {}},
        {"text too long", tcStr, texto300, 1, 255, 1, u"<f>"_s + texto300 + u"</f>"_s,
         u"Tamanho maior que o máximo permitido ["_s + texto300 + u']'},
        {"text too short", tcStr, u"ab"_s, 3, 10, 1, u"<f>ab</f>"_s, u"Tamanho menor que o mínimo permitido [ab]"_s},
        {"one character below min", tcStr, u"a"_s, 3, 10, 1, u"<f>a</f>"_s, {}},
        {"digits", tcEsp, u"12a"_s, 1, 10, 1, u"<f>12a</f>"_s, u"Conteúdo inválido"_s},
        {"date", tcDat, QDate(2025, 1, 15), 10, 10, 1, u"<f>2025-01-15</f>"_s, {}},
        {"zero date", tcDat, QDate(1899, 12, 30), 10, 10, 0, u"(nenhum)"_s, {}},
        {"date-time", tcDatHor, QDateTime(QDate(2025, 1, 15), QTime(10, 30)), 19, 19, 1, u"<f>2025-01-15T10:30:00</f>"_s, {}},
        {"time", tcHor, QTime(8, 5, 9), 8, 8, 1, u"<f>08:05:09</f>"_s, {}},
        {"bool", tcBoolStr, false, 4, 5, 0, u"<f>false</f>"_s, {}},
        {"padded text", tcNumStr, u"12"_s, 5, 5, 1, u"<f>00012</f>"_s, {}},
        {"escaped once", tcStr, u"A & B <c>  d"_s, 1, 60, 1, u"<f>A &amp; B &lt;c&gt; d</f>"_s, {}},
        {"accents and line breaks", tcStr, u"Linha um\r\nLinha dois é"_s, 1, 60, 1, u"<f>Linha um;Linha dois e</f>"_s, {}},
        {"word CDATA stays text", tcStr, u"CDATA x"_s, 1, 60, 1, u"<f>CDATA x</f>"_s, {}},
        {"kind without value", tcDatUSA, u"x"_s, 0, 10, 1, u"<f/>"_s, {}},
    };
    for (const Caso &caso : casos) {
        // Alerts accumulate in the writer, so each case needs a fresh one to compare its list
        // exactly.
        Escritor escritor;
        // The tag is given as " f " to show that it is trimmed both in the element and in the
        // alert.
        const auto elemento = escritor.CriarElementoCampo(caso.tipo, u"ID1"_s, u" f "_s, caso.min, caso.max,
                                                          caso.ocorrencia, caso.valor, u"Descr"_s);
        EXPECT_EQ(xml(elemento), caso.xml) << caso.nome;
        const QStringList alertas = caso.msg.isEmpty() ? QStringList() : QStringList{alertaXml(u"ID1"_s, u"f"_s, caso.msg, u"Descr"_s)};
        EXPECT_EQ(escritor.ListaDeAlertas, alertas) << caso.nome;
    }
}

TEST(TNexoXmlWriter, OptionsPrefixAttributeAndValidationOnly)
{
    using enum TTipoConteudoNo;
    Escritor escritor;
    // Options stay in force for the later calls on this writer; the comma changes only the
    // separator, 12.5 still getting its two decimals.
    escritor.Opcoes().DecimalChar = u',';
    EXPECT_EQ(xml(escritor.CriarElementoCampo(tcDe2, u"x"_s, u"v"_s, 1, 15, 1, decWriter("12.5"))), u"<v>12,50</v>"_s);
    escritor.Opcoes().SuprimirDecimais = true;
    EXPECT_EQ(xml(escritor.CriarElementoCampo(tcDe2, u"x"_s, u"v"_s, 1, 15, 1, 12)), u"<v>12</v>"_s);
    // An occurrence of -1 leaves the element out even though the value is filled in.
    EXPECT_EQ(xml(escritor.CriarElementoCampo(tcStr, u"x"_s, u"v"_s, 1, 15, -1, u"a"_s)), u"(nenhum)"_s);
    // The attribute arrives as one string, split at the equals sign with the blanks around name
    // and value removed.
    EXPECT_EQ(xml(escritor.CriarElementoCampo(tcStr, u"x"_s, u"detEvento"_s, 0, 0, 1, QString(), {}, true,
                                              u" versao = 1.00 "_s)),
              u"<detEvento versao=\"1.00\"/>"_s);

    escritor.PrefixoPadrao = u"nfe"_s;
    EXPECT_EQ(xml(escritor.CriarElemento(u"evento"_s)), u"<nfe:evento/>"_s);

    // In this mode the checks run and record alerts, but no element is returned, so callers must
    // be ready for null.
    escritor.Opcoes().SomenteValidar = true;
    escritor.Opcoes().FormatoAlerta = u"%ID%|%TAG%|%MSG%|%DESCRICAO%|%TAGNIVEL%"_s;
    EXPECT_EQ(xml(escritor.CriarElementoCampo(tcStr, u"HP01"_s, u"x"_s, 1, 5, 1, QString(), u" d "_s)), u"(nenhum)"_s);
    // The list holds exactly one entry, which also shows that the calls above raised no alert. The
    // description " d " was trimmed, and %TAGNIVEL% stays unreplaced in a custom format too.
    EXPECT_EQ(escritor.ListaDeAlertas, QStringList{u"HP01|x|Nenhum valor informado|d|%TAGNIVEL%"_s});
    // An alert whose message is blank is not recorded.
    escritor.RegistrarAlerta(u"a"_s, u"b"_s, u"  "_s, u"c"_s);
    EXPECT_EQ(escritor.ListaDeAlertas.size(), 1);
}

TEST(TNexoXmlWriter, CnpjOrCpfElements)
{
    struct Caso {
        const char *nome;
        QString numero;
        bool obrigatorio, preencher;
        QString xml;
        QStringList alertas;
    };
    // Punctuation is removed first and the number of digits then picks the tag: 11 or fewer give a
    // CPF, 12 a CNPJ. Padding fills with zeros on the left, "12" becoming 00000000012. With no
    // digits at all, a required number falls back to a CNPJ of 14 zeros and an alert, and an
    // optional one yields no element.
    const Caso casos[] = {
        {"formatted CPF", u"123.456.789-09"_s, true, false, u"<CPF>12345678909</CPF>"_s, {}},
        {"short CPF padded", u"12"_s, true, true, u"<CPF>00000000012</CPF>"_s, {alertaXml(u"C2"_s, u"CPF"_s, u"Conteúdo inválido"_s, u"CPF"_s)}},
        {"formatted CNPJ", u"12.345.678/0001-95"_s, true, false, u"<CNPJ>12345678000195</CNPJ>"_s, {}},
        {"12 digits", u"123456789012"_s, true, false, u"<CNPJ>123456789012</CNPJ>"_s,
         {alertaXml(u"C1"_s, u"CNPJ"_s, u"Conteúdo inválido"_s, u"CNPJ"_s),
          alertaXml(u"C1-C2"_s, u"CNPJ-CPF"_s, u"Conteúdo inválido"_s, u"CNPJ/CPF"_s)}},
        {"none required padded", QString(), true, true, u"<CNPJ>00000000000000</CNPJ>"_s,
         {alertaXml(u"C1"_s, u"CNPJ"_s, u"Conteúdo inválido"_s, u"CNPJ"_s)}},
        {"none optional", QString(), false, true, u"(nenhum)"_s, {}},
    };
    for (const Caso &caso : casos) {
        Escritor escritor;
        EXPECT_EQ(xml(escritor.CriarNoCNPJCPF(u"C1"_s, u"C2"_s, caso.numero, caso.obrigatorio, caso.preencher)), caso.xml)
            << caso.nome;
        // The order of the alerts matters: for 12 digits the one for the single field comes before
        // the combined C1-C2 one.
        EXPECT_EQ(escritor.ListaDeAlertas, caso.alertas) << caso.nome;
    }
}

TEST(TNexoXmlWriter, DocumentHasNoDeclarationAndWritesSignatureSkeleton)
{
    Escritor escritor;
    // Only the reference and the digest are filled in; the signature value and the certificate
    // stay empty and must still appear as elements, ready to be filled later.
    TSignature assinatura;
    assinatura.URI = u"#ID1101"_s;
    assinatura.DigestValue = u"abc="_s;
    escritor.Document().setRoot(escritor.CriarElemento(u"evento"_s));
    escritor.Document().Root()->AppendChild(escritor.CriarNoAssinatura(assinatura));
    const QString c14n = u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"_s;
    // The writer's document leaves out the declaration and writes empty elements as open and close
    // pairs, unlike a plain document, which would give the short form. The comparison covers the
    // whole text because a digest or signature depends on its exact characters.
    EXPECT_EQ(escritor.Document().Xml(),
              u"<evento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"_s
              u"<CanonicalizationMethod Algorithm=\""_s + c14n + u"\"></CanonicalizationMethod>"_s
              u"<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"_s
              u"<Reference URI=\"#ID1101\"><Transforms>"_s
              u"<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"></Transform>"_s
              u"<Transform Algorithm=\""_s + c14n + u"\"></Transform></Transforms>"_s
              u"<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod>"_s
              u"<DigestValue>abc=</DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"_s
              u"<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature></evento>\n"_s);
}

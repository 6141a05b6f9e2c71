/*
 * Pins down how XML node text becomes typed values and back, using small documents built in
 * memory. Typed reads take a node and a kind and are compared as QVariant, with malformed dates
 * and times expected to throw while malformed numbers give zero. Further cases cover a global hook
 * that can answer a read first, readers for attributes and signature data, and conversions between
 * texts and enumerated values. The hook is the one piece of state that outlives a test, so the
 * test that installs it must also clear it.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/TSignature.h"
#include "dfe/xml/RotinasXml.h"
#include "dfe/xml/TNexoXmlDocument.h"
#include "dfe/xml/TNexoXmlNode.h"
#include "platform/money/ConversionError.h"
#include "platform/money/Decimal.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// A node <v> holding the text.
struct No {
    explicit No(const QString &texto) : doc(u"v"_s)
    {
        // Empty text leaves the root without content, which is how the table cases exercise an
        // empty node.
        if (!texto.isEmpty())
            doc.Root()->setContent(texto);
    }
    // The pointer belongs to doc, so it is valid only while this object lives; a temporary passed
    // straight into a call lasts until that full expression ends.
    TNexoXmlNode *operator->() const { return doc.Root(); }
    operator const TNexoXmlNode *() const { return doc.Root(); }
    TNexoXmlDocument doc;
};

// The parse result is dereferenced unchecked, so pass only literals that parse.
Decimal decRotinas(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

}  // namespace

TEST(RotinasXml, ConteudoNoTipadoReadsEachKind)
{
    using enum TTipoConteudoNo;
    struct Caso {
        const char *nome;
        TTipoConteudoNo tipo;
        QString texto;
        QVariant esperado;
    };
    // A default-constructed QDateTime is null, not an epoch date; empty and year-zero dates are
    // expected to read as this.
    const QDateTime zero;
    // With a comma present, points are thousands separators: "1.234,5" is 1234.5, while "1234.5"
    // keeps its point as the decimal mark. Offsets and fractions of a second are dropped without
    // shifting the clock, so 10:30:00-03:00 stays 10:30. A date lacking a day falls on the first
    // of the month, and unreadable seconds become 0.
    const Caso casos[] = {
        {"text trimmed", tcStr, u"  abc  "_s, u"abc"_s},
        {"digits text", tcEsp, u"0012"_s, u"0012"_s},
        {"int from digits", tcInt, u"0012"_s, 12},
        {"int empty", tcInt, QString(), 0},
        {"int not a number", tcInt, u"abc"_s, 0},
        {"int64", tcInt64, u"9876543210123"_s, QVariant::fromValue<qint64>(9876543210123)},
        {"decimal pt-BR", tcDe2, u"1.234,5"_s, QVariant::fromValue(decRotinas("1234.5"))},
        {"decimal point", tcDe2, u"1234.5"_s, QVariant::fromValue(decRotinas("1234.5"))},
        {"decimal letters", tcDe2, u"abc"_s, QVariant::fromValue(Decimal())},
        {"decimal empty", tcDe10, QString(), QVariant::fromValue(Decimal())},
        {"date-time with offset", tcDatHor, u"2025-01-15T10:30:00-03:00"_s, QDateTime(QDate(2025, 1, 15), QTime(10, 30))},
        {"date-time UTC with fraction", tcDatHor, u"2025-01-15T10:30:05.123Z"_s, QDateTime(QDate(2025, 1, 15), QTime(10, 30, 5))},
        {"year and month", tcDat, u"202501"_s, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"month and year", tcDat, u"01/2025"_s, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"date digits", tcDatCFe, u"20250115"_s, QDateTime(QDate(2025, 1, 15), QTime(0, 0))},
        {"year zero", tcDat, u"0000-00-00"_s, zero},
        {"date empty", tcDat, QString(), zero},
        {"day first", tcDatVcto, u"15/01/2025"_s, QDateTime(QDate(2025, 1, 15), QTime(0, 0))},
        {"month first", tcDatUSA, u"01/15/2025 08:00"_s, QDateTime(QDate(2025, 1, 15), QTime(8, 0))},
        {"time", tcHor, u"10:30:xx"_s, QTime(10, 30, 0)},
        {"time digits", tcHorCFe, u"103015"_s, QTime(10, 30, 15)},
        {"bool TRUE", tcBoolStr, u"TRUE"_s, true},
        {"bool 1", tcBoolStr, u"1"_s, false},
    };
    for (const Caso &caso : casos) {
        No no(caso.texto);
        EXPECT_EQ(ConteudoNoTipado(no, caso.tipo), caso.esperado) << caso.nome;
    }
}

TEST(RotinasXml, ConteudoNoTipadoDigitsWithImpliedPlacesAndErrors)
{
    using enum TTipoConteudoNo;
    No no(u"12345"_s);
    // The flag makes the kind place the decimal point: 12345 gives 123.45 with two places and
    // 1.2345 with four.
    no->FloatIsIntString = true;
    EXPECT_EQ(ConteudoNoTipado(no, tcDe2).value<Decimal>(), decRotinas("123.45"));
    EXPECT_EQ(ConteudoNoTipado(no, tcDe4).value<Decimal>(), decRotinas("1.2345"));

    // Unlike "abc" read as an integer, which quietly gives 0, non-empty text that is no valid date
    // or time must throw.
    EXPECT_THROW(ConteudoNoTipado(No(u"2025-13-01"_s), tcDat), ConversionError);
    EXPECT_THROW(ConteudoNoTipado(No(u"ontem"_s), tcDatHor), ConversionError);
    EXPECT_THROW(ConteudoNoTipado(No(u"25:00:00"_s), tcHor), ConversionError);
    try {
        // The cast forces a value the reader must reject; the message has to carry both the node
        // name and its text.
        ConteudoNoTipado(No(u"x"_s), static_cast<TTipoConteudoNo>(23));
        ADD_FAILURE() << "kind 23 accepted";
    } catch (const ENexoDFeException &erro) {
        EXPECT_EQ(erro.mensagem(), u"Node <v> com conteúdo inválido. x"_s);
    }
    // No node reads as an empty text.
    EXPECT_EQ(ConteudoNoTipado(nullptr, tcInt), 0);
    EXPECT_EQ(ConteudoNoTipado(nullptr, tcStr), QString());
}

TEST(RotinasXml, HookAnswersFirstWhenItTakesTheRead)
{
    using enum TTipoConteudoNo;
    GanchoConteudoNoTipado = [](const TNexoXmlNode *, TTipoConteudoNo tipo, const QString &texto, bool &tratado,
                                QVariant &resultado) {
        // Setting tratado claims the read; left alone, the normal conversion runs, as "7" shows.
        if (tipo == tcInt && texto == u"dez"_s) {
            tratado = true;
            resultado = 10;
        }
    };
    EXPECT_EQ(ConteudoNoTipado(No(u"dez"_s), tcInt), 10);
    EXPECT_EQ(ConteudoNoTipado(No(u"7"_s), tcInt), 7);
    // Clearing the global keeps the hook out of later tests, and "dez" then reads as 0 again.
    GanchoConteudoNoTipado = nullptr;
    EXPECT_EQ(ConteudoNoTipado(No(u"dez"_s), tcInt), 0);
}

TEST(RotinasXml, ReadersOfDocumentsAttributesAndSignature)
{
    TNexoXmlDocument doc;
    doc.LoadFromXml(u"<r Id=\" NFe1 \"><a><CNPJ> </CNPJ><CPF>12345678901</CPF></a><b><CNPJ>123</CNPJ></b>"
                    u"<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe1\">"
                    u"<DigestValue> dig </DigestValue></Reference></SignedInfo><SignatureValue>sig</SignatureValue>"
                    u"<KeyInfo><X509Data><X509Certificate>cert</X509Certificate></X509Data></KeyInfo></Signature></r>"_s);
    const TNexoXMLNodeList &filhos = doc.Root()->Childrens();
    // The CNPJ in <a> is only a blank, so the reader must fall through to the CPF.
    EXPECT_EQ(LerCNPJouCPF(filhos.Find(u"a"_s)), u"12345678901"_s);
    EXPECT_EQ(LerCNPJouCPF(filhos.Find(u"b"_s)), u"123"_s);
    EXPECT_EQ(ConteudoAtributo(doc.Root()->Attributes().GetItem(u"Id"_s)), u"NFe1"_s);
    EXPECT_EQ(ConteudoAtributo(nullptr), QString());

    TSignature assinatura;
    // Signature declares its own default namespace, hence the lookup that ignores namespaces.
    LerAssinatura(filhos.FindAnyNs(u"Signature"_s), assinatura);
    EXPECT_EQ(assinatura.URI, u"#NFe1"_s);
    EXPECT_EQ(assinatura.DigestValue, u"dig"_s);
    EXPECT_EQ(assinatura.SignatureValue, u"sig"_s);
    EXPECT_EQ(assinatura.X509Certificate, u"cert"_s);
    // A null node leaves the earlier values untouched, whereas an existing node without signature
    // elements, as below, empties them.
    LerAssinatura(nullptr, assinatura);
    EXPECT_EQ(assinatura.SignatureValue, u"sig"_s);
    LerAssinatura(filhos.Find(u"a"_s), assinatura);
    EXPECT_EQ(assinatura.URI, QString());
    EXPECT_EQ(assinatura.X509Certificate, QString());
}

TEST(RotinasXml, TableConversionsAndTexts)
{
    // Texts and values pair by index. The repeated "2" resolves to the last match, 30, while 20
    // still maps back to "2".
    const QStringList textos{u"1"_s, u"2"_s, u"2"_s};
    const QVariantList valores{10, 20, 30};
    bool ok = true;
    EXPECT_EQ(TextoParaEnumeradoXml(ok, u"2"_s, textos, valores), 30);
    EXPECT_TRUE(ok);
    // Unknown text returns the first value, 10, so only ok tells it apart from a real match.
    EXPECT_EQ(TextoParaEnumeradoXml(ok, u"9"_s, textos, valores), 10);
    EXPECT_FALSE(ok);
    EXPECT_EQ(EnumeradoParaTextoXml(20, textos, valores), u"2"_s);
    EXPECT_EQ(EnumeradoParaTextoXml(99, textos, valores), QString());

    EXPECT_EQ(NexoTipoAmbienteParaTexto(TNexoTipoAmbiente::taHomologacao), u"2"_s);
    // ok is still false from the failed lookup above, so this also proves that success sets it
    // back to true.
    EXPECT_EQ(TextoParaNexoTipoAmbiente(ok, u"1"_s), TNexoTipoAmbiente::taProducao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaNexoTipoAmbiente(ok, u"3"_s), TNexoTipoAmbiente::taProducao);
    EXPECT_FALSE(ok);

    EXPECT_EQ(NormalizarTextoBooleano(u"TRUE"_s), u"True"_s);
    EXPECT_EQ(NormalizarTextoBooleano(u"1"_s), u"False"_s);

    EXPECT_EQ(ProcessarConteudoXml(true, u"a  &  b"_s, true, u";"_s, true), u"a &amp; b"_s);
    // In the result, the first semicolon after x closes the &quot; entity and the second replaces
    // the CRLF; accents and outer spaces are gone.
    EXPECT_EQ(ProcessarConteudoXml(true, u" Ação \"x\"\r\nfim "_s, true, u";"_s, true), u"Acao &quot;x&quot;;fim"_s);
    // With all three flags off the text passes unchanged, line break included, even though a
    // replacement is supplied.
    EXPECT_EQ(ProcessarConteudoXml(false, u"a  b\nc"_s, false, u";"_s, false), u"a  b\nc"_s);
}

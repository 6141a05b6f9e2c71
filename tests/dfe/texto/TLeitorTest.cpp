/*
 * Checks how TLeitor turns XML text back into typed values and how it finds its way through nested
 * groups. A document goes into Arquivo, rExtrai narrows it level by level and leaves the result in
 * Grupo, and field and attribute reads then look only in Grupo. Absent or empty content gives an
 * empty or zero value, whereas malformed dates and times and unsupported kinds raise an exception.
 * The last tests cover loading files in several encodings and a round trip through the writer's
 * text filter.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/texto/TLeitor.h"
#include "dfe/texto/TextoXML.h"
#include "platform/money/Decimal.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace kivo;
using namespace Qt::StringLiterals;
using enum TTipoCampo;

namespace {

// Sets Grupo directly, so a field can be read without calling rExtrai first.
TLeitor leitorDe(const QString &grupo)
{
    TLeitor leitor;
    leitor.Arquivo = grupo;
    leitor.Grupo = grupo;
    return leitor;
}

Decimal decLeitor(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

}  // namespace

TEST(TLeitor, rCampoEveryReadableKind)
{
    struct Caso {
        const char *nome;
        TTipoCampo tipo;
        QString xml;
        // Holds the exact type expected as well as the value, because the kind decides which type
        // the variant carries.
        QVariant esperado;
    };
    const QDateTime momento(QDate(2024, 5, 7), QTime(8, 5, 9));
    // References are decoded once, so "&amp;lt;" gives "&lt;" and not "<", and a malformed
    // reference stays as written. For integers the point is a separator to drop: 1.234 reads as
    // 1234, and an overflow gives 0. Decimals accept both styles: 1.234,56 is 1234.56 and 10.5
    // stays 10.5. A time offset such as -03:00 is ignored and the written clock time kept. Absent
    // or empty tags give a null or zero value of the right type, never an exception.
    const Caso casos[] = {
        {"str with entities", tcStr, u"<x> A &amp; B &lt;c&gt; &quot;d&quot; &#39;e&#39; </x>"_s, u"A & B <c> \"d\" 'e'"_s},
        {"str numeric references", tcStr, u"<x>a&#xE7;&#xe3;o &#231; &#x1F600;</x>"_s, u"a\u00e7\u00e3o \u00e7 \U0001F600"_s},
        {"str escaped ampersand decoded once", tcStr, u"<x>&amp;lt; &amp;#x41;</x>"_s, u"&lt; &#x41;"_s},
        {"str bad reference kept", tcStr, u"<x>&#xZZ; &#; &#x110000; &amp</x>"_s, u"&#xZZ; &#; &#x110000; &amp"_s},
        {"str cdata", tcStr, u"<x><![CDATA[<b>&amp;</b>]]></x>"_s, u"<b>&amp;</b>"_s},
        {"str other case", tcStr, u"<X>Loja</x>"_s, u"Loja"_s},
        {"str absent", tcStr, u"<y>1</y>"_s, QString()},
        {"str with attributes", tcStr, u"<a><x Id=\"1\">v</x></a>"_s, u"v"_s},
        {"esp unchanged", tcEsp, u"<x>&amp;12</x>"_s, u"&amp;12"_s},
        {"int", tcInt, u"<x>0042</x>"_s, 42},
        {"int negative", tcInt, u"<x>-12</x>"_s, -12},
        {"int separators dropped", tcInt, u"<x>1.234</x>"_s, 1234},
        {"int empty", tcInt, u"<x></x>"_s, 0},
        {"int overflow", tcInt, u"<x>99999999999</x>"_s, 0},
        {"int64", tcInt64, u"<x>-9876543210123</x>"_s, QVariant::fromValue<qint64>(-9876543210123)},
        {"de2 brazilian", tcDe2, u"<x>1.234,56</x>"_s, QVariant::fromValue(decLeitor("1234.56"))},
        {"de2 point", tcDe2, u"<x>10.5</x>"_s, QVariant::fromValue(decLeitor("10.5"))},
        {"de2 negative", tcDe2, u"<x>-0,5</x>"_s, QVariant::fromValue(decLeitor("-0.5"))},
        {"de4 exact", tcDe4, u"<x>0.1234</x>"_s, QVariant::fromValue(decLeitor("0.1234"))},
        {"de10 exact", tcDe10, u"<x>12345678901.0123456789</x>"_s, QVariant::fromValue(decLeitor("12345678901.0123456789"))},
        {"de2 not a number", tcDe2, u"<x>abc</x>"_s, QVariant::fromValue(Decimal())},
        {"de3 empty", tcDe3, u"<x/>"_s, QVariant::fromValue(Decimal())},
        {"dat", tcDat, u"<x>2024-05-07</x>"_s, QDate(2024, 5, 7)},
        {"dat empty", tcDat, u"<x></x>"_s, QDate()},
        {"datcfe", tcDatCFe, u"<x>20240507</x>"_s, QDate(2024, 5, 7)},
        {"datvcto", tcDatVcto, u"<x>07/05/2024</x>"_s, QDate(2024, 5, 7)},
        {"datbol", tcDatBol, u"<x>07052024</x>"_s, QDate(2024, 5, 7)},
        {"dathor with offset", tcDatHor, u"<x>2024-05-07T08:05:09-03:00</x>"_s, momento},
        {"dathor day first with blank", tcDatHor, u"<x>07/05/2024 08:05:09</x>"_s, momento},
        {"dathor day first with T", tcDatHor, u"<x>07/05/2024T08:05:09</x>"_s, momento},
        {"dathor day first joined", tcDatHor, u"<x>07/05/202408:05:09</x>"_s, momento},
        {"dathor no seconds", tcDatHor, u"<x>2024-05-07T08:05</x>"_s, QDateTime(QDate(2024, 5, 7), QTime(8, 5))},
        {"dathorcfe", tcDatHorCFe, u"<x>20240507080509</x>"_s, momento},
        {"hor", tcHor, u"<x>23:59:01</x>"_s, QTime(23, 59, 1)},
        {"horcfe", tcHorCFe, u"<x>070605</x>"_s, QTime(7, 6, 5)},
        {"hor empty", tcHor, u"<x> </x>"_s, QTime()},
    };
    for (const Caso &caso : casos) {
        TLeitor leitor = leitorDe(caso.xml);
        const QVariant lido = leitor.rCampo(caso.tipo, u"x"_s);
        // Compared separately, because QVariant treats an int and a qint64 of equal value as
        // equal, which would hide a wrong type.
        EXPECT_EQ(lido.metaType(), caso.esperado.metaType()) << caso.nome;
        EXPECT_EQ(lido, caso.esperado) << caso.nome << ": " << lido.toString().toStdString();
    }
}

TEST(TLeitor, FloatIsIntString)
{
    TLeitor leitor = leitorDe(u"<a>1050</a><b>7</b><c>-1050</c><d>x1</d>"_s);
    // Decimal fields are then read as whole numbers scaled by the places of the kind: 1050 as
    // tcDe2 is 10.50, and as tcDe10 it is 1050 / 10^10 = 0.000000105. Text that is not a number
    // still gives zero.
    leitor.FloatIsIntString = true;
    EXPECT_EQ(leitor.rCampo(tcDe2, u"a"_s).value<Decimal>(), decLeitor("10.50"));
    EXPECT_EQ(leitor.rCampo(tcDe3, u"b"_s).value<Decimal>(), decLeitor("0.007"));
    EXPECT_EQ(leitor.rCampo(tcDe2, u"c"_s).value<Decimal>(), decLeitor("-10.50"));
    EXPECT_EQ(leitor.rCampo(tcDe2, u"d"_s).value<Decimal>(), Decimal());
    EXPECT_EQ(leitor.rCampo(tcDe10, u"a"_s).value<Decimal>(), decLeitor("0.000000105"));
}

TEST(TLeitor, rCampoRefusesBadContent)
{
    TLeitor leitor = leitorDe(u"<vBool>talvez</vBool><d>2024-13-01</d><h>25:00:00</h><e>20x4-01-01</e>"
                              u"<t>2024-05-07</t><n>abc</n>"_s);
    // Caught by hand rather than with EXPECT_THROW, because the message matters too: it names the
    // tag in upper case and quotes the content.
    try {
        leitor.rCampo(tcBoolStr, u"vBool"_s);
        FAIL() << "devia recusar";
    } catch (const ENexoDFeException &e) {
        EXPECT_EQ(e.mensagem(), u"Tag <VBOOL> com conteúdo inválido. talvez"_s);
    }
    // These kinds have no reading rule and are refused for that reason, not for the content: the
    // same "abc" read as tcDe2 would simply give zero.
    for (TTipoCampo tipo : {tcStrOrig, tcNumStr, tcDe1})
        EXPECT_THROW(leitor.rCampo(tipo, u"n"_s), ENexoDFeException);
    // The shape is right but month 13 does not exist, so matching the pattern alone is not enough.
    EXPECT_THROW(leitor.rCampo(tcDat, u"d"_s), ENexoDFeException);
    EXPECT_THROW(leitor.rCampo(tcHor, u"h"_s), ENexoDFeException);
    EXPECT_THROW(leitor.rCampo(tcDat, u"e"_s), ENexoDFeException);
    EXPECT_THROW(leitor.rCampo(tcDatHor, u"t"_s), ENexoDFeException);  // no time at all
}

TEST(TLeitor, StopTagAndCNPJCPF)
{
    TLeitor emitente = leitorDe(u"<emit><CNPJ>11222333000181</CNPJ><ender><CPF>1</CPF></ender></emit>"_s);
    // The third argument is a stop tag: only text before it is searched, which keeps a nested
    // group from supplying a field its parent lacks.
    EXPECT_EQ(emitente.rCampo(tcStr, u"CNPJ"_s, u"ender"_s).toString(), u"11222333000181"_s);
    EXPECT_EQ(emitente.rCampoCNPJCPF(), u"11222333000181"_s);

    TLeitor depois = leitorDe(u"<dest><enderDest><x>1</x></enderDest><CNPJ>11222333000181</CNPJ></dest>"_s);
    // Here the CNPJ exists but comes after the stop tag, so it counts as absent; the next call
    // finds it without the limit.
    EXPECT_EQ(depois.rCampo(tcStr, u"CNPJ"_s, u"enderDest"_s).toString(), QString());
    EXPECT_EQ(depois.rCampo(tcStr, u"CNPJ"_s).toString(), u"11222333000181"_s);

    // Field names are trimmed and matched without regard to case.
    EXPECT_EQ(leitorDe(u"<emit><xNome>Loja &amp; Cia</xNome></emit>"_s).rCampo(tcStr, u" XNOME "_s).toString(), u"Loja & Cia"_s);

    TLeitor pessoa = leitorDe(u"<dest><CNPJ></CNPJ><CPF>52998224725</CPF></dest>"_s);
    // An empty CNPJ element counts as missing, so the CPF is used instead.
    EXPECT_EQ(pessoa.rCampoCNPJCPF(), u"52998224725"_s);
    TLeitor comAtributo = leitorDe(u"<dest><CPF a=\"1\">52998224725</CPF><ender/></dest>"_s);
    EXPECT_EQ(comAtributo.rCampo(tcStr, u"CPF"_s, u"ender"_s).toString(), u"52998224725"_s);
}

TEST(TLeitor, rExtraiLevelsItemsAndTruncation)
{
    TLeitor leitor;
    leitor.Arquivo = u"<NFe><infNFe versao=\"4.00\"><det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                     u"<det nItem=\"2\"><prod><cProd>B</cProd></prod></det><total/></infNFe></NFe>"_s;
    EXPECT_TRUE(leitor.rExtrai(1, u"infNFe"_s).startsWith(u"<infNFe versao"_s));
    // The last argument picks the occurrence, counted from 1. Level 2 searches inside what level 1
    // extracted, so the levels must be called from the outside in.
    const QString segundo = leitor.rExtrai(2, u"det"_s, QString(), 2);
    EXPECT_EQ(segundo, u"<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"_s);
    EXPECT_EQ(leitor.Grupo, segundo);
    EXPECT_EQ(leitor.rAtributo(u"nItem"_s).toString(), u"2"_s);
    // Searches the second det, the latest result of level 2, and therefore finds product B.
    EXPECT_EQ(leitor.rExtrai(3, u"prod"_s), u"<prod><cProd>B</cProd></prod>"_s);
    EXPECT_EQ(leitor.rCampo(tcStr, u"cProd"_s).toString(), u"B"_s);
    // No third item exists. The empty result also clears Grupo, so a later field read cannot
    // return data of the previous item; a loop over items can stop here.
    EXPECT_EQ(leitor.rExtrai(2, u"det"_s, QString(), 3), QString());
    EXPECT_EQ(leitor.Grupo, QString());
    // The failed call left level 1 untouched, so the same level can be searched again.
    EXPECT_EQ(leitor.rExtrai(2, u"det"_s), u"<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"_s);

    // Names are matched with their case; a prefixed closing tag still closes.
    EXPECT_EQ(leitor.rExtrai(1, u"nfe"_s), QString());
    TLeitor prefixado;
    // The inner name also begins with "ret", and neither its opening nor its closing tag may be
    // taken for the end of the group.
    prefixado.Arquivo = u"<ret><retorno:x>1</retorno:x></ret>"_s;
    EXPECT_EQ(prefixado.rExtrai(1, u"ret"_s), u"<ret><retorno:x>1</retorno:x></ret>"_s);

    // A truncated group is not read; a level out of range neither.
    TLeitor truncado;
    truncado.Arquivo = u"<NFe><infNFe><det nItem=\"1\"><prod>"_s;
    EXPECT_EQ(truncado.rExtrai(1, u"det"_s), QString());
    EXPECT_EQ(truncado.rExtrai(0, u"NFe"_s), QString());
    EXPECT_EQ(truncado.rExtrai(11, u"NFe"_s), QString());
    // The third argument names the closing tag to look for. infNFe is never closed in this text,
    // so nothing is returned.
    EXPECT_EQ(truncado.rExtrai(1, u"NFe"_s, u"infNFe"_s), QString());
}

TEST(TLeitor, rAtributo)
{
    TLeitor apostrofos = leitorDe(u"<NFe><infNFe versao='4.00' Id='NFe3524' ><ide/></infNFe></NFe>"_s);
    EXPECT_EQ(apostrofos.rAtributo(u"Id"_s, u"infNFe"_s).toString(), u"NFe3524"_s);
    // The name may carry its "=" and still matches. Without a second argument the whole group is
    // searched.
    EXPECT_EQ(apostrofos.rAtributo(u"versao="_s).toString(), u"4.00"_s);

    TLeitor doisElementos = leitorDe(u"<a Id=\"primeiro\"><b Id=\" segundo&amp;\"/></a>"_s);
    EXPECT_EQ(doisElementos.rAtributo(u"Id"_s).toString(), u"primeiro"_s);
    // The element may be given with its "<". The value is trimmed and its references decoded, like
    // a field's.
    EXPECT_EQ(doisElementos.rAtributo(u"Id"_s, u"<b"_s).toString(), u"segundo&"_s);
    EXPECT_EQ(doisElementos.rAtributo(u" "_s).toString(), QString());
    EXPECT_EQ(doisElementos.rAtributo(u"xx"_s).toString(), QString());

    // The quote never closes, so the value has no end and reads as empty rather than running on
    // into the markup.
    TLeitor semFim = leitorDe(u"<a Id=\"aberto></a>"_s);
    EXPECT_EQ(semFim.rAtributo(u"Id"_s).toString(), QString());
    TLeitor comEspaco = leitorDe(u"<a Id = \"x\"/>"_s);
    EXPECT_EQ(comEspaco.rAtributo(u"Id"_s).toString(), u"x"_s);
}

TEST(TLeitor, GroupStoreRestoreAndPosLast)
{
    TLeitor leitor;
    leitor.Arquivo = u"<a><b>1</b></a>"_s;
    // With nothing stored, restoring falls back to the whole document.
    leitor.GroupRestore();
    EXPECT_EQ(leitor.Grupo, leitor.Arquivo);
    leitor.Grupo = u"um"_s;
    leitor.GroupStore();
    leitor.Grupo = u"dois"_s;
    leitor.GroupStore();
    leitor.Grupo = u"tres"_s;
    // Stored groups form a stack. False reads the top and leaves it there, true also removes it,
    // which is why "dois" comes back twice before "um".
    leitor.GroupRestore(false);
    EXPECT_EQ(leitor.Grupo, u"dois"_s);
    leitor.GroupRestore(true);
    EXPECT_EQ(leitor.Grupo, u"dois"_s);
    leitor.GroupRestore(true);
    EXPECT_EQ(leitor.Grupo, u"um"_s);
    leitor.GroupRestore(true);
    EXPECT_EQ(leitor.Grupo, leitor.Arquivo);

    // Positions count from 1, so 0 is free to mean "not found"; an empty search text is never
    // found.
    EXPECT_EQ(TLeitor::PosLast(u"ab"_s, u"abxab"_s), 4);
    EXPECT_EQ(TLeitor::PosLast(u"z"_s, u"abxab"_s), 0);
    EXPECT_EQ(TLeitor::PosLast(QString(), u"abxab"_s), 0);
}

TEST(TLeitor, CarregarArquivoDetectsEncoding)
{
    QTemporaryDir pasta;
    struct Caso {
        const char *nome;
        QByteArray bytes;
    };
    // Whatever break the file uses, loading turns it into CRLF and makes sure the last line ends
    // with one.
    const QString esperado = u"<x>ação</x>\r\n<y/>\r\n"_s;
    // Copies the string's UTF-16 units in the byte order of the machine, which agrees with the FF
    // FE mark on little-endian hosts.
    auto utf16 = [](const QString &texto) {
        return QByteArray(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
    };
    // Without a mark the bytes are tried as UTF-8. In the third case E7 E3 is not a valid UTF-8
    // sequence, so the text must be read as Windows-1252.
    const Caso casos[] = {
        {"utf8", QByteArray("<x>a\xC3\xA7\xC3\xA3o</x>\n<y/>")},
        {"utf8 bom", QByteArray("\xEF\xBB\xBF<x>a\xC3\xA7\xC3\xA3o</x>\r\n<y/>\r\n")},
        {"cp1252", QByteArray("<x>a\xE7\xE3o</x>\r<y/>")},
        {"utf16le bom", QByteArray("\xFF\xFE", 2) + utf16(u"<x>ação</x>\n<y/>"_s)},
    };
    for (const Caso &caso : casos) {
        const QString caminho = pasta.filePath(QString::fromLatin1(caso.nome));
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(caso.bytes);
        // Closed first so that buffered bytes are on disk before the reader opens the same path.
        arquivo.close();
        TLeitor leitor;
        EXPECT_TRUE(leitor.CarregarArquivo(caminho));
        EXPECT_EQ(leitor.Arquivo, esperado) << caso.nome;
        // The field read below searches Grupo, so the loaded text is put there first.
        leitor.Grupo = leitor.Arquivo;
        EXPECT_EQ(leitor.rCampo(tcStr, u"x"_s).toString(), u"ação"_s) << caso.nome;
    }
    TLeitor leitor;
    EXPECT_THROW(leitor.CarregarArquivo(pasta.filePath(u"nao-existe.xml"_s)), ENexoDFeException);

    QBuffer buffer;
    // Loading from a device adds the final line break just as loading from a path does. The buffer
    // must already be open for reading.
    buffer.setData("<x>1</x>");
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(leitor.CarregarArquivo(buffer));
    EXPECT_EQ(leitor.Arquivo, u"<x>1</x>\r\n"_s);
}

TEST(TLeitor, WriterAndReaderAgree)
{
    const QString original = u"Pão & \"queijo\" <1kg> 'promo'"_s;
    // False keeps the accents; with them removed the original could not be restored. The sample
    // also avoids double blanks, which the filter would collapse.
    const QString escrito = PrepararTextoXML(true, original, false);
    TLeitor leitor = leitorDe(u"<x>"_s + escrito + u"</x>"_s);
    EXPECT_EQ(leitor.rCampo(tcStr, u"x"_s).toString(), original);
    // The section ends at the first "]]>", so the second one is ordinary text and stays.
    EXPECT_EQ(RestaurarTextoXML(u"<![CDATA[a]]>b]]>"_s), u"ab]]>"_s);
}

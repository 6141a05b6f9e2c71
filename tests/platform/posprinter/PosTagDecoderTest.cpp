/*
 * Turns tag markup into ESC/POS bytes with DecodificarTags and compares them with bytes written by
 * hand; no port is opened. One table with a row per tag serves three tests: its bytes are checked
 * on the Epson model, its coverage is checked against the tags the plain text model lacks, and its
 * texts are joined to see what that model leaves of them. The other tests cover settings, line
 * breaks, bar codes, coding, bad contents and pictures. Each test gets a new printer from the
 * fixture, so a setting changed in one does not reach another.
 */
#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/EscPosDump.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QByteArray HexTag(const char *hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Compared as readable text, so a failed test shows commands and not raw bytes.
std::string dump(const QByteArray &b) { return EscPosDump::legivel(b).toStdString(); }

// texto has to begin with the tag the row is for, because the coverage test finds rows by that
// prefix.
struct LinhaTag {
    const char *texto;
    QByteArray bytes;
};

// One row per tag of the language, Epson model, 48 columns, 5 lines between receipts,
// logo 32/32 1x1, QR code model 2 module 4 level L, bars 50 dots high and 2 wide.
const std::vector<LinhaTag> tabelaEpson = {
    {"</zera>", HexTag("1B2100 1D2100 1B4500 1B4D00 1B6100")},
    {"</reset>", HexTag("1B40 1B7403")},
    {"</ce>", HexTag("1B6101")},
    {"</ae>", HexTag("1B6100")},
    {"</ad>", HexTag("1B6102")},
    {"<ce>TOTAL</ce>", HexTag("1B6101") + "TOTAL" + HexTag("0A 1B6100")},
    {"<n>", HexTag("1B4501")},
    {"</n>", HexTag("1B4500")},
    {"<e>", HexTag("1D2110")},
    {"</e>", HexTag("1D2100")},
    {"<c>", HexTag("1B4D01")},
    {"</c>", HexTag("1B4D00")},
    {"</fn>", HexTag("1B2100 1D2100 1B4D00")},
    {"</linha_simples>", QByteArray(48, '-') + '\n'},
    {"</linha_dupla>", QByteArray(48, '=') + '\n'},
    {"</lf>", HexTag("0A")},
    {"</logo>", HexTag("1D284C 0600 30 45 20 20 01 01")},
    {"<mp>", HexTag("1B4C")},
    {"<mp_regiao>10,20,300,270,0</mp_regiao>",
     HexTag("1B57 0A00 1400 0E01 2C01 1B5400 1D240000 1B240000 1B3318")},
    {"</mp>", HexTag("0C")},
    {"<qrcode_tipo>2</qrcode_tipo>", HexTag("1D286B 0400 31 41 32 00")},
    {"<qrcode_largura>6</qrcode_largura>", HexTag("1D286B 0300 31 43 06")},
    {"<qrcode_error>1</qrcode_error>", HexTag("1D286B 0300 31 45 31")},
    {"<qrcode>AB1</qrcode>", HexTag("1D286B04003141 3200 1D286B03003143 04 1D286B03003145 30") + HexTag("1D286B 0600 31 50 30")
                                 + "AB1" + HexTag("1D286B 0300 31 51 30")},
    {"<code128c>12345678</code128c>", HexTag("1D4800 1D6832 1D7702 1D6B49 06 7B43 0C 22 38 4E")},
    {"<code128>AB{1</code128>", HexTag("1D4800 1D6832 1D7702 1D6B49 07 7B42") + "AB{{1"},
    {"</corte>", HexTag("1B6405 1D5601")},
    {"</pular_linhas>", HexTag("1B6405")},
};

class PosTagDecoderTest : public ::testing::Test {
protected:
    // Apart from the model the printer keeps its defaults, and the table's bytes depend on them: a
    // changed default shows up as failing rows.
    PosTagDecoderTest() { impressora.setModelo(ppEscPosEpson); }
    TNexoPosPrinter impressora;
};

}  // namespace

TEST_F(PosTagDecoderTest, EveryTagOfTheEpsonSetGivesItsBytes)
{
    for (const auto &linha : tabelaEpson) {
        SCOPED_TRACE(linha.texto);
        EXPECT_EQ(dump(impressora.DecodificarTags(QString::fromUtf8(linha.texto))), dump(linha.bytes));
    }
}

TEST_F(PosTagDecoderTest, TheTableCoversEveryTagOfTheLanguage)
{
    // The plain text model supports none of the tags, so its list of unsupported tags serves as
    // the list of the language. A tag added to the language without a row in the table fails here.
    impressora.setModelo(ppTexto);
    for (const QString &tag : impressora.TagsNaoSuportadas()) {
        if (tag == "<bmp>")
            continue;  // needs an image file: BitmapIsSentAsRasterOfDarkDots
        const bool coberta = std::any_of(tabelaEpson.begin(), tabelaEpson.end(), [&](const LinhaTag &l) {
            return QString::fromUtf8(l.texto).startsWith(tag);
        });
        EXPECT_TRUE(coberta) << tag.toStdString();
    }
}

TEST_F(PosTagDecoderTest, RuleTakesTheColumnsOfTheCurrentFont)
{
    // Condensed type fits a third more columns and expanded type half as many: 42 gives 56 and 21.
    // The rules below must follow the font in force at that point of the text, and </fn> brings
    // back 42.
    impressora.setColunasFonteNormal(42);
    EXPECT_EQ(impressora.ColunasFonteCondensada(), 56);
    EXPECT_EQ(impressora.ColunasFonteExpandida(), 21);
    EXPECT_EQ(impressora.DecodificarTags("<c></linha_simples>"), HexTag("1B4D01") + QByteArray(56, '-') + '\n');
    EXPECT_EQ(impressora.DecodificarTags("<e></linha_simples>"), HexTag("1D2110") + QByteArray(21, '-') + '\n');
    EXPECT_EQ(impressora.DecodificarTags("<c></linha_dupla>"), HexTag("1B4D01") + QByteArray(56, '=') + '\n');
    EXPECT_EQ(impressora.DecodificarTags("<c></fn></linha_simples>"),
              HexTag("1B4D01 1B2100 1D2100 1B4D00") + QByteArray(42, '-') + '\n');
}

TEST_F(PosTagDecoderTest, TagsThatEndTheirLineTakeTheLineBreakAfterThem)
{
    // With 4 columns the rule is "----" and its own line feed, so the break written after it is
    // taken away and no blank line appears. The same goes for </ce>, </mp>, </corte> and
    // </pular_linhas>. </lf> is the exception: its feed and the break after it both stay, which
    // gives "e", an empty line and "f". "\r\n" comes out as a single line feed.
    impressora.setColunasFonteNormal(4);
    EXPECT_EQ(dump(impressora.DecodificarTags("a\n</linha_simples>\nb\n<ce>c</ce>\nd\r\ne</lf>\nf\n<mp>g</mp>\nh</corte>\ni</pular_linhas>\n")),
              dump(QByteArray("a\n----\nb\n") + HexTag("1B6101") + "c\n" + HexTag("1B6100") + "d\ne\n\nf\n" + HexTag("1B4C") + "g"
                   + HexTag("0C") + "h" + HexTag("1B6405 1D5601") + "i" + HexTag("1B6405")));
}

TEST_F(PosTagDecoderTest, QrCodeSettingsTheTextGivesAreNotSentAgain)
{
    // The module width is the one setting the text leaves out, so it alone is sent from the
    // configuration, as 31 43 06, after the two the text gave and before the data. The length 0400
    // of the data command counts 31 50 30 and the "X".
    impressora.ConfigQRCode().LarguraModulo = 6;
    const QByteArray b = impressora.DecodificarTags(
        "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>X</qrcode>");
    EXPECT_EQ(dump(b), dump(HexTag("1D286B0400314132 00 1D286B0300314530 1D286B0300314306 1D286B04003150 30") + "X"
                            + HexTag("1D286B0300315130")));
}

TEST_F(PosTagDecoderTest, BarcodeEdgeCases)
{
    // These settings appear as 1D48 02, 1D68 50 (80 dots) and 1D77 03. For "123" the pair 12 packs
    // into the one byte 0C, then {B switches subset for the 3; the length 06 counts both subset
    // marks, the 0C and the 3.
    impressora.ConfigBarras() = {true, 80, 3};
    // An odd count of digits ends in subset B; letters make the whole code subset B.
    EXPECT_EQ(impressora.DecodificarTags("<code128c>123</code128c>"),
              HexTag("1D4802 1D6850 1D7703 1D6B49 06 7B43 0C 7B42") + "3");
    // No digits are packed here: the length 05 is {B plus the three characters.
    EXPECT_EQ(impressora.DecodificarTags("<code128c>12A</code128c>"), HexTag("1D4802 1D6850 1D7703 1D6B49 05 7B42") + "12A");
    EXPECT_EQ(impressora.DecodificarTags("<code128></code128>"), QByteArray());
    // The length is a single byte and includes the two of {B, so 254 letters would need 256.
    EXPECT_THROW(impressora.DecodificarTags("<code128>" + QString(254, 'A') + "</code128>"), ENexoPosPrinterException);
}

TEST_F(PosTagDecoderTest, TextIsCodedAndCarriesNoControlBytesOfItsOwn)
{
    impressora.setPaginaDeCodigo(pc860);
    // Command bytes come from tags alone. In the text ESC and 0x01 turn into "?", and the tab
    // becomes a space.
    EXPECT_EQ(impressora.DecodificarTags(QStringLiteral("<n>AÇÃO</n>\x1b" "p\x01\tX")),
              HexTag("1B4501") + "A" + HexTag("808E") + "O" + HexTag("1B4500") + "?p? X");
    // With false the text skips the code page and stays UTF-8.
    EXPECT_EQ(impressora.DecodificarTags(QStringLiteral("AÇÃO"), false), QStringLiteral("AÇÃO").toUtf8());
}

TEST_F(PosTagDecoderTest, TextThatIsNotATagIsPrintedAsItStands)
{
    for (auto modelo : {ppEscPosEpson, ppTexto}) {
        impressora.setModelo(modelo);
        // Unknown tags and a <qrcode> without its closing tag are ordinary text. </N> is a real
        // tag whatever its case, so it vanishes from the text and yields a command on the Epson
        // model only.
        EXPECT_EQ(impressora.DecodificarTags("a<b> <x>1 < 2 <qrcode>sem fim </N>"),
                  QByteArray("a<b> <x>1 < 2 <qrcode>sem fim ") + (modelo == ppTexto ? "" : HexTag("1B4500")));
    }
}

TEST_F(PosTagDecoderTest, PlainTextModelStripsEveryTagAndSendsNoControlByte)
{
    impressora.setModelo(ppTexto);
    QString todas;
    for (const auto &linha : tabelaEpson)
        todas += QString::fromUtf8(linha.texto) + QStringLiteral("|");
    // The expected text depends on the order of the table: five rows that print nothing give five
    // bars, the sixth leaves TOTAL before its own bar, and the others add only bars. Moving the
    // <ce> row changes the count.
    const QByteArray b = impressora.DecodificarTags(todas + QStringLiteral("\r\nFim"));
    for (char c : b)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    // The text between tags stays; QR and bar code contents go.
    EXPECT_EQ(b, QByteArray("|||||TOTAL") + QByteArray(int(tabelaEpson.size()) - 5, '|') + "\nFim");
}

TEST_F(PosTagDecoderTest, OtherModelsDropWhatTheyDoNotSupportAndSendTheRestAsEpson)
{
    impressora.setModelo(ppEscBematech);
    const QStringList nao = impressora.TagsNaoSuportadas();
    EXPECT_TRUE(nao.contains("<mp>"));
    // Dropping <mp_regiao> takes its numbers along, while <mp> and </mp> go and leave the "A"
    // between them.
    EXPECT_EQ(dump(impressora.DecodificarTags("<mp><mp_regiao>0,0,10,10,0</mp_regiao>A</mp></logo><n>B</n>")),
              dump(QByteArray("A") + HexTag("1B4501") + "B" + HexTag("1B4500")));
    impressora.setModelo(ppEscPosEpson);
    EXPECT_TRUE(impressora.TagsNaoSuportadas().isEmpty());
}

TEST_F(PosTagDecoderTest, BadTagContentsAreRefusedWithTheirText)
{
    // Covers values out of range, a value that is no number, a region with too few fields or an
    // unknown last field, and a missing file.
    const char *ruins[] = {
        "<qrcode_largura>0</qrcode_largura>", "<qrcode_largura>x</qrcode_largura>", "<qrcode_error>4</qrcode_error>",
        "<qrcode_tipo>3</qrcode_tipo>",       "<mp_regiao>1,2,3</mp_regiao>",       "<mp_regiao>1,2,3,4,9</mp_regiao>",
        "<bmp>/nao/existe.bmp</bmp>",
    };
    for (const char *ruim : ruins) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(impressora.DecodificarTags(ruim), ENexoPosPrinterException);
    }
    try {
        // A QR code holds at most 7089 characters, and that only when all are digits, so 7090 is
        // too long for any content.
        impressora.DecodificarTags("<qrcode>" + QString(7090, 'A') + "</qrcode>");
        FAIL() << "QR code too long accepted";
    } catch (const ENexoPosPrinterException &e) {
        EXPECT_TRUE(e.mensagem().contains("7090")) << e.what();
    }
}

TEST_F(PosTagDecoderTest, BitmapIsSentAsRasterOfDarkDots)
{
    QTemporaryDir dir;
    // Ten dots need two bytes a line, the leftmost dot in the highest bit and the rest padded with
    // white. Dots 0 and 9 of the first line give 80 40; dot 1 of the second gives 40 00, as its
    // grey dot 8 is left out.
    QImage img(10, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(9, 0, qRgb(40, 40, 40));
    img.setPixel(8, 1, qRgb(200, 200, 200));  // light grey stays white
    img.setPixel(1, 1, qRgb(0, 0, 0));
    const QString arquivo = dir.filePath("logo.bmp");
    ASSERT_TRUE(img.save(arquivo));
    EXPECT_TRUE(impressora.ValidaLogoBmp(arquivo));
    EXPECT_FALSE(impressora.ValidaLogoBmp(dir.filePath("nada.bmp")));
    EXPECT_EQ(dump(impressora.DecodificarTags("<bmp>" + arquivo + "</bmp>")),
              dump(HexTag("1D763000 0200 0200 80 40 40 00")));
}

TEST_F(PosTagDecoderTest, LogoTagFollowsTheLogoSettings)
{
    // The first four values are the last four bytes of the command, in the same order.
    impressora.ConfigLogo() = {1, 2, 2, 1, false};
    EXPECT_EQ(impressora.DecodificarTags("</logo>"), HexTag("1D284C060030450102 0201"));
    impressora.ConfigLogo().IgnorarLogo = true;
    EXPECT_EQ(impressora.DecodificarTags("</logo>"), QByteArray());
}

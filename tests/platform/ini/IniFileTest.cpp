/*
 * Pins down how IniFile reads, edits and writes back settings. The reading tests mostly parse text
 * directly; the writing tests mostly save into a temporary folder and compare the file byte for
 * byte, which shows that an edit leaves comments, blanks, order and line ends as they were. Edits
 * live in the object until save() puts them on disk.
 */
#include "platform/ini/IniFile.h"

#include "../money/QStringPrinter.h"
#include "platform/money/ConversionError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using kivo::ConversionError;
using kivo::IniFile;

namespace {

// A Config.ini as a Windows checkout leaves it: CRLF, blanks in names, a password full of
// separators, a comment and mixed case.
const char *const ConfigText =
    "; configuração do PDV\r\n"
    "[BD]\r\n"
    "TIPO CONEXAO=Local\r\n"
    "CONEXAO = C:\\Kivo\\Dados\\BASE.FDB \r\n"
    "SENHA=a,b;c=d é\r\n"
    "PORTA=3050\r\n"
    "\r\n"
    "[PDV]\r\n"
    "PAINEL ESQUERDO=500\r\n"
    "ALTURA ITENS=abc\r\n"
    ";PAINEL DIREITO=999\r\n"
    "\r\n"
    "[STANDARD USER]\r\n"
    "LOGIN=2\r\n";

// Opened without text mode, so "\r\n" stays visible to the comparisons. A file that cannot be
// opened reads as empty and fails them.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ASSERT_TRUE needs a void function, and its failure leaves this helper but not the calling test.
// The file is closed on return, so an IniFile built next sees all bytes.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(IniFileRead, WindowsRules)
{
    const IniFile ini = IniFile::fromText(QString::fromUtf8(ConfigText));
    // Expected values use "<default>" as a marker that occurs nowhere in the text, so getting it
    // back proves the key was not found.
    struct Case { const char *section; const char *key; const char *expected; };
    const Case cases[] = {
        {"BD", "TIPO CONEXAO", "Local"},
        {"bd", "tipo conexao", "Local"},                      // case does not matter
        {"BD", "CONEXAO", "C:\\Kivo\\Dados\\BASE.FDB"},       // blanks around key and value dropped
        {"BD", "SENHA", "a,b;c=d é"},                         // commas, semicolons, '=' and accents kept
        {"Standard User", "Login", "2"},
        {"PDV", "PAINEL DIREITO", "<default>"},               // commented out
        {"BD", "SERVIDOR", "<default>"},
        {"NOPE", "TIPO CONEXAO", "<default>"},
        {"PDV", "TIPO CONEXAO", "<default>"},                 // keys belong to their own section
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(ini.readInteger("BD", "PORTA", 0), 3050);
    // The line with 999 is commented out, so the caller's 630 comes back.
    EXPECT_EQ(ini.readInteger("PDV", "PAINEL DIREITO", 630), 630);
    EXPECT_EQ(ini.readInteger("STANDARD USER", "LOGIN", 0), 2);
    EXPECT_TRUE(ini.sectionExists("standard user"));
    EXPECT_FALSE(ini.sectionExists("KIVO PDV"));
    // Names come back in file order and with the file's spelling, although the section was asked
    // for in lower case.
    EXPECT_EQ(ini.readSection("bd"), QStringList({"TIPO CONEXAO", "CONEXAO", "SENHA", "PORTA"}));
    EXPECT_TRUE(ini.readSection("none").isEmpty());
}

TEST(IniFileRead, IntegerThatIsNotANumberIsAConversionError)
{
    const IniFile ini = IniFile::fromText(QString::fromUtf8(ConfigText));
    // Caught by hand because the message is checked too. The default 5 stands in for a missing
    // key, not for a value that is present but unreadable.
    try {
        ini.readInteger("PDV", "ALTURA ITENS", 5);
        FAIL() << "no conversion error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
    }
    // "N=" is a present key with an empty value, so reading it as an integer is an error and not
    // the default. readBool is more lenient: "yes" falls back to the default.
    const IniFile empty = IniFile::fromText("[A]\nN=\nB=yes\nT=1\nF=0\n");
    EXPECT_THROW(empty.readInteger("A", "N", 1), ConversionError);
    EXPECT_TRUE(empty.readBool("A", "T", false));
    // The defaults here are the opposite of the stored values, so a reader that ignored the file
    // would fail.
    EXPECT_FALSE(empty.readBool("A", "F", true));
    EXPECT_TRUE(empty.readBool("A", "B", true));  // not an integer: the default
    EXPECT_FALSE(empty.readBool("A", "missing", false));
}

TEST(IniFileRead, OddLines)
{
    const IniFile ini = IniFile::fromText(
        "orphan=1\n"            // before any section: belongs to none
        "[ A ]\n"
        "  key  =  spaced value  \n"
        "no equals sign\n"
        "=nameless\n"
        "dup=first\n"
        "dup=second\n"
        "  ; indented comment=1\n"
        "[a]\n"
        "dup=third\n"
        "[B");                  // unterminated header: just a line
    EXPECT_EQ(ini.readString("A", "key", {}), "spaced value");
    // With repeated keys the first one wins.
    EXPECT_EQ(ini.readString("A", "dup", {}), "first");
    EXPECT_EQ(ini.readString("A", "; indented comment", "none"), "none");
    // Three names, not four: the key under the second header "[a]" is not joined to the first
    // section. The line without '=' and the one without a name are left out.
    EXPECT_EQ(ini.readSection("A"), QStringList({"key", "dup", "dup"}));
    EXPECT_FALSE(ini.sectionExists("B"));
    // Asking for an empty section name does not reach the lines above the first header.
    EXPECT_FALSE(ini.valueExists("", "orphan"));
}

TEST(IniFileFile, MissingFileGivesDefaults)
{
    QTemporaryDir dir;
    // Constructing from a path that does not exist must not throw; the object behaves like an
    // empty file.
    const IniFile ini(dir.filePath("Config.ini"));
    EXPECT_EQ(ini.readString("BD", "TIPO CONEXAO", "Local"), "Local");
    EXPECT_EQ(ini.readInteger("BD", "PORTA", 3050), 3050);
    EXPECT_FALSE(ini.sectionExists("BD"));
}

TEST(IniFileFile, EncodingUtf8AndWindows1252)
{
    QTemporaryDir dir;
    const QString utf8Path = dir.filePath("utf8.ini");
    const QString ansiPath = dir.filePath("ansi.ini");
    // The text starts with a UTF-8 byte order mark. If it were kept, the first line would not be
    // recognised as a section header.
    writeAll(utf8Path, "\xEF\xBB\xBF[Loja]\nNOME=Açaí & Pão – “já”\n");
    // The literal is split after \xE7 because a hex escape swallows following hex digits, and the
    // letter a is one. These bytes are not valid UTF-8, which is how the two encodings can be told
    // apart.
    writeAll(ansiPath, "[Loja]\r\nNOME=A\xE7""a\xED & P\xE3o \x96 \x93j\xE1\x94 \x80\r\n");  // Windows-1252
    EXPECT_EQ(IniFile(utf8Path).readString("loja", "nome", {}), QString::fromUtf8("Açaí & Pão – “já”"));
    EXPECT_EQ(IniFile(ansiPath).readString("LOJA", "NOME", {}), QString::fromUtf8("Açaí & Pão – “já” €"));

    // Written back as UTF-8, line ends kept.
    IniFile ansi(ansiPath);
    // The file uses "\r\n", so the added line must end that way too, while the old text changes
    // its encoding.
    ansi.writeString("Loja", "CIDADE", QString::fromUtf8("São Paulo"));
    ansi.save();
    EXPECT_EQ(readAll(ansiPath),
              QByteArray("[Loja]\r\nNOME=Açaí & Pão – “já” €\r\nCIDADE=São Paulo\r\n"));
}

TEST(IniFileWrite, KeepsEverythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    writeAll(path, ConfigText);

    IniFile ini(path);
    ini.writeString("bd", "senha", "x;y,z");           // existing key, other case: keeps its spelling
    ini.writeInteger("PDV", "PAINEL DIREITO", 630);     // new key after the section's last line
    ini.writeString("KIVO PDV", "VERSAO", "12");        // new section at the end
    ini.save();

    // "CONEXAO" keeps its blanks around '=' and at the end, since untouched lines are not
    // reformatted. The new "PAINEL DIREITO" goes after the commented line but before the blank one
    // that separates the sections, and the new section gets a blank line in front.
    EXPECT_EQ(readAll(path), QByteArray(
        "; configuração do PDV\r\n"
        "[BD]\r\n"
        "TIPO CONEXAO=Local\r\n"
        "CONEXAO = C:\\Kivo\\Dados\\BASE.FDB \r\n"
        "SENHA=x;y,z\r\n"
        "PORTA=3050\r\n"
        "\r\n"
        "[PDV]\r\n"
        "PAINEL ESQUERDO=500\r\n"
        "ALTURA ITENS=abc\r\n"
        ";PAINEL DIREITO=999\r\n"
        "PAINEL DIREITO=630\r\n"
        "\r\n"
        "[STANDARD USER]\r\n"
        "LOGIN=2\r\n"
        "\r\n"
        "[KIVO PDV]\r\n"
        "VERSAO=12\r\n"));

    // A fresh object reads from disk, so these checks do not depend on what `ini` holds in memory.
    const IniFile again(path);
    EXPECT_EQ(again.readString("BD", "SENHA", {}), "x;y,z");
    EXPECT_EQ(again.readInteger("kivo pdv", "versao", 0), 12);
    EXPECT_EQ(again.readInteger("PDV", "PAINEL DIREITO", 0), 630);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Config.ini"}));  // no temporary left
}

TEST(IniFileWrite, NewFileAndLfAndBools)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("novo.ini");
    // The file does not exist yet, so there are no line ends to copy and "\n" is used. The first
    // section has no blank line before it, the second has one.
    IniFile ini(path);
    ini.writeString("BD", "TIPO CONEXAO", "TCPIP");
    ini.writeBool("DFe", "SalvarGer", true);
    ini.writeBool("DFe", "Visualizar", false);
    ini.save();
    EXPECT_EQ(readAll(path), QByteArray("[BD]\nTIPO CONEXAO=TCPIP\n\n[DFe]\nSalvarGer=1\nVisualizar=0\n"));
    EXPECT_TRUE(IniFile(path).readBool("dfe", "salvarger", false));
}

TEST(IniFileWrite, EraseAndDelete)
{
    // The blank line before "[B]" belongs to section A and survives; erasing B takes its header
    // and "z=3" and stops at "[C]".
    IniFile ini = IniFile::fromText("[A]\nx=1\ny=2\n\n[B]\nz=3\n[C]\nw=4\n");
    ini.deleteKey("a", "X");
    ini.eraseSection("b");
    // Removing something that is not there does nothing and does not throw.
    ini.deleteKey("none", "x");
    ini.eraseSection("none");
    EXPECT_EQ(ini.toText(), "[A]\ny=2\n\n[C]\nw=4\n");
    EXPECT_FALSE(ini.sectionExists("B"));
    EXPECT_EQ(ini.readString("A", "x", "gone"), "gone");
}

TEST(IniFileWrite, RefusesTextThatWouldBreakTheFile)
{
    IniFile ini;
    // Written out, this value would open a new section on the next line. Likewise "A=B" would read
    // back as key "A", "B]D" would close its header early, and a blank name would trim to nothing.
    EXPECT_THROW(ini.writeString("BD", "SENHA", "a\r\n[PDV]"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("BD", "A=B", "1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("B]D", "A", "1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("BD", " ", "1"), std::invalid_argument);
    // A refused write must not leave an empty section behind.
    EXPECT_FALSE(ini.sectionExists("BD"));
}

TEST(IniFileFile, SaveFailureIsReported)
{
    QTemporaryDir dir;
    // Neither constructing nor editing complains about the missing folder. save() does not create
    // it, and it is the step that throws.
    IniFile ini(dir.filePath("missing-folder/Config.ini"));
    ini.writeString("BD", "PORTA", "3050");
    EXPECT_THROW(ini.save(), std::runtime_error);
}

// Outputs of a prepared report: PDF to a stream with its metadata, HTML, printers.

#include "platform/reports/Report.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportLabel.h"
#include "platform/reports/ReportQrCode.h"

#include "platform/reports/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// These tests build one small report and send it to a PDF stream, a PDF file, an HTML file and a
// printer name that does not exist. SetUp gives every test the same title, one label and one QR
// code, and the tests read the output back and look for those same texts. The label mixes accents,
// an ampersand and angle brackets, so a wrong encoding or a lost HTML escape shows in the result.
// No test calls prepare() first; each goes straight to an export or print call.
class ReportOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureReportApplication())
            GTEST_SKIP() << "a non-GUI application object exists";
        report.setTitle(QStringLiteral("DANFE - Nota fiscal nº 000.000.123"));
        // The band has no dataset and prints once, which is why the PDF tests expect one page. Its
        // height of 120 takes in the QR code, which ends at 20 + 90 = 110.
        ReportBand &band = report.addBand(ReportBandKind::Detail, {}, 120);
        band.add(std::make_unique<ReportLabel>(QStringLiteral("texto"), QStringLiteral("AÇÃO & <TESTE>"))).setGeometry(0, 0, 300, 16);
        auto &qr = band.add(std::make_unique<ReportQrCode>());
        qr.setText(QStringLiteral("https://kivo.example/q?p=1"));
        qr.setGeometry(0, 20, 90, 90);
    }

    Report report;
    QTemporaryDir folder;
};

TEST_F(ReportOutputTest, PdfToAStreamCarriesTitleCreatorAndKeywords)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
    // The first PdfInfo field is left empty, and the title check below expects the report's own
    // title in its place.
    report.exportPdf(&stream, PdfInfo{{}, QStringLiteral("KIVO PDV (NF-e)"),
                                      QStringLiteral("Número:123; Data de emissão: 14/03/2026; Valor total: 1.234,56")});
    stream.close();
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    // The PDF helpers take a file path, so the bytes go to disk before they can be read back.
    const QString pdf = folder.filePath(QStringLiteral("stream.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value("Title"), QStringLiteral("DANFE - Nota fiscal nº 000.000.123"));  // the report's title
    EXPECT_EQ(info.value("Creator"), QStringLiteral("KIVO PDV (NF-e)"));
    EXPECT_EQ(info.value("Pages"), QStringLiteral("1"));
    const QString meta = pdfMetadata(pdf);
    EXPECT_TRUE(meta.contains(QStringLiteral("Número:123; Data de emissão: 14/03/2026; Valor total: 1.234,56")))
        << meta.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("AÇÃO & <TESTE>")));
}

// A printout holds customers' names and documents: its file is the program user's alone.
TEST_F(ReportOutputTest, PdfFileIsWrittenIntoFoldersItCreatesForItsOwnerOnly)
{
    // Neither "a" nor "a/b" exists in the fresh temporary folder, so the export has to create
    // both.
    const QString pdf = folder.filePath(QStringLiteral("a/b/saida.pdf"));
    report.exportPdf(pdf);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pdfInfo(pdf).value("Pages"), QStringLiteral("1"));
    // The mask keeps the read and write bits of group and others. Mode 0600 leaves nothing, while
    // 0644 would leave ReadGroup and ReadOther and fail.
    EXPECT_EQ(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                         | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(ReportOutputTest, HtmlHoldsTheTextsAndPicturesOfTheCodes)
{
    const QString html = folder.filePath(QStringLiteral("saida.html"));
    report.exportHtml(html);
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("AÇÃO &amp; &lt;TESTE&gt;")));
    EXPECT_TRUE(content.contains(QStringLiteral("data:image/png;base64,")));
    EXPECT_TRUE(content.contains(QStringLiteral("<title>DANFE - Nota fiscal nº 000.000.123</title>")));
}

TEST_F(ReportOutputTest, PrintingToAPrinterThatIsNotInstalledFailsWithItsName)
{
    const QString name = QStringLiteral("KIVO-IMPRESSORA-QUE-NAO-EXISTE");
    // Checked first, because on a machine that had such a printer the call below would really
    // print.
    ASSERT_FALSE(ReportPrinter::printerNames().contains(name));
    try {
        report.print(PrintOptions{name, 2, true, false});
        // Without this line a print call that simply returned would let the test pass.
        FAIL() << "expected a ReportError";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impressora não encontrada: ") + name);
    }
}

}  // namespace

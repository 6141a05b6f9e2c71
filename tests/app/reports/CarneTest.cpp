// The payment book's templates, filled as the instalment screens fill them and rendered: the words
// of the page print whole (their ink reaches both ends of their boxes) and apart from their neighbours.

#include "app/GuiTestApp.h"
#include "app/reports/RelatorioComum.h"
#include "platform/data/FieldValue.h"
#include "platform/money/Decimal.h"
#include "platform/reports/PdfTools.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportRows.h"
#include "platform/reports/ReportTemplate.h"
#include "platform/reports/ReportTemplatePaths.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;
using namespace Qt::StringLiterals;

namespace {

struct Palavra {
    QString texto;
    QRectF caixa;  // in points
};

QList<Palavra> palavras(const QString &pdf)
{
    const QString html = runTool(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s}).out;
    static const QRegularExpression re(
        u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"_s);
    QList<Palavra> lista;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        lista << Palavra{m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))};
    }
    return lista;
}

// The words whose ink does not reach an end of their box on the page rendered at 144 dpi (two
// pixels a point): what a box too narrow for its text cuts off.
QStringList cortadas(const QString &pdf, bool soFigurasELegendas)
{
    QTemporaryDir tmp;
    const QStringList pngs = renderPdf(pdf, tmp.path(), 144, 1, 1);
    if (pngs.isEmpty())
        return {u"(no page)"_s};
    const QImage pagina(pngs.first());
    QStringList lista;
    static const QRegularExpression figuraOuLegenda(u"[0-9]|:$|^R\\$$"_s);
    for (const Palavra &p : palavras(pdf)) {
        if (soFigurasELegendas && !figuraOuLegenda.match(p.texto).hasMatch())
            continue;
        const int x0 = int(p.caixa.left() * 2), x1 = int(p.caixa.right() * 2);
        const int y0 = int(p.caixa.top() * 2) + 1, y1 = int(p.caixa.bottom() * 2) - 1;
        int primeira = -1, ultima = -1;
        for (int x = std::max(0, x0); x <= std::min(pagina.width() - 1, x1); ++x)
            for (int y = std::max(0, y0); y <= std::min(pagina.height() - 1, y1); ++y)
                if (qGray(pagina.pixel(x, y)) < 140) {
                    if (primeira < 0)
                        primeira = x;
                    ultima = x;
                    break;
                }
        // a colon's ink ends well before its advance
        const int folgaDireita = p.texto.endsWith(u':') ? 8 : 4;
        if (primeira < 0 || primeira - x0 > 4 || x1 - ultima > folgaDireita)
            lista << u"%1 (%2..%3 of %4..%5)"_s.arg(p.texto).arg(primeira).arg(ultima).arg(x0).arg(x1);
    }
    return lista;
}

class CarneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = new TestDatabase(TestDatabase::Template::Demo); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    void SetUp() override
    {
        if (!ensureGuiApplication())
            GTEST_SKIP() << "no GUI application in this process";
        ReportTemplatePaths::setRoot(QStringLiteral(KIVO_SOURCE_DIR "/resources/reports"));
    }
    void TearDown() override { ReportTemplatePaths::setRoot({}); }

    // Instalments of a sale to a customer, with the figures of a large sale.
    static std::shared_ptr<ReportRows> parcelas()
    {
        auto linhas = std::make_shared<ReportRows>(QStringList{u"DATA"_s, u"DOC"_s, u"DTVENCIMENTO"_s, u"HISTORICO"_s,
                                                               u"VALOR"_s, u"RAZAO"_s, u"VENDEDOR"_s});
        for (int i = 1; i <= 3; ++i)
            linhas->addRow({QDate(2026, 3, 14), u"4242/%1"_s.arg(i), QDate(2026, 3, 14).addMonths(i),
                            u"REF.VENDA Nº4242"_s, FieldValue::fromDecimal(*Decimal::parse(u"123456.78"_s)),
                            u"MARIA DAS GRAÇAS CONCEIÇÃO"_s, u"JOÃO PAULO ARAÚJO"_s});
        return linhas;
    }

    static TestDatabase *db;
};

TestDatabase *CarneTest::db = nullptr;

TEST_F(CarneTest, FigurasELegendasInteirasESeparadas)
{
    QTemporaryDir pasta;
    for (const QString &modelo : {u"\\Report\\A4\\carne.fr3"_s, u"\\Report\\Bubina\\carne.fr3"_s}) {
        SCOPED_TRACE(modelo.toStdString());
        Report relatorio;
        ReportTemplate::load(relatorio, modelo);
        relatorio.setDataset(u"EMPRESA"_s, RelatorioComum::empresa(db->connection(), 1));
        relatorio.setDataset(u"CARNE"_s, parcelas());
        relatorio.setMasterDataset(u"CARNE"_s);
        const QString pdf = pasta.filePath(modelo.contains(u"A4"_s) ? u"carne-a4.pdf"_s : u"carne-bobina.pdf"_s);
        relatorio.exportPdf(pdf);
        const QString texto = pdfText(pdf);
        for (const QString &t : {u"CNPJ: 47.851.236/0001-03"_s, u"123.456,78"_s, u"4242/1"_s, u"14/04/2026"_s})
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        // on the roll a long name may be cut at the paper's edge; on the A4 nothing is
        const QStringList cortes = cortadas(pdf, !modelo.contains(u"A4"_s));
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join(u", "_s).toStdString();
        // the CNPJ apart from the company's name
        EXPECT_TRUE(QRegularExpression(u"(^|\\s)CNPJ: 47\\.851\\.236/0001-03(\\s|$)"_s, QRegularExpression::MultilineOption)
                        .match(texto).hasMatch())
            << texto.toStdString();
        const QString destino = QStringLiteral(KIVO_BINARY_DIR "/test-output/carne/") + QFileInfo(pdf).baseName() + u".png"_s;
        QDir().mkpath(QFileInfo(destino).absolutePath());
        const QStringList pngs = renderPdf(pdf, pasta.path(), 100, 1, 1);
        ASSERT_FALSE(pngs.isEmpty());
        QFile::remove(destino);
        QFile::copy(pngs.first(), destino);
    }
}

}  // namespace

/*
 * Checks TNexoDFeReport without printing: how it writes quantities, prices and rates, how it
 * splits a path into PDF folder and document name, and its defaults and tag wrapping. Each test
 * makes its own report, but the setters inside a test build on one another, so the order of the
 * checks matters.
 */
#include "dfe/TNexoDFeReport.h"
#include "platform/system/SystemInfo.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStandardPaths>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// The text must be a valid number with a decimal point, as the parse result is dereferenced
// directly.
Decimal d(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

class RelatorioComPasta : public TNexoDFeReport {
protected:
    // Appends with no slash of its own: the folder arrives ending in one, and PathPDF() adds the
    // last one, so "/p/" becomes "/p/2025/01/".
    QString AjustarPathPDF(const QString &APath) override { return APath + u"2025/01"_s; }
};

}  // namespace

TEST(TNexoDFeReport, NumbersAreBrazilianWhateverTheLocale)
{
    // US English would write 1,234.50, so formatting that followed the default locale would fail
    // below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TNexoDFeReport relatorio;
    struct Caso {
        const char *nome;
        QString obtido;
        QString esperado;
    };
    // The texts are made while this table is built, so they show the default decimals, before the
    // setters below change them.
    const Caso antes[] = {
        {"whole quantity", relatorio.FormatarQuantidade(d("3"), false), u"3"_s},
        {"whole quantity forced", relatorio.FormatarQuantidade(d("3"), true), u"3,00"_s},
        {"quantity with decimals", relatorio.FormatarQuantidade(d("1234.5"), false), u"1.234,50"_s},
        {"negative quantity written plainly", relatorio.FormatarQuantidade(d("-1.5"), false), u"-1,5"_s},
        {"unit price", relatorio.FormatarValorUnitario(d("1234567.891")), u"1.234.567,89"_s},
        {"rate", relatorio.FormatarAliquota(d("18")), u"18,00"_s},
    };
    for (const Caso &caso : antes)
        EXPECT_EQ(caso.obtido, caso.esperado) << caso.nome;

    // Values out of range are brought to the nearest limit: -1 becomes 0 and 12 becomes 10.
    relatorio.CasasDecimais.setqCom(-1);
    relatorio.CasasDecimais.setvUnCom(12);
    relatorio.CasasDecimais.setAliquota(3);
    EXPECT_EQ(relatorio.CasasDecimais.qCom(), 0);
    EXPECT_EQ(relatorio.CasasDecimais.vUnCom(), 10);
    // With no decimals the half rounds up, and the thousands point is gone too.
    EXPECT_EQ(relatorio.FormatarQuantidade(d("1234.5")), u"1235"_s);
    EXPECT_EQ(relatorio.FormatarAliquota(d("7.5")), u"7,500"_s);

    // Masks are written with a decimal point and a grouping comma, yet the result is Brazilian. An
    // optional # digit is dropped when not needed: 1500.25 gives 1.500,25.
    relatorio.CasasDecimais.Formato = TDetFormato::tdetMascara;
    relatorio.CasasDecimais.MaskvUnCom = u",0.000"_s;
    relatorio.CasasDecimais.MaskqCom = u"#,##0.0##"_s;
    EXPECT_EQ(relatorio.FormatarValorUnitario(d("2.5")), u"2,500"_s);
    EXPECT_EQ(relatorio.FormatarQuantidade(d("1500.25")), u"1.500,25"_s);
    // The default locale belongs to the whole process, so later tests would inherit the US one.
    QLocale::setDefault(QLocale::c());
}

TEST(TNexoDFeReport, PdfFolderAndDocumentName)
{
    QStandardPaths::setTestModeEnabled(true);
    TNexoDFeReport relatorio;
    EXPECT_EQ(relatorio.PathPDF(), SystemInfo::dataDir() + u"/pdf/"_s);

    // A path ending in a .pdf name is trimmed and split in two, folder and document name.
    relatorio.setPathPDF(u" /x/nota1.pdf "_s);
    EXPECT_EQ(relatorio.PathPDF(), u"/x/"_s);
    EXPECT_EQ(relatorio.NomeDocumento(), u"nota1.pdf"_s);
    relatorio.setNomeDocumento(u"relatorio"_s);
    EXPECT_EQ(relatorio.NomeDocumento(), u"relatorio.pdf"_s);
    relatorio.setNomeDocumento(u"/y/z/caixa.pdf"_s);
    EXPECT_EQ(relatorio.PathPDF(), u"/y/z/"_s);
    EXPECT_EQ(relatorio.NomeDocumento(), u"caixa.pdf"_s);
    // An empty name keeps the previous one.
    relatorio.setNomeDocumento(QString());
    EXPECT_EQ(relatorio.NomeDocumento(), u"caixa.pdf"_s);
    relatorio.setPathPDF(u"/w"_s);
    EXPECT_EQ(relatorio.PathPDF(), u"/w/"_s);

    RelatorioComPasta comRegra;
    comRegra.setPathPDF(u"/p/"_s);
    EXPECT_EQ(comRegra.PathPDF(), u"/p/"_s);
    comRegra.UsaSeparadorPathPDF = true;
    EXPECT_EQ(comRegra.PathPDF(), u"/p/2025/01/"_s);
}

TEST(TNexoDFeReport, DefaultsCopiesAndTags)
{
    TNexoDFeReport relatorio;
    EXPECT_EQ(relatorio.NumCopias(), 1);
    relatorio.setNumCopias(-2);
    EXPECT_EQ(relatorio.NumCopias(), 1);
    relatorio.setNumCopias(0);
    EXPECT_EQ(relatorio.NumCopias(), 0);
    EXPECT_DOUBLE_EQ(relatorio.MargemInferior, 8.0);
    EXPECT_DOUBLE_EQ(relatorio.MargemSuperior, 8.0);
    EXPECT_DOUBLE_EQ(relatorio.MargemEsquerda, 6.0);
    EXPECT_DOUBLE_EQ(relatorio.MargemDireita, 5.1);
    EXPECT_TRUE(relatorio.MostraPreview);
    EXPECT_TRUE(relatorio.ExpandeLogoMarcaConfig.Esticar);
    EXPECT_EQ(relatorio.NovaEscala, 96);
    EXPECT_EQ(TNexoDFeReport::EnvolverTextoComTag(u"Total: 10 - Total"_s, u"Total"_s, u"<n>"_s),
              u"<n>Total</n>: 10 - <n>Total</n>"_s);
    // Closing tags follow the order of the opening ones and are not mirrored: ce, n, then /ce, /n.
    EXPECT_EQ(TNexoDFeReport::EnvolverTextoComTag(u"a b"_s, u"b"_s, u"<ce><n>"_s), u"a <ce><n>b</ce></n>"_s);
}

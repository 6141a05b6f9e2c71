// The A4 DANFE of an NF-e (model 55) printed again through the NF-e module of the program: the
// layout its document asks for (tpImp), its PDF, and what the document holds of vehicles,
// referenced processes and monophasic fuel items read back from the PDF.
#include "DadosNFeTeste.h"
#include "GuiTestApp.h"

#include "FixturesNFe.h"

#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeW.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "platform/reports/PdfTools.h"

#include <QApplication>
#include <QTimer>

namespace kivo::test {
namespace {

class DanfeA4NFeTest : public DadosNFeTest {
protected:
    static void SetUpTestSuite() { ensureGuiApplication(); }

    static QString xmlDaNota(TTipoImpressao tpImp)
    {
        TNFe nfe;
        teste::PreencherNFe55(nfe);
        nfe.Ide.tpImp = tpImp;
        TDetCollectionItem &item = nfe.Det.Items(0);
        item.Prod.veicProd.chassi = u"9BWZZZ377VT004251"_s;
        item.Prod.veicProd.xCor = u"PRATA"_s;
        item.Prod.veicProd.nSerie = u"SERIE77"_s;
        item.Prod.veicProd.nMotor = u"MOTOR123"_s;
        item.Prod.veicProd.anoMod = 2026;
        item.Prod.veicProd.anoFab = 2025;
        item.Imposto.ICMS.CST = TCSTIcms::cst61;
        auto &processo = nfe.InfAdic.procRef.New();
        processo.nProc = u"PROC-2026-01"_s;
        processo.indProc = TIndicadorProcesso::ipSEFAZ;
        nfe.Emit.CRT = TCRT::crtSimplesNacional;  // a CSOSN company: the fuel item keeps its CST
        TNFeW escritor(nfe);
        escritor.GerarXml();
        return escritor.Gerador.ArquivoFormatoXML;
    }

    // Prints the stored note again as the reprint does, the preview closed; the PDF it kept.
    QString imprime(const QString &xml)
    {
        QTimer::singleShot(0, [] {
            if (QWidget *janela = QApplication::activeModalWidget())
                janela->close();
        });
        dm->ImprimirNFe(xml, u"T"_s, u"NFe"_s, {}, {}, {});
        return dm->DestinoImpressao();
    }
};

TEST_F(DanfeA4NFeTest, ThePageFollowsTheNoteAndShowsItsVehiclesProcessesAndFuelCst)
{
    parametros(u"PATHPDF_NFE = :P"_s, {{u"P"_s, pasta.filePath(u"pdf-nfe"_s)}});
    dm->ConfiguraNFe(u"NFe"_s);
    const struct {
        TTipoImpressao tpImp;
        bool deitada;
    } casos[] = {{TTipoImpressao::tiRetrato, false}, {TTipoImpressao::tiPaisagem, true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.deitada ? "landscape" : "portrait");
        const QString pdf = imprime(xmlDaNota(caso.tpImp));
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        ASSERT_TRUE(pdf.startsWith(pasta.filePath(u"pdf-nfe"_s))) << pdf.toStdString();
        const QStringList tamanho = pdfInfo(pdf).value(u"Page size"_s).split(u' ');
        ASSERT_GE(tamanho.size(), 3);
        EXPECT_EQ(tamanho[0].toDouble() > tamanho[2].toDouble(), caso.deitada) << tamanho.join(u' ').toStdString();
        const QString texto = squeezed(pdfText(pdf));
        EXPECT_TRUE(texto.contains(u"CHASSI: 9BWZZZ377VT004251"_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"NOME DA COR: PRATA"_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"ANO DE FABRICAÇÃO: 2025"_s)) << texto.toStdString();
        // The box may break the line before its origin.
        EXPECT_TRUE(texto.contains(u"PROCESSO OU ATO CONCESSÓRIO Nº: PROC-2026-01 -"_s)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"ORIGEM: SEFAZ"_s)) << texto.toStdString();
        QFile::remove(pdf);
    }
    // The fuel item's CST column, where a CSOSN company prints CSOSN for its other items.
    EXPECT_EQ(dm->DANFeA4()->ManterCst(TCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst61), u"61"_s);
    EXPECT_EQ(dm->DANFeA4()->ManterCst(TCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst00), u"102"_s);
    EXPECT_EQ(dm->DANFeA4()->ManterCst(TCRT::crtRegimeNormal, TCSOSNIcms::csosn102, TCSTIcms::cst00), u"00"_s);
}

}  // namespace
}  // namespace kivo::test

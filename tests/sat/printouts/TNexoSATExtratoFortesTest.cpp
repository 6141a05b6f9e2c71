#include "SatTeste.h"
#include "platform/reports/PdfTools.h"
#include "platform/reports/ReportError.h"
#include "sat/printouts/TNexoSATExtratoFortes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;
using namespace kivo::test;


TEST(ExtratoSATPDF, VendaDoEmuladorEmPDFDe80mmComQRCodeEChaveLegiveis)
{
    ASSERT_TRUE(ensureReportApplication());
    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    teste::prepararDriver(sat, ambiente);
    sat.Inicializar();
    ambiente.configurar({u"relogio=20240305140709"_s});
    sat.EnviarDadosVenda(teste::vendaFixture());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    sat.CFe.ide.tpAmb = TTipoAmbiente::taProducao;

    QTemporaryDir pasta;
    TNexoSATExtratoFortes extrato;
    extrato.setNexoSAT(&sat);
    extrato.Filtro = TNexoSATExtratoFiltro::fiPDF;
    extrato.UsaSeparadorPathPDF = true;
    extrato.setPathPDF(pasta.path());
    extrato.ImprimeQRCodeLateral = false;
    sat.ImprimirExtrato();

    const QString id = sat.CFe.infCFe.ID;
    QStringList blocos;
    for (int i = 0; i < 44; i += 4)
        blocos << id.mid(i, 4);
    const QString esperado = pasta.path() + u"/SAT/CFe-"_s + blocos.join(u'_') + u".pdf"_s;
    ASSERT_EQ(extrato.ArquivoPDF(), esperado);
    ASSERT_TRUE(QFile::exists(esperado));

    const QString texto = pdfText(esperado);
    EXPECT_TRUE(texto.contains(u"EXTRATO N° "_s + QString::number(sat.CFe.ide.nCFe).rightJustified(6, u'0')
                               + u" do CUPOM FISCAL ELETRÔNICO - SAT"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CNPJ:11111111111111 IE:111111111111 IM:"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"TOTAL R$"_s));
    EXPECT_TRUE(texto.contains(u"SAT N°:"_s));
    const QString tamanho = pdfInfo(esperado).value(u"Page size"_s);
    EXPECT_TRUE(tamanho.startsWith(u"226.77"_s) || tamanho.startsWith(u"227 "_s)) << tamanho.toStdString();  // 80 mm

    const QStringList lidos = decodeCodes(esperado, 300);
    const QString qr = TNexoSATExtratoClass::CalcularConteudoQRCode(id, sat.CFe.ide.dhEmi(), sat.CFe.Total.vCFe,
                                                                    sat.CFe.Dest.CNPJCPF, sat.CFe.ide.assinaturaQRCODE);
    EXPECT_TRUE(lidos.contains(u"QR-Code:"_s + qr)) << lidos.join(u" / ").toStdString();
    EXPECT_TRUE(lidos.contains(u"CODE-128:"_s + id.left(22))) << lidos.join(u" / ").toStdString();
    EXPECT_TRUE(lidos.contains(u"CODE-128:"_s + id.mid(22))) << lidos.join(u" / ").toStdString();

    // The summary keeps totals and payments but prints no item lines.
    extrato.setNomeDocumento(u"resumo"_s);
    sat.ImprimirExtratoResumido();
    const QString resumo = pdfText(extrato.ArquivoPDF());
    EXPECT_FALSE(resumo.contains(u"#|COD|DESC"_s));
    EXPECT_TRUE(resumo.contains(u"TOTAL R$"_s));
    EXPECT_TRUE(resumo.contains(u"Dinheiro"_s)) << resumo.toStdString();

    // An issuer line too long for the 80 mm at its size is printed smaller, still on one line.
    sat.CFe.Emit.IM = u"1234567890123456789012345678901234567890"_s;
    extrato.setNomeDocumento(u"longo"_s);
    sat.ImprimirExtrato();
    const QString longo = pdfText(extrato.ArquivoPDF());
    EXPECT_TRUE(longo.contains(u"CNPJ:11111111111111 IE:111111111111 IM:1234567890123456789012345678901234567890"_s)) << longo.toStdString();
}

// The report receipt goes to the printer the terminal names (never the system's default one),
// with the shop's logo, and the sale's delivery address, item notes and apportionments.
TEST(ExtratoSATPDF, ReciboVaiParaAImpressoraDoTerminalComLogoEEntrega)
{
    ASSERT_TRUE(ensureReportApplication());
    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    teste::prepararDriver(sat, ambiente);
    sat.Inicializar();
    ambiente.configurar({u"relogio=20240305140709"_s});
    sat.EnviarDadosVenda(teste::vendaFixture());
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    sat.CFe.Entrega.xLgr = u"RUA DAS ENTREGAS"_s;
    sat.CFe.Entrega.nro = u"42"_s;
    sat.CFe.Entrega.xMun = u"SAO PAULO"_s;
    sat.CFe.Entrega.UF = u"SP"_s;
    sat.CFe.Det[0].infAdProd = u"LOTE 7A"_s;
    sat.CFe.Det[0].Prod.vRatDesc = Currency::fromInt(1);

    QTemporaryDir pasta;
    QImage logo(40, 28, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString arquivoLogo = pasta.filePath(u"logo.png"_s);
    ASSERT_TRUE(logo.save(arquivoLogo));

    TNexoSATExtratoFortes extrato;
    extrato.setNexoSAT(&sat);
    extrato.Logo = arquivoLogo;
    extrato.MostraPreview = false;
    extrato.Impressora = u"KIVO-FILA-DO-TERMINAL"_s;
    extrato.setNumCopias(2);
    try {
        sat.ImprimirExtrato();
        ADD_FAILURE() << "printed somewhere else than the terminal's printer";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.message().contains(u"KIVO-FILA-DO-TERMINAL"_s) || e.message() == u"Nenhuma impressora instalada"_s)
            << e.message().toStdString();
    }

    extrato.Filtro = TNexoSATExtratoFiltro::fiPDF;
    extrato.setPathPDF(pasta.path());
    const auto imagens = [](const QString &arquivo) {
        return runTool(u"pdfimages"_s, {u"-list"_s, arquivo}).out.trimmed().split(u'\n').size();
    };
    extrato.Logo.clear();
    extrato.setNomeDocumento(u"sem-logo"_s);
    sat.ImprimirExtrato();
    const auto semLogo = imagens(extrato.ArquivoPDF());
    extrato.Logo = arquivoLogo;
    extrato.setNomeDocumento(u"venda"_s);
    sat.ImprimirExtrato();
    const QString pdf = extrato.ArquivoPDF();
    EXPECT_EQ(imagens(pdf), semLogo + 1);
    const QString texto = squeezed(pdfText(pdf));
    EXPECT_TRUE(texto.contains(u"ENDEREÇO DE ENTREGA"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"RUA DAS ENTREGAS, 42 SAO PAULO-SP"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"LOTE 7A"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"rateio de desconto sobre subtotal"_s)) << texto.toStdString();
}

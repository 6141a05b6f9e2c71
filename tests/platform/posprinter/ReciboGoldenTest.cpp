/*
 * Prints a complete receipt to a file port and compares the captured bytes with a stored golden
 * file. montarExtrato fills the printer's buffer, Imprimir turns it into bytes, and both sides are
 * compared as readable dumps. With KIVO_GRAVAR_GOLDEN set, the new output overwrites the golden
 * file before the comparison, so such a run records and does not check.
 */
#include "platform/posprinter/EscPosDump.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString golden = QStringLiteral(KIVO_SOURCE_DIR "/tests/platform/posprinter/golden/extrato-sat.bin");

// A CF-e receipt as the SAT receipt builds it: 42 columns, code page 860, QR code beside
// the consumer text in page mode, access key bar code on two lines, cut and reset.
void montarExtrato(TNexoPosPrinter &p)
{
    // "CFe" and 44 digits. mid(3) drops the prefix, and the two bar codes take 22 digits each; an
    // even count lets them stay in the packed digit subset to the end.
    const QString chave = QStringLiteral("CFe35261212345678000195599000012340001234567890");
    const QString qr = chave.mid(3) + QStringLiteral("|20261217093000|25.50||ASSINATURAQRCODE");
    const int q = p.CalcularAlturaQRCodeAlfaNumM(qr);
    const int h = qMax(p.CalcularAlturaTexto(4), q);
    // The QR text has 83 characters, which gives 33 modules of 4 dots, so q is 132 and the left
    // edge (290 - 66) / 2 = 112. qMax keeps the edge from going below zero for a very large code.
    const int esquerda = qMax(0, 290 - q / 2) / 2;
    // A reference to the printer's own buffer: the lines added here are what the next Imprimir
    // sends.
    QStringList &b = p.Buffer();
    b << "</zera></ce></logo>"
      << "<n>MERCADO EXEMPLO</n>"
      << "<c>MERCADO EXEMPLO LTDA"
      << "</ce><c>CNPJ:12.345.678/0001-95 IE:111222333444"
      << "</ce><c><n>EXTRATO No. <e>001234</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>"
      << "</ae><c>#  COD   DESC          QTD UN  VL UN R$  VL ITEM R$"
      << "</linha_simples>"
      << "</ae><c>001 789 PÃO FRANCÊS     2 UN X 12,75      25,50"
      << "</ae></fn><e>TOTAL R$        25,50</e>"
      << "</ae></fn> "
      << "Dinheiro                            30,00"
      << "Troco R$                             4,50"
      << "<code128c>" + chave.mid(3, 22) + "</code128c>"
      << "<code128c>" + chave.mid(25) + "</code128c>"
      << "<mp>" + p.ConfigurarRegiaoModoPagina(esquerda, 0, h, 290 - esquerda)
             + "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>" + qr + "</qrcode>"
      << p.ConfigurarRegiaoModoPagina(290, 0, h, 325) + "</ce><c><n>Consumidor:</n> NÃO IDENTIFICADO\n"
             "<n>No.Série do SAT:</n> 900.001.234\n17/12/2026 - 09:30:00</mp>"
      << "</linha_simples>"
      << "</ce><c>KIVO PDV - kivo.example"
      << "</corte>"
      << "</reset>";
}

}  // namespace

TEST(ReciboGolden, SatReceiptPrintedToAFilePortGivesTheGoldenBytes)
{
    QTemporaryDir dir;
    TNexoPosPrinter p;
    p.setModelo(ppEscPosEpson);
    p.setPaginaDeCodigo(pc860);
    p.setColunasFonteNormal(42);
    // Set before montarExtrato, which computes the page mode region from this width.
    p.ConfigQRCode().LarguraModulo = 4;
    p.setPorta("file:" + dir.filePath("extrato.bin"));
    p.Ativar();
    montarExtrato(p);
    p.Imprimir();
    p.Desativar();

    const QByteArray obtido = lerArquivo(dir.filePath("extrato.bin"));
    if (qEnvironmentVariableIsSet("KIVO_GRAVAR_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(obtido);
    }
    EXPECT_EQ(EscPosDump::legivel(obtido).toStdString(), EscPosDump::legivel(lerArquivo(golden)).toStdString());
}

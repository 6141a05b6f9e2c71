/*
 * Prints SAT sale and cancellation receipts through the ESC/POS report and checks them at two
 * levels: the tagged text lines handed to the printer, and the codes read back from a rendered
 * image of the bytes. The fixture connects a driver, a printer that writes to a file and a report;
 * a sale is built in the driver's model, sent to the emulator, and then printed. The signed key
 * and signature come from the emulator's answer, so a sale has to succeed before its receipt can
 * be compared. The last test needs neither driver nor printer and checks the QR text and app
 * message in the base class.
 */
#include "SatTeste.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sat/printouts/TNexoSATExtratoESCPOS.h"
#include "sat/ENexoSATErro.h"
#include "support/Processo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

using kivo::teste::roda;

namespace {

// Takes plain text with a decimal point, as in "1234.5". The parse result is dereferenced
// unchecked, so pass only valid number literals.
Currency c(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Keeps the lines of each receipt as they go to the printer.
class ExtratoCapturado : public TNexoSATExtratoESCPOS {
public:
    // Replaced at every send, so it holds the latest receipt alone; read it before printing
    // another.
    QStringList linhas;

protected:
    void EnviarImpressao() override
    {
        // Copied before the base call, so the tests don't depend on what sending does to the
        // buffer.
        linhas = PosPrinter()->Buffer();
        TNexoSATExtratoESCPOS::EnviarImpressao();
    }
};

// A sale filled through the model, sent to the SAT emulator and signed by it.
struct ExtratoSAT : ::testing::Test {
    // The report is given pointers to the printer and the driver. Members are destroyed in reverse
    // order, so declaring it after both makes it go first; keep that order.
    teste::AmbienteSAT ambiente;
    TNexoSAT sat;
    TNexoPosPrinter pos;
    ExtratoCapturado extrato;
    QString saida = QStringLiteral(KIVO_BINARY_DIR "/test-output/");

    void SetUp() override
    {
        QDir().mkpath(saida);
        teste::prepararDriver(sat, ambiente);
        sat.Config().emit_IE = u"111111111111"_s;  // the emulator's test identity
        sat.Inicializar();
        // Fixes the emulator's clock, which is why receipts can be compared with the literal
        // 05/03/2024 - 14:07:09.
        ambiente.configurar({u"relogio=20240305140709"_s});
        pos.setModelo(ppEscPosEpson);
        // The width decides the layout: at 42 columns the sale key is split into two barcodes, at
        // 48 it stays whole.
        pos.setColunasFonteNormal(42);
        // A default target for tests that look only at the captured lines; those that read the
        // bytes set a port of their own.
        pos.setPorta(u"file:"_s + saida + u"cfe-descartado.bin"_s);
        extrato.setPosPrinter(&pos);
        extrato.setNexoSAT(&sat);
    }

    // Fills a new sale in the driver's model and sends it. One item of 2 x 10.25 makes 20.50; with
    // combustivel a second, fuel item is added to exercise the fractional quantity and the
    // three-place price.
    void vender(bool combustivel = false)
    {
        sat.InicializaCFe();
        TCFe &cfe = sat.CFe;
        cfe.Emit.cRegTrib = TRegTrib::RTSimplesNacional;
        cfe::TDetCollectionItem &item = cfe.NovoItem();
        item.nItem = 1;
        item.Prod.cProd = u"1001"_s;
        item.Prod.cEAN = u"7891000100103"_s;
        item.Prod.xProd = u"ARROZ TIPO 1"_s;
        item.Prod.NCM = u"10063021"_s;
        item.Prod.CFOP = u"5102"_s;
        item.Prod.uCom = u"UN"_s;
        item.Prod.qCom = 2;
        item.Prod.vUnCom = 10.25;
        item.Imposto.vItem12741 = c("1.5");
        item.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        item.Imposto.PIS.CST = TCstPis::pis49;
        item.Imposto.COFINS.CST = TCstCofins::cof49;
        if (combustivel) {
            cfe::TDetCollectionItem &gas = cfe.NovoItem();
            // The copy brings the EAN, NCM, CFOP and tax codes of the first item, and its number 1
            // as well, so the fields that differ must be set after it.
            gas = cfe.Det[0];
            gas.nItem = 2;
            gas.Prod.cProd = u"2002"_s;
            gas.Prod.xProd = u"GASOLINA"_s;
            gas.Prod.uCom = u"L"_s;
            gas.Prod.EhCombustivel = true;
            gas.Prod.qCom = 1.5;
            gas.Prod.vUnCom = 5.899;
        }
        // The discount is on the subtotal, not on an item, so the receipt should show the subtotal
        // line and no item-adjustment line.
        cfe.Total.DescAcrEntr.vDescSubtot = c("0.5");
        cfe.Total.vCFeLei12741 = c("1.5");
        cfe.Pagto.New() = {TCodigoMP::mpDinheiro, c("50"), 0, QString()};
        sat.EnviarDadosVenda();
        ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 6000) << sat.RespostaComando().toStdString();
    }

    // Joined with line breaks so that one search can span neighbouring lines, as the check of the
    // two barcodes does.
    QString impresso() const { return extrato.linhas.join(u'\n'); }
};

}  // namespace

TEST_F(ExtratoSAT, VendaAssinadaPeloSATImpressaComQRCodeEChaveLegiveis)
{
    vender();
    const QString bytes = saida + u"cfe-42.bin"_s;
    // Removes what an earlier run left, so the image is made from this receipt's bytes.
    QFile::remove(bytes);
    pos.setPorta(u"file:"_s + bytes);
    extrato.ImprimeQRCodeLateral = false;
    sat.ImprimirExtrato();

    const TCFe &cfe = sat.CFe;
    const QString id = cfe.infCFe.ID;
    ASSERT_EQ(id.size(), 44);
    // The consumer document is empty because the sale names no consumer; the other values are
    // taken from the signed sale.
    const QString qr = TNexoSATExtratoClass::CalcularConteudoQRCode(id, cfe.ide.dhEmi(), cfe.Total.vCFe, QString(),
                                                                    cfe.ide.assinaturaQRCODE);
    const QString cupom = impresso();
    EXPECT_TRUE(cupom.contains(u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>"_s + qr + u"</qrcode>"_s));
    // 44 digits do not fit 42 columns in subset C: two barcodes of 22.
    EXPECT_TRUE(cupom.contains(u"<code128c>"_s + id.left(22) + u"</code128c>\n<code128c>"_s + id.mid(22) + u"</code128c>"_s));
    EXPECT_TRUE(cupom.contains(u"</ce></fn>SAT No. <n>"_s));
    EXPECT_TRUE(cupom.contains(u"05/03/2024 - 14:07:09"_s)) << cupom.toStdString();
    EXPECT_TRUE(cupom.contains(u"Consulte o QR Code pelo aplicativo  \"De olho na nota\""_s)
                || cupom.contains(u"Consulte o QR Code pelo aplicativo  \"Sua Nota Tem Valor\""_s));

    const QString png = saida + u"cfe-42.png"_s;
    // The viewer's column count must match the one set on the printer, here 42.
    roda(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
         {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--png"_s, png, bytes});
    // Raw output gives the bare data with no symbology prefix, so each decoded line can be
    // compared whole with the expected text.
    const QStringList lidos = roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png}).split(u'\n');
    EXPECT_TRUE(lidos.contains(qr)) << lidos.join(u" / ").toStdString();
    EXPECT_TRUE(lidos.contains(id.left(22))) << lidos.join(u" / ").toStdString();
    EXPECT_TRUE(lidos.contains(id.mid(22))) << lidos.join(u" / ").toStdString();
}

// Leaves ImprimeQRCodeLateral at its default, unlike the other printing tests, which turn it off.
TEST_F(ExtratoSAT, QRCodeAoLadoEmModoPaginaTambemSeLe)
{
    vender();
    const QString bytes = saida + u"cfe-lateral.bin"_s;
    QFile::remove(bytes);
    pos.setPorta(u"file:"_s + bytes);
    pos.setColunasFonteNormal(48);
    pos.ConfigQRCode().LarguraModulo = 3;  // the signed QR text needs a small module to fit the half
    sat.ImprimirExtrato();
    const QString cupom = impresso();
    const QString id = sat.CFe.infCFe.ID;
    EXPECT_TRUE(cupom.contains(u"<code128c>"_s + id + u"</code128c>"_s));  // 48 columns: one barcode
    EXPECT_TRUE(cupom.contains(u"<mp>"_s));
    EXPECT_TRUE(cupom.contains(u"<n>No.Série do SAT:</n>"_s));
    EXPECT_FALSE(cupom.contains(u"CPF/CNPJ do Consumidor"_s));  // the consumer goes beside the QR code

    const QString png = saida + u"cfe-lateral.png"_s;
    roda(QStringLiteral(KIVO_BINARY_DIR "/bin/escpos-viewer"),
         {u"--colunas"_s, u"48"_s, u"--pagina"_s, u"860"_s, u"--png"_s, png, bytes});
    const QString lidos = roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png});
    // The bar after the key proves that the QR code itself was read: the barcode holds the same 44
    // digits but no separator.
    EXPECT_TRUE(lidos.contains(id + u'|')) << lidos.toStdString();
}

TEST_F(ExtratoSAT, LinhasDoCupom)
{
    vender(true);
    TCFe &cfe = sat.CFe;
    // Changed after signing, so it affects just the printing: the test environment gives number
    // 000000 and the banner below the title.
    cfe.ide.tpAmb = TTipoAmbiente::taHomologacao;
    // A municipal registration of "0" counts as none, so no IM label may appear.
    cfe.Emit.IM = u"0"_s;
    extrato.ImprimeQRCodeLateral = false;
    // Makes the item line start with the EAN 7891000100103 in place of the product code 1001.
    extrato.ImprimeCodigoEan = true;
    extrato.ImprimirExtrato();
    QStringList l = extrato.linhas;
    const qsizetype titulo = l.indexOf(u"</ce><c><n>EXTRATO No. <e>000000</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>"_s);
    ASSERT_GE(titulo, 0) << impresso().toStdString();
    EXPECT_EQ(l.mid(titulo + 1, 7), (QStringList{u"</ce></fn>"_s, u" = T E S T E ="_s, u" "_s, QString(42, u'>'),
                                                 QString(42, u'>'), QString(42, u'>'), u" "_s}));
    const QString cupom = impresso();
    EXPECT_FALSE(cupom.contains(u" IM:"_s));
    EXPECT_TRUE(cupom.contains(u"CPF/CNPJ do Consumidor: CONSUMIDOR NÃO IDENTIFICADO"_s));
    // Whole quantity bare, a fraction with the mask, a fuel price with three places; lines of exactly C.
    const QStringList itens = l.filter(u"</ae><c>00"_s);
    ASSERT_EQ(itens.size(), 2);
    EXPECT_TRUE(itens[0].contains(u"7891000100103 ARROZ TIPO 1"_s)) << itens[0].toStdString();
    EXPECT_TRUE(itens[0].contains(u" 2 UN X 10,25 (1,50) 20,50"_s)) << itens[0].toStdString();
    EXPECT_TRUE(itens[1].contains(u"1,50 L X 5,899"_s)) << itens[1].toStdString();
    // The 8 characters taken off are the two opening tags, 5 and 3 long, which leaves 56
    // characters of text.
    EXPECT_EQ(itens[0].size() - 8, 56);
    // Subtotal discount only: gross total and the discount, no item-adjustment line.
    EXPECT_TRUE(cupom.contains(u"Total Bruto de Itens"_s));
    EXPECT_TRUE(cupom.contains(u"Desconto sobre subtotal"_s));
    EXPECT_FALSE(cupom.contains(u"Total de descontos/acréscimos sobre item"_s));
    EXPECT_TRUE(cupom.contains(u"</ae></fn><e>TOTAL R$"_s));
    EXPECT_TRUE(cupom.contains(u"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"_s));
    EXPECT_TRUE(l.endsWith(u"</reset>"_s));

    // The MF-e text form is the same receipt without a single tag and without the QR code.
    const QString texto = extrato.GerarImpressaoFiscalMFe(&cfe);
    EXPECT_FALSE(texto.contains(u'<'));
    EXPECT_TRUE(texto.contains(u"EXTRATO No. 000000 do CUPOM FISCAL ELETRÔNICO - SAT"_s));
    EXPECT_FALSE(texto.contains(u"qrcode"_s));
    // Making the text form must leave the QR option on and nothing in the printer's buffer, or the
    // next receipt would be affected.
    EXPECT_TRUE(extrato.ImprimeQRCode);
    EXPECT_TRUE(pos.Buffer().isEmpty());
}

TEST_F(ExtratoSAT, CopiasCancelamentoEFalhas)
{
    vender();
    const QString bytes = saida + u"cfe-copias.bin"_s;
    QFile::remove(bytes);
    pos.setPorta(u"file:"_s + bytes);
    extrato.ImprimeQRCodeLateral = false;
    extrato.setNumCopias(1);
    extrato.ImprimirExtrato();
    QFile umaCopia(bytes);
    ASSERT_TRUE(umaCopia.open(QIODevice::ReadOnly));
    // Counts how often half the key occurs in one copy's bytes. Comparing two copies with twice
    // this count avoids assuming how many times a single copy carries it.
    const qsizetype uma = umaCopia.readAll().count(sat.CFe.infCFe.ID.left(22).toLatin1());
    umaCopia.close();
    // Without this the second count could include the first print.
    QFile::remove(bytes);
    extrato.setNumCopias(2);
    extrato.ImprimirExtrato();
    QFile duas(bytes);
    ASSERT_TRUE(duas.open(QIODevice::ReadOnly));
    EXPECT_EQ(duas.readAll().count(sat.CFe.infCFe.ID.left(22).toLatin1()), 2 * uma);
    extrato.setNumCopias(1);

    sat.CancelarUltimaVenda();
    ASSERT_EQ(sat.Resposta.codigoDeRetorno(), 7000) << sat.RespostaComando().toStdString();
    sat.ImprimirExtratoCancelamento();
    const QString cupom = impresso();
    EXPECT_TRUE(cupom.contains(u"</ce></fn><n>CANCELAMENTO</n>"_s));
    EXPECT_TRUE(cupom.contains(u"DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"_s));
    // At 42 columns the sale's key takes two barcodes, but the cancellation's key stays in one.
    EXPECT_TRUE(cupom.contains(u"<code128c>"_s + sat.CFeCanc.infCFe.ID + u"</code128c>"_s));  // never split

    QBuffer stream;
    EXPECT_THROW(extrato.ImprimirExtrato(stream), ENexoSATErro);
    ExtratoCapturado semImpressora;
    EXPECT_THROW(semImpressora.ImprimirExtrato(&sat.CFe), ENexoSATErro);
    // Has a printer but no driver, the reverse of the case above. The catch block is used because
    // the message is checked as well as the type.
    ExtratoCapturado semDriver;
    semDriver.setPosPrinter(&pos);
    try {
        semDriver.ImprimirExtrato();
        ADD_FAILURE();
    } catch (const ENexoSATErro &e) {
        EXPECT_STREQ(e.what(), "Componente NexoSAT não atribuído");
    }
}

TEST(ExtratoSATBase, ConteudoDoQRCodeEMensagemDoAplicativo)
{
    // Five fields joined by bars: key, date and time as 20240305140709, total with two decimals
    // (1234.5 becomes 1234.50), consumer and signature. A consumer of blanks is trimmed to nothing
    // but keeps its place, hence the two bars together.
    EXPECT_EQ(TNexoSATExtratoClass::CalcularConteudoQRCode(u"35240311111111111111599000012340000421234567"_s,
                                                           QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), c("1234.5"),
                                                           u"  "_s, u"SIG"_s),
              u"35240311111111111111599000012340000421234567|20240305140709|1234.50||SIG"_s);
    TCFe sp;
    sp.ide.cUF = 35;
    TNexoSATExtratoClass base;
    // Called for its effect on MsgAppQRCode: an empty message is filled according to the issuer's
    // state, 35 giving one app and 31 the other, while a preset text is kept.
    base.ImprimirExtrato(&sp);
    EXPECT_EQ(base.MsgAppQRCode, u"Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)"_s);
    TNexoSATExtratoClass outra;
    TCFe mg;
    mg.ide.cUF = 31;
    outra.MsgAppQRCode = u"preset"_s;
    outra.ImprimirExtrato(&mg);
    EXPECT_EQ(outra.MsgAppQRCode, u"preset"_s);
    TNexoSATExtratoClass semMsg;
    semMsg.ImprimirExtrato(&mg);
    EXPECT_TRUE(semMsg.MsgAppQRCode.contains(u"\"Sua Nota Tem Valor\""_s));
}

#include "FixturesNFe.h"
#include "nfe/printouts/TNexoNFeDANFeESCPOS.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "support/Processo.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

using kivo::teste::roda;

namespace {

struct CupomNFCe : ::testing::Test {
    TNexoPosPrinter pos;
    TNexoNFeDANFeESCPOS danfe;
    TNFe nfe;
    QString saida = QStringLiteral(KIVO_BINARY_DIR "/test-output/");

    void SetUp() override
    {
        QDir().mkpath(saida);
        pos.setModelo(ppEscPosEpson);
        pos.setColunasFonteNormal(42);
        pos.ConfigQRCode().LarguraModulo = 6;
        danfe.setPosPrinter(&pos);
        danfe.ViaConsumidor = true;
        teste::PreencherNFCe(nfe);
    }
};

}  // namespace

TEST_F(CupomNFCe, LinhasDoCupomEmContingenciaEHomologacao)
{
    nfe.Ide.tpAmb = TTipoAmbiente::taHomologacao;
    nfe.Ide.tpEmis = TTipoEmissao::teOffLine;
    nfe.procNFe.nProt.clear();
    const QString cupom = danfe.MontarDANFCe(nfe).join(u'\n');
    EXPECT_EQ(cupom.count(u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s), 2);
    EXPECT_TRUE(cupom.contains(u"EMITIDA EM CONTINGÊNCIA"_s));
    EXPECT_TRUE(cupom.contains(u"<n>"_s + QString(15, u'=') + u" Pendente de autorização "_s + QString(16, u'=')
                               + u"</n>"_s));
    EXPECT_FALSE(cupom.contains(u"Protocolo de Autorização:"_s));
    EXPECT_TRUE(QString(cupom).replace(u"\r\n"_s, u" "_s).contains(u" Via Consumidor"_s));
    EXPECT_TRUE(cupom.contains(u"</ae><c>#  Código  Descrição  Qtde  Un  Valor unit.  Valor total"_s));
    EXPECT_TRUE(cupom.contains(u"<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>6"
                               u"</qrcode_largura><qrcode>"_s
                               + nfe.infNFeSupl.qrCode + u"</qrcode>"_s));
}

TEST_F(CupomNFCe, ResumidoNaoImprimeItensEGuardaAOpcao)
{
    pos.setPorta(u"file:"_s + saida + u"danfce-resumido.bin"_s);
    danfe.ImprimirDANFEResumido(&nfe);
    EXPECT_TRUE(danfe.ImprimeItens);
    EXPECT_TRUE(pos.Buffer().isEmpty());
}

TEST_F(CupomNFCe, ImagemDoCupomTemOQRCodeDoDocumento)
{
    const QString bytes = saida + u"danfce-42.bin"_s;
    QFile::remove(bytes);
    pos.setPorta(u"file:"_s + bytes);
    danfe.setImprimeEmUmaLinha(true);
    danfe.ImprimirDANFE(&nfe);
    const QString png = saida + u"danfce-42.png"_s;
    roda(QStringLiteral(KIVO_ESCPOS_VIEWER),
         {u"--colunas"_s, u"42"_s, u"--pagina"_s, u"860"_s, u"--png"_s, png, bytes});
    EXPECT_EQ(roda(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, png}), nfe.infNFeSupl.qrCode);
}

/*
 * Checks the cancellation document and the SAT network settings by comparing the XML they generate
 * with literal text and by reading that XML into fresh objects. A cancellation is filled, written
 * in application mode or in full, loaded into a second object and written again, which must give
 * the same text. The network settings go through the same path, with a temporary file in between.
 * The tests share the key constant and the request helper, and each one builds its own documents.
 */
#include "sat/TCFeCanc.h"
#include "sat/TCFeCancW.h"
#include "sat/TRede.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

namespace {

// Kept without the "CFe" prefix: ID holds the bare digits, while chCanc takes them with "CFe" in
// front.
const QString chave = u"35240311111111111111599000012340000421234567"_s;

void preencherPedido(TCFeCanc &canc, double versao)
{
    canc.infCFe.versao = versao;
    canc.infCFe.chCanc = u"CFe"_s + chave;
    canc.ide.CNPJ = u"16716114000172"_s;
    canc.ide.signAC = u"ASSINATURA"_s;
    canc.ide.numeroCaixa = 2;
    // Typed with punctuation so the 0.06 case can show that the writer reduces it to 52998224725.
    canc.Dest.CNPJCPF = u"529.982.247-25"_s;
}

}  // namespace

TEST(CFeCancelamento, PedidoDoAplicativo)
{
    struct Caso {
        double versao;
        QString dest;
    };
    // Both cases get the same buyer, so only the version explains the difference: at 0.07 the
    // group is written empty, at 0.06 it carries the CPF.
    for (const Caso &caso : {Caso{0.07, u"<dest></dest>"_s}, Caso{0.06, u"<dest><CPF>52998224725</CPF></dest>"_s}}) {
        TCFeCanc canc;
        preencherPedido(canc, caso.versao);
        EXPECT_EQ(canc.GerarXML(true).toStdString(),
                  (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe chCanc=\"CFe"_s + chave
                   + u"\"><ide><CNPJ>16716114000172</CNPJ><signAC>ASSINATURA</signAC><numeroCaixa>002</numeroCaixa></ide>"
                     u"<emit></emit>"_s + caso.dest + u"<total></total></infCFe></CFeCanc>"_s).toStdString());
    }
}

TEST(CFeCancelamento, DocumentoCompletoIdaEVolta)
{
    TCFeCanc canc;
    preencherPedido(canc, 0.08);
    // The key is stored as given, not rebuilt from the fields below: it ends in 7 although cDV is
    // 3.
    canc.infCFe.ID = chave;
    canc.infCFe.setdhEmi(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 1)));
    canc.ide.cUF = 35;
    canc.ide.cNF = 12;
    canc.ide.modelo = 59;
    canc.ide.nserieSAT = 900001234;
    canc.ide.nCFe = 43;
    // Differs from the time set on infCFe (14:30:01), so a writer or reader that mixed up the two
    // emission times would fail the checks below.
    canc.ide.setdhEmi(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    canc.ide.cDV = 3;
    canc.Emit.CNPJ = u"11111111111111"_s;
    canc.Emit.xNome = u"MERCADO"_s;
    canc.Emit.EnderEmit = {u"RUA A"_s, u"1"_s, QString(), u"CENTRO"_s, u"SAO PAULO"_s, 1310100};
    canc.Emit.IE = u"111111111111"_s;
    canc.Total.vCFe = *Currency::parse(u"110.93");
    canc.InfAdic.obsFisco = {{u"xCampo1"_s, u"um"_s}, {u"xCampo2"_s, u"dois"_s}};
    const QString xml = canc.GerarXML();
    // The double spaces before Id and chCanc belong to the expected text.
    EXPECT_TRUE(xml.contains(u"<infCFe versao=\"0.08\"  Id=\""_s + chave + u"\"  chCanc=\"CFe"_s + chave + u"\"><dEmi>20240305</dEmi><hEmi>143001</hEmi><ide>"_s))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<dEmi>20240305</dEmi><hEmi>140709</hEmi><cDV>3</cDV>"_s));
    EXPECT_TRUE(xml.contains(u"<cNF>000012</cNF>"_s));
    EXPECT_TRUE(xml.contains(u"<nro>001</nro>"_s));
    EXPECT_EQ(xml.count(u"<xTexto>"_s), 2);

    TCFeCanc lido;
    lido.SetXMLString(xml);
    EXPECT_EQ(lido.infCFe.ID, chave);
    EXPECT_EQ(lido.infCFe.hEmi(), QTime(14, 30, 1));
    EXPECT_EQ(lido.ide.hEmi(), QTime(14, 7, 9));
    EXPECT_EQ(lido.Total.vCFe, *Currency::parse(u"110.93"));
    EXPECT_EQ(lido.InfAdic.obsFisco.size(), 2);
    // Writing again from what was read also covers the fields that have no check of their own,
    // such as the address.
    EXPECT_EQ(lido.GerarXML().toStdString(), xml.toStdString());

    TCFeCancW escritor(lido);
    EXPECT_EQ(escritor.ObterNomeArquivo(), chave + u"-can-cfe.xml"_s);
}

TEST(CFeCancelamento, IdComPrefixoEmQualquerCaixa)
{
    TCFeCanc canc;
    // The lower-case "cfe" must be dropped on reading, leaving the bare key.
    canc.SetXMLString(u"<CFeCanc><infCFe versao=\"0.07\" Id=\"cfe"_s + chave + u"\" chCanc=\"CFe1\"><ide/></infCFe></CFeCanc>"_s);
    EXPECT_EQ(canc.infCFe.ID, chave);
}

TEST(RedeSAT, DocumentoDeConfiguracao)
{
    TRede rede;
    // A new object writes just these three fields, with CR LF between lines, three spaces of
    // indentation and no line break after the closing tag.
    EXPECT_EQ(rede.GetXMLString().toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n   <tipoInter>ETHE</tipoInter>\r\n"
              "   <tipoLan>DHCP</tipoLan>\r\n   <proxy>0</proxy>\r\n</config>");

    rede.tipoInter = TTipoInterface::infWIFI;
    rede.SSID = u"LOJA"_s;
    rede.codigo = u"pão  de queijo"_s;  // a pass phrase goes as typed
    rede.tipoLan = TTipoLan::lanIPFIX;
    rede.lanIP = u"10.0.0.2"_s;
    rede.lanMask = u"255.255.255.0"_s;
    rede.lanGW = u"10.0.0.1"_s;
    rede.lanDNS1 = u"10.0.0.1"_s;
    rede.lanDNS2 = u"10.0.0.3"_s;
    rede.proxy = 2;
    const QString xml = rede.GetXMLString();
    EXPECT_TRUE(xml.contains(u"<SSID>LOJA</SSID>\r\n   <codigo>pão  de queijo</codigo>"_s)) << xml.toStdString();
    // seg was not set on this object, so no element may appear for it.
    EXPECT_FALSE(xml.contains(u"<seg>"_s));
    EXPECT_TRUE(xml.contains(u"<tipoLan>IPFIX</tipoLan>\r\n   <lanIP>10.0.0.2</lanIP>"_s));
    EXPECT_TRUE(xml.contains(u"<lanDNS2>10.0.0.3</lanDNS2>\r\n   <proxy>2</proxy>\r\n</config>"_s));

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"rede.xml"_s);
    ASSERT_TRUE(rede.SaveToFile(arquivo));
    // The file holds the pass phrase, so neither the group nor other users may have read
    // permission; the masked flags must come out empty.
    EXPECT_EQ(QFile::permissions(arquivo) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    TRede lida;
    ASSERT_TRUE(lida.LoadFromFile(arquivo));
    EXPECT_EQ(lida.codigo, u"pão  de queijo"_s);
    EXPECT_EQ(lida.tipoInter, TTipoInterface::infWIFI);
    EXPECT_EQ(lida.tipoLan, TTipoLan::lanIPFIX);
    EXPECT_EQ(lida.lanDNS2, u"10.0.0.3"_s);
    EXPECT_EQ(lida.proxy, 2);

    // Reads into an object that is already filled: the unmatched text ADSL gives lanDHCP and does
    // not keep the earlier lanIPFIX.
    lida.SetXMLString(u"<config><tipoInter>WIFI</tipoInter><seg>WPA2</seg><tipoLan>ADSL</tipoLan></config>"_s);
    EXPECT_EQ(lida.seg, TSegSemFio::segWPA2);
    EXPECT_EQ(lida.tipoLan, TTipoLan::lanDHCP);
}

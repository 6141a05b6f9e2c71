// The NF-e as pipe-separated TXT, filled while the XML is written.
#include "FixturesNFe.h"

#include "nfe/model/FusoHorario.h"
#include "nfe/model/LayoutTXTNFe.h"
#include "nfe/model/TNFeW.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

// Compares the TXT that TNFeW collects while it writes the XML with records written by hand. txt()
// asks for the TXT, runs the writer, keeps its alerts in m_alertas and returns the text, which
// linhas() then cuts into records. The layout tables are checked apart, without a document. SetUp
// switches the shared time-zone setting to detection by state, so the offsets in the dates do not
// depend on the machine, and TearDown puts the system mode back for the tests that follow.
class LayoutTXTNFe : public ::testing::Test {
protected:
    void SetUp() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF); }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }

    QString txt(TNFe &nfe)
    {
        TNFeW escritor(nfe);
        // Must be set before GerarXml, because the TXT is filled during the writing of the XML and
        // not derived from it afterwards.
        escritor.Opcoes.GerarTXTSimultaneamente = true;
        escritor.GerarXml();
        // The writer ends with this method, so its alerts are copied out here for the test to look
        // at.
        m_alertas = escritor.Gerador.ListaDeAlertas;
        return escritor.Gerador.ArquivoFormatoTXT;
    }
    static QStringList linhas(const QString &texto)
    {
        QStringList lista = texto.split(u"\r\n"_s);
        // Each record ends in CR LF, so the split leaves an empty entry after the last one:
        // "A\r\nB\r\n" gives A, B and an empty text. Just that one entry goes; an empty record
        // before it would still show up.
        if (!lista.isEmpty() && lista.last().isEmpty())
            lista.removeLast();
        return lista;
    }

    // The alerts of the latest txt() call; each call replaces those before it.
    QStringList m_alertas;
};

TEST(LayoutTXTNFeTabela, QuatroVersoesComSuasLinhasEmMaiusculas)
{
    // For each version, the exact number of layout lines and the line of record A. Adding or
    // removing a layout line means changing the count here.
    const struct {
        const char16_t *versao;
        int linhas;
        const char16_t *registroA;
    } versoes[] = {{u"1.10", 87, u"<B01>A|1.10|^ID^"}, {u"2.00", 105, u"<B01>A|2.00|^ID^"},
                   {u"3.10", 118, u"<B01>A|3.10|^ID^"}, {u"4.00", 130, u"<B01>A|4.00|^ID^"}};
    for (const auto &v : versoes) {
        const QString layout = ObterLayoutTXT(QString::fromUtf16(v.versao));
        // Layout lines end in LF CR, the reverse of the CR LF in the finished TXT. Counting the
        // pair and then LF alone, with the same result, shows that no LF stands without its CR.
        EXPECT_EQ(layout.count(u"\n\r"_s), v.linhas) << QString::fromUtf16(v.versao).toStdString();
        EXPECT_EQ(layout.count(u'\n'), v.linhas) << QString::fromUtf16(v.versao).toStdString();
        EXPECT_TRUE(layout.contains(QString::fromUtf16(v.registroA) + u"\n\r"_s)) << QString::fromUtf16(v.versao).toStdString();
        EXPECT_TRUE(layout.contains(u"|XNOME\u00A8|"_s)) << QString::fromUtf16(v.versao).toStdString();  // the end mark is not upper-cased
        EXPECT_FALSE(layout.contains(QRegularExpression(u"[a-z]"_s))) << QString::fromUtf16(v.versao).toStdString();
    }
    // The version must match to the letter: "4.0" and "4.00 " with a space find nothing, and
    // neither does 3.00, which has no TXT layout.
    for (const char16_t *outra : {u"3.00", u"4.0", u"4.00 ", u""})
        EXPECT_TRUE(ObterLayoutTXT(QString::fromUtf16(outra)).isEmpty());
}

// Written by hand from the 4.00 layout for the NFC-e of the fixtures: the header keyed B and the
// records of groups the writer does not open (CEST, change, technical contact) never come in; a record
// none of whose fields was written is dropped (C02a, Q10, S09); each ICMS and PIS group brings its
// bare record ("N|", "Q").
TEST_F(LayoutTXTNFe, TXTDaNFCeIgualAoEscritoAMao)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    const QString texto = txt(nfe);
    // The figures hang together: items of 21.00, 45.00 and 24.00 make the 90.00 in W02, and the
    // 1.00 taken off the third leaves 89.00. The payments of 40.00 and 60.00 add up to more than
    // that because the change has no record of its own.
    const QStringList esperado = {
        u"A|4.00|"_s + nfe.infNFe.ID,
        u"B|35|12345670|VENDA AO CONSUMIDOR|65|1|123|2024-05-10T14:30:00-03:00||1|1|3550308|4|1|6|2|1|1|1|0|KIVO PDV 1.0||"_s,
        u"C|Mercado Bom Preço Ltda|Bom Preço|111222333444||||1"_s,
        u"C02|06157250000116"_s,
        u"C05|Rua das Flores|100||Centro|3550308|São Paulo|SP|01001000|1058|BRASIL|1133334444"_s,
        u"H|1|"_s,
        u"I|001|SEM GTIN|NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL|09012100||5102|UN|2.0000|10.5000000000|21.00|SEM GTIN|UN|2.0000|10.5000000000|||||1||||||"_s,
        u"M|3.15"_s,
        u"N|"_s,
        u"N10d|0|102"_s,
        u"Q"_s,
        u"Q05|49|0.00"_s,
        u"Q07|0.00|0.0000|0.00"_s,
        u"S"_s,
        u"S05|49|0.00"_s,
        u"S07|0.00|0.0000"_s,
        u"H|2|"_s,
        u"I|002|7891000315507|Refrigerante 2L|22021000||5405|UN|1.0000|45.0000000000|45.00|7891000315507|UN|1.0000|45.0000000000|||||1||||||"_s,
        u"M|"_s,
        u"N|"_s,
        u"N10g|0|500|40.00|18.0000|2.50|4.70|||||||"_s,
        u"Q"_s,
        u"Q05|49|0.00"_s,
        u"Q07|0.00|0.0000|0.00"_s,
        u"S"_s,
        u"S05|49|0.00"_s,
        u"S07|0.00|0.0000"_s,
        u"H|3|Produzido hoje"_s,
        u"I|003|SEM GTIN|Pão francês|09012100||5102|UN|3.0000|8.0000000000|24.00|SEM GTIN|UN|3.0000|8.0000000000|||1.00||1||||||"_s,
        u"M|"_s,
        u"N|"_s,
        u"N10d|0|102"_s,
        u"Q"_s,
        u"Q05|49|0.00"_s,
        u"Q07|0.00|0.0000|0.00"_s,
        u"S"_s,
        u"S05|49|0.00"_s,
        u"S07|0.00|0.0000"_s,
        u"W"_s,
        u"W02|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|90.00|0.00|0.00|1.00|0.00|0.00|0.00|0.00|0.00|0.00|89.00|3.15"_s,
        u"X|9"_s,
        u"YA"_s,
        u"YA01||03|40.00"_s,
        u"YA04||01|123456"_s,
        u"YA01||01|60.00"_s,
        u"Z||Obrigado pela preferência!"_s,
    };
    EXPECT_EQ(linhas(texto), esperado);
    // linhas() drops the empty entry at the end, so the comparison of lists would not notice a
    // missing last line end.
    EXPECT_TRUE(texto.endsWith(u"\r\n"_s));
}

TEST_F(LayoutTXTNFe, SemPedidoNaoHaTXT)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    // Uses the writer directly, as txt() would turn the option on.
    TNFeW escritor(nfe);
    escritor.GerarXml();
    EXPECT_TRUE(escritor.Gerador.ArquivoFormatoTXT.isEmpty());
    // With the option on there is still no TXT here, since ObterLayoutTXT has no table for 3.00.
    nfe.infNFe.Versao = 3.00;
    EXPECT_TRUE(txt(nfe).isEmpty());
}

TEST_F(LayoutTXTNFe, EmitenteComCPFUsaC02a)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    // Given with its punctuation, which the writer takes out: the record holds the eleven digits
    // alone.
    nfe.Emit.CNPJCPF = u"123.456.789-09"_s;
    const QStringList l = linhas(txt(nfe));
    EXPECT_TRUE(l.contains(u"C02a|12345678909"_s));
    // The escaped bar ends the record name in the pattern; without it, C02a would match too.
    EXPECT_TRUE(l.filter(QRegularExpression(u"^C02\\|"_s)).isEmpty());
}

// Fields the writer gives after a sub-group closes fill their own group's record: the issuer's IE and
// CRT after its address, the recipient's indicator and IE after theirs, an item's additional text
// after its taxes.
TEST_F(LayoutTXTNFe, CamposDepoisDeUmSubgrupoVaoParaOGrupoDeles)
{
    TNFe nfe;
    PreencherNFe55(nfe);
    nfe.Emit.IEST = u"998877"_s;
    // Det counts from zero, so this text belongs to the second item, record H|2.
    nfe.Det[1].infAdProd = u"Cor branca"_s;
    const QStringList l = linhas(txt(nfe));
    EXPECT_TRUE(l.contains(u"C|Mercado Bom Preço Ltda|Bom Preço|111222333444|998877|||3"_s));
    EXPECT_TRUE(l.contains(u"E|Distribuidora Minas Gerais S/A|1|0623079040081|||compras@distribuidora.com.br"_s));
    // Comparing the whole list also shows that the text did not slip into the record of the item
    // before or after it.
    EXPECT_EQ(l.filter(QRegularExpression(u"^H\\|"_s)), (QStringList{u"H|1|"_s, u"H|2|Cor branca"_s, u"H|3|"_s}));
}

TEST_F(LayoutTXTNFe, LeitoresAutorizadosNaoRepetemOLocalDeEntrega)
{
    TNFe nfe;
    PreencherNFe55(nfe);
    // The delivery place and the authorised reader each carry a CNPJ. The two numbers differ so
    // that each record shows which group its value came from.
    nfe.Entrega.CNPJCPF = u"12345678000195"_s;
    nfe.Entrega.xLgr = u"Rua B"_s;
    nfe.Entrega.nro = u"2"_s;
    nfe.Entrega.xBairro = u"Centro"_s;
    nfe.Entrega.cMun = 3106200;
    nfe.Entrega.xMun = u"Belo Horizonte"_s;
    nfe.Entrega.UF = u"MG"_s;
    nfe.autXML.New().CNPJCPF = u"11222333000181"_s;
    const QStringList l = linhas(txt(nfe));
    EXPECT_TRUE(l.contains(u"G02|12345678000195"_s));
    // Exactly one GA record may exist; a second one filled from the delivery place would make the
    // list longer.
    EXPECT_EQ(l.filter(QRegularExpression(u"^GA0"_s)), QStringList{u"GA02|11222333000181"_s});
}

TEST_F(LayoutTXTNFe, BarraNumValorViraEspacoComAlerta)
{
    TNFe nfe;
    PreencherNFCe(nfe);
    nfe.Det[2].Prod.xProd = u"Pão|francês"_s;
    const QStringList l = linhas(txt(nfe));
    // The same 25 bars as in the record of this item in the NFC-e test. A bar left in the name
    // would make 26 and push each later field one place on. value(0) gives an empty text if no
    // record matches, so the check fails without an invalid index.
    EXPECT_EQ(l.filter(u"|003|"_s).value(0).count(u'|'), 25);
    EXPECT_TRUE(l.filter(u"|003|"_s).value(0).contains(u"|Pão francês|"_s));
    EXPECT_EQ(m_alertas.filter(u"TXT"_s).size(), 1) << m_alertas.join(u"\n"_s).toStdString();
}

}  // namespace

// A CF-e written as INI read into the document: fallback keys, current values kept, numbered
// sections, escapes and decimal commas; a text that is no INI and names no file leaves the
// document cleared.
#include "sat/TCFe.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kivo;

TEST(CFeIni, ReadsKeysAlternativesAndNumberedSections)
{
    TCFe cfe;
    cfe.ide.numeroCaixa = 7;  // no key: the current value stays
    cfe.Emit.IE = u"111111111111"_s;
    const bool lido = cfe.LoadFromIni(
        u"[infCFe]\nversao=0,07\n"
        "[Identificacao]\nCNPJ=16716114000172\nsignAC=AB\\x3DCD\ndhEmi=05/03/2024 14:07:09\n"
        "[Emitente]\nCNPJCPF=11111111111111\nRazao=LOJA \\x5C TESTE\ncRegTrib=3\nindRatISSQN=N\n"
        "[Destinatario]\nCPF=12345678909\n"
        "[Produto001]\ncProd=1\n"
        "[Produto002]\nCodigo=22\nDescricao=ARROZ\nQuantidade=1.234,5\nValorUnitario=2,5\nindRegra=T\n"
        "[ICMS002]\nCSOSN=102\n"
        "[PIS002]\nCST=49\n"
        "[Produto004]\ncProd=4\n"
        "[Total]\nvDescSubtot=0,50\n[DescAcrEntr]\nvDescSubtot=9\nvAcresSubtot=1.5\n"
        "[pag001]\nvMP=10\n[Pagto001]\ncMP=03\nvMP=20,00\n"
        "[pag002]\ncMP=01\nvMP=5\ncAut=123\n"
        "[ObsFisco001]\nxCampo=A\nxTexto=B\n"_s);
    ASSERT_TRUE(lido);
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt.toString(), u"0.07"_s);
    EXPECT_EQ(cfe.ide.CNPJ, u"16716114000172"_s);
    EXPECT_EQ(cfe.ide.signAC, u"AB=CD"_s);
    EXPECT_EQ(cfe.ide.dhEmi(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(cfe.ide.numeroCaixa, 7);
    EXPECT_EQ(cfe.Emit.CNPJ, u"11111111111111"_s);
    EXPECT_EQ(cfe.Emit.xNome, u"LOJA \\ TESTE"_s);
    EXPECT_EQ(cfe.Emit.IE, u"111111111111"_s);
    EXPECT_EQ(cfe.Emit.cRegTrib, TRegTrib::RTRegimeNormal);
    EXPECT_EQ(cfe.Emit.indRatISSQN, TindRatISSQN::irNao);
    EXPECT_EQ(cfe.Dest.CNPJCPF, u"12345678909"_s);

    // Produto003 is missing: Produto004 is never reached.
    ASSERT_EQ(cfe.Det.size(), 2);
    EXPECT_EQ(cfe.Det[0].nItem, 1);
    EXPECT_EQ(cfe.Det[0].Prod.cProd, u"1"_s);
    const cfe::TDetCollectionItem &arroz = cfe.Det[1];
    EXPECT_EQ(arroz.nItem, 2);
    EXPECT_EQ(arroz.Prod.cProd, u"22"_s);
    EXPECT_EQ(arroz.Prod.xProd, u"ARROZ"_s);
    EXPECT_DOUBLE_EQ(arroz.Prod.qCom, 1234.5);
    EXPECT_DOUBLE_EQ(arroz.Prod.vUnCom, 2.5);
    EXPECT_EQ(arroz.Prod.indRegra, TindRegra::irTruncamento);
    EXPECT_EQ(arroz.Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_EQ(arroz.Imposto.PIS.CST, TCstPis::pis49);
    EXPECT_EQ(cfe.Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosnVazio);  // no ICMS001 section

    EXPECT_EQ(cfe.Total.DescAcrEntr.vDescSubtot.toString(), u"0.5"_s);  // Total wins over DescAcrEntr
    EXPECT_EQ(cfe.Total.DescAcrEntr.vAcresSubtot.toString(), u"1.5"_s);
    ASSERT_EQ(cfe.Pagto.size(), 2);
    EXPECT_EQ(cfe.Pagto[0].cMP, TCodigoMP::mpCartaodeCredito);  // pag001 has no cMP: Pagto001
    EXPECT_EQ(cfe.Pagto[0].vMP.toString(), u"20"_s);
    EXPECT_TRUE(cfe.Pagto[1].cAut.isEmpty());  // cAut only from layout 0.09
    ASSERT_EQ(cfe.InfAdic.obsFisco.size(), 1);  // layout 0.07: in the additional information
    EXPECT_TRUE(cfe.obsFisco.isEmpty());
}

TEST(CFeIni, AFileAndTheFailures)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"cfe.ini"_s);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[infCFe]\nversao=0.10\n[ObsFisco001]\nCampo=X\nTexto=Y\n[pag001]\ncMP=01\nvMP=1\ncAut=9\n");
    f.close();
    TCFe cfe;
    ASSERT_TRUE(cfe.LoadFromIni(arquivo));
    EXPECT_EQ(cfe.obsFisco.size(), 1);  // from layout 0.08: the document's own list
    ASSERT_EQ(cfe.Pagto.size(), 1);
    EXPECT_EQ(cfe.Pagto[0].cAut, u"9"_s);

    for (const QString &argumento : {pasta.filePath(u"nao-existe.ini"_s), QString(), QString(300, u'a')}) {
        TCFe outro;
        outro.ide.CNPJ = u"16716114000172"_s;
        outro.NovoItem();
        EXPECT_FALSE(outro.LoadFromIni(argumento));
        EXPECT_TRUE(outro.ide.CNPJ.isEmpty());
        EXPECT_TRUE(outro.Det.isEmpty());
    }
}

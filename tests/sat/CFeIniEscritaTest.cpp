// The driver's CF-e written as INI text: its sections and keys in order with no blank line, the
// values as the form writes them, the document left as it was, and what the CF-e INI reader reads
// back of it.
#include "sat/TNexoSAT.h"

#include <QPair>

#include <functional>
#include <type_traits>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kivo {
namespace {

// Input amounts are written with "." before the decimals; the INI text under test uses ",".
Currency moedaIni(QStringView texto) { return Currency::parse(texto).value(); }

// Two items and one payment. The first item's tax groups are filled, the second's only partly (its
// other groups stay as a new item has them); the second has two fiscal observations, the first none.
void preencher(TCFe &cfe)
{
    cfe.infCFe.ID = u"35240116716114000172599000012300001234567890"_s;
    // The two versions differ on purpose, so swapped keys would show, and so would the reader
    // taking its version rules from "versao" instead of "VersaoDadosEnt".
    cfe.infCFe.versao = moedaIni(u"0.09");
    cfe.infCFe.versaoDadosEnt = moedaIni(u"0.07");
    cfe.infCFe.versaoSB = 10000;

    cfe::Tide &ide = cfe.ide;
    ide.cUF = 35;
    ide.cNF = 123456;
    ide.modelo = 59;
    ide.nserieSAT = 900001231;
    ide.nCFe = 123;
    ide.setdhEmi(QDateTime(QDate(2024, 1, 5), QTime(10, 30, 15)));
    ide.cDV = 7;
    ide.tpAmb = TTipoAmbiente::taHomologacao;
    ide.CNPJ = u"16716114000172"_s;
    ide.signAC = u"SGR-SAT SISTEMA DE GESTAO"_s;
    ide.assinaturaQRCODE = u"Q+R/C=="_s;
    ide.numeroCaixa = 4;

    cfe::TEmit &e = cfe.Emit;
    e.CNPJ = u"11111111111111"_s;
    e.xNome = u"LOJA \\x41 TESTE"_s;  // a literal "\x41", not an escape
    e.xFant = u"LOJA"_s;
    // Filled by position, as are the other groups in braces below: a changed field order in the
    // struct would move values to the wrong field without a compile error where the types allow
    // it.
    e.EnderEmit = {u"RUA A"_s, u"10"_s, u"SALA 2"_s, u"CENTRO"_s, u"SAO PAULO"_s, 1310100};
    e.IE = u"111111111111"_s;
    e.IM = u"123"_s;
    e.cRegTrib = TRegTrib::RTRegimeNormal;
    e.cRegTribISSQN = TRegTribISSQN::RTISSMEEPP;
    e.indRatISSQN = TindRatISSQN::irNao;

    cfe.Dest = {u"12345678909"_s, u"CLIENTE"_s};
    cfe.Entrega = {u"RUA B"_s, u"20"_s, u"FUNDOS"_s, u"VILA"_s, u"SANTOS"_s, u"SP"_s};

    cfe::TDetCollectionItem &arroz = cfe.NovoItem();
    arroz.nItem = 1;
    cfe::TProd &p = arroz.Prod;
    p.cProd = u"1"_s;
    p.cEAN = u"7891234567895"_s;
    p.xProd = u"ARROZ"_s;
    p.NCM = u"10063021"_s;
    p.CEST = u"1700100"_s;
    p.CFOP = u"5102"_s;
    p.uCom = u"KG"_s;
    p.qCom = 1234.5;
    p.vUnCom = 2.125;
    // 1234.5 x 2.125 = 2623.3125, kept as 2623.31. Less the discount of 0.10 and plus 1.50 of
    // other charges, vItem is 2624.71.
    p.vProd = moedaIni(u"2623.31");
    p.indRegra = TindRegra::irTruncamento;
    p.vDesc = moedaIni(u"0.10");
    p.vOutro = moedaIni(u"1.5");
    p.vItem = moedaIni(u"2624.71");
    p.vRatDesc = moedaIni(u"0.2");
    p.vRatAcr = moedaIni(u"0.3");
    p.cANP = 210203001;
    arroz.infAdProd = u"TIPO 1"_s;
    cfe::TImposto &imp = arroz.Imposto;
    imp.vItem12741 = moedaIni(u"12.34");
    // 18% of the item's 2624.71 is 472.4478, recorded as 472.45.
    imp.ICMS = {TOrigemMercadoria::oeEstrangeiraImportacaoDireta, TCSTIcms::cst20, TCSOSNIcms::csosnVazio, moedaIni(u"18"),
                moedaIni(u"472.45")};
    // The last two values are the quantity base 1234.5 and the rate per unit 0.0123, in that
    // order; COFINS takes the same pair the other way round.
    imp.PIS = {TCstPis::pis03, moedaIni(u"100"), moedaIni(u"1.65"), moedaIni(u"1.65"), moedaIni(u"1234.5"), moedaIni(u"0.0123")};
    // The tax amount comes last in this group and in COFINSST, after the quantity pair, unlike in
    // PIS and COFINS.
    imp.PISST = {moedaIni(u"10"), moedaIni(u"0.0165"), moedaIni(u"3"), moedaIni(u"0.5"), moedaIni(u"0.01")};
    // Here the rate per unit, 0.0456, comes before the quantity base, 1234.5. The expected key
    // order of the COFINS section follows the same sequence.
    imp.COFINS = {TCstCofins::cof03, moedaIni(u"100"), moedaIni(u"7.6"), moedaIni(u"7.6"), moedaIni(u"0.0456"), moedaIni(u"1234.5")};
    imp.COFINSST = {moedaIni(u"20"), moedaIni(u"0.076"), moedaIni(u"4"), moedaIni(u"0.6"), moedaIni(u"0.02")};
    imp.ISSQN = {moedaIni(u"1"), moedaIni(u"2"), moedaIni(u"5"), moedaIni(u"0.1"), 3550308, u"01.01"_s, u"ABC"_s, 1, TindIncentivo::iiSim};

    cfe::TDetCollectionItem &servico = cfe.NovoItem();
    servico.nItem = 2;
    servico.Prod.cProd = u"2"_s;
    servico.Prod.xProd = u"SERVICO"_s;
    servico.Prod.qCom = 1;
    servico.Prod.vUnCom = 10;
    servico.Prod.vProd = moedaIni(u"10");
    // Two observations, although the INI section of an item has room for one: only "Cod.Prod" is
    // expected in the text, and "Lote" must still be in the document afterwards.
    servico.Prod.obsFiscoDet = {{u"Cod.Prod"_s, u"A1"_s}, {u"Lote"_s, u"B2"_s}};
    servico.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;

    // vProd is the sum of the two items, 2623.31 + 10 = 2633.31.
    cfe.Total.ICMSTot = {moedaIni(u"1"), moedaIni(u"2633.31"), moedaIni(u"0.1"), moedaIni(u"1.65"), moedaIni(u"7.6"), moedaIni(u"0.01"), moedaIni(u"0.02"), moedaIni(u"1.5")};
    // 2633.31 less 0.10 of discount plus 1.50 of other charges gives 2634.71. The subtotal
    // discount and surcharge set below are not counted in it.
    cfe.Total.vCFe = moedaIni(u"2634.71");
    cfe.Total.ISSQNtot = {moedaIni(u"2"), moedaIni(u"0.1"), moedaIni(u"0.3"), moedaIni(u"0.4"), moedaIni(u"0.5"), moedaIni(u"0.6")};
    cfe.Total.DescAcrEntr = {moedaIni(u"0.2"), moedaIni(u"0.3")};
    cfe.Total.vCFeLei12741 = moedaIni(u"12.34");

    cfe::TMPCollectionItem &cartao = cfe.Pagto.New();
    cartao = {TCodigoMP::mpCartaodeCredito, moedaIni(u"2640"), 999, u"AUT123"_s};
    // The change of the whole sale: 2640 paid less 2634.71.
    cfe.Pagto.vTroco = moedaIni(u"5.29");

    // Holds a line break on purpose, since one written as it is would split the INI value over two
    // lines.
    cfe.InfAdic.infCpl = u"linha 1\r\nlinha 2"_s;
    // One observation in each of the two lists, so the tests can tell in which order the writer
    // goes through them.
    cfe.InfAdic.obsFisco = {{u"xCampo1"_s, u"texto 1"_s}};
    cfe.obsFisco = {{u"xCampo2"_s, u"texto 2"_s}};
}

// Keeps the keys in a list and not in a map, so their order and any repetition stay visible to the
// tests.
struct Secao {
    QString nome;
    QList<QPair<QString, QString>> chaves;
};

// The text cut into its sections; a line that is neither a section nor a key fails the test.
QList<Secao> secoes(const QString &texto)
{
    QList<Secao> lidas;
    QStringList linhas = texto.split(u"\r\n"_s);
    // Splitting a text that ends with CR LF leaves an empty last element. It is checked and then
    // dropped, so that it is not taken for a blank line in the loop.
    EXPECT_TRUE(linhas.last().isEmpty()) << "the last line ends with CR LF";
    linhas.removeLast();
    for (const QString &linha : linhas) {
        // Takes off the two brackets: "[Total]" has 7 characters, and the 5 from position 1 on are
        // the name.
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            lidas.append({linha.mid(1, linha.size() - 2), {}});
            continue;
        }
        // Splits at the first "=", so the value may contain more of them:
        // "assinaturaQRCODE=Q+R/C==" gives the value "Q+R/C==".
        const qsizetype igual = linha.indexOf(u'=');
        // Rejects a key before the first section, a line without "=" (-1) and a line with nothing
        // before it (0). A blank line ends up here too.
        if (lidas.isEmpty() || igual <= 0) {
            // Records the failure without stopping, so one run reports every bad line.
            ADD_FAILURE() << "not a section nor a key: \"" << linha.toStdString() << '"';
            continue;
        }
        lidas.last().chaves.append({linha.left(igual), linha.mid(igual + 1)});
    }
    return lidas;
}

// Returns the first match in the order of the text. A section without the key does not end the
// search, so a later section of the same name is looked at too.
QString valor(const QList<Secao> &lidas, const QString &secao, const QString &chave)
{
    for (const Secao &s : lidas)
        if (s.nome == secao)
            for (const auto &par : s.chaves)
                if (par.first == chave)
                    return par.second;
    // A marker instead of an empty text, because an empty value is a valid result: CSOSN of
    // ICMS001 is expected to be present and empty.
    return u"<ausente>"_s;
}

class CFeIniEscrita : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so what one test changes in the CF-e does not reach
    // the next.
    void SetUp() override { preencher(sat.CFe); }

    TNexoSAT sat;
};

TEST_F(CFeIniEscrita, SecoesEChavesNaOrdemSemLinhaEmBranco)
{
    using Esperada = QPair<QString, QStringList>;
    // Order and letter case both count, since the names are compared as text. These sections come
    // first and are expected even in a document without items.
    const QList<Esperada> cabecalho{
        {u"infCFe"_s, {u"ID"_s, u"VersaoDadosEnt"_s, u"versao"_s, u"versaoSB"_s}},
        {u"Identificacao"_s,
         {u"cUF"_s, u"cNF"_s, u"mod"_s, u"nserieSAT"_s, u"nCFe"_s, u"dhEmi"_s, u"cDV"_s, u"tpAmb"_s, u"CNPJ"_s,
          u"signAC"_s, u"assinaturaQRCODE"_s, u"numeroCaixa"_s}},
        {u"Emitente"_s,
         {u"CNPJ"_s, u"xNome"_s, u"xFant"_s, u"xLgr"_s, u"nro"_s, u"xCpl"_s, u"xBairro"_s, u"xMun"_s, u"CEP"_s, u"IE"_s,
          u"IM"_s, u"cRegTrib"_s, u"cRegTribISSQN"_s, u"indRatISSQN"_s}},
        {u"Destinatario"_s, {u"CNPJCPF"_s, u"xNome"_s}},
        {u"Entrega"_s, {u"xLgr"_s, u"nro"_s, u"xCpl"_s, u"xBairro"_s, u"xMun"_s, u"UF"_s}},
    };
    // Sections that follow the last item. vCFe closes the Total section, while vCFeLei12741 is
    // expected among the subtotal discount keys.
    const QList<Esperada> fechamento{
        {u"Total"_s,
         {u"vICMS"_s, u"vProd"_s, u"vDesc"_s, u"vPIS"_s, u"vCOFINS"_s, u"vPISST"_s, u"vCOFINSST"_s, u"vOutro"_s,
          u"vCFe"_s}},
        {u"DescAcrEntr"_s, {u"vDescSubtot"_s, u"vAcresSubtot"_s, u"vCFeLei12741"_s}},
        {u"ISSQNtot"_s, {u"vBC"_s, u"vISS"_s, u"vPIS"_s, u"vCOFINS"_s, u"vPISST"_s, u"vCOFINSST"_s}},
    };
    // The document's observations go into the item observation sections of the same number.
    const auto item = [](const QString &n, bool comObservacao) {
        // The item's own two keys are expected even when it has no observation; those of the
        // document's observation come after them, if there is one with that number.
        QStringList obs{u"xCampoDet"_s, u"xTextoDet"_s};
        if (comObservacao)
            obs << u"xCampo"_s << u"xTexto"_s;
        // Returns the eight sections of one item, numbered with the three-digit suffix given in n.
        // They are expected even for groups the item never filled.
        return QList<Esperada>{
            {u"Produto"_s + n,
             {u"cProd"_s, u"cEAN"_s, u"xProd"_s, u"NCM"_s, u"CEST"_s, u"CFOP"_s, u"uCom"_s, u"qCom"_s, u"vUnCom"_s,
              u"vProd"_s, u"indRegra"_s, u"vDesc"_s, u"vOutro"_s, u"vItem"_s, u"vRatDesc"_s, u"vRatAcr"_s, u"cANP"_s,
              u"vItem12741"_s, u"infAdProd"_s}},
            {u"ObsFisco"_s + n, obs},
            {u"ICMS"_s + n, {u"orig"_s, u"CST"_s, u"CSOSN"_s, u"pICMS"_s, u"vICMS"_s}},
            {u"PIS"_s + n, {u"CST"_s, u"vBC"_s, u"pPIS"_s, u"vPIS"_s, u"qBCProd"_s, u"vAliqProd"_s}},
            {u"PISST"_s + n, {u"vBc"_s, u"pPis"_s, u"qBCProd"_s, u"vAliqProd"_s, u"vPIS"_s}},
            {u"COFINS"_s + n, {u"CST"_s, u"vBC"_s, u"pCOFINS"_s, u"vCOFINS"_s, u"vAliqProd"_s, u"qBCProd"_s}},
            {u"COFINSST"_s + n, {u"vBC"_s, u"pCOFINS"_s, u"qBCProd"_s, u"vAliqProd"_s, u"vCOFINS"_s}},
            {u"ISSQN"_s + n,
             {u"vDeducISSQN"_s, u"vBC"_s, u"vAliq"_s, u"vISSQN"_s, u"cMunFG"_s, u"cListServ"_s, u"cServTribMun"_s,
              u"cNatOp"_s, u"indIncFisc"_s}},
        };
    };
    // The change is a value of the whole payment list, yet it is written as the last key of the
    // payment section.
    const Esperada pagamento{u"pag001"_s, {u"cMP"_s, u"vMP"_s, u"cAdmC"_s, u"cAut"_s, u"vTroco"_s}};
    const Esperada adicionais{u"DadosAdicionais"_s, {u"infCpl"_s}};

    // preparar alters the filled CF-e of the fixture in place before the text is generated; the
    // first case leaves it untouched.
    struct Caso {
        const char *nome;
        std::function<void(TCFe &)> preparar;
        QList<Esperada> esperadas;
    };
    const QList<Caso> casos{
        {"two items, one payment, two observations", [](TCFe &) {},
         cabecalho + item(u"001"_s, true) + item(u"002"_s, true) + fechamento + QList{pagamento, adicionais}},
        {"one observation: only the first item's section gets its keys",
         [](TCFe &cfe) { cfe.obsFisco.clear(); },
         cabecalho + item(u"001"_s, true) + item(u"002"_s, false) + fechamento + QList{pagamento, adicionais}},
        {"no items, payments nor observations",
         [](TCFe &cfe) {
             // Empties both observation lists, since either of them alone would still produce an
             // ObsFisco section.
             cfe.Det.clear();
             cfe.Pagto.Clear();
             cfe.InfAdic.obsFisco.clear();
             cfe.obsFisco.clear();
         },
         cabecalho + fechamento + QList{adicionais}},
        {"observations and no items: sections of their own at the end",
         [](TCFe &cfe) { cfe.Det.clear(); },
         cabecalho + fechamento
             + QList{pagamento, adicionais, Esperada{u"ObsFisco001"_s, {u"xCampo"_s, u"xTexto"_s}},
                     Esperada{u"ObsFisco002"_s, {u"xCampo"_s, u"xTexto"_s}}}},
    };
    // The cases share the fixture's CF-e, so the loop has to put it back in order at the end of
    // each turn.
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.preparar(sat.CFe);
        const QString texto = sat.GerarCFeIni();
        // Two CR LF in a row would be a blank line.
        EXPECT_FALSE(texto.contains(u"\r\n\r\n"_s));
        // Equal counts mean that no LF stands without its CR, such as one left over from a value
        // with a line break.
        EXPECT_EQ(texto.count(u'\n'), texto.count(u"\r\n"_s)) << "every line ends with CR LF";
        // One line per section, "[name] key key ...", for a readable difference.
        QStringList escritas, esperadas;
        // secoes reports lines it cannot place as it goes, so this loop also checks the form of
        // the text.
        for (const Secao &s : secoes(texto)) {
            QString linha = u'[' + s.nome + u']';
            for (const auto &par : s.chaves)
                linha += u' ' + par.first;
            escritas.append(linha);
        }
        for (const Esperada &e : caso.esperadas)
            esperadas.append(u'[' + e.first + u"] "_s + e.second.join(u' '));
        // Comparing the whole layout as one text shows a missing, extra or misplaced section in a
        // single message.
        EXPECT_EQ(escritas.join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
        // Starts from a new TCFe because the helper appends: filling the old one again would leave
        // four items where two are expected.
        sat.CFe = TCFe();
        preencher(sat.CFe);
    }
}

TEST_F(CFeIniEscrita, ValoresComoOFormularioEscreve)
{
    // The text is generated once and all the cases look into the same result.
    const QList<Secao> lidas = secoes(sat.GerarCFeIni());
    struct Caso {
        // Plain pointers to UTF-16 literals, which keep the table short; they become QString only
        // when a case is checked.
        const char16_t *secao, *chave, *esperado;
    };
    // Each row gives section, key and expected text. For the issuer's name the backslash itself
    // becomes \x5C, so that the typed "\x41" comes back as those four characters and not as the
    // letter A. The line break in infCpl becomes ";", and an enum is written as its code, for
    // example mpCartaodeCredito as 03.
    const Caso casos[] = {
        // Numbers: "," before the decimals, no trailing zeros.
        {u"infCFe", u"VersaoDadosEnt", u"0,07"},
        {u"infCFe", u"versao", u"0,09"},
        {u"Produto001", u"qCom", u"1234,5"},
        {u"Produto001", u"vUnCom", u"2,125"},
        {u"Produto001", u"vDesc", u"0,1"},
        {u"Produto001", u"cANP", u"210203001"},
        {u"PISST001", u"pPis", u"0,0165"},
        {u"ICMS001", u"pICMS", u"18"},
        {u"Total", u"vCFe", u"2634,71"},
        {u"DescAcrEntr", u"vCFeLei12741", u"12,34"},
        // The emission date only, day first.
        {u"Identificacao", u"dhEmi", u"05/01/2024"},
        // Codes through the code tables.
        {u"Identificacao", u"tpAmb", u"2"},
        {u"Emitente", u"cRegTrib", u"3"},
        {u"Emitente", u"cRegTribISSQN", u"6"},
        {u"Emitente", u"indRatISSQN", u"N"},
        {u"Produto001", u"indRegra", u"T"},
        {u"ICMS001", u"orig", u"1"},
        {u"ICMS001", u"CST", u"20"},
        {u"ICMS001", u"CSOSN", u""},
        {u"ICMS002", u"CSOSN", u"102"},
        {u"PIS001", u"CST", u"03"},
        {u"COFINS001", u"CST", u"03"},
        {u"ISSQN001", u"indIncFisc", u"1"},
        {u"pag001", u"cMP", u"03"},
        // A new item's groups, written all the same.
        {u"PIS002", u"CST", u"01"},
        {u"COFINSST002", u"vCOFINS", u"0"},
        {u"ISSQN002", u"indIncFisc", u"2"},
        // The change of the whole payment list in each payment.
        {u"pag001", u"vTroco", u"5,29"},
        {u"pag001", u"cAut", u"AUT123"},
        // The item's first observation; none gives empty keys.
        {u"ObsFisco002", u"xCampoDet", u"Cod.Prod"},
        {u"ObsFisco002", u"xTextoDet", u"A1"},
        {u"ObsFisco001", u"xCampoDet", u""},
        // The additional data's observations, then the document's.
        {u"ObsFisco001", u"xCampo", u"xCampo1"},
        {u"ObsFisco002", u"xTexto", u"texto 2"},
        // A line break would start a line of its own.
        {u"DadosAdicionais", u"infCpl", u"linha 1;linha 2"},
        {u"Emitente", u"xNome", u"LOJA \\x5Cx41 TESTE"},
        {u"Emitente", u"CEP", u"1310100"},
    };
    // The section and key are added to the message, because the compared values alone, often "0"
    // or "03", would not tell which row failed.
    for (const Caso &caso : casos)
        EXPECT_EQ(valor(lidas, QString::fromUtf16(caso.secao), QString::fromUtf16(caso.chave)).toStdString(),
                  QString::fromUtf16(caso.esperado).toStdString())
            << QString::fromUtf16(caso.secao).toStdString() << '/' << QString::fromUtf16(caso.chave).toStdString();

    // Done after the table, as it wipes the identification group. Without an emission date the key
    // must still be there with an empty value, not with the "<ausente>" marker.
    sat.CFe.ide.clear();
    EXPECT_EQ(valor(secoes(sat.GerarCFeIni()), u"Identificacao"_s, u"dhEmi"_s).toStdString(), "") << "no date: no text";
}

TEST_F(CFeIniEscrita, OCFeFicaComoEstava)
{
    // Writing the XML stores its text and can change fields, so it is done before the copy is
    // taken; the comparisons below then see only what the INI export does.
    sat.CFe.GerarXML();
    TCFe antes = sat.CFe;
    const QString primeira = sat.GerarCFeIni();
    // A second export must give the same text, which would fail if the first had moved
    // observations or replaced line breaks in the document.
    EXPECT_EQ(sat.GerarCFeIni().toStdString(), primeira.toStdString());
    EXPECT_EQ(sat.CFe.XMLOriginal().toStdString(), antes.XMLOriginal().toStdString());
    // Works on a copy because GerarXML replaces the stored text, and the fixture's CF-e should
    // stay as the export left it.
    TCFe depois = sat.CFe;
    // Both copies are written in the same way, so a difference in any field the XML carries shows
    // up here.
    EXPECT_EQ(depois.GerarXML().toStdString(), antes.GerarXML().toStdString());
    // Only the first observation goes into the INI text, but the second must not be lost from the
    // item.
    EXPECT_EQ(depois.Det[1].Prod.obsFiscoDet.size(), 2);
    // The ";" belongs to the INI text alone; the document keeps its CR LF.
    EXPECT_EQ(depois.InfAdic.infCpl.toStdString(), "linha 1\r\nlinha 2");
}

// These overloads turn each kind of field into text for camposComuns: strings as they are, amounts
// through toString, enums as their number, and other numbers through QString::number. With its
// default format a double keeps six significant digits, enough for 1234.5 or 2.125 but not for
// finer differences.
QString texto(const QString &v) { return v; }
QString texto(const Currency &v) { return v.toString(); }
// The constraint limits the template to numbers and enums, so a field of another type fails to
// compile instead of being compared in some unintended way.
template <typename T>
QString texto(T v)
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
{
    if constexpr (std::is_enum_v<T>)
        return QString::number(int(v));
    else
        return QString::number(v);
}

// The fields the export and the CF-e INI reader share, as lines "name=value|value...".
QStringList camposComuns(const TCFe &cfe)
{
    // One line per group keeps a failure readable: the difference names the group, and the values
    // in it are separated by "|".
    QStringList campos;
    const auto add = [&campos](const QString &nome, const auto &...valores) {
        // Expands the arguments in order, each through the matching overload of texto. The order
        // in a call therefore matters only in that both documents use the same one.
        campos << nome + u'=' + QStringList{texto(valores)...}.join(u'|');
    };
    // A field not listed in this function is not compared at all. Among those left out are the
    // key, versao, cANP, vTroco, vCFeLei12741 and the items' own observations.
    add(u"versaoDadosEnt"_s, cfe.infCFe.versaoDadosEnt);
    const cfe::Tide &i = cfe.ide;
    add(u"ide"_s, i.cUF, i.cNF, i.modelo, i.nserieSAT, i.nCFe, i.dhEmi().toString(Qt::ISODate), i.cDV, i.tpAmb, i.CNPJ,
        i.signAC, i.assinaturaQRCODE, i.numeroCaixa);
    const cfe::TEmit &e = cfe.Emit;
    const cfe::TenderEmit &ee = e.EnderEmit;
    add(u"emit"_s, e.CNPJ, e.xNome, e.xFant, ee.xLgr, ee.nro, ee.xCpl, ee.xBairro, ee.xMun, ee.CEP, e.IE, e.IM,
        e.cRegTrib, e.cRegTribISSQN, e.indRatISSQN);
    add(u"dest"_s, cfe.Dest.CNPJCPF, cfe.Dest.xNome);
    const cfe::TEntrega &en = cfe.Entrega;
    add(u"entrega"_s, en.xLgr, en.nro, en.xCpl, en.xBairro, en.xMun, en.UF);
    for (const cfe::TDetCollectionItem &d : cfe.Det) {
        // Names the lines after nItem and not after the position, so a wrong item number also
        // shows as a difference.
        const QString n = u"item"_s + QString::number(d.nItem) + u'.';
        const cfe::TProd &p = d.Prod;
        add(n + u"prod"_s, p.cProd, p.cEAN, p.xProd, p.NCM, p.CEST, p.CFOP, p.uCom, p.qCom, p.vUnCom, p.vProd,
            p.indRegra, p.vDesc, p.vOutro, p.vItem, p.vRatDesc, p.vRatAcr, d.Imposto.vItem12741, d.infAdProd);
        const cfe::TImposto &t = d.Imposto;
        add(n + u"ICMS"_s, t.ICMS.orig, t.ICMS.CST, t.ICMS.CSOSN, t.ICMS.pICMS, t.ICMS.vICMS);
        add(n + u"PIS"_s, t.PIS.CST, t.PIS.vBC, t.PIS.pPIS, t.PIS.vPIS, t.PIS.qBCProd, t.PIS.vAliqProd);
        // vPIS comes last here, as in the INI section; the field names vBc and pPis really are
        // spelt this way in PISST.
        add(n + u"PISST"_s, t.PISST.vBc, t.PISST.pPis, t.PISST.qBCProd, t.PISST.vAliqProd, t.PISST.vPIS);
        add(n + u"COFINS"_s, t.COFINS.CST, t.COFINS.vBC, t.COFINS.pCOFINS, t.COFINS.vCOFINS, t.COFINS.vAliqProd,
            t.COFINS.qBCProd);
        add(n + u"COFINSST"_s, t.COFINSST.vBC, t.COFINSST.pCOFINS, t.COFINSST.qBCProd, t.COFINSST.vAliqProd,
            t.COFINSST.vCOFINS);
        const cfe::TISSQN &s = t.ISSQN;
        add(n + u"ISSQN"_s, s.vDeducISSQN, s.vBC, s.vAliq, s.vISSQN, s.cMunFG, s.cListServ, s.cServTribMun, s.cNatOp,
            s.indIncFisc);
    }
    const cfe::TICMSTot &tot = cfe.Total.ICMSTot;
    add(u"ICMSTot"_s, tot.vICMS, tot.vProd, tot.vDesc, tot.vPIS, tot.vCOFINS, tot.vPISST, tot.vCOFINSST, tot.vOutro,
        cfe.Total.vCFe);
    add(u"DescAcrEntr"_s, cfe.Total.DescAcrEntr.vDescSubtot, cfe.Total.DescAcrEntr.vAcresSubtot);
    const cfe::TISSQNtot &iss = cfe.Total.ISSQNtot;
    add(u"ISSQNtot"_s, iss.vBC, iss.vISS, iss.vPIS, iss.vCOFINS, iss.vPISST, iss.vCOFINSST);
    // Every payment gives a line with the same name, so a lost, added or reordered payment changes
    // the list.
    for (const cfe::TMPCollectionItem &mp : cfe.Pagto)
        add(u"MP"_s, mp.cMP, mp.vMP, mp.cAdmC, mp.cAut);
    add(u"infCpl"_s, cfe.InfAdic.infCpl);
    // Only the document's own list is taken; that of InfAdic is checked separately by the test.
    for (const cfe::TobsFiscoCollectionItem &o : cfe.obsFisco)
        add(u"obsFisco"_s, o.xCampo, o.xTexto);
    return campos;
}

TEST_F(CFeIniEscrita, OLeitorDeINILeDeVoltaOQueOsDoisConhecem)
{
    TCFe lido;
    // Stops here if the text is refused, since comparing an unread document would only list every
    // field as different.
    ASSERT_TRUE(lido.LoadFromIni(sat.GerarCFeIni()));

    // What the reader cannot have back: the time of emission, the line break, and (from layout
    // 0.08, which the written "versao" makes it take) the observations in the document's own list.
    TCFe esperado = sat.CFe;
    // The reader ends with 0.09 in versaoDadosEnt, the value of the "versao" key, and not with the
    // 0.07 written beside it.
    esperado.infCFe.versaoDadosEnt = esperado.infCFe.versao;
    // The INI text has just 05/01/2024, so the 10:30:15 of the sale comes back as midnight.
    esperado.ide.setdhEmi(QDateTime(esperado.ide.dEmi(), QTime(0, 0)));
    esperado.InfAdic.infCpl = u"linha 1;linha 2"_s;
    // Order matters: xCampo1 from the additional data comes first and xCampo2 from the document
    // second, as ObsFisco001 and ObsFisco002 were numbered.
    esperado.obsFisco = esperado.InfAdic.obsFisco + esperado.obsFisco;
    EXPECT_EQ(camposComuns(lido).join(u'\n').toStdString(), camposComuns(esperado).join(u'\n').toStdString());

    // Confirms that the observations were moved to the other list and not copied into both, which
    // the comparison above cannot see.
    EXPECT_TRUE(lido.InfAdic.obsFisco.isEmpty());
    for (const cfe::TDetCollectionItem &d : lido.Det)
        EXPECT_TRUE(d.Prod.obsFiscoDet.isEmpty()) << "the reader takes item observations from other sections";
}

}  // namespace
}  // namespace kivo

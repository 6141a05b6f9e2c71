/*
 * Fills two complete sample notes, a model 65 consumer note and a model 55 interstate sale, and
 * gives tests small tools to look into the XML and work out a check digit. Both fills share the
 * helpers for issuer, item and signature, then add their own taxes, totals and payments. Totals
 * are typed in, not computed, so a change to an item has to be carried by hand into the totals,
 * payments and instalments. Trecho cuts one element out of the XML by plain text search, and
 * Ocorrencias counts elements by calling it repeatedly.
 */
#include "FixturesNFe.h"

using namespace Qt::StringLiterals;

namespace kivo::teste {

namespace {

// The tax number is stored as given; one note passes it with punctuation and the other as bare
// digits, so both spellings reach the code under test.
void emitente(TNFe &nfe, const QString &cnpj, TCRT crt)
{
    nfe.Emit.CNPJCPF = cnpj;
    nfe.Emit.xNome = u"Mercado Bom Preço Ltda"_s;
    nfe.Emit.xFant = u"Bom Preço"_s;
    nfe.Emit.IE = u"111.222.333.444"_s;
    nfe.Emit.CRT = crt;
    TEnder &ender = nfe.Emit.EnderEmit;
    ender.xLgr = u"Rua das Flores"_s;
    ender.nro = u"100"_s;
    ender.xBairro = u"Centro"_s;
    ender.cMun = 3550308;
    ender.xMun = u"São Paulo"_s;
    ender.UF = u"SP"_s;
    // CEP is held as a number, which cannot keep a leading zero: this value has seven digits, and
    // its text has to be padded to eight.
    ender.CEP = 1001000;
    ender.fone = u"(11) 3333-4444"_s;
}

// Sets the signature texts to a constant and computes nothing over the note, so changing a field
// afterwards does not alter them.
void assinar(TNFe &nfe)
{
    nfe.signature.DigestValue = u"AAAA"_s;
    nfe.signature.SignatureValue = u"AAAA"_s;
    nfe.signature.X509Certificate = u"AAAA"_s;
}

// Appends an item and returns a reference to it, so the caller can add taxes or replace the
// defaults set here, such as NCM and CFOP. vProd is not derived: the caller must pass quantity
// times unit price, as in 2 x 10.5 = 21.00.
TDetCollectionItem &item(TNFe &nfe, int nItem, const QString &cProd, const QString &xProd, const char *qCom,
                         const char *vUnCom, const char *vProd)
{
    TDetCollectionItem &det = nfe.Det.New();
    TProd &prod = det.Prod;
    prod.nItem = nItem;
    prod.cProd = cProd;
    prod.xProd = xProd;
    prod.NCM = u"09012100"_s;
    prod.CFOP = u"5102"_s;
    prod.uCom = u"UN"_s;
    prod.uTrib = u"UN"_s;
    prod.qCom = moeda(qCom);
    // The taxable quantity and unit price repeat the commercial ones, so a test that needs them to
    // differ must change them afterwards.
    prod.qTrib = moeda(qCom);
    prod.vUnCom = decimal(vUnCom);
    prod.vUnTrib = decimal(vUnCom);
    prod.vProd = moeda(vProd);
    return det;
}

}  // namespace

// Expects a fresh note: items and payments are added with New() and nothing is cleared first, so a
// second call on the same note would leave totals that no longer match its items.
void PreencherNFCe(TNFe &nfe)
{
    nfe.infNFe.Versao = 4.0;
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 12345670;
    ide.natOp = u"VENDA AO CONSUMIDOR"_s;
    ide.modelo = 65;
    ide.serie = 1;
    ide.nNF = 123;
    // No time zone is given, so Qt takes this as local time; a UTC offset derived from it depends
    // on the machine that runs the test.
    ide.dEmi = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0));
    ide.tpNF = TTipoNFe::tnSaida;
    ide.idDest = TDestinoOperacao::doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = TTipoImpressao::tiNFCe;
    ide.tpEmis = TTipoEmissao::teNormal;
    ide.tpAmb = TTipoAmbiente::taHomologacao;
    ide.finNFe = TFinalidadeNFe::fnNormal;
    ide.indFinal = TConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TPresencaComprador::pcPresencial;
    ide.verProc = u"KIVO PDV 1.0"_s;
    emitente(nfe, u"06.157.250/0001-16"_s, TCRT::crtSimplesNacional);

    // Sets what the three items have in common; the amounts that only one CSOSN needs are added by
    // the caller afterwards.
    const auto simples = [](TDetCollectionItem &det, TCSOSNIcms csosn) {
        det.Imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
        det.Imposto.ICMS.CSOSN = csosn;
        det.Imposto.PIS.CST = TCstPis::pis49;
        det.Imposto.COFINS.CST = TCstCofins::cof49;
    };
    TDetCollectionItem &cafe = item(nfe, 1, u"001"_s, u"Café torrado 500g"_s, "2", "10.5", "21.00");
    simples(cafe, TCSOSNIcms::csosn102);
    cafe.Imposto.vTotTrib = moeda("3.15");

    TDetCollectionItem &refri = item(nfe, 2, u"002"_s, u"Refrigerante 2L"_s, "1", "45", "45.00");
    refri.Prod.cEAN = u"7891000315507"_s;
    refri.Prod.cEANTrib = u"7891000315507"_s;
    refri.Prod.NCM = u"22021000"_s;
    refri.Prod.CEST = u"03.007.00"_s;
    refri.Prod.CFOP = u"5405"_s;
    simples(refri, TCSOSNIcms::csosn500);
    // The amounts agree with each other: 18% of 40 is 7.20, which is 2.5 plus 4.7.
    refri.Imposto.ICMS.vBCSTRet = moeda("40");
    refri.Imposto.ICMS.pST = moeda("18");
    refri.Imposto.ICMS.vICMSSubstituto = moeda("2.5");
    refri.Imposto.ICMS.vICMSSTRet = moeda("4.7");

    TDetCollectionItem &pao = item(nfe, 3, u"003"_s, u"Pão francês"_s, "3", "8", "24.00");
    pao.Prod.vDesc = moeda("1");
    pao.infAdProd = u"Produzido hoje"_s;
    simples(pao, TCSOSNIcms::csosn102);

    // Sums of the three items: 21 + 45 + 24 = 90, less the discount of 1 on the third, gives 89.
    // vTotTrib comes from the first item alone.
    TICMSTot &tot = nfe.Total.ICMSTot;
    tot.vProd = moeda("90");
    tot.vDesc = moeda("1");
    tot.vNF = moeda("89");
    tot.vTotTrib = moeda("3.15");

    nfe.Transp.modFrete = TModalidadeFrete::mfSemFrete;

    // Two payments that exceed the total: 40 + 60 = 100, and 100 - 89 leaves the change of 11.
    // Changing one of these amounts means changing vTroco too.
    TpagCollectionItem &cartao = nfe.pag.New();
    cartao.tPag = TFormaPagamento::fpCartaoCredito;
    cartao.vPag = moeda("40");
    cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao.tBand = TBandeiraCartao::bcVisa;
    cartao.cAut = u"123456"_s;
    TpagCollectionItem &dinheiro = nfe.pag.New();
    dinheiro.tPag = TFormaPagamento::fpDinheiro;
    dinheiro.vPag = moeda("60");
    nfe.pag.vTroco = moeda("11");

    nfe.InfAdic.infCpl = u"Obrigado pela preferência!"_s;

    nfe.infRespTec.CNPJ = u"11222333000181"_s;
    nfe.infRespTec.xContato = u"Suporte Kivo"_s;
    nfe.infRespTec.email = u"suporte@kivo.com.br"_s;
    nfe.infRespTec.fone = u"(11) 4004-0000"_s;

    // The key inside this text is the digit 3 repeated 44 times; it is not built from the fields
    // above and does not follow them when they change.
    nfe.infNFeSupl.qrCode = u"https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="_s
                          + QString(44, u'3') + u"|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567"_s;
    nfe.infNFeSupl.urlChave = u"https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"_s;
    assinar(nfe);
}

// Needs a fresh note, like PreencherNFCe. It does not set tpEmis or finNFe, which keep the values
// the note came with.
void PreencherNFe55(TNFe &nfe)
{
    nfe.infNFe.Versao = 4.0;
    TIde &ide = nfe.Ide;
    ide.cUF = 35;
    ide.cNF = 20240510;
    ide.natOp = u"VENDA DE MERCADORIA"_s;
    ide.modelo = 55;
    ide.serie = 2;
    ide.nNF = 4567;
    ide.dEmi = QDateTime(QDate(2024, 5, 10), QTime(9, 15, 0));
    ide.dSaiEnt = QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0));
    ide.tpNF = TTipoNFe::tnSaida;
    // Goes with the rest of the note: the issuer is in SP, the recipient in MG, and the items use
    // CFOP codes that start with 6.
    ide.idDest = TDestinoOperacao::doInterestadual;
    ide.cMunFG = 3550308;
    ide.tpImp = TTipoImpressao::tiRetrato;
    ide.tpAmb = TTipoAmbiente::taProducao;
    ide.indFinal = TConsumidorFinal::cfNao;
    ide.indPres = TPresencaComprador::pcNao;
    ide.verProc = u"KIVO PDV 1.0"_s;
    emitente(nfe, u"06157250000116"_s, TCRT::crtRegimeNormal);

    TDest &dest = nfe.Dest;
    dest.CNPJCPF = u"12.345.678/0001-95"_s;
    dest.xNome = u"Distribuidora Minas Gerais S/A"_s;
    dest.indIEDest = TindIEDest::inContribuinte;
    dest.IE = u"0623079040081"_s;
    dest.Email = u"compras@distribuidora.com.br"_s;
    dest.EnderDest.xLgr = u"Avenida Afonso Pena"_s;
    dest.EnderDest.nro = u"1500"_s;
    dest.EnderDest.xBairro = u"Funcionários"_s;
    dest.EnderDest.cMun = 3106200;
    dest.EnderDest.xMun = u"Belo Horizonte"_s;
    dest.EnderDest.UF = u"MG"_s;
    dest.EnderDest.CEP = 30130009;

    TDetCollectionItem &a = item(nfe, 1, u"A-100"_s, u"Furadeira elétrica"_s, "1", "100", "100.00");
    a.Prod.NCM = u"84672100"_s;
    a.Prod.CFOP = u"6102"_s;
    TICMS &icmsA = a.Imposto.ICMS;
    icmsA.CST = TCSTIcms::cst00;
    icmsA.modBC = TDeterminacaoBaseIcms::dbiValorOperacao;
    icmsA.vBC = moeda("100");
    icmsA.pICMS = moeda("12");
    icmsA.vICMS = moeda("12");
    TIPI &ipiA = a.Imposto.IPI;
    ipiA.cEnq = u"999"_s;
    ipiA.CST = TCstIpi::ipi50;
    ipiA.vBC = moeda("100");
    ipiA.pIPI = moeda("10");
    ipiA.vIPI = moeda("10");
    a.Imposto.PIS.CST = TCstPis::pis01;
    a.Imposto.PIS.vBC = moeda("100");
    a.Imposto.PIS.pPIS = moeda("1.65");
    a.Imposto.PIS.vPIS = moeda("1.65");
    a.Imposto.COFINS.CST = TCstCofins::cof01;
    a.Imposto.COFINS.vBC = moeda("100");
    a.Imposto.COFINS.pCOFINS = moeda("7.6");
    a.Imposto.COFINS.vCOFINS = moeda("7.6");

    TDetCollectionItem &b = item(nfe, 2, u"B-200"_s, u"Tinta acrílica 18L"_s, "2", "75", "150.00");
    b.Prod.NCM = u"32091010"_s;
    b.Prod.CEST = u"2400200"_s;
    b.Prod.CFOP = u"6401"_s;
    TICMS &icmsB = b.Imposto.ICMS;
    icmsB.CST = TCSTIcms::cst10;
    icmsB.modBC = TDeterminacaoBaseIcms::dbiValorOperacao;
    icmsB.vBC = moeda("150");
    icmsB.pICMS = moeda("12");
    icmsB.vICMS = moeda("18");
    icmsB.modBCST = TDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    // Substitution worked out in full: 150 plus 35% is 202.5; 18% of that is 36.45, and taking off
    // the 18 of the item's own ICMS leaves 18.45.
    icmsB.pMVAST = moeda("35");
    icmsB.vBCST = moeda("202.5");
    icmsB.pICMSST = moeda("18");
    icmsB.vICMSST = moeda("18.45");
    b.Imposto.IPI.CST = TCstIpi::ipi53;
    b.Imposto.PIS.CST = TCstPis::pis07;
    b.Imposto.COFINS.CST = TCstCofins::cof07;

    TDetCollectionItem &c = item(nfe, 3, u"C-300"_s, u"Lâmpada LED 9W"_s, "10", "5", "50.00");
    c.Prod.NCM = u"85395000"_s;
    c.Prod.CFOP = u"6403"_s;
    TICMS &icmsC = c.Imposto.ICMS;
    icmsC.orig = TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil;
    icmsC.CST = TCSTIcms::cst60;
    // As in the other note, 18% of 40 is 7.20, split here into 4.8 and 2.4. These retained amounts
    // do not enter vBCST or vST in the totals.
    icmsC.vBCSTRet = moeda("40");
    icmsC.pST = moeda("18");
    icmsC.vICMSSubstituto = moeda("4.8");
    icmsC.vICMSSTRet = moeda("2.4");
    c.Imposto.PIS.CST = TCstPis::pis04;
    c.Imposto.COFINS.CST = TCstCofins::cof04;

    // vBC is 100 + 150 and vICMS is 12 + 18, as the third item has neither. vNF adds to the
    // products what is charged on top of them: 300 + 18.45 + 10 = 328.45; ICMS, PIS and COFINS are
    // not added.
    TICMSTot &tot = nfe.Total.ICMSTot;
    tot.vBC = moeda("250");
    tot.vICMS = moeda("30");
    tot.vBCST = moeda("202.5");
    tot.vST = moeda("18.45");
    tot.vProd = moeda("300");
    tot.vIPI = moeda("10");
    tot.vPIS = moeda("1.65");
    tot.vCOFINS = moeda("7.6");
    tot.vNF = moeda("328.45");

    TTransp &transp = nfe.Transp;
    transp.modFrete = TModalidadeFrete::mfContaEmitente;
    transp.Transporta.CNPJCPF = u"99.988.877/0001-08"_s;
    transp.Transporta.xNome = u"Transportes Rápidos Ltda"_s;
    transp.Transporta.IE = u"ISENTO"_s;
    transp.Transporta.xEnder = u"Rodovia Anhanguera, km 20"_s;
    transp.Transporta.xMun = u"Osasco"_s;
    transp.Transporta.UF = u"SP"_s;
    transp.veicTransp.placa = u"ABC1D23"_s;
    transp.veicTransp.UF = u"SP"_s;
    TVolCollectionItem &vol = transp.Vol.New();
    vol.qVol = 2;
    vol.esp = u"CAIXA"_s;
    vol.marca = u"BOM PRECO"_s;
    vol.nVol = u"1/2"_s;
    vol.pesoL = moeda("10.5");
    vol.pesoB = moeda("11.25");
    vol.Lacres.New().nLacre = u"L-0001"_s;
    vol.Lacres.New().nLacre = u"L-0002"_s;

    nfe.Cobr.Fat.nFat = u"4567"_s;
    nfe.Cobr.Fat.vOrig = moeda("328.45");
    nfe.Cobr.Fat.vLiq = moeda("328.45");
    // 328.45 does not divide evenly by three, so the first instalment takes the extra cent: 109.49
    // + 109.48 + 109.48 = 328.45.
    const char *valores[] = {"109.49", "109.48", "109.48"};
    for (int i = 0; i < 3; ++i) {
        TDupCollectionItem &dup = nfe.Cobr.Dup.New();
        // Pads the number to three digits, giving "001" to "003".
        dup.nDup = QString::number(i + 1).rightJustified(3, u'0');
        // Adds to the month, giving June, July and August; this holds while 6 + i stays within 12,
        // as QDate does not carry over into the next year.
        dup.dVenc = QDate(2024, 6 + i, 10);
        dup.vDup = moeda(valores[i]);
    }

    TpagCollectionItem &pag = nfe.pag.New();
    pag.indPag = TIndicadorPagamento::ipPrazo;
    pag.tPag = TFormaPagamento::fpBoletoBancario;
    pag.vPag = moeda("328.45");

    nfe.InfAdic.infAdFisco = u"Documento emitido por ME ou EPP optante"_s;
    TobsCollectionItem &obs = nfe.InfAdic.obsCont.New();
    obs.xCampo = u"Pedido"_s;
    obs.xTexto = u"PC-7788"_s;
    assinar(nfe);
}

// Returns the element from its "<" to the end of its closing tag, with ocorrencia counted from 1.
// Empty text means that there are fewer occurrences or that the element is not closed.
QString Trecho(const QString &xml, const QString &tag, int ocorrencia)
{
    qsizetype inicio = -1;
    qsizetype de = 0;
    for (int n = 0; n < ocorrencia; ++n) {
        // "<tag>", "<tag " or "<tag/>", not "<tagX".
        do {
            // Looks for the name as a prefix and then checks the character after it: for "det", a
            // hit on "<detPag" is followed by "P" and the search goes on one position later. A
            // miss gives -1, which ends the loop before any character is read.
            inicio = xml.indexOf(u'<' + tag, de);
            de = inicio + 1;
        } while (inicio >= 0 && inicio + tag.size() + 1 < xml.size()
                 && !QStringLiteral("> /").contains(xml.at(inicio + tag.size() + 1)));
        if (inicio < 0)
            return {};
    }
    const qsizetype fimAbertura = xml.indexOf(u'>', inicio);
    // A slash just before ">" means an element without content, such as "<pag/>"; it has no
    // closing tag to look for, so the opening tag is the whole result.
    if (fimAbertura > 0 && xml.at(fimAbertura - 1) == u'/')
        return xml.mid(inicio, fimAbertura - inicio + 1);
    const QString fechamento = u"</"_s + tag + u'>';
    // Takes the first closing tag after the start, which is right for elements that do not contain
    // another of the same name.
    const qsizetype fim = xml.indexOf(fechamento, inicio);
    return fim < 0 ? QString() : xml.mid(inicio, fim - inicio + fechamento.size());
}

// Asks for occurrence 1, 2 and so on until Trecho returns empty text; with three elements the
// fourth call ends the loop and the result is 3. An element that is not closed also ends the
// count.
int Ocorrencias(const QString &xml, const QString &tag)
{
    int n = 0;
    while (!Trecho(xml, tag, n + 1).isEmpty())
        ++n;
    return n;
}

// Works from the last digit to the first with weights 2 to 9, starting again at 2. For "12" the
// sum is 2 x 2 + 1 x 3 = 7, and the digit is 11 - 7 = 4. The length is not checked, and the
// characters must be digits because each is turned into a number by subtracting '0'.
int DigitoMod11(const QString &digitos43)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos43.size() - 1; i >= 0; --i) {
        soma += (digitos43.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0.
    return resto < 2 ? 0 : 11 - resto;
}

}  // namespace kivo::teste

/*
 * Builds a complete NFC-e in memory from the stored fiscal record and turns it into XML.
 * MontarNFCe adds an empty note to the component's batch, preencher fills it group by group, and
 * the XML is generated last from the filled fields. The order inside preencher matters: the state
 * code comes before the issue time, the recipient before the items, and the items before the
 * totals that use their relieved tax. The small helpers at the top turn stored texts into codes
 * and fall back to a default instead of failing. TornarContingencia later reworks a note already
 * filled this way, without going back to the database.
 */
#include "fiscal/nfce/MontagemNFCe.h"

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/CodigosTributarios.h"
#include "app/LinhaBanco.h"
#include "app/TDados.h"
#include "dfe/conf/TWebServicesConf.h"
#include "dfe/validacao/Validacoes.h"
#include "fiscal/nfce/ErroEmissaoNFCe.h"
#include "fiscal/nfce/LinhaConsulta.h"
#include "fiscal/nfce/OrigemProduto.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoDFeDANFeReport.h"
#include "nfe/transmission/TNexoNFe.h"
#include "nfe/transmission/TNotasFiscais.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Goes into infAdFisco once for the whole note, however many items carry CST 20.
const QString kNotaCST20 = u"Credito presumido na base de calculo do icms 77,5% de acordo com a resolução nº004 de 17 de "
                           "janeiro de 2017"_s;

QString texto(const QVariantMap &m, const QString &coluna) { return FieldValue::toString(m.value(coluna)).trimmed(); }
Currency moeda(const QVariantMap &m, const QString &coluna) { return FieldValue::toCurrency(m.value(coluna)); }

// Reads the whole text as a number or gives 0: an empty text and "12A" both become 0, never 12.
int inteiro(const QString &t)
{
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

// Halves move away from zero on both sides: 2.345 becomes 2.35 and -2.345 becomes -2.35.
Currency arredonda2(const Decimal &d) { return Currency::fromDecimal(d.roundHalfAwayFromZero(2)); }

TCSTIcms cstIcms(const QString &cst)
{
    static const QStringList validos = {u"00"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"41"_s, u"45"_s,
                                        u"50"_s, u"51"_s, u"60"_s, u"70"_s, u"80"_s, u"81"_s, u"90"_s};
    // The stored CST has the origin digit in front, so "020" is read as "20". A text of two digits
    // loses its first one here, is not found in the list and ends as "00".
    const QString codigo = cst.mid(1, 2);
    bool ok = false;
    const TCSTIcms valor = TextoParaCSTIcms(ok, validos.contains(codigo) ? codigo : u"00"_s);
    return ok ? valor : TCSTIcms::cst00;
}

// A code outside the list, an empty one included, becomes 102, so an item of a CRT 1 company has a
// CSOSN in every case.
TCSOSNIcms csosn(const QString &codigo)
{
    static const QStringList validos = {u"102"_s, u"103"_s, u"201"_s, u"202"_s, u"203"_s,
                                        u"300"_s, u"400"_s, u"500"_s, u"900"_s};
    bool ok = false;
    const TCSOSNIcms valor = TextoParaCSOSNIcms(ok, validos.contains(codigo) ? codigo : u"102"_s);
    return ok ? valor : TCSOSNIcms::csosn102;
}

// PIS and COFINS share this list. Codes outside it, such as "50" or an empty text, become "01"
// before the conversion to the enum.
QString cstPisCofins(const QString &codigo)
{
    static const QStringList validos = {u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s,
                                        u"07"_s, u"08"_s, u"09"_s, u"49"_s, u"99"_s};
    return validos.contains(codigo) ? codigo : u"01"_s;
}

// The payment code of the method's TIPO letter; empty for a letter that adds nothing.
QString codigoPagamento(const QString &tipo)
{
    // Four letters share code 99, so the letter cannot be recovered from the code. A letter
    // missing here makes preencher leave that payment out of the note.
    static const QHash<QString, QString> codigos = {
        {u"D"_s, u"01"_s}, {u"Q"_s, u"02"_s}, {u"C"_s, u"03"_s}, {u"E"_s, u"04"_s}, {u"F"_s, u"05"_s},
        {u"R"_s, u"11"_s}, {u"P"_s, u"12"_s}, {u"B"_s, u"17"_s}, {u"T"_s, u"99"_s}, {u"N"_s, u"99"_s},
        {u"X"_s, u"99"_s}, {u"V"_s, u"99"_s}};
    return codigos.value(tipo.trimmed().toUpper());
}

// Appends one payment to the note and returns the entry held by the note's own list, so a caller
// can still change it there.
TpagCollectionItem &pagamento(TNFe &nfe, const QString &codigo, Currency valor)
{
    TpagCollectionItem &pag = nfe.pag.New();
    bool ok = false;
    pag.tPag = TextoParaFormaPagamento(ok, codigo);
    pag.vPag = valor;
    // Only the two card codes, 03 and 04, get an integration type; the other codes leave tpIntegra
    // at its initial value.
    if (codigo == u"03" || codigo == u"04")
        pag.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    return pag;
}

}  // namespace

MontagemNFCe::MontagemNFCe(Connection &conexao) : m_conexao(conexao) {}

// The returned reference is to the note kept in the batch of `nexo`, so it can be used only while
// that batch holds the note.
NotaFiscal &MontagemNFCe::MontarNFCe(TNexoNFe &nexo, int registro, const VendaPagaNFCe &venda)
{
    try {
        // The note joins the batch before it is filled because preencher writes straight into the
        // batch's own entry. GerarNFe is then called on the collection, once the fields are in
        // place.
        NotaFiscal &nota = nexo.NotasFiscais().Add();
        preencher(nexo, nota, registro, venda);
        nexo.NotasFiscais().GerarNFe();
        return nota;
    } catch (const ErroEmissaoNFCe &e) {
        // This handler stands first so that the error's own QString message is used. Other
        // standard exceptions come through what(), read as UTF-8, and both get the same prefix.
        throw ErroEmissaoNFCe(u"Erro:"_s + e.mensagem());
    } catch (const std::exception &e) {
        throw ErroEmissaoNFCe(u"Erro:"_s + QString::fromUtf8(e.what()));
    }
}

void MontagemNFCe::preencher(TNexoNFe &nexo, NotaFiscal &nota, int registro, const VendaPagaNFCe &venda)
{
    const QVariantMap m = LinhaConsulta::primeira(m_conexao, u"SELECT * FROM NFCE_MASTER WHERE CODIGO = :C"_s, {{u"C"_s, registro}});
    if (m.isEmpty())
        throw ErroEmissaoNFCe(u"Registro da NFC-e %1 não encontrado"_s.arg(registro));
    const int empresa = FieldValue::toInt(m.value(u"FKEMPRESA"_s));
    const QVariantMap emp = LinhaConsulta::primeira(m_conexao, u"SELECT * FROM EMPRESA WHERE CODIGO = :E"_s, {{u"E"_s, empresa}});
    const QVariantMap par = LinhaConsulta::primeira(m_conexao, u"SELECT AMBIENTE FROM VENDAS_PARAMETROS WHERE EMPRESA = :E"_s,
                                     {{u"E"_s, empresa}});

    TNFe &nfe = nota.NFe();
    nfe.infNFe.Versao = 4.0;
    TIde &ide = nfe.Ide;
    ide.cNF = FieldValue::toInt(m.value(u"CNF"_s));
    ide.natOp = u"VENDA"_s;
    ide.indPag = TIndicadorPagamento::ipVista;
    ide.modelo = 65;
    ide.serie = inteiro(texto(m, u"SERIE"_s));
    ide.nNF = FieldValue::toInt(m.value(u"NUMERO"_s));
    ide.tpNF = TTipoNFe::tnSaida;
    ide.idDest = TDestinoOperacao::doInterna;
    ide.tpEmis = TTipoEmissao::teNormal;
    // Only 0 means production; any other AMBIENTE value issues in the test environment.
    ide.tpAmb = FieldValue::toInt(par.value(u"AMBIENTE"_s)) == 0 ? TTipoAmbiente::taProducao : TTipoAmbiente::taHomologacao;
    ide.cUF = FieldValue::toInt(emp.value(u"ID_UF"_s));
    // Needs ide.cUF from the line above: the state picks the time zone in which the issue moment
    // is expressed.
    ide.dEmi = MomentoFiscal(nexo.Configuracoes().WebServices().TimeZoneConf, SiglaUFParaFuso(ide.cUF));
    ide.cMunFG = FieldValue::toInt(emp.value(u"ID_CIDADE"_s));
    ide.finNFe = TFinalidadeNFe::fnNormal;
    ide.tpImp = TTipoImpressao::tiNFCe;
    ide.indFinal = TConsumidorFinal::cfConsumidorFinal;
    ide.indPres = TPresencaComprador::pcPresencial;
    ide.verProc = u"KIVO PDV"_s;

    TEmit &emitente = nfe.Emit;
    emitente.CNPJCPF = SemMascara(texto(emp, u"CNPJ"_s));
    emitente.IE = SemMascara(texto(emp, u"IE"_s));
    emitente.xNome = texto(emp, u"RAZAO"_s);
    emitente.xFant = texto(emp, u"FANTASIA"_s);
    emitente.IM = texto(emp, u"IM"_s);
    const QString crt = texto(emp, u"CRT"_s);
    emitente.CRT = crt == u"2" ? TCRT::crtSimplesExcessoReceita : crt == u"3" ? TCRT::crtRegimeNormal : TCRT::crtSimplesNacional;
    // Decides the tax branch of every item below. CRT 1 uses CSOSN; CRT 2 and 3 use CST with base,
    // rate and value.
    const bool simples = crt == u"1";
    emitente.EnderEmit.xLgr = texto(emp, u"ENDERECO"_s);
    emitente.EnderEmit.nro = texto(emp, u"NUMERO"_s);
    emitente.EnderEmit.xCpl = texto(emp, u"COMPLEMENTO"_s);
    emitente.EnderEmit.xBairro = texto(emp, u"BAIRRO"_s);
    emitente.EnderEmit.cMun = FieldValue::toInt(emp.value(u"ID_CIDADE"_s));
    emitente.EnderEmit.xMun = texto(emp, u"CIDADE"_s);
    emitente.EnderEmit.UF = texto(emp, u"UF"_s);
    // The postal code is kept as a number, so a leading zero is dropped: "01310-100" becomes
    // 1310100. An empty one becomes 0.
    emitente.EnderEmit.CEP = inteiro(SemMascara(texto(emp, u"CEP"_s)));
    emitente.EnderEmit.cPais = 1058;
    emitente.EnderEmit.xPais = u"BRASIL"_s;
    emitente.EnderEmit.fone = texto(emp, u"FONE"_s);

    // The consumer is identified by the CPF/CNPJ typed for the receipt; without one the note has
    // no recipient.
    nfe.Dest.CNPJCPF = SomenteNumerosELetras(texto(m, u"CPF_NOTA"_s));
    nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    // A consumer from the form replaces the whole group, including the CPF_NOTA just written,
    // because preencherDestinatario starts from an empty TDest. It must run before the items,
    // since fuel items read the recipient's state.
    if (venda.consumidor)
        preencherDestinatario(nfe.Dest, *venda.consumidor);

    Query itens(m_conexao, u"SELECT ND.*, P.DESCRICAO, P.COD_BENEFICIO, P.ORIGEM, P.MOTIVO_DESONERACAO, P.COMBUSTIVEL, "
                           "P.ANP, P.GLP, P.GNN, P.GNI, P.PESO_LIQ FROM NFCE_DETALHE ND LEFT JOIN PRODUTO P ON "
                           "P.CODIGO = ND.ID_PRODUTO WHERE ND.FKVENDA = :NFE ORDER BY ND.ITEM"_s);
    // FKVENDA in NFCE_DETALHE is matched with the CODIGO of the fiscal record, not with the number
    // of the sale.
    itens.setParam(u"NFE"_s, registro);
    itens.open();
    const bool informarGtin = texto(emp, u"INFORMAR_GTIN"_s) == u"S";
    bool temCst20 = false;
    Currency desonerado;
    // Stays empty until the first item with a benefit code needs the rate; later items reuse it,
    // so a note without such items makes no lookup.
    std::optional<Decimal> aliquotaDesoneracao;
    for (itens.first(); !itens.eof(); itens.next()) {
        // Both lambdas read the row the query stands on, so they are valid only inside this pass
        // of the loop.
        const auto v = [&](const char *coluna) { return itens.value(QString::fromLatin1(coluna)); };
        const auto t = [&](const char *coluna) { return FieldValue::toString(v(coluna)).trimmed(); };
        TDetCollectionItem &det = nfe.Det.New();
        TProd &prod = det.Prod;
        prod.nItem = FieldValue::toInt(v("ITEM"));
        prod.cProd = t("ID_PRODUTO");
        const QString barra = t("COD_BARRA");
        prod.cEAN = u"SEM GTIN"_s;
        // The barcode is sent only when the company asks for it and the product has a real one.
        // Otherwise "SEM GTIN" stays.
        if (informarGtin && !barra.isEmpty() && barra != u"SEM GTIN" && barra != u"777") {
            bool ok = false;
            const qint64 n = barra.toLongLong(&ok);
            // Pads to 13 digits with zeros on the left: 123456789012 becomes 0123456789012. A
            // longer number is not cut.
            prod.cEAN = QString::number(ok ? n : 0).rightJustified(13, u'0');
        }
        prod.cEANTrib = prod.cEAN;
        prod.xProd = t("DESCRICAO");
        prod.NCM = t("NCM");
        prod.CFOP = t("CFOP");
        prod.uCom = t("UNIDADE");
        prod.uTrib = prod.uCom;
        prod.qCom = FieldValue::toCurrency(v("QTD"));
        prod.qTrib = prod.qCom;
        const Decimal preco = FieldValue::toDecimal(v("PRECO"));
        // The commercial price is rounded to cents while the taxable price keeps its decimals:
        // 3.459 gives 3.46 and 3.459. The item's value comes from VALOR_ITEM and is not recomputed
        // from either.
        prod.vUnCom = preco.roundHalfAwayFromZero(2);
        prod.vUnTrib = preco;
        prod.vProd = arredonda2(FieldValue::toDecimal(v("VALOR_ITEM")));
        prod.vDesc = FieldValue::toCurrency(v("VDESCONTO"));
        prod.vOutro = FieldValue::toCurrency(v("OUTROS"));
        prod.CEST = t("CEST");
        prod.cBenef = t("COD_BENEFICIO");
        det.Imposto.vTotTrib = FieldValue::toCurrency(v("TRIB_FED")) + FieldValue::toCurrency(v("TRIB_EST"))
                               + FieldValue::toCurrency(v("TRIB_IMP")) + FieldValue::toCurrency(v("TRIB_MUN"));
        if (t("COMBUSTIVEL") == u"S") {
            prod.comb.cProdANP = FieldValue::toInt(v("ANP"));
            prod.comb.descANP = t("DESCRICAO");
            // Consumption is placed in the recipient's state when one is known, otherwise in the
            // company's own.
            prod.comb.UFcons = nfe.Dest.EnderDest.UF.isEmpty() ? texto(emp, u"UF"_s) : nfe.Dest.EnderDest.UF;
            prod.comb.pGLP = FieldValue::toCurrency(v("GLP"));
            prod.comb.pGNn = FieldValue::toCurrency(v("GNN"));
            prod.comb.pGNi = FieldValue::toCurrency(v("GNI"));
            prod.comb.vPart = FieldValue::toCurrency(v("PESO_LIQ"));
        }

        TICMS &icms = det.Imposto.ICMS;
        icms.orig = OrigemDoProduto(t("ORIGEM"));
        if (!prod.cBenef.isEmpty()) {
            // The company's state is passed as both origin and destination, in line with idDest
            // being an internal operation.
            if (!aliquotaDesoneracao)
                aliquotaDesoneracao = TDados::BuscaIcms(m_conexao, texto(emp, u"UF"_s), texto(emp, u"UF"_s));
            // Turns the percentage into a fraction, 18 into 0.18. TOTAL is taken as the value
            // without the tax: with TOTAL 82.00, 82 / 0.82 = 100 and 100 * 0.18 gives a relieved
            // tax of 18.00.
            const Decimal taxa = aliquotaDesoneracao->divide(Decimal(100), 10);
            bool ok = false;
            const TMotivoDesoneracaoICMS motivo = TextoParaMotivoDesoneracaoICMS(ok, t("MOTIVO_DESONERACAO"));
            // An unrecognised reason leaves motDesICMS as it was created, while the relieved value
            // is still computed.
            if (ok)
                icms.motDesICMS = motivo;
            const Decimal total = FieldValue::toDecimal(v("TOTAL"));
            // At a full relief the whole item value is the relieved tax; the grossing-up below would
            // divide by zero.
            icms.vICMSDeson = taxa >= Decimal(1) ? Currency::fromDecimal(total)
                                                 : arredonda2(total.divide(Decimal(1) - taxa, 10) * taxa);
            // This sum is the only source of the note's vICMSDeson; the header row is not read for
            // it.
            desonerado += icms.vICMSDeson;
        }
        icms.modBC = TDeterminacaoBaseIcms::dbiValorOperacao;
        icms.modBCST = TDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
        if (simples) {
            // On this branch base, rate and value of the ICMS are not read from the row and keep
            // their initial values.
            icms.CSOSN = csosn(t("CSOSN"));
        } else {
            icms.CST = cstIcms(t("CST"));
            temCst20 = temCst20 || icms.CST == TCSTIcms::cst20;
            icms.vBC = FieldValue::toCurrency(v("BASE_ICMS"));
            icms.pICMS = FieldValue::toCurrency(v("ALIQ_ICMS"));
            icms.vICMS = FieldValue::toCurrency(v("VALOR_ICMS"));
        }
        bool ok = false;
        // The result in `ok` is not tested, because cstPisCofins has already reduced the text to a
        // code of its list.
        det.Imposto.PIS.CST = TextoParaCstPis(ok, cstPisCofins(t("CST_PIS")));
        det.Imposto.PIS.vBC = FieldValue::toCurrency(v("BASE_PIS_ICMS"));
        det.Imposto.PIS.pPIS = FieldValue::toCurrency(v("ALIQ_PIS_ICMS"));
        det.Imposto.PIS.vPIS = FieldValue::toCurrency(v("VALOR_PIS_ICMS"));
        det.Imposto.COFINS.CST = TextoParaCstCofins(ok, cstPisCofins(t("CST_COFINS")));
        det.Imposto.COFINS.vBC = FieldValue::toCurrency(v("BASE_COFINS_ICMS"));
        det.Imposto.COFINS.pCOFINS = FieldValue::toCurrency(v("ALIQ_COFINS_ICMS"));
        det.Imposto.COFINS.vCOFINS = FieldValue::toCurrency(v("VALOR_COFINS_ICMS"));
    }

    TICMSTot &tot = nfe.Total.ICMSTot;
    // The totals are those stored on the header row, not sums of the items above, so both sets of
    // columns must agree before the note is built.
    tot.vBC = moeda(m, u"BASEICMS"_s);
    tot.vICMS = moeda(m, u"TOTALICMS"_s);
    tot.vICMSDeson = desonerado;
    tot.vProd = moeda(m, u"SUBTOTAL"_s);
    tot.vDesc = moeda(m, u"DESCONTO"_s);
    tot.vPIS = moeda(m, u"TOTALICMSPIS"_s);
    tot.vCOFINS = moeda(m, u"TOTALICMSCOFINS"_s);
    tot.vOutro = moeda(m, u"OUTROS"_s);
    tot.vNF = moeda(m, u"TOTAL"_s);
    tot.vTotTrib = moeda(m, u"TRIB_FED"_s) + moeda(m, u"TRIB_EST"_s) + moeda(m, u"TRIB_IMP"_s) + moeda(m, u"TRIB_MUN"_s);
    nfe.Transp.modFrete = TModalidadeFrete::mfSemFrete;

    // The change is in the cash payment once, however many cash payments the sale has: the
    // payments less the note's value are the change.
    if (tot.vNF == venda.total) {
        bool trocoLancado = false;
        for (const VendaPagaNFCe::Pagamento &p : venda.pagamentos) {
            const QString codigo = codigoPagamento(p.tipo);
            // Payments of zero or less, and those whose letter has no code, do not reach the note.
            if (p.valor <= Currency() || codigo.isEmpty())
                continue;
            Currency valor = p.valor;
            // For a sale of 80.00 with 30.00 by card, 50.00 in cash and 20.00 of change, the cash
            // entry becomes 70.00. The payments then add up to 100.00, and less vTroco they give
            // 80.00 again.
            if (codigo == u"01" && !trocoLancado) {
                valor += venda.troco;
                trocoLancado = true;
            }
            pagamento(nfe, codigo, valor);
        }
        // With no cash entry to carry the change, the first payment takes it, so that payments
        // less change still match the sale. The count is checked because every payment may have
        // been skipped.
        if (!trocoLancado && venda.troco > Currency() && nfe.pag.Count() > 0)
            nfe.pag.Items(0).vPag += venda.troco;
    } else {
        pagamento(nfe, u"01"_s, venda.total + venda.troco);
    }
    nfe.pag.vTroco = venda.troco;

    nfe.InfAdic.infCpl = texto(m, u"OBSERVACOES"_s);
    const QString obs = texto(emp, u"OBSNFCE"_s);
    // The company's fixed text follows the record's own remarks on a new line, or stands alone
    // when there are none.
    if (!obs.isEmpty())
        nfe.InfAdic.infCpl = nfe.InfAdic.infCpl.isEmpty() ? obs : nfe.InfAdic.infCpl + u"\r\n"_s + obs;
    if (temCst20)
        nfe.InfAdic.infAdFisco = kNotaCST20;

    if (texto(emp, u"RESPONSAVEL_TECNICO"_s) == u"S") {
        // When CONFIG has several rows, the one with the lowest CODIGO is used.
        const QVariantMap config = LinhaConsulta::primeira(m_conexao, u"SELECT FIRST 1 CNPJ, CONTATO, EMAIL_SUPORTE, FONE1 FROM CONFIG "
                                                       "ORDER BY CODIGO"_s);
        nfe.infRespTec.CNPJ = SemMascara(texto(config, u"CNPJ"_s));
        nfe.infRespTec.xContato = texto(config, u"CONTATO"_s);
        nfe.infRespTec.email = texto(config, u"EMAIL_SUPORTE"_s);
        nfe.infRespTec.fone = SemMascara(texto(config, u"FONE1"_s));
    }

    // There may be no report attached. It has three tax amounts for four columns, so TRIB_IMP is
    // printed within the federal one.
    if (auto *danfe = nexo.DANFE()) {
        danfe->vTribFed = moeda(m, u"TRIB_FED"_s) + moeda(m, u"TRIB_IMP"_s);
        danfe->vTribEst = moeda(m, u"TRIB_EST"_s);
        danfe->vTribMun = moeda(m, u"TRIB_MUN"_s);
    }
}

void MontagemNFCe::preencherDestinatario(TDest &dest, const ConsumidorNFCe &c)
{
    // Starts from an empty group so that nothing of an earlier recipient survives in fields not
    // set below.
    dest = TDest();
    // Upper case matters because a CNPJ may contain letters.
    dest.CNPJCPF = SemMascara(c.CNPJ_CPF.trimmed()).toUpper();
    dest.xNome = c.RAZAO.trimmed();
    TEnder &ender = dest.EnderDest;
    ender.fone = SemMascara(c.FONE);
    ender.CEP = inteiro(SemMascara(c.CEP));
    ender.xLgr = c.ENDERECO.trimmed();
    ender.nro = c.NUMERO.trimmed();
    ender.xBairro = c.BAIRRO.trimmed();
    ender.cMun = c.CODMUN;
    ender.xMun = c.MUNICIPIO.trimmed();
    ender.UF = c.UF.trimmed();
    ender.cPais = 1058;
    ender.xPais = u"BRASIL"_s;
    dest.indIEDest = TindIEDest::inNaoContribuinte;
}

// Changes the note in place: items, totals, payments and recipient stay as preencher left them.
void MontagemNFCe::TornarContingencia(NotaFiscal &nota, const QDateTime &entrada, const QString &justificativa)
{
    TNFe &nfe = nota.NFe();
    nfe.Ide.tpEmis = TTipoEmissao::teOffLine;
    // Issued offline at the moment contingency began: dhEmi is never earlier than dhCont.
    nfe.Ide.dhCont = entrada;
    nfe.Ide.dEmi = entrada;
    nfe.Ide.xJust = justificativa;
    // The ID, the signature and the supplement belong to the XML of the previous emission form.
    // They are emptied before GerarXML so that none of them is carried into the offline one.
    nfe.infNFe.ID.clear();
    nfe.signature = TSignature();
    nfe.infNFeSupl = TinfNFeSupl();
    nota.GerarXML();
}

}  // namespace kivo

/*
 * Turns a stored sale into its fiscal record. GravarNFCe reads the sale, its terminal, products
 * and tax rates into memory, spreads the sale's discount and surcharge over the items, works out
 * each item's taxes and sums them, and then writes header and items under the numbering lock.
 * AtualizarVendaFiscal copies the record's number back to the sale, so it needs the record to
 * exist already. LimparPagamentosZerados touches the sale's payments alone and does not depend on
 * the other two.
 */
#include "fiscal/nfce/RegistroNFCe.h"

#include "app/GeradorChaves.h"
#include "app/Numerador.h"
#include "app/LinhaBanco.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "fiscal/nfce/ErroEmissaoNFCe.h"
#include "fiscal/nfce/LinhaConsulta.h"
#include "fiscal/nfce/OrigemProduto.h"
#include "fiscal/nfce/RateioValores.h"
#include "platform/Clock.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Rounds to cents with halves going away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
Decimal arredonda(const Decimal &valor) { return valor.roundHalfAwayFromZero(2); }

// An IBPT rate as the table keeps it: text with "." (or ",") as the decimal separator.
Decimal taxaIbpt(const QVariant &texto)
{
    // Text that does not parse as a number, an empty one included, counts as a rate of 0 and does
    // not stop the sale.
    const QString t = FieldValue::toString(texto).trimmed().replace(u',', u'.');
    return Decimal::parse(t).value_or(Decimal());
}

// One item of the record, computed before anything is written.
struct ItemRegistro {
    int produto = 0;
    QString codBarra, ncm, cfop, cst, csosn, cest, tipo, unidade, cstPisCofins;
    Decimal qtd;
    // valorItem is the item's value before the split; desconto and outros are its shares of the
    // sale's discount and surcharge, known only once all the items have been read.
    Currency preco, valorItem, desconto, outros;
    Decimal total;
    Decimal aliqIcms, baseIcms, valorIcms;
    Decimal aliqPis, basePis, valorPis;
    Decimal aliqCofins, baseCofins, valorCofins;
    // These change meaning on the way: the first loop of GravarNFCe stores IBPT percentages here,
    // the second replaces them with amounts of money.
    Decimal tribMun, tribEst, tribFed, tribImp;
};

struct Imposto {
    Decimal aliquota, base, valor;
};

// A rate of zero or less leaves base and value at 0, so an untaxed item adds nothing to the sum of
// bases either. The division keeps 10 places and the rounding comes last: 19.99 at 18 is 359.82 /
// 100 = 3.5982, which gives 3.60.
Imposto imposto(const Decimal &total, const Decimal &aliquota)
{
    Imposto i;
    i.aliquota = aliquota;
    if (aliquota.sign() > 0) {
        i.base = total;
        i.valor = arredonda((total * aliquota).divide(Decimal(100), 10));
    }
    return i;
}

// QVariantMap::value answers an invalid QVariant for a column that is not in the row, so asking an
// empty row for a column is no error here.
QString texto(const QVariantMap &m, const QString &coluna) { return FieldValue::toString(m.value(coluna)).trimmed(); }

}  // namespace

RegistroNFCe::RegistroNFCe(Connection &conexao, GeradorChaves &chaves) : m_conexao(conexao), m_chaves(chaves) {}

// Works in three steps: a loop that reads and checks each item, a loop that computes shares and
// taxes, and the writes. The order matters, as the split needs the values of all the items and the
// header needs the sums of the second loop.
int RegistroNFCe::GravarNFCe(int venda, const QString &terminal)
{
    const QVariantMap sale = LinhaConsulta::primeira(m_conexao, u"SELECT * FROM VENDAS_MASTER WHERE CODIGO = :V"_s, {{u"V"_s, venda}});
    if (sale.isEmpty())
        throw ErroEmissaoNFCe(u"Venda %1 não encontrada!"_s.arg(venda));
    const int empresa = FieldValue::toInt(sale.value(u"FKEMPRESA"_s));
    const QVariantMap emp = LinhaConsulta::primeira(m_conexao, u"SELECT CRT, EXIBE_ESTOQUE_FISCAL FROM EMPRESA WHERE CODIGO = :E"_s,
                                     {{u"E"_s, empresa}});
    const QVariantMap term = LinhaConsulta::primeira(m_conexao, u"SELECT SERIE, NUMERACAO_INICIAL FROM VENDAS_TERMINAIS WHERE NOME = :N"_s,
                                      {{u"N"_s, terminal}});
    if (term.isEmpty())
        throw ErroEmissaoNFCe(u"Terminal %1 não cadastrado!"_s.arg(terminal));
    const QVariantMap param = LinhaConsulta::primeira(m_conexao, u"SELECT TIPO_APLICATIVO FROM VENDAS_PARAMETROS WHERE EMPRESA = :E"_s,
                                       {{u"E"_s, empresa}});
    // CRT 1 is the Simples Nacional regime. Any other value, 2 included, keeps the product's ICMS
    // rate and the ICMS totals.
    const bool simples = texto(emp, u"CRT"_s) == u"1";
    const QString serie = texto(term, u"SERIE"_s);
    const int numeracaoInicial = FieldValue::toInt(term.value(u"NUMERACAO_INICIAL"_s));

    // An empty document is accepted, since a consumer need not be identified; only one that was
    // filled in is checked.
    const QString cpf = texto(sale, u"CPF_NOTA"_s);
    if (!cpf.isEmpty() && !CNPJouCPFValido(cpf))
        throw ErroEmissaoNFCe(u"CPF/CNPJ do consumidor inválido: "_s + cpf);

    // The order by ITEM fixes the order of the item rows written later, and also which item gets a
    // leftover cent when remainders tie in the split.
    Query itens(m_conexao, u"SELECT ITEM, ID_PRODUTO, ID_PRODUTO_SIMILAR, QTD, PRECO, VALOR_ITEM FROM VENDAS_DETALHE "
                           "WHERE FKVENDA = :V ORDER BY ITEM"_s);
    itens.setParam(u"V"_s, venda);
    itens.open();
    if (itens.isEmpty())
        throw ErroEmissaoNFCe(u"Não Existe Produto Cadastrado Para Venda!\rVá na tela cadastro de produtos\r e marque a "
                              "opção Permitir Venda"_s);

    QList<ItemRegistro> registro;
    QList<Currency> valores;
    for (itens.first(); !itens.eof(); itens.next()) {
        ItemRegistro item;
        const QVariant similar = itens.value(u"ID_PRODUTO_SIMILAR"_s);
        // The substitute the fiscal stock substitution chose stands in on the note, whether or not
        // the company checks fiscal stock (it is chosen only when it does).
        const bool substituto = FieldValue::toInt(similar) > 0;
        item.produto = substituto ? FieldValue::toInt(similar) : FieldValue::toInt(itens.value(u"ID_PRODUTO"_s));
        // Read before the price, because a substitute takes this value as its price.
        item.valorItem = FieldValue::toCurrency(itens.value(u"VALOR_ITEM"_s));
        // A substitute goes out as one unit at the item's whole value, so that quantity times
        // price still gives that value: 3 units at 4.00, worth 12.00, become 1 unit at 12.00.
        item.qtd = substituto ? Decimal(1) : FieldValue::toDecimal(itens.value(u"QTD"_s));
        item.preco = substituto ? item.valorItem : FieldValue::toCurrency(itens.value(u"PRECO"_s));

        // Looked up by the product chosen above, so with a substitute the NCM, CFOP, rates and
        // unit are the substitute's, not those of the product sold.
        const QVariantMap prod = LinhaConsulta::primeira(
            m_conexao,
            u"SELECT CODIGO, DESCRICAO, UNIDADE, TIPO, CSTICMS, CFOP, CSOSN, ALIQ_ICM, CSTS, CEST, ALIQ_PIS, ALIQ_COF, "
            "NCM, CODBARRA, ORIGEM FROM PRODUTO WHERE CODIGO = :ID"_s,
            {{u"ID"_s, item.produto}});
        if (prod.isEmpty())
            throw ErroEmissaoNFCe(u"Produto %1 não encontrado!"_s.arg(item.produto));
        const QString nome = QString::number(item.produto) + u'-' + texto(prod, u"DESCRICAO"_s);
        item.ncm = texto(prod, u"NCM"_s);
        item.cfop = texto(prod, u"CFOP"_s);
        if (item.ncm.isEmpty())
            throw ErroEmissaoNFCe(u"NCM do produto "_s + nome + u"\rNão informado!"_s);
        if (item.cfop.isEmpty())
            throw ErroEmissaoNFCe(u"CFOP do produto "_s + nome + u"\rNão informado!"_s);
        // The IBPT row is found by the product's NCM, which is why an empty NCM is refused first.
        // An NCM without a row stops the record.
        const QVariantMap ibpt = LinhaConsulta::primeira(m_conexao, u"SELECT * FROM IBPT WHERE CODIGO = :CODIGO"_s, {{u"CODIGO"_s, item.ncm}});
        if (ibpt.isEmpty())
            throw ErroEmissaoNFCe(u"NCM do produto "_s + nome + u"\rNão foi encontrado!"_s);
        item.codBarra = texto(prod, u"CODBARRA"_s);
        item.cst = texto(prod, u"CSTICMS"_s);
        item.csosn = texto(prod, u"CSOSN"_s);
        item.cest = texto(prod, u"CEST"_s);
        item.tipo = texto(prod, u"TIPO"_s);
        item.unidade = texto(prod, u"UNIDADE"_s);
        item.cstPisCofins = texto(prod, u"CSTS"_s);
        // Under Simples the rate is forced to 0 whatever the product says, and imposto then leaves
        // the item's ICMS base and value at 0 as well.
        item.aliqIcms = simples ? Decimal() : FieldValue::toDecimal(prod.value(u"ALIQ_ICM"_s));
        item.aliqPis = FieldValue::toDecimal(prod.value(u"ALIQ_PIS"_s));
        item.aliqCofins = FieldValue::toDecimal(prod.value(u"ALIQ_COF"_s));
        item.tribMun = taxaIbpt(ibpt.value(u"MUNICIPAL"_s));
        item.tribEst = taxaIbpt(ibpt.value(u"ESTADUAL"_s));
        // One federal rate per item, by the origin of its goods: the national share (TRIB_FED) or the
        // imported one (TRIB_IMP), the other left at 0.
        if (OrigemImportada(OrigemDoProduto(texto(prod, u"ORIGEM"_s))))
            item.tribImp = taxaIbpt(ibpt.value(u"IMPORTADOSFEDERAL"_s));
        else
            item.tribFed = taxaIbpt(ibpt.value(u"NACIONALFEDERAL"_s));
        // Both lists grow together: entry i of valores belongs to entry i of registro, and the
        // second loop relies on that to match the shares to the items.
        registro << item;
        valores << item.valorItem;
    }

    // The sale's discount and surcharge go over the items in proportion to their values, to the cent.
    const Currency descontoVenda = FieldValue::toCurrency(sale.value(u"DESCONTO"_s));
    const Currency acrescimoVenda = FieldValue::toCurrency(sale.value(u"ACRESCIMO"_s));
    // One share comes back per item, in the same order. A discount of 1.00 over items of 10.00 and
    // 20.00 gives 33 and 66 cents with remainders 1000 and 2000, so the missing cent goes to the
    // second: 0.33 and 0.67.
    const QList<Currency> descontos = RateioValores::rateia(descontoVenda, valores);
    const QList<Currency> acrescimos = RateioValores::rateia(acrescimoVenda, valores);
    Decimal subtotal, desconto, outros, baseIcms, totalIcms, basePis, totalPis, baseCofins, totalCofins;
    Decimal tribMun, tribEst, tribFed, tribImp;
    for (qsizetype i = 0; i < registro.size(); ++i) {
        ItemRegistro &item = registro[i];
        item.desconto = descontos[i];
        item.outros = acrescimos[i];
        // Taxes are computed on this net value, after the shares. In the example above the first
        // item is taxed on 10.00 - 0.33 = 9.67.
        item.total = (item.valorItem - item.desconto + item.outros).toDecimal();
        const Imposto icms = imposto(item.total, item.aliqIcms);
        const Imposto pis = imposto(item.total, item.aliqPis);
        const Imposto cofins = imposto(item.total, item.aliqCofins);
        item.baseIcms = icms.base;
        item.valorIcms = icms.valor;
        item.basePis = pis.base;
        item.valorPis = pis.valor;
        item.baseCofins = cofins.base;
        item.valorCofins = cofins.valor;
        const auto parte = [&](const Decimal &taxa) { return arredonda((item.total * taxa).divide(Decimal(100), 10)); };
        // The percentage is read and then overwritten by its amount, so this step may run only
        // once per item; a second run would take money for a rate.
        item.tribMun = parte(item.tribMun);
        item.tribEst = parte(item.tribEst);
        item.tribFed = parte(item.tribFed);
        item.tribImp = parte(item.tribImp);
        // The header sums the rounded item amounts and does not tax the total again, so it agrees
        // with the item rows. Three items of 0.33 at 5% give 0.02 each, 0.06 in all, while 5% of
        // 0.99 would round to 0.05.
        subtotal += item.valorItem.toDecimal();
        desconto += item.desconto.toDecimal();
        outros += item.outros.toDecimal();
        baseIcms += item.baseIcms;
        totalIcms += item.valorIcms;
        basePis += item.basePis;
        totalPis += item.valorPis;
        baseCofins += item.baseCofins;
        totalCofins += item.valorCofins;
        tribMun += item.tribMun;
        tribEst += item.tribEst;
        tribFed += item.tribFed;
        tribImp += item.tribImp;
    }
    const Decimal total = subtotal - desconto + outros;
    const Currency troco = FieldValue::toCurrency(sale.value(u"TROCO"_s));
    // Taken from the sale's own SUBTOTAL, not from the sum of the items; it serves only for the
    // cash amount below.
    const Decimal totalVenda = FieldValue::toDecimal(sale.value(u"SUBTOTAL"_s)) - descontoVenda.toDecimal()
                               + acrescimoVenda.toDecimal();

    // Filled inside the callback through the reference capture and returned after the lock is
    // released.
    int codigo = 0;
    // The search for an existing record, the choice of the number and the writes share one lock.
    // Reading the highest number outside it would let two checkouts read the same one. The
    // calculations are done before, so they do not prolong the lock.
    Numerador::exclusivo(m_conexao, empresa, [&] {
        Query existente(m_conexao, u"SELECT CODIGO, ID_CLIENTE FROM NFCE_MASTER WHERE FK_VENDA = :V"_s);
        existente.setParam(u"V"_s, venda);
        existente.open();
        if (existente.isEmpty()) {
            Query maior(m_conexao, u"SELECT COALESCE(MAX(NUMERO), 0) FROM NFCE_MASTER WHERE SERIE = :SERIE AND "
                                   "FKEMPRESA = :EMPRESA"_s);
            maior.setParam(u"SERIE"_s, serie);
            maior.setParam(u"EMPRESA"_s, empresa);
            const int ultimo = FieldValue::toInt(maior.openScalar());
            // The terminal's initial number counts only while the series has no record: starting
            // at 500, the first note is 500 and the next 501. After that, changing
            // NUMERACAO_INICIAL has no effect on the series.
            const int numero = ultimo == 0 ? numeracaoInicial : ultimo + 1;
            // 59 is the model code of the CF-e SAT and 65 that of the NFC-e; a missing parameters
            // row also ends in 65.
            const QString modelo = texto(param, u"TIPO_APLICATIVO"_s) == u"S" ? u"59"_s : u"65"_s;
            codigo = m_chaves.insere(u"NFCE_MASTER"_s, [&](int novo) {
                Query ins(m_conexao, u"INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, CNF, MODELO, SITUACAO, FK_VENDA, "
                                     "FKEMPRESA) VALUES (:CODIGO, :SERIE, :NUMERO, :CNF, :MODELO, 'O', :VENDA, :EMPRESA)"_s);
                ins.setParam(u"CODIGO"_s, novo);
                ins.setParam(u"SERIE"_s, serie);
                ins.setParam(u"NUMERO"_s, numero);
                // The random code is drawn only on insertion. It is part of the access key, so a
                // record written again keeps the one it has.
                ins.setParam(u"CNF"_s, GerarCodigoAleatorio(numero, 8));
                ins.setParam(u"MODELO"_s, modelo);
                ins.setParam(u"VENDA"_s, venda);
                ins.setParam(u"EMPRESA"_s, empresa);
                ins.exec();
            });
        } else {
            // Read by position: CODIGO must stay the first column of the SELECT above.
            codigo = FieldValue::toInt(existente.rows().first().first());
        }

        // Runs for new and existing records alike, and so fills in the row just inserted. SERIE,
        // NUMERO, CNF, MODELO and SITUACAO are left out on purpose of the update, which keeps the
        // note's identity. The COALESCE keeps a customer already on the record; the sale's
        // customer is used only when there is none.
        Query cab(m_conexao, u"UPDATE NFCE_MASTER SET FKEMPRESA = :EMPRESA, DATA_EMISSAO = :HOJE, DATA_SAIDA = :HOJE, "
                             "OBSERVACOES = :OBS, ID_CLIENTE = COALESCE(ID_CLIENTE, :CLIENTE), FK_USUARIO = :USUARIO, "
                             "FK_CAIXA = :CAIXA, FK_VENDEDOR = :VENDEDOR, CPF_NOTA = :CPF, TIPO_DESCONTO = :TIPODESC, "
                             "SUBTOTAL = :SUBTOTAL, DESCONTO = :DESCONTO, OUTROS = :OUTROS, TOTAL = :TOTAL, "
                             "DINHEIRO = :DINHEIRO, TROCO = :TROCO, BASEICMS = :BASEICMS, TOTALICMS = :TOTALICMS, "
                             "BASEISS = 0, TOTALISS = 0, BASEICMSPIS = :BASEPIS, TOTALICMSPIS = :TOTALPIS, "
                             "BASEICMSCOF = :BASECOF, TOTALICMSCOFINS = :TOTALCOF, TRIB_MUN = :MUN, TRIB_EST = :EST, "
                             "TRIB_FED = :FED, TRIB_IMP = :IMP WHERE CODIGO = :CODIGO"_s);
        cab.setParam(u"EMPRESA"_s, empresa);
        cab.setParam(u"HOJE"_s, Clock::today());
        cab.setParam(u"OBS"_s, sale.value(u"OBSERVACOES"_s));
        cab.setParam(u"CLIENTE"_s, sale.value(u"ID_CLIENTE"_s));
        cab.setParam(u"USUARIO"_s, sale.value(u"FK_USUARIO"_s));
        cab.setParam(u"CAIXA"_s, sale.value(u"FK_CAIXA"_s));
        cab.setParam(u"VENDEDOR"_s, sale.value(u"FK_VENDEDOR"_s));
        cab.setParam(u"CPF"_s, sale.value(u"CPF_NOTA"_s));
        cab.setParam(u"TIPODESC"_s, sale.value(u"TIPO_DESCONTO"_s));
        cab.setParam(u"SUBTOTAL"_s, subtotal);
        cab.setParam(u"DESCONTO"_s, desconto);
        cab.setParam(u"OUTROS"_s, outros);
        cab.setParam(u"TOTAL"_s, total);
        // The cash received is rebuilt from the sale's total plus the change: a sale of 47.50 with
        // 2.50 of change is recorded as 50.00.
        cab.setParam(u"DINHEIRO"_s, totalVenda + troco.toDecimal());
        cab.setParam(u"TROCO"_s, troco);
        // The item rates are already 0 under Simples, so these sums are 0 too; PIS and COFINS
        // below follow the product's rates in either regime.
        cab.setParam(u"BASEICMS"_s, simples ? Decimal() : baseIcms);
        cab.setParam(u"TOTALICMS"_s, simples ? Decimal() : totalIcms);
        cab.setParam(u"BASEPIS"_s, basePis);
        cab.setParam(u"TOTALPIS"_s, totalPis);
        cab.setParam(u"BASECOF"_s, baseCofins);
        cab.setParam(u"TOTALCOF"_s, totalCofins);
        cab.setParam(u"MUN"_s, tribMun);
        cab.setParam(u"EST"_s, tribEst);
        cab.setParam(u"FED"_s, tribFed);
        cab.setParam(u"IMP"_s, tribImp);
        cab.setParam(u"CODIGO"_s, codigo);
        cab.exec();

        // FKVENDA here holds the record's CODIGO, not the sale's. The old items go before the new
        // ones are inserted; otherwise a record written again would carry them twice.
        Query apaga(m_conexao, u"DELETE FROM NFCE_DETALHE WHERE FKVENDA = :FK"_s);
        apaga.setParam(u"FK"_s, codigo);
        apaga.exec();

        int numeroItem = 0;
        for (const ItemRegistro &item : std::as_const(registro)) {
            // Items are numbered anew from 1 without gaps: sale items 1, 3 and 4 become 1, 2 and 3
            // on the note.
            ++numeroItem;
            m_chaves.insere(u"NFCE_DETALHE"_s, [&](int novo) {
                Query ins(m_conexao,
                          u"INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, CSOSN, "
                          "CEST, TIPO, UNIDADE, CST_PIS, CST_COFINS, QTD, PRECO, VALOR_ITEM, TOTAL, VDESCONTO, OUTROS, "
                          "ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, ALIQ_COFINS_ICMS, BASE_COFINS_ICMS, VALOR_COFINS_ICMS, "
                          "ALIQ_PIS_ICMS, BASE_PIS_ICMS, VALOR_PIS_ICMS, BASE_ISS, ALIQ_ISS, VALOR_ISS, TRIB_MUN, "
                          "TRIB_EST, TRIB_FED, TRIB_IMP) VALUES (:CODIGO, :FK, :PRODUTO, :ITEM, :BARRA, :NCM, :CFOP, "
                          ":CST, :CSOSN, :CEST, :TIPO, :UNIDADE, :CSTPIS, :CSTCOF, :QTD, :PRECO, :VALOR, :TOTAL, "
                          ":DESCONTO, :OUTROS, :ALIQICMS, :BASEICMS, :VALORICMS, :ALIQCOF, :BASECOF, :VALORCOF, "
                          ":ALIQPIS, :BASEPIS, :VALORPIS, 0, 0, 0, :MUN, :EST, :FED, :IMP)"_s);
                ins.setParam(u"CODIGO"_s, novo);
                ins.setParam(u"FK"_s, codigo);
                ins.setParam(u"PRODUTO"_s, item.produto);
                ins.setParam(u"ITEM"_s, numeroItem);
                ins.setParam(u"BARRA"_s, item.codBarra);
                ins.setParam(u"NCM"_s, item.ncm);
                ins.setParam(u"CFOP"_s, item.cfop);
                ins.setParam(u"CST"_s, item.cst);
                ins.setParam(u"CSOSN"_s, item.csosn);
                ins.setParam(u"CEST"_s, item.cest);
                ins.setParam(u"TIPO"_s, item.tipo);
                ins.setParam(u"UNIDADE"_s, item.unidade);
                // The product has a single code for both taxes, so PIS and COFINS receive the same
                // one.
                ins.setParam(u"CSTPIS"_s, item.cstPisCofins);
                ins.setParam(u"CSTCOF"_s, item.cstPisCofins);
                ins.setParam(u"QTD"_s, item.qtd);
                ins.setParam(u"PRECO"_s, item.preco);
                ins.setParam(u"VALOR"_s, item.valorItem);
                ins.setParam(u"TOTAL"_s, item.total);
                ins.setParam(u"DESCONTO"_s, item.desconto);
                ins.setParam(u"OUTROS"_s, item.outros);
                ins.setParam(u"ALIQICMS"_s, item.aliqIcms);
                ins.setParam(u"BASEICMS"_s, item.baseIcms);
                ins.setParam(u"VALORICMS"_s, item.valorIcms);
                ins.setParam(u"ALIQCOF"_s, item.aliqCofins);
                ins.setParam(u"BASECOF"_s, item.baseCofins);
                ins.setParam(u"VALORCOF"_s, item.valorCofins);
                ins.setParam(u"ALIQPIS"_s, item.aliqPis);
                ins.setParam(u"BASEPIS"_s, item.basePis);
                ins.setParam(u"VALORPIS"_s, item.valorPis);
                // By now these are amounts, not percentages, and one of the two federal ones is 0
                // by the origin of the goods.
                ins.setParam(u"MUN"_s, item.tribMun);
                ins.setParam(u"EST"_s, item.tribEst);
                ins.setParam(u"FED"_s, item.tribFed);
                ins.setParam(u"IMP"_s, item.tribImp);
                ins.exec();
            });
        }
    });
    return codigo;
}

// Needs GravarNFCe first: without a record for the sale the subquery yields NULL and NECF is left
// empty. It also counts on a single record per sale, since a subquery used as a value may not
// return two rows. CODIGO is the sale's code in both places.
void RegistroNFCe::AtualizarVendaFiscal(int venda, const QString &flag, int lote)
{
    Query q(m_conexao, u"UPDATE VENDAS_MASTER SET SITUACAO = 'F', FLAG_NFCE = :FLAG, TIPO = 'V', LOTE = :LOTE, "
                       "NECF = (SELECT NUMERO FROM NFCE_MASTER WHERE FK_VENDA = :CODIGO) WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"FLAG"_s, flag);
    q.setParam(u"LOTE"_s, lote);
    q.setParam(u"CODIGO"_s, venda);
    q.exec();
}

// VENDAS_MASTER is here a column holding the sale's code. A row whose VALOR or FEZ_TEF is NULL
// stays, because a comparison with NULL is not true in SQL.
void RegistroNFCe::LimparPagamentosZerados(int venda)
{
    Query q(m_conexao, u"DELETE FROM VENDAS_FPG WHERE VENDAS_MASTER = :CODIGO AND VALOR = 0 AND FEZ_TEF = 'N'"_s);
    q.setParam(u"CODIGO"_s, venda);
    q.exec();
}

}  // namespace kivo

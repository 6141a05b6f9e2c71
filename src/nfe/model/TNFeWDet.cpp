// The items of the NF-e writer: det, prod with every product detail, and the imposto frame.
#include "nfe/model/TNFeW.h"

#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"
#include "dfe/validacao/ValidadorDocumento.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeWComum.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QString textoHomologacaoItem = u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s;
// Both the fill-in and the test that skips the barcode check rely on this exact text. The
// comparison is case-sensitive, so "sem gtin" held in the document would be checked as if it were
// a barcode.
const QString semGTIN = u"SEM GTIN"_s;
const QString descItem = u"Numero do item"_s;

// Wraps a value in the QVariant that the field calls take. The two overloads let a call site pass
// either numeric type in the same way.
QVariant v(const Currency &valor) { return QVariant::fromValue(valor); }
QVariant v(const Decimal &valor) { return QVariant::fromValue(valor); }

}  // namespace

// Writes each item as one det group, in list order: product data, taxes, then the optional return
// share, additional text and observations. The helpers receive the index and look their part up
// again in NFe->Det, so the list must not change while the loop runs.
void TNFeW::GerarGruposDet()
{
    const TDetCollection &itens = NFe->Det;
    for (int i = 0; i < itens.Count(); ++i) {
        const TDetCollectionItem &item = itens[i];
        // The attribute travels inside the group name, so item 3 opens as det nItem="3" while the
        // closing call names only det. The number is the item's own nItem, not the loop index, so
        // gaps or repeats in the data reach the XML unchanged.
        Gerador.wGrupo(u"det nItem=\""_s + QString::number(item.Prod.nItem) + u'"', u"H01"_s);
        GerarGrupoProd(i);
        GerarGrupoImposto(i);
        // GerarGrupoImpostoDevol has no test of its own, so this condition is what keeps a zero
        // return group out of ordinary items.
        if (item.pDevol > Currency())
            GerarGrupoImpostoDevol(i);
        Campo(TTipoCampo::tcStr, u"V01"_s, u"infAdProd"_s, 1, 500, 0, item.infAdProd,
              u"Informações adicionais do Produto"_s);
        GerarGrupoObsItem(i);
        Gerador.wGrupo(u"/det"_s);
    }
    // The limit is checked once, after the loop, so an excess is reported but nothing is cut: with
    // 991 items all 991 are written and the limit alert follows. The other limited lists in this
    // file work the same way.
    if (itens.Count() > 990)
        AlertaLimite(u"H02"_s, u"nItem"_s, u"990"_s, descItem);
}

// Writes prod, from the commercial fields to the details of special products. The order of the
// calls is the order of the elements in the XML, and the NF-e schema prescribes a sequence, so a
// new field belongs at its schema position and not beside a related one. The product is held by
// non-const reference because the barcode step can store a value back into the document.
void TNFeW::GerarGrupoProd(int i)
{
    using enum TTipoCampo;
    TProd &prod = NFe->Det[i].Prod;
    const bool v400 = versaoAPartirDe(4.00);

    // The GTIN fields: "SEM GTIN" from 4.00 when blank (kept in the document), and the barcode check.
    const auto gtin = [this, v400](QString &codigo, const QString &id, const QString &tag, const QString &desc) {
        // A code made only of blanks counts as missing too. The assignment goes through the
        // reference into prod.cEAN or prod.cEANTrib, so later readers of the document find the
        // placeholder there. Before 4.00 the value is left as it is.
        if (v400 && codigo.trimmed().isEmpty())
            codigo = semGTIN;
        Campo(tcStr, id, tag, 0, 14, 1, codigo, desc);
        // Neither a blank nor the placeholder is a barcode, so both skip the check. Any other code
        // is passed on for writing first and validated afterwards; a bad one adds an alert
        // carrying the validator's own message.
        if (!codigo.trimmed().isEmpty() && codigo != semGTIN) {
            const QString erro = ValidadorDocumento::validarGTIN(codigo);
            if (!erro.isEmpty())
                Gerador.wAlerta(id, tag, desc, erro);
        }
    };

    Gerador.wGrupo(u"prod"_s, u"I01"_s);
    Campo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, prod.cProd, u"Código do produto ou serviço"_s);
    gtin(prod.cEAN, u"I03"_s, u"cEAN"_s, u"Código de Barra do Item"_s);
    Campo(tcStr, u"I03a"_s, u"cBarra"_s, 3, 30, 0, prod.cBarra, u"Código de Barras próprio ou de terceiros"_s);
    // In the test environment the first item of an NFC-e (model 65) goes out with a fixed
    // description. The test is on nItem and not on the position in the list, and prod.xProd itself
    // keeps its text because only the written value is swapped.
    const bool homologacaoNFCe = prod.nItem == 1 && NFe->Ide.tpAmb == TTipoAmbiente::taHomologacao
                              && NFe->Ide.modelo == 65;
    Campo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, homologacaoNFCe ? textoHomologacaoItem : prod.xProd,
          u"Descrição do Produto ou Serviço"_s);
    Campo(tcStr, u"I05"_s, u"NCM"_s, 2, 8, versaoAPartirDe(2.00) ? 1 : 0, prod.NCM, u"Código NCM"_s);
    // Only digits are counted, so punctuation does not matter here: "8471.30.12" counts as 8 and
    // passes, while "84.71" counts as 4 and raises the alert. An empty code counts as 0 and is
    // reported as well, whatever the layout version.
    const qsizetype digitosNCM = SomenteNumeros(prod.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8)
        Gerador.wAlerta(u"I05"_s, u"NCM"_s, u"Código NCM"_s, msgInvalido);
    GerarCamposNVE(i);
    // Reduced to digits before use, so a CEST held with dots still fits the fixed length of 7 used
    // in both branches: "28.038.00" becomes "2803800".
    const QString cest = SomenteNumeros(prod.CEST);
    const QString descCEST = u"Código Identificador da Substitução Tributária"_s;
    if (v400) {
        // The scale indicator and the manufacturer's CNPJ go out only together with a CEST; if
        // they are filled in without one, they are left out. cBenef and the gCred groups below do
        // not depend on it.
        if (!cest.isEmpty()) {
            Campo(tcStr, u"I05c"_s, u"CEST"_s, 7, 7, 1, cest, descCEST);
            Campo(tcStr, u"I05d"_s, u"indEscala"_s, 1, 1, 0, IndEscalaParaTexto(prod.indEscala),
                  u"Indicador de Escala de Produção"_s);
            Campo(tcStr, u"I05e"_s, u"CNPJFab"_s, 14, 14, 0, prod.CNPJFab, u"CNPJ do Fabricante da Mercadoria"_s);
        }
        Campo(tcStr, u"I05f"_s, u"cBenef"_s, 8, 10, 0, prod.cBenef,
              u"Código de Benefício Fiscal na UF aplicado ao item"_s);
        GerarGruposGCred(i);
    } else {
        // Before 4.00 the CEST stands alone under another id. There is no test for an empty code
        // here; it is handed to Campo with occurrence 0.
        Campo(tcStr, u"I05w"_s, u"CEST"_s, 7, 7, 0, cest, descCEST);
    }
    Campo(tcStr, u"I06"_s, u"EXTIPI"_s, 2, 3, 0, prod.EXTIPI, u"EX_TIPI"_s);
    Campo(tcEsp, u"I08"_s, u"CFOP"_s, 4, 4, 1, SomenteNumeros(prod.CFOP), u"CFOP"_s);
    Campo(tcStr, u"I09"_s, u"uCom"_s, 1, 6, 1, prod.uCom, u"Unidade Comercial"_s);
    Campo(tcDe4, u"I10"_s, u"qCom"_s, 0, 15, 1, v(prod.qCom), u"Quantidade Comercial"_s);
    Campo(FormatoValor10ou4, u"I10a"_s, u"vUnCom"_s, 0, 21, 1, v(prod.vUnCom), u"Valor Unitário de Comercialização"_s);
    Campo(tcDe2, u"I11"_s, u"vProd"_s, 0, 15, 1, v(prod.vProd), u"Valor Total Bruto dos Produtos ou Serviços"_s);
    gtin(prod.cEANTrib, u"I12"_s, u"cEANTrib"_s, u"Código de Barra do Item Tributação"_s);
    Campo(tcStr, u"I12a"_s, u"cBarraTrib"_s, 3, 30, 0, prod.cBarraTrib,
          u"Código de Barras próprio ou de terceiros (Tributação)"_s);
    Campo(tcStr, u"I13"_s, u"uTrib"_s, 1, 6, 1, prod.uTrib, u"Unidade Tributável"_s);
    Campo(tcDe4, u"I14"_s, u"qTrib"_s, 0, 15, 1, v(prod.qTrib), u"Quantidade Tributável"_s);
    Campo(FormatoValor10ou4, u"I14a"_s, u"vUnTrib"_s, 0, 21, 1, v(prod.vUnTrib), u"Valor unitário de Tributação"_s);
    Campo(tcDe2, u"I15"_s, u"vFrete"_s, 0, 15, 0, v(prod.vFrete), u"Valor Total do Frete"_s);
    Campo(tcDe2, u"I16"_s, u"vSeg"_s, 0, 15, 0, v(prod.vSeg), u"Valor Total do Seguro"_s);
    Campo(tcDe2, u"I17"_s, u"vDesc"_s, 0, 15, 0, v(prod.vDesc), u"Valor do desconto"_s);
    Campo(tcDe2, u"I17a"_s, u"vOutro"_s, 0, 15, 0, v(prod.vOutro), u"Outras Despesas Acessórias"_s);
    if (versaoAPartirDe(2.00))
        Campo(tcStr, u"I17b"_s, u"indTot"_s, 1, 1, 1, IndicadorTotalParaTexto(prod.IndTot),
              u"Indicador de soma no total da NFe"_s);
    GerarGruposDI(i);
    GerarGruposDetExport(i);
    Campo(tcStr, u"I30"_s, u"xPed"_s, 1, 15, 0, prod.xPed, u"Pedido"_s);
    Campo(tcStr, u"I31"_s, u"nItemPed"_s, 1, 6, 0, SomenteNumeros(prod.nItemPed),
          u"Item do Pedido de Compra da DI – adição"_s);
    Campo(tcStr, u"I70"_s, u"nFCI"_s, 36, 36, 0, prod.nFCI, u"Número de Controle da FCI"_s);
    // From 4.00 on, lots have a group of their own. Before that, the lot number, quantity and
    // dates go inside each med group, so this condition and the version branch in GerarGruposMed
    // have to switch at the same version.
    if (v400)
        GerarGruposRastro(i);
    // Each of these four looks for its own sign that it applies: a chassis number, a non-empty
    // list of medicines or of weapons, or an ANP code above zero. For an ordinary product none of
    // them writes anything.
    GerarGrupoVeicProd(i);
    GerarGruposMed(i);
    GerarGruposArma(i);
    GerarGrupoComb(i);
    Campo(tcStr, u"L109"_s, u"nRECOPI"_s, 20, 20, 0, prod.nRECOPI, u"Número do RECOPI"_s);
    // The number is optional, so a blank one raises no alert; only a number that is present and
    // fails its check does.
    if (!prod.nRECOPI.trimmed().isEmpty() && !NumeroRECOPIValido(prod.nRECOPI))
        Gerador.wAlerta(u"L109"_s, u"nRECOPI"_s, u"Número do RECOPI"_s, msgInvalido);
    Gerador.wGrupo(u"/prod"_s);
}

// Repeats a plain field, with no group around it, once per code. Each value is checked right after
// it is written, so three bad codes in a list raise three separate alerts.
void TNFeW::GerarCamposNVE(int i)
{
    const TNVECollection &lista = NFe->Det[i].Prod.NVE;
    const QString desc = u"Nomenclatura de Valor Aduaneiro e Estatística"_s;
    for (const TNVECollectionItem &item : lista) {
        Campo(TTipoCampo::tcStr, u"I05a"_s, u"NVE"_s, 6, 6, 0, item.NVE, desc);
        if (!CodigoNVEValido(item.NVE))
            Gerador.wAlerta(u"I05a"_s, u"NVE"_s, desc, msgInvalido);
    }
    if (lista.Count() > 8)
        AlertaLimite(u"I05a"_s, u"NVE"_s, u"8"_s, descItem);
}

// Writes one gCred group for each presumed credit. The method tests no version itself:
// GerarGrupoProd calls it only in its 4.00 branch, and a call from elsewhere would need the same
// condition.
void TNFeW::GerarGruposGCred(int i)
{
    const TCredPresumidoCollection &lista = NFe->Det[i].Prod.CredPresumido;
    for (const TCredPresumidoCollectionItem &item : lista) {
        Gerador.wGrupo(u"gCred"_s, u"I05g"_s);
        Campo(TTipoCampo::tcStr, u"I05h"_s, u"cCredPresumido"_s, 8, 10, 1, item.cCredPresumido,
              u"Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"_s);
        CampoP(u"I05i"_s, u"pCredPresumido"_s, v(item.pCredPresumido), 1, u"Percentual do Crédito Presumido"_s);
        Campo(TTipoCampo::tcDe2, u"I05j"_s, u"vCredPresumido"_s, 1, 15, 1, v(item.vCredPresumido),
              u"Valor do Crédito Presumido"_s);
        Gerador.wGrupo(u"/gCred"_s);
    }
    if (lista.Count() > 4)
        AlertaLimite(u"I05g"_s, u"gCred"_s, u"4"_s, descItem);
}

// Writes one DI group per import document, with its additions nested before the closing tag. The
// position j is needed because GerarGruposAdi finds the document again through both indexes.
void TNFeW::GerarGruposDI(int i)
{
    using enum TTipoCampo;
    const TDICollection &lista = NFe->Det[i].Prod.DI;
    for (int j = 0; j < lista.Count(); ++j) {
        const TDICollectionItem &di = lista[j];
        Gerador.wGrupo(u"DI"_s, u"I18"_s);
        Campo(tcStr, u"I19"_s, u"nDI"_s, 1, 15, 1, di.nDi, u"Numero do Documento de Importação DI/DSI/DA"_s);
        Campo(tcDat, u"I20"_s, u"dDI"_s, 10, 10, 1, di.dDi, u"Data de registro da DI/DSI/DA"_s);
        Campo(tcStr, u"I21"_s, u"xLocDesemb"_s, 1, 60, 1, di.xLocDesemb, u"Local de Desembaraço"_s);
        const QString descUF = u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro"_s;
        Campo(tcStr, u"I22"_s, u"UFDesemb"_s, 2, 2, 1, di.UFDesemb, descUF);
        // This state is checked even when empty, unlike UFTerceiro further down, which is optional
        // and is checked only once something has been filled in.
        if (!SiglaUFValida(di.UFDesemb))
            Gerador.wAlerta(u"I22"_s, u"UFDesemb"_s, descUF, msgInvalido);
        Campo(tcDat, u"I23"_s, u"dDesemb"_s, 10, 10, 1, di.dDesemb, u"Data do Desembaraço Aduaneiro"_s);
        // The transport route, the form of import and the third party's data belong to the layout
        // from 3.00 on. An older document goes straight from dDesemb to cExportador.
        if (versaoAPartirDe(3.00)) {
            Campo(tcStr, u"I23a"_s, u"tpViaTransp"_s, 1, 2, 1, TipoViaTranspParaTexto(di.tpViaTransp),
                  u"Via de Transporte Internacional"_s);
            // The AFRMM is a levy on sea freight, so the occurrence is 1 for the maritime route
            // and 0 for every other one.
            Campo(tcDe2, u"I23b"_s, u"vAFRMM"_s, 0, 15, di.tpViaTransp == TTipoViaTransp::tvMaritima ? 1 : 0,
                  v(di.vAFRMM), u"Valor da AFRMM"_s);
            Campo(tcStr, u"I23c"_s, u"tpIntermedio"_s, 1, 1, 1, TipoIntermedioParaTexto(di.tpIntermedio),
                  u"Forma de Importação"_s);
            Gerador.wCampoCNPJCPF(u"I23d"_s, u"I23d1"_s, di.CNPJ, false, true);
            Campo(tcStr, u"I23e"_s, u"UFTerceiro"_s, 2, 2, 0, di.UFTerceiro, u"Sigla da UF"_s);
            if (!di.UFTerceiro.isEmpty() && !SiglaUFValida(di.UFTerceiro))
                Gerador.wAlerta(u"I23e"_s, u"UFTerceiro"_s, u"Sigla da UF"_s, msgInvalido);
        }
        Campo(tcStr, u"I24"_s, u"cExportador"_s, 1, 60, 1, di.cExportador, u"Código do exportador"_s);
        GerarGruposAdi(i, j);
        Gerador.wGrupo(u"/DI"_s);
    }
    if (lista.Count() > 100)
        AlertaLimite(u"I18"_s, u"DI"_s, u"100"_s, descItem);
}

// Writes the additions of import document j of item i. It must be called while that DI group is
// still open, since the adi groups are its children.
void TNFeW::GerarGruposAdi(int i, int j)
{
    using enum TTipoCampo;
    const TAdiCollection &lista = NFe->Det[i].Prod.DI[j].adi;
    for (const TAdiCollectionItem &adi : lista) {
        Gerador.wGrupo(u"adi"_s, u"I25"_s);
        Campo(tcInt, u"I26"_s, u"nAdicao"_s, 1, 3, 0, adi.nAdicao, u"Numero da Adição"_s);
        Campo(tcInt, u"I27"_s, u"nSeqAdic"_s, 1, 5, 1, adi.nSeqAdi, u"Numero seqüencial do item dentro da adição"_s);
        Campo(tcStr, u"I28"_s, u"cFabricante"_s, 1, 60, 1, adi.cFabricante, u"Fabricante"_s);
        Campo(tcDe2, u"I29"_s, u"vDescDI"_s, 0, 15, 0, v(adi.vDescDI), u"Valor do desconto do item da DI – adição"_s);
        Campo(tcStr, u"I29a"_s, u"nDraw"_s, 1, 20, 0, adi.nDraw, u"Número do Drawback"_s);
        // The drawback number is optional: a blank one passes silently, and one that is filled in
        // but fails the check is reported after being passed on for writing.
        if (!adi.nDraw.trimmed().isEmpty() && !NumeroDrawbackValido(adi.nDraw))
            Gerador.wAlerta(u"I29a"_s, u"nDraw"_s, u"Número do Drawback"_s, msgInvalido);
        Gerador.wGrupo(u"/adi"_s);
    }
    // Equivalent to the "more than" form used for the other lists: 999 additions pass, and 1000
    // raise the alert that names 999.
    if (lista.Count() >= 1000)
        AlertaLimite(u"I25"_s, u"adi"_s, u"999"_s, descItem);
}

// Writes one detExport group per export entry. An entry holding only a drawback number gives a
// group without the indirect export part.
void TNFeW::GerarGruposDetExport(int i)
{
    using enum TTipoCampo;
    const TdetExportCollection &lista = NFe->Det[i].Prod.detExport;
    for (const TdetExportCollectionItem &exp : lista) {
        Gerador.wGrupo(u"detExport"_s, u"I50"_s);
        Campo(tcStr, u"I51"_s, u"nDraw"_s, 1, 20, 0, exp.nDraw, u"Número do Drawback"_s);
        if (!exp.nDraw.trimmed().isEmpty() && !NumeroDrawbackValido(exp.nDraw))
            Gerador.wAlerta(u"I51"_s, u"nDraw"_s, u"Número do Drawback"_s, msgInvalido);
        // Either the registration number or the key is enough to open exportInd. Then all three
        // fields are sent and both checks run, also for the one that was left empty, so an entry
        // with only nRE filled still has its key checked.
        if (!exp.nRE.isEmpty() || !exp.chNFe.isEmpty()) {
            Gerador.wGrupo(u"exportInd"_s, u"I52"_s);
            Campo(tcStr, u"I53"_s, u"nRE"_s, 0, 12, 1, exp.nRE, u"Número do Registro de Exportação"_s);
            if (!NumeroREValido(exp.nRE))
                Gerador.wAlerta(u"I53"_s, u"nRE"_s, u"Número do Registro de Exportação"_s, msgInvalido);
            const QString descChave = u"Chave de acesso das NF-e referenciadas"_s;
            Campo(tcEsp, u"I54"_s, u"chNFe"_s, 44, 44, 1, CaracteresDaChave(exp.chNFe), descChave);
            if (!ChaveAcessoValida(exp.chNFe))
                Gerador.wAlerta(u"I54"_s, u"chNFe"_s, descChave, msgInvalido);
            Campo(tcDe4, u"I55"_s, u"qExport"_s, 0, 15, 1, v(exp.qExport), u"Qtde Exportada"_s);
            Gerador.wGrupo(u"/exportInd"_s);
        }
        Gerador.wGrupo(u"/detExport"_s);
    }
    if (lista.Count() > 500)
        AlertaLimite(u"I50"_s, u"detExport"_s, u"500"_s, descItem);
}

// Writes one group per lot, so a quantity split over two lots needs two entries, each with its own
// dates. An empty list writes nothing, and goods without lot control need no flag.
void TNFeW::GerarGruposRastro(int i)
{
    using enum TTipoCampo;
    const TRastroCollection &lista = NFe->Det[i].Prod.rastro;
    for (const TRastroCollectionItem &rastro : lista) {
        Gerador.wGrupo(u"rastro"_s, u"I80"_s);
        Campo(tcStr, u"I81"_s, u"nLote"_s, 1, 20, 1, rastro.nLote, u"Número do Lote do medicamento"_s);
        Campo(tcDe3, u"I82"_s, u"qLote"_s, 0, 11, 1, v(rastro.qLote), u"Quantidade de produto no Lote do medicamento"_s);
        Campo(tcDat, u"I83"_s, u"dFab"_s, 10, 10, 1, rastro.dFab, u"Data de fabricação"_s);
        Campo(tcDat, u"I84"_s, u"dVal"_s, 10, 10, 1, rastro.dVal, u"Data de validade"_s);
        Campo(tcStr, u"I85"_s, u"cAgreg"_s, 1, 20, 0, rastro.cAgreg, u"Código de Agregação"_s);
        Gerador.wGrupo(u"/rastro"_s);
    }
    if (lista.Count() > 500)
        AlertaLimite(u"I80"_s, u"rastro"_s, u"500"_s, descItem);
}

// A blank chassis number means that the item is not a vehicle, and nothing is written whatever the
// other fields hold. Once it is present, each field goes with occurrence 1, so the vehicle data is
// expected to be complete.
void TNFeW::GerarGrupoVeicProd(int i)
{
    using enum TTipoCampo;
    const TveicProd &veic = NFe->Det[i].Prod.veicProd;
    if (veic.chassi.trimmed().isEmpty())
        return;
    const bool v200 = versaoAPartirDe(2.00);
    Gerador.wGrupo(u"veicProd"_s, u"J01"_s);
    Campo(tcStr, u"J02"_s, u"tpOp"_s, 1, 1, 1, TipoOperacaoParaTexto(veic.tpOP), u"Tipo da operação"_s);
    Campo(tcStr, u"J03"_s, u"chassi"_s, 17, 17, 1, veic.chassi, u"Número do chassi"_s);
    Campo(tcStr, u"J04"_s, u"cCor"_s, 1, 4, 1, veic.cCor, u"Cor do Veículo"_s);
    Campo(tcStr, u"J05"_s, u"xCor"_s, 1, 40, 1, veic.xCor, u"Descrição da Cor"_s);
    Campo(tcStr, u"J06"_s, u"pot"_s, 1, 4, 1, veic.pot, u"Potência Motor"_s);
    // The same source field and id J07 serve both layouts, but the tag and the length differ:
    // cilin takes 1 to 4 characters from 2.00 on, while CM3 takes exactly 4. A value of "999"
    // therefore fits only the newer form.
    if (v200)
        Campo(tcStr, u"J07"_s, u"cilin"_s, 1, 4, 1, veic.Cilin, u"Cilindradas"_s);
    else
        Campo(tcStr, u"J07"_s, u"CM3"_s, 4, 4, 1, veic.Cilin, u"Cilindradas"_s);
    Campo(tcStr, u"J08"_s, u"pesoL"_s, 0, 9, 1, veic.pesoL, u"Peso Líquido (em kg)"_s);
    Campo(tcStr, u"J09"_s, u"pesoB"_s, 0, 9, 1, veic.pesoB, u"Peso Bruto (em kg)"_s);
    Campo(tcStr, u"J10"_s, u"nSerie"_s, 0, 9, 1, veic.nSerie, u"Número de série"_s);
    Campo(tcStr, u"J11"_s, u"tpComb"_s, 1, 2, 1, veic.tpComb, u"Tipo de combustível"_s);
    Campo(tcStr, u"J12"_s, u"nMotor"_s, 0, 21, 1, veic.nMotor, u"Número de Motor"_s);
    // As with the engine capacity, one source field feeds two tags: CMT with 1 to 9 characters, or
    // CMKG with exactly 9 before 2.00.
    if (v200)
        Campo(tcStr, u"J13"_s, u"CMT"_s, 1, 9, 1, veic.CMT, u"Capacidade Máxima de Tração"_s);
    else
        Campo(tcStr, u"J13"_s, u"CMKG"_s, 9, 9, 1, veic.CMT, u"Capacidade Máxima de Tração"_s);
    Campo(tcStr, u"J14"_s, u"dist"_s, 0, 4, 1, veic.dist, u"Distância entre os eixos"_s);
    Campo(tcInt, u"J16"_s, u"anoMod"_s, 0, 4, 1, veic.anoMod, u"Ano do Modelo de Fabricação"_s);
    Campo(tcInt, u"J17"_s, u"anoFab"_s, 0, 4, 1, veic.anoFab, u"Ano de Fabricação"_s);
    Campo(tcStr, u"J18"_s, u"tpPint"_s, 0, 1, 1, veic.tpPint, u"Tipo de Pintura"_s);
    Campo(tcInt, u"J19"_s, u"tpVeic"_s, 0, 2, 1, veic.tpVeic, u"Tipo de Veículo"_s);
    Campo(tcInt, u"J20"_s, u"espVeic"_s, 0, 1, 1, veic.espVeic, u"Espécie de veículo"_s);
    Campo(tcStr, u"J21"_s, u"VIN"_s, 0, 1, 1, veic.VIN, u"Condição do VIN"_s);
    Campo(tcStr, u"J22"_s, u"condVeic"_s, 0, 1, 1, CondicaoVeiculoParaTexto(veic.condVeic), u"Condições do Veículo"_s);
    Campo(tcStr, u"J23"_s, u"cMod"_s, 0, 6, 1, veic.cMod, u"Modelo do Veículo"_s);
    if (v200) {
        Campo(tcStr, u"J24"_s, u"cCorDENATRAN"_s, 0, 2, 1, veic.cCorDENATRAN, u"Código da Cor DENATRAN"_s);
        Campo(tcInt, u"J25"_s, u"lota"_s, 1, 3, 1, veic.lota, u"Indicador de lotação"_s);
        Campo(tcInt, u"J26"_s, u"tpRest"_s, 1, 1, 1, veic.tpRest, u"Restrição"_s);
    }
    Gerador.wGrupo(u"/veicProd"_s);
}

// Writes one med group per medicine. The version decides what identifies it: the agency's product
// code from 4.00 on, or the lot data before. The maximum consumer price closes the group in both
// cases.
void TNFeW::GerarGruposMed(int i)
{
    using enum TTipoCampo;
    const TmedCollection &lista = NFe->Det[i].Prod.med;
    const bool v400 = versaoAPartirDe(4.00);
    for (const TmedCollectionItem &med : lista) {
        Gerador.wGrupo(u"med"_s, u"K01"_s);
        if (v400) {
            const QString desc = u"Código de Produto da ANVISA"_s;
            // The minimum of 6 fits "ISENTO" and the maximum of 13 fits a full registration
            // number, the two forms that CodigoANVISAValido accepts.
            Campo(tcStr, u"K01a"_s, u"cProdANVISA"_s, 6, 13, 1, med.cProdANVISA, desc);
            if (med.cProdANVISA.size() == 6 && med.cProdANVISA != u"ISENTO"_s && !CodigoANVISAValido(med.cProdANVISA))
                Gerador.wAlerta(u"K01a"_s, u"cProdANVISA"_s, desc, u"Valor inválido."_s);
            Campo(tcStr, u"K01b"_s, u"xMotivoIsencao"_s, 1, 255, 0, med.xMotivoIsencao, desc);
        } else {
            Campo(tcStr, u"K02"_s, u"nLote"_s, 1, 20, 1, med.nLote, u"Número do Lote do medicamento"_s);
            Campo(tcDe3, u"K03"_s, u"qLote"_s, 0, 11, 1, v(med.qLote), u"Quantidade de produto no Lote do medicamento"_s);
            Campo(tcDat, u"K04"_s, u"dFab"_s, 10, 10, 1, med.dFab, u"Data de fabricação"_s);
            Campo(tcDat, u"K05"_s, u"dVal"_s, 10, 10, 1, med.dVal, u"Data de validade"_s);
        }
        Campo(tcDe2, u"K06"_s, u"vPMC"_s, 0, 15, 1, v(med.vPMC), u"Preço Máximo ao Consumidor"_s);
        Gerador.wGrupo(u"/med"_s);
    }
    // A product takes a single med group from 4.00 on, against 500 before, when each lot needed
    // its own. Two entries in a 4.00 document are both written, and the alert names 1 as the
    // limit.
    const int limite = v400 ? 1 : 500;
    if (lista.Count() > limite)
        AlertaLimite(u"K01"_s, u"med"_s, QString::number(limite), descItem);
}

// Each weapon has its own group because the serial numbers of the weapon and of its barrel
// identify one piece; two pieces sold in one item need two entries.
void TNFeW::GerarGruposArma(int i)
{
    using enum TTipoCampo;
    const TarmaCollection &lista = NFe->Det[i].Prod.arma;
    for (const TarmaCollectionItem &arma : lista) {
        Gerador.wGrupo(u"arma"_s, u"L01"_s);
        Campo(tcStr, u"L02"_s, u"tpArma"_s, 1, 1, 1, TipoArmaParaTexto(arma.tpArma), u"Indicador do tipo de arma de fogo"_s);
        Campo(tcStr, u"L03"_s, u"nSerie"_s, 1, 15, 1, arma.nSerie, u"Número de série"_s);
        Campo(tcStr, u"L04"_s, u"nCano"_s, 1, 15, 1, arma.nCano, u"Numero de série do cano"_s);
        Campo(tcStr, u"L05"_s, u"descr"_s, 1, 256, 1, arma.descr, u"Descrição completa"_s);
        Gerador.wGrupo(u"/arma"_s);
    }
    if (lista.Count() > 500)
        AlertaLimite(u"L01"_s, u"arma"_s, u"500"_s, descItem);
}

// Writes the fuel data, with a positive ANP code as the sign that the item is a fuel; zero or a
// negative code writes nothing. After the shared fields the method splits between the layout with
// the state of consumption and the older one with separate ICMS groups.
void TNFeW::GerarGrupoComb(int i)
{
    using enum TTipoCampo;
    const TComb &comb = NFe->Det[i].Prod.comb;
    if (comb.cProdANP <= 0)
        return;
    Gerador.wGrupo(u"comb"_s, u"L01"_s);
    Campo(tcInt, u"L102"_s, u"cProdANP"_s, 9, 9, 1, comb.cProdANP, u"Código do produto ANP"_s);
    // Exactly one of the two descriptions applies: the natural gas share before 4.00, or the ANP
    // description from 4.00 on. The GLP shares belong to the second branch, so older documents
    // never carry them.
    if (versaoAntesDe(4.00)) {
        Campo(tcDe4, u"L102a"_s, u"pMixGN"_s, 0, 6, 0, v(comb.pMixGN), u"Percentual de Gás Natural"_s);
    } else {
        Campo(tcStr, u"LA03"_s, u"descANP"_s, 2, 95, 1, comb.descANP, u"Descrição do produto conforme ANP"_s);
        // Only this product code gets the three origin shares and the starting value. For other
        // codes these fields are left out even if they hold values.
        if (comb.cProdANP == 210203001) {
            // A share of exactly 100 goes with two decimals, as "100.00".
            const auto percentual = [this](const QString &id, const QString &tag, const Currency &valor,
                                           const QString &desc) {
                // The longest text allowed here is 7 characters: "100.0000" would have 8, while
                // "100.00" has 6. A share such as 62.5 takes the other branch, and "62.5000" has
                // exactly 7.
                if (valor == Currency::fromInt(100))
                    Campo(tcDe2, id, tag, 1, 7, 0, v(valor), desc);
                else
                    Campo(tcDe4, id, tag, 1, 7, 1, v(valor), desc);
            };
            percentual(u"LA03a"_s, u"pGLP"_s, comb.pGLP, u"Percentual do GLP derivado do petróleo no produto GLP"_s);
            percentual(u"LA03b"_s, u"pGNn"_s, comb.pGNn,
                       u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP"_s);
            percentual(u"LA03c"_s, u"pGNi"_s, comb.pGNi,
                       u"Percentual de Gás Natural Importado – GLGNi para o produto GLP"_s);
            Campo(tcDe2, u"LA03d"_s, u"vPart"_s, 1, 15, 1, v(comb.vPart), u"Valor de partida"_s);
        }
    }
    if (!comb.CODIF.trimmed().isEmpty())
        Campo(tcEsp, u"L103"_s, u"CODIF"_s, 0, 21, 1, comb.CODIF, u"Código de autorização / registro do CODIF"_s);
    // Leaves out an exact zero only; a negative quantity would still be passed on, unlike the
    // tests for values above zero used elsewhere in this method.
    if (!comb.qTemp.isZero())
        Campo(tcDe4, u"L104"_s, u"qTemp"_s, 1, 16, 1, v(comb.qTemp),
              u"Quantidade de combustível faturada à temperatura ambiente."_s);

    const Currency zero;
    // True when none of the eight older ICMS amounts is above zero, including the case of a
    // document that never filled them. The state fields are not part of the test.
    const bool semICMSAntigo = comb.ICMS.vBCICMS <= zero && comb.ICMS.vICMS <= zero && comb.ICMS.vBCICMSST <= zero
                            && comb.ICMS.vICMSST <= zero && comb.ICMSInter.vBCICMSSTDest <= zero
                            && comb.ICMSInter.vICMSSTDest <= zero && comb.ICMSCons.vBCICMSSTCons <= zero
                            && comb.ICMSCons.vICMSSTCons <= zero;
    // The older ICMS groups need both a layout before 2.00 and at least one positive amount. A
    // 1.10 document with vICMS 5.00 takes the else branch; with all amounts at zero it takes this
    // one, and a 2.00 document takes it whatever the amounts are.
    if (versaoAPartirDe(2.00) || semICMSAntigo) {
        const QString descUF = u"Sigla da UF de consumo"_s;
        Campo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, comb.UFcons, descUF);
        if (!SiglaUFValida(comb.UFcons))
            Gerador.wAlerta(u"L120"_s, u"UFcons"_s, descUF, msgInvalido);
        GerarGrupoCIDE(i);
        // A nozzle number above zero is the sign that pump readings were given;
        // GerarGrupoEncerrante makes no test itself.
        if (comb.encerrante.nBico > 0)
            GerarGrupoEncerrante(i);
        Campo(tcDe4, u"LA17"_s, u"pBio"_s, 1, 7, 0, v(comb.pBio), u"Percentual do índice de mistura do Biodiesel"_s);
        if (!comb.origComb.isEmpty())
            GerarGruposOrigComb(i);
    } else {
        // CIDE comes first here too, before the ICMS groups. ICMSComb then goes out
        // unconditionally, while the interstate and consumption groups decide from their own
        // fields.
        GerarGrupoCIDE(i);
        GerarGrupoICMSComb(i);
        GerarGrupoICMSInter(i);
        GerarGrupoICMSCons(i);
    }
    Gerador.wGrupo(u"/comb"_s);
}

// Any one of the three values above zero brings the whole group. With qBCProd at 100 and the other
// two at zero, all three fields are sent; with all at zero the group is absent.
void TNFeW::GerarGrupoCIDE(int i)
{
    using enum TTipoCampo;
    const TCIDE &cide = NFe->Det[i].Prod.comb.CIDE;
    const Currency zero;
    if (!(cide.qBCProd > zero || cide.vAliqProd > zero || cide.vCIDE > zero))
        return;
    Gerador.wGrupo(u"CIDE"_s, u"L105"_s);
    Campo(tcDe4, u"L106"_s, u"qBCProd"_s, 1, 16, 1, v(cide.qBCProd), u"BC da CIDE"_s);
    Campo(tcDe4, u"L107"_s, u"vAliqProd"_s, 1, 15, 1, v(cide.vAliqProd), u"Valor da alíquota (em reais)"_s);
    Campo(tcDe2, u"L108"_s, u"vCIDE"_s, 1, 15, 1, v(cide.vCIDE), u"Valor da CIDE"_s);
    Gerador.wGrupo(u"/CIDE"_s);
}

// Writes the pump readings of one supply. It relies on the caller having found nBico above zero,
// and on the comb group being open.
void TNFeW::GerarGrupoEncerrante(int i)
{
    using enum TTipoCampo;
    const Tencerrante &enc = NFe->Det[i].Prod.comb.encerrante;
    Gerador.wGrupo(u"encerrante"_s, u"LA11"_s);
    Campo(tcInt, u"LA12"_s, u"nBico"_s, 1, 3, 1, enc.nBico, u"Número de identificação do bico"_s);
    Campo(tcInt, u"LA13"_s, u"nBomba"_s, 1, 3, 0, enc.nBomba, u"Número de identificação da bomba"_s);
    Campo(tcInt, u"LA14"_s, u"nTanque"_s, 1, 3, 1, enc.nTanque, u"Número de identificação do tanque"_s);
    Campo(tcDe3, u"LA15"_s, u"vEncIni"_s, 1, 15, 1, v(enc.vEncIni), u"Valor do Encerrante no início do abastecimento"_s);
    Campo(tcDe3, u"LA16"_s, u"vEncFin"_s, 1, 15, 1, v(enc.vEncFin), u"Valor do Encerrante no final do abastecimento"_s);
    Gerador.wGrupo(u"/encerrante"_s);
}

// Writes one group per origin of the fuel, pairing the import indicator and the state code with
// the share from there. A blend from two states therefore needs two entries.
void TNFeW::GerarGruposOrigComb(int i)
{
    using enum TTipoCampo;
    const TorigCombCollection &lista = NFe->Det[i].Prod.comb.origComb;
    for (const TorigCombCollectionItem &orig : lista) {
        Gerador.wGrupo(u"origComb"_s, u"LA18"_s);
        Campo(tcStr, u"LA19"_s, u"indImport"_s, 1, 1, 1, IndImportParaTexto(orig.indImport), u"indicador de importação"_s);
        Campo(tcInt, u"LA20"_s, u"cUFOrig"_s, 2, 2, 1, orig.cUFOrig, u"Código IBGE da UF"_s);
        Campo(tcDe4, u"LA21"_s, u"pOrig"_s, 1, 7, 1, v(orig.pOrig), u"Percentual originário para a UF"_s);
        Gerador.wGrupo(u"/origComb"_s);
    }
    if (lista.Count() > 30)
        AlertaLimite(u"LA18"_s, u"origComb"_s, u"30"_s, descItem);
}

// Opens its group without looking at the amounts, because GerarGrupoComb calls it only when at
// least one of the older ICMS values is positive. That value may belong to a sibling group, so
// this one can go out with zeros.
void TNFeW::GerarGrupoICMSComb(int i)
{
    using enum TTipoCampo;
    const TICMSComb &icms = NFe->Det[i].Prod.comb.ICMS;
    Gerador.wGrupo(u"ICMSComb"_s, u"L109"_s);
    Campo(tcDe2, u"L110"_s, u"vBCICMS"_s, 1, 15, 1, v(icms.vBCICMS), u"BC do ICMS"_s);
    Campo(tcDe2, u"L111"_s, u"vICMS"_s, 1, 15, 1, v(icms.vICMS), u"Valor do ICMS"_s);
    Campo(tcDe2, u"L112"_s, u"vBCICMSST"_s, 1, 15, 1, v(icms.vBCICMSST), u"BC do ICMS ST retido"_s);
    Campo(tcDe2, u"L113"_s, u"vICMSST"_s, 1, 15, 1, v(icms.vICMSST), u"Valor do ICMS Substituição Tributaria"_s);
    Gerador.wGrupo(u"/ICMSComb"_s);
}

// One positive amount is enough, and then both are sent. The group concerns the state of
// destination, so it stays absent when neither the base nor the tax was filled.
void TNFeW::GerarGrupoICMSInter(int i)
{
    using enum TTipoCampo;
    const TICMSInter &icms = NFe->Det[i].Prod.comb.ICMSInter;
    const Currency zero;
    if (!(icms.vBCICMSSTDest > zero || icms.vICMSSTDest > zero))
        return;
    Gerador.wGrupo(u"ICMSInter"_s, u"L114"_s);
    Campo(tcDe2, u"L115"_s, u"vBCICMSSTDest"_s, 1, 15, 1, v(icms.vBCICMSSTDest), u"BC do ICMS ST da UF de destino"_s);
    Campo(tcDe2, u"L116"_s, u"vICMSSTDest"_s, 1, 15, 1, v(icms.vICMSSTDest),
          u"Valor do ICMS Substituição Tributaria da UF de Destino"_s);
    Gerador.wGrupo(u"/ICMSInter"_s);
}

void TNFeW::GerarGrupoICMSCons(int i)
{
    using enum TTipoCampo;
    const TICMSCons &icms = NFe->Det[i].Prod.comb.ICMSCons;
    const Currency zero;
    // The state alone is enough to open this group even with both amounts at zero. It is the
    // ICMSCons state, a separate field from comb.UFcons, which the newer layout uses.
    if (!(icms.vBCICMSSTCons > zero || icms.vICMSSTCons > zero || !icms.UFcons.trimmed().isEmpty()))
        return;
    Gerador.wGrupo(u"ICMSCons"_s, u"L117"_s);
    Campo(tcDe2, u"L118"_s, u"vBCICMSSTCons"_s, 1, 15, 1, v(icms.vBCICMSSTCons), u"Valor do ICMS ST da UF de consumo"_s);
    Campo(tcDe2, u"L119"_s, u"vICMSSTCons"_s, 1, 15, 1, v(icms.vICMSSTCons),
          u"Valor do ICMS Substituição Tributaria da UF de Consumo"_s);
    const QString descUF = u"Sigla da UF de consumo"_s;
    Campo(tcStr, u"L120"_s, u"UFCons"_s, 2, 2, 1, icms.UFcons, descUF);
    if (!SiglaUFValida(icms.UFcons))
        Gerador.wAlerta(u"L120"_s, u"UFCons"_s, descUF, msgInvalido);
    Gerador.wGrupo(u"/ICMSCons"_s);
}

// Frames the taxes of an item and chooses between service and goods: the ISSQN path and the ICMS
// path exclude each other. The contributions that follow are called in both cases, and the
// interstate share closes the group.
void TNFeW::GerarGrupoImposto(int i)
{
    const TDetCollectionItem &item = NFe->Det[i];
    const TISSQN &issqn = item.Imposto.ISSQN;
    Gerador.wGrupo(u"imposto"_s, u"M01"_s);
    Campo(TTipoCampo::tcDe2, u"M02"_s, u"vTotTrib"_s, 1, 15, 0, v(item.Imposto.vTotTrib),
          u"Valor Aproximado Total de Tributos"_s);
    // A filled tax situation marks the item as a service. IPI joins it only from 3.00 on and has
    // to come before ISSQN.
    if (issqn.cSitTrib != TISSQNcSitTrib::ISSQNcSitTribVazio) {
        if (versaoAPartirDe(3.00))
            GerarGrupoIPI(i);
        GerarGrupoISSQN(i);
    } else if (versaoAPartirDe(3.10) && !issqn.cListServ.isEmpty()) {
        // From 3.10 on, a service code alone also marks a service, even with the tax situation
        // left empty. In an older layout the same item would go to the goods branch.
        GerarGrupoIPI(i);
        GerarGrupoISSQN(i);
    } else {
        // For goods, ICMS is always called, while the IPI and import tax helpers decide from their
        // own data whether to write anything.
        GerarGrupoICMS(i);
        GerarGrupoIPI(i);
        GerarGrupoII(i);
    }
    // Each contribution is followed directly by its substitution form, which returns without
    // output when its values are not positive. All four calls are made for goods and services
    // alike.
    GerarGrupoPIS(i);
    GerarGrupoPISST(i);
    GerarGrupoCOFINS(i);
    GerarGrupoCOFINSST(i);
    // The partition share is the only sign looked at. If it is zero, the whole interstate group is
    // left out even when the other ICMSUFDest values are filled.
    if (item.Imposto.ICMSUFDest.pICMSInterPart > Currency())
        GerarGrupoICMSUFDest(i);
    Gerador.wGrupo(u"/imposto"_s);
}

}  // namespace kivo

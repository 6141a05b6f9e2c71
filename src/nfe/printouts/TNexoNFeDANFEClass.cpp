/*
 * Composes the texts and percentages a DANFE shows beside its plain fields: details under an item,
 * the discount and tax columns, and the additional information block. Each text method returns an
 * empty string when its data is absent or its option is off, so ManterinfAdProd and
 * ManterInformacoesDadosAdicionais can simply join the pieces. Item details are set apart by
 * SeparadorDetalhamentos, while the notices for the whole document end in ";", which the last
 * method turns into line breaks.
 */
#include "nfe/printouts/TNexoNFeDANFEClass.h"

#include "dfe/tabelas/Conversao.h"
#include "nfe/model/DescricoesNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/printouts/TextoImpressao.h"
#include "platform/money/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Items count from zero; the item methods test this before they call Det.Items.
bool itemValido(const TNFe &nfe, int item) { return item >= 0 && item < int(nfe.Det.Count()); }
QString moedaDANFE(const Currency &valor) { return NumberFormat::money(valor); }
QString moedaDANFE(const Decimal &valor) { return NumberFormat::money(valor); }
QString data(const QDate &d) { return d.toString(u"dd/MM/yyyy"_s); }

}  // namespace

void TNexoNFeDANFEClass::setTributosPercentual(TPercentualTributos valor)
{
    m_tributosPercentual = valor;
    // A custom percentage lives only as long as the custom mode, so switching away and back starts
    // again from zero.
    if (valor != TPercentualTributos::ptPersonalizado)
        m_percentualPersonalizado = 0;
}

void TNexoNFeDANFEClass::setTributosPercentualPersonalizado(double valor)
{
    // The mode has to be set to ptPersonalizado before the value; in any other mode the value is
    // dropped and zero is stored.
    m_percentualPersonalizado = m_tributosPercentual == TPercentualTributos::ptPersonalizado ? valor : 0;
}

QString TNexoNFeDANFEClass::ManterinfAdProd(const TNFe &aNFE, int inItem) const
{
    // The approximate tax comes right after the item's own text and does not depend on
    // ImprimeDetalhamentoEspecifico, which governs just the product groups added below.
    QString texto = TNexoDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
    if (ImprimeDetalhamentoEspecifico)
        texto += ManterVeiculos(aNFE, inItem) + ManterMedicamentos(aNFE, inItem) + ManterRastro(aNFE, inItem) +
                 ManterArma(aNFE, inItem) + ManterCombustivel(aNFE, inItem);
    return texto;
}

QString TNexoNFeDANFEClass::ManterVeiculos(const TNFe &aNFE, int inItem) const
{
    if (!itemValido(aNFE, inItem))
        return {};
    const TveicProd &v = aNFE.Det.Items(inItem).Prod.veicProd;
    // The chassis number is what marks an item as a vehicle; without it the other vehicle fields
    // are ignored.
    if (v.chassi.trimmed().isEmpty())
        return {};
    const QString sep = SeparadorDetalhamentos();
    // The order of this table is the order on paper. All the texts are built first and the loop
    // then picks those whose bit is set in DetVeiculos, so a new field needs only its flag and a
    // row here.
    const std::pair<TDetVeiculo, QString> linhas[] = {
        {dv_tpOp, u"TIPO DA OPERAÇÃO: "_s + TipoOperacaoParaDescricao(v.tpOP)},
        {dv_chassi, u"CHASSI: "_s + v.chassi},
        {dv_cCor, u"CÓDIGO DA COR: "_s + v.cCor},
        {dv_xCor, u"NOME DA COR: "_s + v.xCor},
        {dv_pot, u"POTÊNCIA DO MOTOR: "_s + v.pot},
        {dv_cilin, u"CILINDRADAS: "_s + v.Cilin},
        {dv_pesoL, u"PESO LÍQUIDO: "_s + v.pesoL},
        {dv_pesoB, u"PESO BRUTO: "_s + v.pesoB},
        {dv_nSerie, u"NÚMERO DE SÉRIE: "_s + v.nSerie},
        {dv_tpComb, u"COMBUSTÍVEL: "_s + CombustivelVeiculoParaDescricao(v.tpComb)},
        {dv_nMotor, u"NÚMERO DO MOTOR: "_s + v.nMotor},
        {dv_CMT, u"CAP. MÁX. TRAÇÃO: "_s + v.CMT},
        {dv_dist, u"DISTÂNCIA ENTRE EIXOS: "_s + v.dist},
        {dv_anoMod, u"ANO DO MODELO: "_s + QString::number(v.anoMod)},
        {dv_anoFab, u"ANO DE FABRICAÇÃO: "_s + QString::number(v.anoFab)},
        {dv_tpPint, u"TIPO DE PINTURA: "_s + v.tpPint},
        {dv_tpVeic, u"TIPO DE VEÍCULO: "_s + TipoVeiculoParaDescricao(v.tpVeic)},
        {dv_espVeic, u"ESPÉCIE DO VEÍCULO: "_s + EspecieVeiculoParaDescricao(v.espVeic)},
        {dv_VIN, u"VIN (CHASSI): "_s + CondicaoVINParaDescricao(v.VIN)},
        {dv_condVeic, u"CONDIÇÃO DO VEÍCULO: "_s + CondicaoVeiculoParaDescricao(v.condVeic)},
        {dv_cMod, u"CÓDIGO MARCA MODELO: "_s + v.cMod},
        {dv_cCorDENATRAN, u"CÓDIGO COR DENATRAN: "_s + CorVeiculoParaDescricao(v.cCorDENATRAN)},
        {dv_lota, u"CAPACIDADE MÁXIMA DE LOTAÇÃO: "_s + QString::number(v.lota)},
        {dv_tpRest, u"RESTRIÇÃO: "_s + RestricaoVeiculoParaDescricao(v.tpRest)},
    };
    // One separator opens the block and one follows each line. With ";" as separator, chassis and
    // engine power alone give ";CHASSI: X;POTÊNCIA DO MOTOR: Y;".
    QString texto = sep;
    for (const auto &[membro, linha] : linhas)
        if (DetVeiculos & membro)
            texto += linha + sep;
    return texto;
}

QString TNexoNFeDANFEClass::ManterValAprox(const TNFe &aNFE, int inItem) const
{
    if (!ExibeTotalTributosItem || !itemValido(aNFE, inItem))
        return {};
    const TDetCollectionItem &det = aNFE.Det.Items(inItem);
    const Currency vTotTrib = det.Imposto.vTotTrib;
    if (vTotTrib.isZero())
        return {};
    QString texto = SeparadorDetalhamentos() + u"Val Aprox Tributos: "_s + moedaDANFE(vTotTrib);
    // The product value is the base unless ptValorNF is chosen, and that includes the custom mode.
    // With tax 18, products 90 and freight 10, the text shows 18 * 100 / 90 = 20%; under ptValorNF
    // the base is 100 and it shows 18%.
    Currency base = det.Prod.vProd;
    if (m_tributosPercentual == TPercentualTributos::ptValorNF)
        base = det.Prod.vProd + det.Prod.vFrete + det.Prod.vOutro + det.Prod.vSeg + det.Imposto.IPI.vIPI +
               det.Imposto.ICMS.vICMSST;
    // Guards the division: an item with a zero base shows the tax amount without a percentage.
    if (!base.isZero())
        texto += u" ("_s + moedaDANFE((vTotTrib.toDecimal() * Decimal(100)).divide(base.toDecimal(), 10)) + u"%)"_s;
    return texto;
}

QString TNexoNFeDANFEClass::ManterMedicamentos(const TNFe &aNFE, int inItem) const
{
    if (!itemValido(aNFE, inItem) || aNFE.Det.Items(inItem).Prod.med.Count() == 0)
        return {};
    const QString sep = SeparadorDetalhamentos();
    QString texto = sep;
    for (const auto &med : aNFE.Det.Items(inItem).Prod.med) {
        // From layout 4.0 on the ANVISA code is printed whatever DetMedicamentos says; the lot,
        // quantity and dates belong to earlier layouts. The maximum price below applies to both.
        if (aNFE.infNFe.Versao >= 4.0) {
            texto += u"C.P. ANVISA "_s + med.cProdANVISA + sep;
        } else {
            if (DetMedicamentos & dm_nLote)
                texto += u"LOTE: "_s + med.nLote + sep;
            if (DetMedicamentos & dm_qLote)
                texto += u"QTD: "_s + NumberFormat::format(u",0.000", med.qLote) + sep;
            if (DetMedicamentos & dm_dFab)
                texto += u"FAB: "_s + data(med.dFab) + sep;
            if (DetMedicamentos & dm_dVal)
                texto += u"VAL: "_s + data(med.dVal) + sep;
        }
        if ((DetMedicamentos & dm_vPMC) && med.vPMC > Currency())
            texto += u"PMC: R$"_s + moedaDANFE(med.vPMC) + sep;
    }
    return texto;
}

QString TNexoNFeDANFEClass::ManterArma(const TNFe &aNFE, int inItem) const
{
    if (!itemValido(aNFE, inItem) || aNFE.Det.Items(inItem).Prod.arma.Count() == 0)
        return {};
    const QString sep = SeparadorDetalhamentos();
    // The opening separator is written before any flag is tested, so an item with weapons and no
    // flag set still yields that separator alone.
    QString texto = sep;
    for (const auto &arma : aNFE.Det.Items(inItem).Prod.arma) {
        if (DetArmamentos & da_tpArma)
            texto += u"TIPO DE ARMA: "_s + TipoArmaParaDescricao(arma.tpArma) + sep;
        if (DetArmamentos & da_nSerie)
            texto += u"No. SÉRIE ARMA: "_s + arma.nSerie + sep;
        if (DetArmamentos & da_nCano)
            texto += u"No. SÉRIE CANO: "_s + arma.nCano + sep;
        if (DetArmamentos & da_descr)
            texto += u"DESCRIÇÃO ARMA: "_s + arma.descr + sep;
    }
    return texto;
}

QString TNexoNFeDANFEClass::ManterCombustivel(const TNFe &aNFE, int inItem) const
{
    if (!itemValido(aNFE, inItem))
        return {};
    const TComb &comb = aNFE.Det.Items(inItem).Prod.comb;
    // A positive ANP code is what marks an item as fuel; without it nothing of the group is
    // printed, pump readings included.
    if (comb.cProdANP <= 0)
        return {};
    const QString sep = SeparadorDetalhamentos();
    QString texto = sep;
    if (DetCombustiveis & dc_cProdANP)
        texto += u"CÓD. PRODUTO ANP: "_s + QString::number(comb.cProdANP) + sep;
    if ((DetCombustiveis & dc_CODIF) && !comb.CODIF.isEmpty())
        texto += u"AUTORIZAÇÃO/CODIF: "_s + comb.CODIF + sep;
    if ((DetCombustiveis & dc_qTemp) && comb.qTemp > Currency())
        texto += u"QTD. FATURADA TEMP. AMBIENTE: "_s + NumberFormat::format(u",0.0000", comb.qTemp) + sep;
    if (DetCombustiveis & dc_UFCons)
        texto += u"UF DE CONSUMO: "_s + comb.UFcons + sep;
    // The three CIDE lines depend on a positive base quantity as well as on their own flags.
    if (comb.CIDE.qBCProd > Currency()) {
        if (DetCombustiveis & dc_qBCProd)
            texto += u"BASE DE CÁLCULO CIDE: "_s + NumberFormat::format(u",0.0000", comb.CIDE.qBCProd) + sep;
        if (DetCombustiveis & dc_vAliqProd)
            texto += u"ALÍQUOTA CIDE: "_s + NumberFormat::format(u",0.0000", comb.CIDE.vAliqProd) + sep;
        if (DetCombustiveis & dc_vCIDE)
            texto += u"VALOR CIDE: "_s + moedaDANFE(comb.CIDE.vCIDE) + sep;
    }
    const Tencerrante &enc = comb.encerrante;
    // The pump readings have no flag in DetCombustiveis: a nozzle number above zero prints them.
    // The pump number may be missing, so it has its own test.
    if (enc.nBico > 0) {
        texto += u"ENCERRANTE"_s + sep + u"BICO: "_s + QString::number(enc.nBico) + sep;
        if (enc.nBomba > 0)
            texto += u"BOMBA: "_s + QString::number(enc.nBomba) + sep;
        texto += u"TANQUE: "_s + QString::number(enc.nTanque) + sep;
        texto += u"NO INÍCIO: "_s + NumberFormat::format(u",0.000", enc.vEncIni) + sep;
        texto += u"NO FINAL: "_s + NumberFormat::format(u",0.000", enc.vEncFin) + sep;
    }
    return texto;
}

QString TNexoNFeDANFEClass::ManterRastro(const TNFe &aNFE, int inItem) const
{
    // With no flag set this returns before the opening separator is written, unlike ManterArma.
    if (DetRastros == 0 || !itemValido(aNFE, inItem) || aNFE.Det.Items(inItem).Prod.rastro.Count() == 0)
        return {};
    const QString sep = SeparadorDetalhamentos();
    QString texto = sep;
    for (const auto &r : aNFE.Det.Items(inItem).Prod.rastro) {
        if (DetRastros & dr_nLote)
            texto += u"LOTE: "_s + r.nLote + sep;
        if (DetRastros & dr_qLote)
            texto += u"QTD: "_s + moedaDANFE(r.qLote) + sep;
        if (DetRastros & dr_dFab)
            texto += u"FAB: "_s + data(r.dFab) + sep;
        if (DetRastros & dr_dVal)
            texto += u"VAL: "_s + data(r.dVal) + sep;
        if ((DetRastros & dr_cAgreg) && !r.cAgreg.isEmpty())
            texto += u"C.AGREGAÇÃO: "_s + r.cAgreg + sep;
    }
    return texto;
}

Decimal TNexoNFeDANFEClass::ManterVDesc(const Currency &dvDesc, const Decimal &dVUnCom, const Currency &dQCom) const
{
    // The result is an amount or a percentage depending on this option, so the caller has to label
    // the column by the same setting.
    if (!ImprimeDescPorPercentual)
        return dvDesc.toDecimal();
    // All three must be positive, which also keeps the divisor from being zero. A discount of 5 on
    // 2.5 units at 20 gives 5 * 100 / 50 = 10 percent.
    if (dvDesc > Currency() && dVUnCom > Decimal() && dQCom > Currency())
        return (dvDesc.toDecimal() * Decimal(100)).divide(dVUnCom * dQCom.toDecimal(), 10);
    return {};
}

Decimal TNexoNFeDANFEClass::ManterVTribPerc(const Currency &dVTotTrib, const Currency &dVProd, const Currency &dVNF) const
{
    switch (m_tributosPercentual) {
    case TPercentualTributos::ptValorProdutos:
        // A base that is zero or negative gives zero percent instead of a division.
        return dVProd > Currency() ? (dVTotTrib.toDecimal() * Decimal(100)).divide(dVProd.toDecimal(), 10) : Decimal();
    case TPercentualTributos::ptValorNF:
        return dVNF > Currency() ? (dVTotTrib.toDecimal() * Decimal(100)).divide(dVNF.toDecimal(), 10) : Decimal();
    case TPercentualTributos::ptPersonalizado:
        break;
    }
    // The double passes through text to become a Decimal with four places: 12.34567 is read as
    // 12.3457. The 'f' format writes no exponent and uses a point in every locale, and the
    // dereference relies on that plain form.
    return *Decimal::parse(QString::number(m_percentualPersonalizado, 'f', 4));
}

bool TNexoNFeDANFEClass::ManterColunaDesconto(const Currency &Value) const
{
    switch (ImprimeDescAcrescItem) {
    case TImprimeDescAcrescItem::idaiSempre:
        return true;
    case TImprimeDescAcrescItem::idaiNunca:
        return false;
    case TImprimeDescAcrescItem::idaiComValor:
        break;
    }
    // Reached by idaiComValor: the column appears only when there is a discount to show.
    return Value > Currency();
}

QString TNexoNFeDANFEClass::ManterDocreferenciados(const TNFe &aNFE) const
{
    if (!ExibeDadosDocReferenciados || aNFE.Ide.NFref.Count() == 0)
        return {};
    QString texto;
    // Writes the title once and then only the details of further references of that kind. Two NF-e
    // and one CT-e give "NFe Ref.:(A), (B), CTe Ref.:(C)". A detail is always added at the end, so
    // the grouping relies on references of one kind standing together.
    const auto adiciona = [&texto](const QString &titulo, const QString &detalhe) {
        if (texto.isEmpty())
            texto = titulo + u'(' + detalhe + u')';
        else if (texto.contains(titulo))
            texto += u", ("_s + detalhe + u')';
        else
            texto += u", "_s + titulo + u'(' + detalhe + u')';
    };
    // Each kind has its own test, on a field that is filled only when that kind is present, and
    // the tests are independent of one another.
    for (const auto &ref : aNFE.Ide.NFref) {
        if (!ref.refNFe.isEmpty()) {
            // The document model sits in digits 21 and 22 of the access key, after state, year and
            // month, and CNPJ; mid counts from zero, hence 20.
            const QString modelo = ref.refNFe.mid(20, 2);
            const QString titulo = modelo == u"59"_s   ? u"CFe-SAT Ref.:"_s
                                   : modelo == u"65"_s ? u"NFCe Ref.:"_s
                                                       : u"NFe Ref.:"_s;
            adiciona(titulo, TextoImpressao::EmBlocos(ref.refNFe));
        }
        if (!ref.refCTe.isEmpty())
            adiciona(u"CTe Ref.:"_s, TextoImpressao::EmBlocos(ref.refCTe));
        if (ref.RefECF.modelo != TECFModRef::ECFModRefVazio)
            adiciona(u"ECF Ref.:"_s, u"modelo: "_s + ECFModRefParaTexto(ref.RefECF.modelo) + u" ECF: "_s +
                                         ref.RefECF.nECF + u" COO: "_s + ref.RefECF.nCOO);
        if (!ref.RefNF.CNPJ.isEmpty())
            adiciona(u"NF Ref.:"_s, u"série: "_s + QString::number(ref.RefNF.serie) + u" número: "_s +
                                        QString::number(ref.RefNF.nNF) + u" emit: "_s +
                                        TextoImpressao::FormatarCNPJCPF(ref.RefNF.CNPJ) + u" modelo: "_s +
                                        QString::number(ref.RefNF.modelo));
        if (ref.RefNFP.nNF > 0)
            adiciona(u"NFP Ref.:"_s, u"série: "_s + QString::number(ref.RefNFP.serie) + u" número: "_s +
                                         QString::number(ref.RefNFP.nNF) + u" modelo: "_s + ref.RefNFP.modelo +
                                         u" emit: "_s + TextoImpressao::FormatarCNPJCPF(ref.RefNFP.CNPJCPF) +
                                         u" IE: "_s + ref.RefNFP.IE + u" UF: "_s + CodigoUFParaSigla(ref.RefNFP.cUF));
    }
    // The separator closes the whole list, and only when something was written, so an empty result
    // adds no blank line.
    if (!texto.isEmpty())
        texto += SeparadorDetalhamentos();
    return texto;
}

QString TNexoNFeDANFEClass::ManterContingencia(const TNFe &aNFE) const
{
    switch (aNFE.Ide.tpEmis) {
    case TTipoEmissao::teNormal:
        return {};
    case TTipoEmissao::teDPEC: {
        // A missing start date or reason prints as a space, so both captions stay on the page.
        const QString inicio =
            aNFE.Ide.dhCont.isValid() ? aNFE.Ide.dhCont.toString(u"dd/MM/yyyy hh:mm:ss"_s) : u" "_s;
        const QString motivo = aNFE.Ide.xJust.isEmpty() ? u" "_s : aNFE.Ide.xJust;
        return u"DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"_s +
               u"DATA/HORA INÍCIO: "_s + inicio + u";"_s + u"MOTIVO CONTINGÊNCIA: "_s + motivo + u";"_s;
    }
    // Takes in each emission type not named above, so a type added to the enum gets this general
    // notice until it has a case of its own.
    default:
        return u"DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;"_s;
    }
}

QString TNexoNFeDANFEClass::ManterProtocolo(const TNFe &aNFE) const
{
    const TTipoEmissao tp = aNFE.Ide.tpEmis;
    // The line is for notes issued as teContingencia or teFSDA, and only once the answer's status
    // is 100, the code for an authorized note.
    if ((tp != TTipoEmissao::teContingencia && tp != TTipoEmissao::teFSDA) || aNFE.procNFe.cStat != 100)
        return {};
    return u"PROTOCOLO DE AUTORIZAÇÃO DE USO: "_s + aNFE.procNFe.nProt + u' ' +
           aNFE.procNFe.dhRecbto.toString(u"dd/MM/yyyy hh:mm:ss"_s) + u';';
}

QString TNexoNFeDANFEClass::ManterSuframa(const TNFe &aNFE) const
{
    if (aNFE.Dest.ISUF.isEmpty() || !ExibeDadosInscricaoSuframa)
        return {};
    return u"INSCRIÇÃO SUFRAMA: "_s + aNFE.Dest.ISUF + u';';
}

QString TNexoNFeDANFEClass::ManterPagamentos(const TNFe &aNFE) const
{
    // The payments go into this text only when the option places them in the additional
    // information.
    if (ExibeCampoDePagamento != TInformacoesDePagamento::eipAdicionais || aNFE.pag.Count() == 0)
        return {};
    QStringList detalhes;
    for (const auto &p : aNFE.pag)
        detalhes << FormaPagamentoParaDescricao(p.tPag, p.xPag) + u" R$"_s + moedaDANFE(p.vPag);
    return u"Pagamento(s): ("_s + detalhes.join(u", "_s) + u')' + SeparadorDetalhamentos();
}

QString TNexoNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe &aNFE) const
{
    // The order of the calls is the order on paper: protocol first, contingency notice last.
    QString texto = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterPagamentos(aNFE) +
                    ManterDocreferenciados(aNFE) + ManterInfAdFisco(aNFE) + ManterObsFisco(aNFE) +
                    ManterProcreferenciado(aNFE) + ManterInfContr(aNFE) + ManterInfCompl(aNFE) +
                    ManterContingencia(aNFE);
    // Runs over the joined text, so a ";" inside the note's own remarks breaks the line as well:
    // "a;b" is printed on two lines.
    return texto.replace(u';', u"\r\n"_s);
}

}  // namespace kivo

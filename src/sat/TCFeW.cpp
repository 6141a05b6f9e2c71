/*
 * Writes a CF-e document as XML through a chain of calls on Gerador, in which the order of the
 * calls is the order of the elements and each group is opened and closed by hand. GerarXml first
 * stores the mode: application mode leaves out much of what a complete CF-e holds, and the other
 * methods read that flag. The layout version in versaoDadosEnt switches single fields on and
 * decides where the observations go. Bad values add alerts to Gerador and do not stop the writing,
 * so the text is produced to the end and the result tells whether alerts exist. The signature
 * comes last.
 */
#include "sat/TCFeW.h"

#include "dfe/validacao/Validacoes.h"
#include "sat/TCFe.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

using enum TTipoCampo;

QVariant v(const Currency &valor) { return QVariant::fromValue(valor); }
// The double goes through Decimal, so both overloads hand the generator a decimal type and no
// binary fraction.
QVariant v(double valor) { return QVariant::fromValue(Decimal::fromDouble(valor)); }

// Attribute values are outside data: a quote or "<" must not end the attribute or open an element.
QString escaparAtributoCFe(const QString &texto) { return texto.toHtmlEscaped().replace(u'\'', u"&apos;"_s); }

// Zero and negative amounts both count as not filled in. The optional groups below are opened or
// left out by this test.
bool positivo(const Currency &valor) { return valor > Currency(); }

// The limit is appended at the place of use, for example 500 for items or 10 for payments.
const QString msgMaximo = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;

}  // namespace

TCFeW::TCFeW(TCFe &AOwner) : CFe(AOwner)
{
    Gerador.FIgnorarTagNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
}

// True from the given version upwards, so 0.08 itself passes versao(0.08). It looks at
// versaoDadosEnt, the layout of the input data, whereas the reader decides by infCFe.versao.
bool TCFeW::versao(double minima) const { return CFe.infCFe.versaoDadosEnt >= Currency::fromDecimal(Decimal::fromDouble(minima)); }

// Keeps the digits of the ID: "CFe123" gives "123-cfe.xml".
QString TCFeW::ObterNomeArquivo() const { return SomenteNumeros(CFe.infCFe.ID) + u"-cfe.xml"_s; }

// Returns true when the list of alerts is empty. On false the XML has still been written in full,
// so the caller has to look at the alerts before using it.
bool TCFeW::GerarXml(bool apenasTagsAplicacao)
{
    // Has to be set before the first group, because the methods called below decide by it which
    // fields they write.
    ApenasTagsAplicacao = apenasTagsAplicacao;
    Gerador.LayoutArquivoTXT.clear();
    Gerador.wGrupo(u"CFe"_s);
    // Two decimals are fixed, so version 0.1 is written as 0.10.
    const auto versaoTexto = [](const Currency &c) { return c.toDecimal().toString(2); };
    QString atributos = u" versaoDadosEnt=\""_s + versaoTexto(CFe.infCFe.versaoDadosEnt) + u'"';
    // Application mode carries versaoDadosEnt alone. Otherwise versao goes in front of it, and
    // versaoSB and Id follow; versaoSB is padded to six digits, so 100 is written as 000100.
    if (!ApenasTagsAplicacao)
        atributos = u" versao=\""_s + versaoTexto(CFe.infCFe.versao) + u'"' + atributos + u" versaoSB=\""_s
                    + QString::number(CFe.infCFe.versaoSB).rightJustified(6, u'0') + u"\" Id=\""_s
                    + escaparAtributoCFe(CFe.infCFe.ID) + u'"';
    Gerador.wGrupo(u"infCFe"_s + atributos);
    GerarIde();
    GerarEmit();
    GerarDest();
    GerarEntrega();
    // The loop variable is not const because GerarProd stores the calculation rule back into the
    // item.
    for (cfe::TDetCollectionItem &item : CFe.Det)
        GerarDet(item);
    // Tested after the loop: items beyond the limit are written as well, and the alert alone
    // reports them.
    if (CFe.Det.size() > 500)
        Gerador.wAlerta(u"H02"_s, u"nItem"_s, u"Numero do item"_s, msgMaximo + u"500"_s);
    GerarTotal();
    GerarPgto();
    GerarInfAdic();
    // From 0.08 the observations stand on their own after infAdic; for older layouts GerarInfAdic
    // has already written them inside its group.
    if (versao(0.08))
        GerarObsFisco(u"ZA01"_s, u"ZA02"_s, u"ZA03"_s, false);
    Gerador.wGrupo(u"/infCFe"_s);
    // Called between the two closing tags, which puts the signature inside CFe but outside infCFe.
    GerarAssinatura();
    Gerador.wGrupo(u"/CFe"_s);
    return Gerador.ListaDeAlertas.isEmpty();
}

// In application mode just CNPJ, signAC and numeroCaixa are written; everything that identifies an
// issued CF-e belongs to the full mode.
void TCFeW::GerarIde()
{
    const cfe::Tide &ide = CFe.ide;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo(u"ide"_s, u"B01"_s);
    if (completo) {
        Gerador.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 0, ide.cUF, u"Código IBGE da UF"_s);
        // A zero code is left to the field call above; a code that is filled in must also be a
        // known one, which the size limits cannot tell.
        if (ide.cUF != 0 && !CodigoUFValido(ide.cUF))
            Gerador.wAlerta(u"B02"_s, u"cUF"_s, u"Código IBGE da UF"_s, u"Conteúdo inválido"_s);
        Gerador.wCampo(tcInt, u"B03"_s, u"cNF"_s, 6, 6, 0, ide.cNF, u"Código do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B04"_s, u"mod"_s, 2, 2, 0, ide.modelo, u"Modelo do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B05"_s, u"nserieSAT"_s, 9, 9, 0, ide.nserieSAT, u"Série do Documento Fiscal"_s);
        Gerador.wCampo(tcInt, u"B06"_s, u"nCFe"_s, 6, 6, 0, ide.nCFe, u"Número do Cupom Fiscal Eletronico"_s);
        Gerador.wCampo(tcDatCFe, u"B07"_s, u"dEmi"_s, 8, 8, 0, ide.dEmi(), u"Data de emissão"_s);
        // Midnight exactly stands for an hour that was not given, so 00:00:00 writes no hEmi while
        // 00:00:01 does.
        if (ide.dhEmi().isValid() && ide.hEmi() != QTime(0, 0))
            Gerador.wCampo(tcHorCFe, u"B08"_s, u"hEmi"_s, 6, 6, 0, ide.hEmi(), u"Hora de emissão"_s);
        Gerador.wCampo(tcInt, u"B09"_s, u"cDV"_s, 1, 1, 0, ide.cDV, u"Digito Verificador"_s);
        Gerador.wCampo(tcStr, u"B10"_s, u"tpAmb"_s, 1, 1, 0, TipoAmbienteParaTexto(ide.tpAmb), u"Identificação do Ambiente"_s);
    }
    Gerador.wCampoCNPJCPF(u"B11"_s, u"B11"_s, ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, u"B12"_s, u"signAC"_s, 1, 344, 1, ide.signAC, u"Assinatura do Aplicativo Comercial"_s);
    if (completo)
        Gerador.wCampo(tcStr, u"B13"_s, u"assinaturaQRCODE"_s, 344, 344, 0, ide.assinaturaQRCODE,
                       u"Assinatura Digital para uso em QRCODE"_s);
    Gerador.wCampo(tcInt, u"B14"_s, u"numeroCaixa"_s, 3, 3, 1, ide.numeroCaixa,
                   u"Número do Caixa ao qual o SAT está conectado"_s);
    Gerador.wGrupo(u"/ide"_s);
}

// Application mode leaves out the names, the address and cRegTrib, and keeps the CNPJ, the
// registrations and the ISSQN indicators.
void TCFeW::GerarEmit()
{
    const cfe::TEmit &e = CFe.Emit;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo(u"emit"_s, u"C01"_s);
    Gerador.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, e.CNPJ, true, true);
    if (completo) {
        Gerador.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 0, e.xNome, u"Razão social ou Nome"_s);
        Gerador.wCampo(tcStr, u"C04"_s, u"xFant"_s, 1, 60, 0, e.xFant, u"Nome fantasia"_s);
        const cfe::TenderEmit &end = e.EnderEmit;
        Gerador.wGrupo(u"enderEmit"_s, u"C05"_s);
        Gerador.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 2, 60, 0, end.xLgr, u"Logradouro"_s);
        Gerador.wCampo(tcStr, u"C07"_s, u"nro"_s, 1, 60, 0, AjustarNumeroLogradouro(Opcoes.AjustarTagNro, end.nro),
                       u"Número do Logradouro"_s);
        Gerador.wCampo(tcStr, u"C08"_s, u"xCpl"_s, 1, 60, 0, end.xCpl, u"Complemento"_s);
        Gerador.wCampo(tcStr, u"C09"_s, u"xBairro"_s, 2, 60, 0, end.xBairro, u"Bairro"_s);
        Gerador.wCampo(tcStr, u"C10"_s, u"xMun"_s, 2, 60, 0, end.xMun, u"Nome do município"_s);
        Gerador.wCampo(tcInt, u"C11"_s, u"CEP"_s, 8, 8, 0, end.CEP, u"CEP"_s);
        Gerador.wGrupo(u"/enderEmit"_s);
    }
    // The blanks only count for the size check; the element holds the digits.
    const QString ie = SomenteNumeros(e.IE);
    // Padding goes up to 12 characters: an IE of 8 digits gets 4 blanks and is measured as 12. An
    // IE of 12 or more digits stays as it is and needs no rewriting below.
    const QString ieMedida = ie.leftJustified(12, u' ');
    const int antes = int(Gerador.ListaDeAlertas.size());
    Gerador.wCampo(tcStrOrig, u"C12"_s, u"IE"_s, 2, 14, 1, ieMedida, u"Inscrição Estadual"_s);
    if (ieMedida != ie) {
        // Rewrite the element trimmed, keeping the alerts of the padded value.
        const QString com = u"<IE>"_s + ieMedida + u"</IE>"_s;
        // Searched from the end, because the element has just been written and the same text
        // further up must not be changed.
        const qsizetype p = Gerador.ArquivoFormatoXML.lastIndexOf(com);
        if (p >= 0)
            Gerador.ArquivoFormatoXML.replace(p, com.size(), u"<IE>"_s + ie + u"</IE>"_s);
        else
            Gerador.ArquivoFormatoXML.replace(Gerador.ArquivoFormatoXML.lastIndexOf(ieMedida), ieMedida.size(), ie);
    }
    Q_UNUSED(antes);
    // A blank municipal registration writes no element at all, and cRegTribISSQN below depends on
    // it too.
    if (!e.IM.trimmed().isEmpty())
        Gerador.wCampo(tcStr, u"C13"_s, u"IM"_s, 1, 15, 1, e.IM, u"Inscrição Municipal"_s);
    // Even in application mode, where this field is not written, its value still decides in
    // GerarICMS whether the CST or the CSOSN groups are used.
    if (completo)
        Gerador.wCampo(tcInt, u"C14"_s, u"cRegTrib"_s, 1, 1, 1, RegTribParaTexto(e.cRegTrib).toInt(),
                       u"Código de Regime Tributário"_s);
    // The special ISSQN regime needs a municipal registration, so it is written when IM is filled
    // and a regime has been chosen.
    if (!e.IM.trimmed().isEmpty() && e.cRegTribISSQN != TRegTribISSQN::RTISSNenhum)
        Gerador.wCampo(tcInt, u"C15"_s, u"cRegTribISSQN"_s, 1, 1, 1, RegTribISSQNParaTexto(e.cRegTribISSQN).toInt(),
                       u"Regime Especial de Tributação do ISSQN"_s);
    Gerador.wCampo(tcStr, u"C16"_s, u"indRatISSQN"_s, 1, 1, 1, IndRatISSQNParaTexto(e.indRatISSQN),
                   u"Indicador de rateio do Desconto sobre subtotal entre itens sujeitos à tributação pelo ISSQN."_s);
    Gerador.wGrupo(u"/emit"_s);
}

// The group is written even when nothing is known about the consumer. CNPJ or CPF is added when
// filled, and the name is optional.
void TCFeW::GerarDest()
{
    Gerador.wGrupo(u"dest"_s, u"E01"_s);
    if (!CFe.Dest.CNPJCPF.trimmed().isEmpty())
        Gerador.wCampoCNPJCPF(u"E02"_s, u"E03"_s, CFe.Dest.CNPJCPF, false, true);
    Gerador.wCampo(tcStr, u"E04"_s, u"xNome"_s, 1, 60, 0, CFe.Dest.xNome, u"Razão social ou Nome"_s);
    // If neither field was written, the text now ends in exactly <dest></dest>, which the next
    // step looks for.
    Gerador.wGrupo(u"/dest"_s);
    // An unidentified consumer is an empty element.
    if (Gerador.ArquivoFormatoXML.endsWith(u"<dest></dest>"_s))
        Gerador.ArquivoFormatoXML.replace(Gerador.ArquivoFormatoXML.size() - 13, 13, u"<dest/>"_s);
}

// An empty delivery address writes nothing, but once the group is opened every part except the
// complement is required.
void TCFeW::GerarEntrega()
{
    const cfe::TEntrega &e = CFe.Entrega;
    if (e.vazia())
        return;
    Gerador.wGrupo(u"entrega"_s, u"G01"_s);
    Gerador.wCampo(tcStr, u"G02"_s, u"xLgr"_s, 2, 60, 1, e.xLgr, u"Logradouro"_s);
    Gerador.wCampo(tcStr, u"G03"_s, u"nro"_s, 1, 60, 1, AjustarNumeroLogradouro(Opcoes.AjustarTagNro, e.nro),
                   u"Número do Logradouro"_s);
    Gerador.wCampo(tcStr, u"G04"_s, u"xCpl"_s, 1, 60, 0, e.xCpl, u"Complemento"_s);
    Gerador.wCampo(tcStr, u"G05"_s, u"xBairro"_s, 1, 60, 1, e.xBairro, u"Bairro"_s);
    Gerador.wCampo(tcStr, u"G06"_s, u"xMun"_s, 2, 60, 1, e.xMun, u"Nome do município"_s);
    Gerador.wCampo(tcStr, u"G07"_s, u"UF"_s, 2, 2, 1, e.UF, u"Sigla da UF"_s);
    // The size check accepts any two letters, so the code is also compared with the known states.
    // The element stays in the text either way.
    if (!SiglaUFValida(e.UF))
        Gerador.wAlerta(u"G07"_s, u"UF"_s, u"Sigla da UF"_s, u"Conteúdo inválido"_s);
    Gerador.wGrupo(u"/entrega"_s);
}

// The number comes from the item itself and not from its position, so the caller must have
// numbered the items. infAdProd has to follow prod and imposto.
void TCFeW::GerarDet(cfe::TDetCollectionItem &item)
{
    Gerador.wGrupo(u"det nItem=\""_s + QString::number(item.nItem) + u'"', u"H01"_s);
    GerarProd(item);
    GerarImposto(item);
    Gerador.wCampo(tcStr, u"V01"_s, u"infAdProd"_s, 1, 500, 0, item.infAdProd, u"Informações adicionais do Produto"_s);
    Gerador.wGrupo(u"/det"_s);
}

// Changes the item as well as writing it: indRegra is set anew from EhCombustivel on each call.
void TCFeW::GerarProd(cfe::TDetCollectionItem &item)
{
    cfe::TProd &p = item.Prod;
    const bool completo = !ApenasTagsAplicacao;
    // EhCombustivel is what counts; an indRegra set by hand is overwritten, so truncation has to
    // be asked for through the flag.
    p.indRegra = p.EhCombustivel ? TindRegra::irTruncamento : TindRegra::irArredondamento;
    const bool v010 = versao(0.10);
    Gerador.wGrupo(u"prod"_s, u"I01"_s);
    Gerador.wCampo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, p.cProd, u"Código do produto ou serviço"_s);
    // From 0.10 the field is required and a blank code is written as SEM GTIN. Before that it is
    // optional and goes out as it is.
    Gerador.wCampo(tcStr, u"I03"_s, u"cEAN"_s, 8, 14, v010 ? 1 : 0,
                   v010 && p.cEAN.trimmed().isEmpty() ? u"SEM GTIN"_s : p.cEAN, u"Código de Barra do Item"_s);
    Gerador.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, p.xProd, u"Descrição do Produto ou Serviço"_s);
    Gerador.wCampo(tcStr, u"I05"_s, u"NCM"_s, 2, 8, v010 ? 1 : 0, p.NCM, u"Código NCM"_s);
    // Gated by the same version limit as the read in lerItem, so an older layout gets no CEST.
    if (versao(0.08))
        Gerador.wCampo(tcStr, u"I05w"_s, u"CEST"_s, 7, 7, 0, p.CEST, u"Código Identificador da Substitução Tributária"_s);
    // Punctuation is dropped before the size check: "5.102" becomes "5102" and fits the four
    // places.
    Gerador.wCampo(tcEsp, u"I06"_s, u"CFOP"_s, 4, 4, 1, SomenteNumeros(p.CFOP), u"CFOP"_s);
    Gerador.wCampo(tcStr, u"I07"_s, u"uCom"_s, 1, 6, 1, p.uCom, u"Unidade Comercial"_s);
    Gerador.wCampo(tcDe4, u"I08"_s, u"qCom"_s, 5, 15, 1, v(p.qCom), u"Quantidade Comercial"_s);
    // Fuel prices keep a third decimal, such as 5.799; other items are written with two.
    Gerador.wCampo(p.EhCombustivel ? tcDe3 : tcDe2, u"I09"_s, u"vUnCom"_s, 3, 15, 1, v(p.vUnCom),
                   u"Valor Unitário de Comercialização"_s);
    // The gross value, the net value and the shares of discount and surcharge are left out in
    // application mode, while vDesc and vOutro are written in both modes.
    if (completo)
        Gerador.wCampo(tcDe2, u"I10"_s, u"vProd"_s, 3, 15, 1, v(p.vProd), u"Valor Total Bruto dos Produtos ou Serviços"_s);
    Gerador.wCampo(tcStr, u"I11"_s, u"indRegra"_s, 1, 1, 1, IndRegraParaTexto(p.indRegra),
                   u"Indicador da regra de cálculo: arredondamento ou truncamento"_s);
    Gerador.wCampo(tcDe2, u"I12"_s, u"vDesc"_s, 3, 15, 0, v(p.vDesc), u"Valor do desconto"_s);
    Gerador.wCampo(tcDe2, u"I13"_s, u"vOutro"_s, 3, 15, 0, v(p.vOutro), u"Outras Despesas Acessórias"_s);
    if (completo) {
        Gerador.wCampo(tcDe2, u"I14"_s, u"vItem"_s, 3, 15, 1, v(p.vItem), u"Valor líquido do Item"_s);
        Gerador.wCampo(tcDe2, u"I15"_s, u"vRatDesc"_s, 3, 15, 0, v(p.vRatDesc), u"Rateio do desconto sobre subtotal"_s);
        Gerador.wCampo(tcDe2, u"I16"_s, u"vRatAcr"_s, 3, 15, 0, v(p.vRatAcr), u"Rateio do acréscimo sobre subtotal"_s);
    }
    for (const cfe::TobsFiscoDetCollectionItem &obs : p.obsFiscoDet) {
        // The label is outside data: escaped so that a quote or "<" cannot break the element.
        Gerador.wGrupo(u"obsFiscoDet xCampoDet=\""_s + escaparAtributoCFe(obs.xCampoDet) + u'"', u"I18"_s);
        Gerador.wCampo(tcStr, u"I19"_s, u"xTextoDet"_s, 1, 60, 1, obs.xTextoDet, u"Conteúdo do Campo"_s);
        Gerador.wGrupo(u"/obsFiscoDet"_s);
    }
    // Comes after the observations of the item, as the last field of prod.
    if (v010)
        Gerador.wCampo(tcInt64, u"I20"_s, u"cANP"_s, 9, 9, 0, p.cANP, u"Código ANP referente ao Produto"_s);
    Gerador.wGrupo(u"/prod"_s);
}

// An item carries either ICMS or ISSQN, never both, while PIS and COFINS are written for each
// item.
void TCFeW::GerarImposto(const cfe::TDetCollectionItem &item)
{
    const cfe::TImposto &imp = item.Imposto;
    Gerador.wGrupo(u"imposto"_s, u"M01"_s);
    Gerador.wCampo(tcDe2, u"M02"_s, u"vItem12741"_s, 3, 15, 0, v(imp.vItem12741),
                   u"Valor aproximado dos tributos do Produto ou serviço – Lei 12741/12"_s);
    // The choice depends on cNatOp alone. A service with cNatOp 1 goes to GerarISSQN, which writes
    // nothing when all its amounts are zero, and then imposto holds neither group.
    if (imp.ISSQN.cNatOp <= 0)
        GerarICMS(item);
    else
        GerarISSQN(item);
    GerarPIS(item);
    GerarCOFINS(item);
    Gerador.wGrupo(u"/imposto"_s);
}

// The inner group depends on the emitter's tax regime first and on the item's code second. The
// lambdas hold the fields that the groups share, so each case just lists them in element order.
void TCFeW::GerarICMS(const cfe::TDetCollectionItem &item)
{
    const cfe::TICMS &icms = item.Imposto.ICMS;
    const bool completo = !ApenasTagsAplicacao;
    const auto orig = [&] {
        Gerador.wCampo(tcStr, u"N06"_s, u"Orig"_s, 1, 1, 1, OrigemMercadoriaParaTexto(icms.orig), u"Origem da mercadoria"_s);
    };
    // The rate goes out in both modes, the computed tax value in full mode only.
    const auto aliquota = [&] {
        Gerador.wCampo(tcDe2, u"N08"_s, u"pICMS"_s, 3, 5, 1, v(icms.pICMS), u"Alíquota do imposto"_s);
        if (completo)
            Gerador.wCampo(tcDe2, u"N09"_s, u"vICMS"_s, 3, 15, 1, v(icms.vICMS), u"Valor do ICMS"_s);
    };
    const auto cst = [&] {
        Gerador.wCampo(tcStr, u"N07"_s, u"CST"_s, 2, 2, 1, CSTIcmsParaTexto(icms.CST), u"Código da situação tributária "_s);
    };
    const auto csosn = [&] {
        Gerador.wCampo(tcStr, u"N10"_s, u"CSOSN"_s, 3, 3, 1, CSOSNIcmsParaTexto(icms.CSOSN),
                       u"Código de Situação da Operação – Simples Nacional"_s);
    };
    Gerador.wGrupo(u"ICMS"_s, u"N01"_s);
    // Under the normal regime the CST counts and CSOSN is ignored; under any other regime it is
    // the reverse.
    if (CFe.Emit.cRegTrib == TRegTrib::RTRegimeNormal) {
        using enum TCSTIcms;
        switch (icms.CST) {
        // These codes share one group shape with a rate, so an item with cst20 is also written
        // under ICMS00, and its own code goes into the CST field.
        case cst00: case cst20: case cst90: case cst01: case cst12: case cst13: case cst14: case cst21: case cst72:
        case cst73: case cst74:
            Gerador.wGrupo(u"ICMS00"_s, u"N02"_s);
            orig();
            cst();
            aliquota();
            Gerador.wGrupo(u"/ICMS00"_s);
            break;
        // The codes of this group carry origin and CST but no rate or value, so a pICMS set on the
        // item is not written.
        case cst30: case cst40: case cst41: case cst50: case cst60: case cst61:
            Gerador.wGrupo(u"ICMS40"_s, u"N03"_s);
            orig();
            cst();
            Gerador.wGrupo(u"/ICMS40"_s);
            break;
        // A code in neither list writes no inner group and leaves ICMS empty.
        default: break;
        }
    } else {
        using enum TCSOSNIcms;
        switch (icms.CSOSN) {
        // Of the CSOSN codes handled here, just csosn900 writes a rate; these four drop pICMS and
        // vICMS.
        case csosn102: case csosn300: case csosn400: case csosn500:
            Gerador.wGrupo(u"ICMSSN102"_s, u"N04"_s);
            orig();
            csosn();
            Gerador.wGrupo(u"/ICMSSN102"_s);
            break;
        case csosn900:
            Gerador.wGrupo(u"ICMSSN900"_s, u"N05"_s);
            orig();
            csosn();
            aliquota();
            Gerador.wGrupo(u"/ICMSSN900"_s);
            break;
        default: break;
        }
    }
    Gerador.wGrupo(u"/ICMS"_s);
}

namespace {

// PIS and COFINS have the same shape; the names and ids differ.
struct NomesContribuicao {
    QString grupo, prefixo, aliquota, valor, alerta;
};

}  // namespace

// Writes the PIS group for each item and after it PISST, if any of its amounts is filled. The CST
// picks the inner group, and with it whether the tax is given by percentage, by quantity or by
// code alone. GerarCOFINS follows the same plan, so a change to these choices usually concerns
// both.
void TCFeW::GerarPIS(const cfe::TDetCollectionItem &item)
{
    const cfe::TPIS &pis = item.Imposto.PIS;
    const bool completo = !ApenasTagsAplicacao;
    const QString cst = CstPisParaTexto(pis.CST);
    const auto wCST = [&] { Gerador.wCampo(tcStr, u"Q07"_s, u"CST"_s, 2, 2, 1, cst, u"Código da situação tributária "_s); };
    const auto wAliq = [&] {
        Gerador.wCampo(tcDe2, u"Q08"_s, u"vBC"_s, 3, 15, 1, v(pis.vBC), u"Valor da BC do ICMS"_s);
        Gerador.wCampo(tcDe4, u"Q09"_s, u"pPIS"_s, 5, 5, 1, v(pis.pPIS), u"Alíquota do PIS (em percentual)"_s);
    };
    // The smallest size differs between callers: 1 under PISQtde and 5 under PISOutr.
    const auto wQtde = [&](int minQ) {
        Gerador.wCampo(tcDe4, u"Q11"_s, u"qBCProd"_s, minQ, 16, 1, v(pis.qBCProd), u"BC da CIDE"_s);
        Gerador.wCampo(tcDe4, u"Q12"_s, u"vAliqProd"_s, 5, 15, 1, v(pis.vAliqProd), u"Valor da alíquota (em reais)"_s);
    };
    // The computed value is skipped in application mode, so each call of this lambda may write
    // nothing.
    const auto wValor = [&](int minV) {
        if (completo)
            Gerador.wCampo(tcDe2, u"Q10"_s, u"vPIS"_s, minV, 15, 1, v(pis.vPIS), u"Valor do PIS"_s);
    };
    Gerador.wGrupo(u"PIS"_s, u"Q01"_s);
    using enum TCstPis;
    // The order of the tests matters: pis05 is taken here, before the range from pis04 to pis09 is
    // tested further down.
    if (pis.CST == pis01 || pis.CST == pis02 || pis.CST == pis05) {
        Gerador.wGrupo(u"PISAliq"_s, u"Q02"_s);
        wCST();
        wAliq();
        wValor(1);
        Gerador.wGrupo(u"/PISAliq"_s);
    } else if (pis.CST == pis03) {
        Gerador.wGrupo(u"PISQtde"_s, u"Q03"_s);
        wCST();
        wQtde(1);
        wValor(3);
        Gerador.wGrupo(u"/PISQtde"_s);
    } else if (pis.CST >= pis04 && pis.CST <= pis09) {
        // Reached by codes in the range that no earlier test took. The group holds the code alone,
        // so amounts set on the item are not written.
        Gerador.wGrupo(u"PISNT"_s, u"Q04"_s);
        wCST();
        Gerador.wGrupo(u"/PISNT"_s);
    } else if (pis.CST == pis49) {
        Gerador.wGrupo(u"PISSN"_s, u"Q05"_s);
        wCST();
        Gerador.wGrupo(u"/PISSN"_s);
    } else {
        Gerador.wGrupo(u"PISOutr"_s, u"Q06"_s);
        // One of the two amounts is enough: vAliqProd 0.5 with qBCProd 0 already selects the form
        // by quantity.
        const bool quantidade = positivo(pis.vAliqProd + pis.qBCProd);
        // Both forms filled in raises an alert, and the writing goes on with the quantity form;
        // base and percentage are then left out.
        if (positivo(pis.pPIS + pis.vBC) && quantidade)
            Gerador.wAlerta(u"Q06"_s, u"PISOutr"_s, u"Grupo PIS outras operações"_s,
                            u"As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
        wCST();
        // With no amount at all the percentage form is used, with zeros.
        if (quantidade)
            wQtde(5);
        else
            wAliq();
        wValor(3);
        Gerador.wGrupo(u"/PISOutr"_s);
    }
    Gerador.wGrupo(u"/PIS"_s);

    const cfe::TPISST &st = item.Imposto.PISST;
    // One positive amount is enough to open the group; with all of them at zero it is left out
    // completely.
    if (positivo(st.vBc) || positivo(st.pPis) || positivo(st.qBCProd) || positivo(st.vAliqProd) || positivo(st.vPIS)) {
        Gerador.wGrupo(u"PISST"_s, u"R01"_s);
        // Quantity wins over base and percentage here too, but without an alert when both are
        // filled. With vPIS alone filled, the percentage form is taken.
        if (positivo(st.vAliqProd + st.qBCProd)) {
            Gerador.wCampo(tcDe4, u"R04"_s, u"qBCProd"_s, 5, 16, 0, v(st.qBCProd), u"BC da CIDE"_s);
            Gerador.wCampo(tcDe4, u"R05"_s, u"vAliqProd"_s, 5, 15, 0, v(st.vAliqProd), u"Valor da alíquota (em reais)"_s);
        } else {
            Gerador.wCampo(tcDe2, u"R02"_s, u"vBC"_s, 3, 15, 0, v(st.vBc), u"Valor da BC do ICMS"_s);
            Gerador.wCampo(tcDe4, u"R03"_s, u"pPIS"_s, 5, 5, 0, v(st.pPis), u"Alíquota do PIS (em percentual)"_s);
        }
        if (completo)
            Gerador.wCampo(tcDe2, u"R06"_s, u"vPIS"_s, 3, 15, 1, v(st.vPIS), u"Valor do PIS"_s);
        Gerador.wGrupo(u"/PISST"_s);
    }
}

// Chooses its groups by the same rules as GerarPIS, then adds COFINSST if needed. The smallest
// sizes are fixed in the lambdas here instead of being passed in by the caller.
void TCFeW::GerarCOFINS(const cfe::TDetCollectionItem &item)
{
    const cfe::TCOFINS &cof = item.Imposto.COFINS;
    const bool completo = !ApenasTagsAplicacao;
    const QString cst = CstCofinsParaTexto(cof.CST);
    const auto wCST = [&] { Gerador.wCampo(tcStr, u"S07"_s, u"CST"_s, 2, 2, 1, cst, u"Código da situação tributária "_s); };
    const auto wAliq = [&] {
        Gerador.wCampo(tcDe2, u"S08"_s, u"vBC"_s, 3, 15, 1, v(cof.vBC), u"Valor da BC do ICMS"_s);
        Gerador.wCampo(tcDe4, u"S09"_s, u"pCOFINS"_s, 5, 5, 1, v(cof.pCOFINS), u"Alíquota da COFINS (em percentual)"_s);
    };
    const auto wQtde = [&] {
        Gerador.wCampo(tcDe4, u"S11"_s, u"qBCProd"_s, 5, 16, 1, v(cof.qBCProd), u"BC da CIDE"_s);
        Gerador.wCampo(tcDe4, u"S12"_s, u"vAliqProd"_s, 5, 15, 1, v(cof.vAliqProd), u"Valor da alíquota (em reais)"_s);
    };
    const auto wValor = [&] {
        if (completo)
            Gerador.wCampo(tcDe2, u"S10"_s, u"vCOFINS"_s, 3, 15, 1, v(cof.vCOFINS), u"Valor do COFINS"_s);
    };
    Gerador.wGrupo(u"COFINS"_s, u"S01"_s);
    using enum TCstCofins;
    // As with PIS, cof05 has to be caught before the range test from cof04 to cof09.
    if (cof.CST == cof01 || cof.CST == cof02 || cof.CST == cof05) {
        Gerador.wGrupo(u"COFINSAliq"_s, u"S02"_s);
        wCST();
        wAliq();
        wValor();
        Gerador.wGrupo(u"/COFINSAliq"_s);
    } else if (cof.CST == cof03) {
        Gerador.wGrupo(u"COFINSQtde"_s, u"S03"_s);
        wCST();
        wQtde();
        wValor();
        Gerador.wGrupo(u"/COFINSQtde"_s);
    } else if (cof.CST >= cof04 && cof.CST <= cof09) {
        // Just the code is written for these, whatever base or rate the item holds.
        Gerador.wGrupo(u"COFINSNT"_s, u"S04"_s);
        wCST();
        Gerador.wGrupo(u"/COFINSNT"_s);
    } else if (cof.CST == cof49) {
        Gerador.wGrupo(u"COFINSSN"_s, u"S05"_s);
        wCST();
        Gerador.wGrupo(u"/COFINSSN"_s);
    } else {
        Gerador.wGrupo(u"COFINSOutr"_s, u"S06"_s);
        // A sum above zero selects the quantity form, so either of the two amounts decides alone.
        const bool quantidade = positivo(cof.vAliqProd + cof.qBCProd);
        // The alert does not stop the group: quantity and unit rate are written, base and
        // percentage are not.
        if (positivo(cof.pCOFINS + cof.vBC) && quantidade)
            Gerador.wAlerta(u"S06"_s, u"COFINSOutr"_s, u"Grupo COFINS outras operações"_s,
                            u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s);
        wCST();
        if (quantidade)
            wQtde();
        else
            wAliq();
        wValor();
        Gerador.wGrupo(u"/COFINSOutr"_s);
    }
    Gerador.wGrupo(u"/COFINS"_s);

    const cfe::TCOFINSST &st = item.Imposto.COFINSST;
    // A filled vCOFINS alone also opens the group, which in application mode then leaves that
    // value out.
    if (positivo(st.vBC) || positivo(st.pCOFINS) || positivo(st.qBCProd) || positivo(st.vAliqProd)
        || positivo(st.vCOFINS)) {
        Gerador.wGrupo(u"COFINSST"_s, u"T01"_s);
        // Decides between quantity and percentage as PISST does, with no alert if both are
        // present.
        if (positivo(st.vAliqProd + st.qBCProd)) {
            Gerador.wCampo(tcDe4, u"T04"_s, u"qBCProd"_s, 4, 16, 0, v(st.qBCProd), u"BC da CIDE"_s);
            Gerador.wCampo(tcDe4, u"T05"_s, u"vAliqProd"_s, 4, 15, 0, v(st.vAliqProd), u"Valor da alíquota (em reais)"_s);
        } else {
            Gerador.wCampo(tcDe2, u"T02"_s, u"vBC"_s, 3, 15, 0, v(st.vBC), u"Valor da BC do ICMS"_s);
            Gerador.wCampo(tcDe4, u"T03"_s, u"pCOFINS"_s, 5, 5, 0, v(st.pCOFINS), u"Alíquota da COFINS (em percentual)"_s);
        }
        if (completo)
            Gerador.wCampo(tcDe2, u"T06"_s, u"vCOFINS"_s, 1, 15, 0, v(st.vCOFINS), u"Valor do COFINS"_s);
        Gerador.wGrupo(u"/COFINSST"_s);
    }
}

// Called for items with cNatOp above zero.
void TCFeW::GerarISSQN(const cfe::TDetCollectionItem &item)
{
    const cfe::TISSQN &iss = item.Imposto.ISSQN;
    // cNatOp, the city code and the service code do not count here: without a positive amount the
    // group is left out even when they are filled.
    if (!(positivo(iss.vDeducISSQN) || positivo(iss.vBC) || positivo(iss.vAliq) || positivo(iss.vISSQN)))
        return;
    const bool completo = !ApenasTagsAplicacao;
    Gerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    Gerador.wCampo(tcDe2, u"U02"_s, u"vDeducISSQN"_s, 3, 15, 1, v(iss.vDeducISSQN), u"Valor das deduções para ISSQN"_s);
    // Base and tax value belong to the full mode; the application supplies deductions and rate.
    if (completo)
        Gerador.wCampo(tcDe2, u"U03"_s, u"vBC"_s, 3, 15, 1, v(iss.vBC), u"Valor da Base de Cálculo do ISSQN"_s);
    Gerador.wCampo(tcDe2, u"U04"_s, u"vAliq"_s, 5, 5, 1, v(iss.vAliq), u"Alíquota"_s);
    if (completo)
        Gerador.wCampo(tcDe2, u"U05"_s, u"vISSQN"_s, 3, 15, 1, v(iss.vISSQN),
                       u"Valor do Imposto sobre Serviço de Qualquer Natureza"_s);
    Gerador.wCampo(tcInt, u"U06"_s, u"cMunFG"_s, 7, 7, 0, iss.cMunFG, u"Código do Município FG"_s);
    // Zero means that no city was given and raises no alert here; any other number has to be a
    // valid city code.
    if (iss.cMunFG != 0 && !CodigoMunicipioValido(iss.cMunFG))
        Gerador.wAlerta(u"U06"_s, u"cMunFG"_s, u"Código do Município FG"_s, u"Conteúdo inválido"_s);
    Gerador.wCampo(tcStr, u"U07"_s, u"cListServ"_s, 5, 5, 0, iss.cListServ, u"Lista Prestação de Serviços"_s);
    // The list is consulted when the option is on and a code is present. The dot is dropped first,
    // so "14.01" is looked up as 1401.
    if (Opcoes.ValidarListaServicos && !iss.cListServ.isEmpty()
        && !CodigoListaServicoValido(SomenteNumeros(iss.cListServ).toInt()))
        Gerador.wAlerta(u"U07"_s, u"cListServ"_s, u"Lista Prestação de Serviços"_s, u"Conteúdo inválido"_s);
    Gerador.wCampo(tcStr, u"U08"_s, u"cServTribMun"_s, 20, 20, 0, iss.cServTribMun,
                   u"Codigo de tributação pelo ISSQN do municipio"_s);
    Gerador.wCampo(tcInt, u"U09"_s, u"cNatOp"_s, 2, 2, 1, iss.cNatOp, u"Natureza da Operação de ISSQN"_s);
    Gerador.wCampo(tcStr, u"U10"_s, u"indIncFisc"_s, 1, 1, 1, IndIncentivoParaTexto(iss.indIncFisc),
                   u"Indicador de Incentivo Fiscal do ISSQN"_s);
    Gerador.wGrupo(u"/ISSQN"_s);
}

// Application mode writes just the discount or surcharge on the subtotal and the approximate
// taxes. The totals of the two tax groups and vCFe belong to the full mode.
void TCFeW::GerarTotal()
{
    const cfe::TTotal &t = CFe.Total;
    const bool completo = !ApenasTagsAplicacao;
    // Gives the totals one common format: two decimals, required, so a zero is passed on like any
    // other amount.
    const auto campo = [this](const QString &id, const QString &tag, const Currency &valor, const QString &desc) {
        Gerador.wCampo(tcDe2, id, tag, 3, 15, 1, v(valor), desc);
    };
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    if (completo) {
        const cfe::TICMSTot &i = t.ICMSTot;
        // One positive total is enough to open the group, and then all eight are written, zeros
        // included.
        if (positivo(i.vICMS) || positivo(i.vProd) || positivo(i.vDesc) || positivo(i.vPIS) || positivo(i.vCOFINS)
            || positivo(i.vPISST) || positivo(i.vCOFINSST) || positivo(i.vOutro)) {
            Gerador.wGrupo(u"ICMSTot"_s, u"W02"_s);
            campo(u"W03"_s, u"vICMS"_s, i.vICMS, u"Valor do ICMS"_s);
            campo(u"W04"_s, u"vProd"_s, i.vProd, u"Valor Total Bruto dos Produtos ou Serviços"_s);
            campo(u"W05"_s, u"vDesc"_s, i.vDesc, u"Valor do desconto"_s);
            campo(u"W06"_s, u"vPIS"_s, i.vPIS, u"Valor do PIS"_s);
            campo(u"W07"_s, u"vCOFINS"_s, i.vCOFINS, u"Valor do COFINS"_s);
            campo(u"W08"_s, u"vPISST"_s, i.vPISST, u"Valor do PIS ST"_s);
            campo(u"W09"_s, u"vCOFINSST"_s, i.vCOFINSST, u"Valor do COFINS ST"_s);
            campo(u"W10"_s, u"vOutro"_s, i.vOutro, u"Outras Despesas Acessórias"_s);
            Gerador.wGrupo(u"/ICMSTot"_s);
        }
        // Its place between ICMSTot and ISSQNtot is part of the element order and must not move.
        campo(u"W11"_s, u"vCFe"_s, t.vCFe, u"Valor Total do CF-e"_s);
        const cfe::TISSQNtot &s = t.ISSQNtot;
        // Works like ICMSTot: without any service amount the group is missing, otherwise it is
        // complete.
        if (positivo(s.vBC) || positivo(s.vISS) || positivo(s.vPIS) || positivo(s.vCOFINS) || positivo(s.vPISST)
            || positivo(s.vCOFINSST)) {
            Gerador.wGrupo(u"ISSQNtot"_s, u"W12"_s);
            campo(u"W13"_s, u"vBC"_s, s.vBC, u"Valor da BC do ICMS"_s);
            campo(u"W14"_s, u"vISS"_s, s.vISS, u"Valor do Imposto sobre Serviço"_s);
            campo(u"W15"_s, u"vPIS"_s, s.vPIS, u"Valor do PIS"_s);
            campo(u"W16"_s, u"vCOFINS"_s, s.vCOFINS, u"Valor do COFINS"_s);
            campo(u"W17"_s, u"vPISST"_s, s.vPISST, u"Valor do PIS ST"_s);
            campo(u"W18"_s, u"vCOFINSST"_s, s.vCOFINSST, u"Valor do COFINS ST"_s);
            Gerador.wGrupo(u"/ISSQNtot"_s);
        }
    }
    const cfe::TDescAcrEntr &d = t.DescAcrEntr;
    // Written in both modes, since the discount or surcharge is input data. Both fields are
    // optional, so one can be given without the other.
    if (positivo(d.vDescSubtot) || positivo(d.vAcresSubtot)) {
        Gerador.wGrupo(u"DescAcrEntr"_s, u"W19"_s);
        Gerador.wCampo(tcDe2, u"W20"_s, u"vDescSubtot"_s, 3, 15, 0, v(d.vDescSubtot), u"Valor de Desconto sobre Subtotal"_s);
        Gerador.wCampo(tcDe2, u"W21"_s, u"vAcresSubtot"_s, 3, 15, 0, v(d.vAcresSubtot), u"Valor de Acréscimo sobre Subtotal"_s);
        Gerador.wGrupo(u"/DescAcrEntr"_s);
    }
    campo(u"W22"_s, u"vCFeLei12741"_s, t.vCFeLei12741, u"Valor aproximado dos tributos do CFe-SAT – Lei 12741/12."_s);
    Gerador.wGrupo(u"/total"_s);
}

// The group is opened even when there are no payments.
void TCFeW::GerarPgto()
{
    Gerador.wGrupo(u"pgto"_s, u"WA01"_s);
    // More than ten payments raise an alert, but the loop below still writes all of them.
    if (CFe.Pagto.size() > 10)
        Gerador.wAlerta(u"WA02"_s, u"MP"_s, u"Grupo de informações sobre Pagamento do CFe"_s, msgMaximo + u"10"_s);
    for (const cfe::TMPCollectionItem &mp : CFe.Pagto) {
        Gerador.wGrupo(u"MP"_s, u"WA02"_s);
        Gerador.wCampo(tcStr, u"WA03"_s, u"cMP"_s, 2, 2, 0, CodigoMPParaTexto(mp.cMP), u"Código do Meio de Pagamento"_s);
        Gerador.wCampo(tcDe2, u"WA04"_s, u"vMP"_s, 3, 15, 1, v(mp.vMP), u"Valor do Meio de Pagamento"_s);
        Gerador.wCampo(tcInt, u"WA05"_s, u"cAdmC"_s, 3, 3, 0, mp.cAdmC, u"Credenciadora de cartão de débito ou crédito"_s);
        // The authorization number exists from layout 0.09; the reader uses the same limit.
        if (versao(0.09))
            Gerador.wCampo(tcStr, u"WA07"_s, u"cAut"_s, 1, 20, 0, mp.cAut, u"Número da Autorização"_s);
        Gerador.wGrupo(u"/MP"_s);
    }
    // The change follows the payments and is left out in application mode.
    if (!ApenasTagsAplicacao)
        Gerador.wCampo(tcDe2, u"WA06"_s, u"vTroco"_s, 3, 15, 1, v(CFe.Pagto.vTroco), u"Valor do troco"_s);
    Gerador.wGrupo(u"/pgto"_s);
}

// Leaves the group out when there is neither a text nor an observation in it.
void TCFeW::GerarInfAdic()
{
    const cfe::TInfAdic &inf = CFe.InfAdic;
    if (inf.infCpl.trimmed().isEmpty() && inf.obsFisco.isEmpty())
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    // The generator is shared by all methods, so its setting is saved here and put back after the
    // one field whose blanks must be kept.
    const bool espacos = Gerador.Opcoes.RetirarEspacos;
    Gerador.Opcoes.RetirarEspacos = false;
    try {
        Gerador.wCampo(tcStr, u"Z02"_s, u"infCpl"_s, 1, 5000, 0, inf.infCpl,
                       u"Informações complementares de interesse do Contribuinte"_s);
    } catch (...) {
        // Restored on this path too, or fields written after a failed call would keep their extra
        // blanks.
        Gerador.Opcoes.RetirarEspacos = espacos;
        throw;
    }
    Gerador.Opcoes.RetirarEspacos = espacos;
    // The older layout has the observations inside this group; from 0.08 GerarXml writes them
    // after it.
    if (!versao(0.08))
        GerarObsFisco(u"Z03"_s, u"Z04"_s, u"Z05"_s, true);
    Gerador.wGrupo(u"/infAdic"_s);
}

// Serves both layouts: the caller passes the field ids and says which list is meant. In
// application mode nothing is written.
void TCFeW::GerarObsFisco(const QString &idGrupo, const QString &idItem, const QString &idTexto, bool dentroDeInfAdic)
{
    if (ApenasTagsAplicacao)
        return;
    // Before 0.08 the list inside InfAdic is used, from then on the one of the document. An
    // observation put in the other list does not appear in the text.
    const QList<cfe::TobsFiscoCollectionItem> &lista = dentroDeInfAdic ? CFe.InfAdic.obsFisco : CFe.obsFisco;
    // The alert carries the id of the group, while problems with a single entry below use idItem.
    if (lista.size() > 10)
        Gerador.wAlerta(idGrupo, u"obsFisco"_s, u"Observações de interesse do Fisco"_s, msgMaximo + u"10"_s);
    for (const cfe::TobsFiscoCollectionItem &obs : lista) {
        // The trimmed name is both measured and written, so surrounding blanks do not count
        // towards the limit.
        const QString campo = obs.xCampo.trimmed();
        Gerador.wGrupo(u"obsFisco xCampo=\""_s + escaparAtributoCFe(campo) + u'"', idItem);
        // Measured before escaping: "A&B" counts as 3 characters although the attribute holds
        // A&amp;B.
        if (campo.size() > 20)
            Gerador.wAlerta(idItem, u"xCampo"_s, u"Identificação do Campo"_s, u"Tamanho maior que o máximo permitido"_s);
        // The element is written even without a name, with an empty xCampo, and the alert reports
        // it.
        if (campo.isEmpty())
            Gerador.wAlerta(idItem, u"xCampo"_s, u"Identificação do Campo"_s, u"Nenhum valor informado"_s);
        Gerador.wCampo(tcStr, idTexto, u"xTexto"_s, 1, 60, 1, obs.xTexto, u"Conteúdo do Campo"_s);
        Gerador.wGrupo(u"/obsFisco"_s);
    }
}

// Runs in both modes; whether anything is written depends on the option and on the signature data.
void TCFeW::GerarAssinatura() { AnexarAssinatura(CFe.signature, Opcoes.GerarTagAssinatura, CFe.infCFe.ID, Gerador); }

// Adds the signature element at the end of the generator's text, if the option asks for it. It
// works on its arguments alone and changes s, whose URI and generator text are set again.
void TCFeW::AnexarAssinatura(TSignature &s, TTagAssinatura quando, const QString &ID, TGerador &gerador)
{
    // Digest, signature value and certificate count together. A signature with just one or two of
    // them is neither full nor empty, so it is written under taSempre alone.
    const bool cheia = !s.DigestValue.isEmpty() && !s.SignatureValue.isEmpty() && !s.X509Certificate.isEmpty();
    const bool vazia = s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    bool gerar = false;
    switch (quando) {
    case TTagAssinatura::taNunca: gerar = false; break;
    case TTagAssinatura::taSempre: gerar = true; break;
    case TTagAssinatura::taSomenteSeAssinada: gerar = cheia; break;
    // Writes the element for a document that has no signature data yet.
    case TTagAssinatura::taSomenteParaNaoAssinada: gerar = vazia; break;
    }
    if (!gerar)
        return;
    // The URI is built from the digits of the ID, so a URI read or set earlier is replaced.
    s.URI = SomenteNumeros(ID);
    // The signature has its own generator. It is emptied first so that text from an earlier call
    // is not appended a second time.
    s.Gerador.ArquivoFormatoXML.clear();
    // Takes over the indentation of the main text, so that both parts are laid out alike.
    s.Gerador.Opcoes.IdentarXML = gerador.Opcoes.IdentarXML;
    s.GerarXML();
    // Appended as finished text and not through wGrupo, so the caller must be at the place where
    // the signature belongs.
    gerador.ArquivoFormatoXML += s.Gerador.ArquivoFormatoXML;
}

}  // namespace kivo

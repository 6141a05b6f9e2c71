// The closing groups of the NF-e writer: totals, transport, billing, payments, intermediary,
// additional information, export, purchase, sugar cane and the technical contact.
#include "nfe/model/TNFeW.h"

#include "dfe/assinatura/UtilDFe.h"
#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeWComum.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Wraps the amount with QVariant::fromValue so that Campo can take both money types through one
// parameter. The variant keeps the C++ type it was given, so a Currency or a Decimal is not turned
// into floating point on the way.
QVariant valorTotal(const Currency &valor) { return QVariant::fromValue(valor); }
QVariant valorTotal(const Decimal &valor) { return QVariant::fromValue(valor); }

// The comparison is strict: an amount equal to Currency() or below it does not count as filled.
// The optional groups use this to decide whether they are written, so a group holding nothing but
// zeros is left out.
bool positivoTotal(const Currency &valor) { return valor > Currency(); }

// Text made of blanks alone counts as empty. The trimming serves the test alone; callers still
// hand the original text to Campo unless they trim it themselves.
bool preenchido(const QString &texto) { return !texto.trimmed().isEmpty(); }

}  // namespace

// Opens the total group, lets three methods write inside it, then closes it. ICMSTot is written
// unconditionally, while ISSQNtot and retTrib return without output when they have no positive
// amount. The call order is the element order in the XML, which the NF-e schema fixes as a
// sequence.
void TNFeW::GerarGrupoTotal()
{
    Gerador.wGrupo(u"total"_s, u"W01"_s);
    GerarGrupoICMSTot();
    GerarGrupoISSQNtot();
    GerarGrupoRetTrib();
    Gerador.wGrupo(u"/total"_s);
}

// Copies the totals as they stand in the model; nothing is summed from the items here. Fields that
// depend on the layout version sit between the common ones because the position of each call is
// the position of its element, so the version blocks cannot be merged into one.
void TNFeW::GerarGrupoICMSTot()
{
    const TICMSTot &tot = NFe->Total.ICMSTot;
    const bool v310 = versaoAPartirDe(3.10);
    const bool v400 = versaoAPartirDe(4.00);
    // Fixes the type, the size limits and the wrapping of the value, leaving the occurrence to the
    // caller: 1 for a total the layout requires, 0 for one that may be absent.
    const auto campo = [this](const QString &id, const QString &tag, const Currency &valor, int occ,
                              const QString &desc) { Campo(TTipoCampo::tcDe2, id, tag, 1, 15, occ, valorTotal(valor), desc); };
    Gerador.wGrupo(u"ICMSTot"_s, u"W02"_s);
    campo(u"W03"_s, u"vBC"_s, tot.vBC, 1, u"Valor da BC do ICMS"_s);
    campo(u"W04"_s, u"vICMS"_s, tot.vICMS, 1, u"Valor do ICMS"_s);
    // A 4.00 document passes this test as well as the later v400 ones, so the blocks add up: 3.10
    // gets the W04a to W04g fields, and 4.00 gets these plus vFCP, the W06a to W06e fields and
    // vIPIDevol.
    if (v310) {
        campo(u"W04a"_s, u"vICMSDeson"_s, tot.vICMSDeson, 1, u"Valor do ICMS Desoneração"_s);
        campo(u"W04c"_s, u"vFCPUFDest"_s, tot.vFCPUFDest, 0, u"Valor do ICMS"_s);
        campo(u"W04e"_s, u"vICMSUFDest"_s, tot.vICMSUFDest, 0, u"Valor do ICMS"_s);
        campo(u"W04g"_s, u"vICMSUFRemet"_s, tot.vICMSUFRemet, 0, u"Valor do ICMS"_s);
    }
    if (v400)
        campo(u"W04h"_s, u"vFCP"_s, tot.vFCP, 1, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s);
    campo(u"W05"_s, u"vBCST"_s, tot.vBCST, 1, u"Valor da BC do ICMS ST"_s);
    campo(u"W06"_s, u"vST"_s, tot.vST, 1, u"Valor TOTAL Icms substituição Tributária"_s);
    if (v400) {
        campo(u"W06a"_s, u"vFCPST"_s, tot.vFCPST, 1, u"Valor do FCP retido por Substituição Tributária"_s);
        campo(u"W06b"_s, u"vFCPSTRet"_s, tot.vFCPSTRet, 1, u"Valor do FCP retido por Substituição Tributária"_s);
        campo(u"W06b1"_s, u"qBCMono"_s, tot.qBCMono, 0, u"Quantidade tributada"_s);
        campo(u"W06c"_s, u"vICMSMono"_s, tot.vICMSMono, 0, u"Valor do ICMS próprio"_s);
        campo(u"W06c1"_s, u"qBCMonoReten"_s, tot.qBCMonoReten, 0, u"Quantidade tributada sujeita a retenção"_s);
        campo(u"W06d"_s, u"vICMSMonoReten"_s, tot.vICMSMonoReten, 0, u"Valor do ICMS com retenção"_s);
        campo(u"W06d1"_s, u"qBCMonoRet"_s, tot.qBCMonoRet, 0, u"Quantidade tributada retida anteriormente"_s);
        campo(u"W06e"_s, u"vICMSMonoRet"_s, tot.vICMSMonoRet, 0, u"Valor do ICMS retido anteriormente"_s);
    }
    campo(u"W07"_s, u"vProd"_s, tot.vProd, 1, u"Valor Total Bruto dos Produtos ou Serviços"_s);
    campo(u"W08"_s, u"vFrete"_s, tot.vFrete, 1, u"Valor Total do Frete"_s);
    campo(u"W09"_s, u"vSeg"_s, tot.vSeg, 1, u"Valor Total do Seguro"_s);
    campo(u"W10"_s, u"vDesc"_s, tot.vDesc, 1, u"Valor do desconto"_s);
    campo(u"W11"_s, u"vII"_s, tot.vII, 1, u"Valor do Imposto de Importação"_s);
    campo(u"W12"_s, u"vIPI"_s, tot.vIPI, 1, u"Valor do Imposto sobre Produtos Industrializados"_s);
    if (v400)
        campo(u"W12a"_s, u"vIPIDevol"_s, tot.vIPIDevol, 1, u"Valor do IPI Devolvido"_s);
    campo(u"W13"_s, u"vPIS"_s, tot.vPIS, 1, u"Valor do PIS"_s);
    campo(u"W14"_s, u"vCOFINS"_s, tot.vCOFINS, 1, u"Valor do COFINS"_s);
    campo(u"W15"_s, u"vOutro"_s, tot.vOutro, 1, u"Outras Despesas Acessórias"_s);
    campo(u"W16"_s, u"vNF"_s, tot.vNF, 1, u"Valor Total do DF-e"_s);
    campo(u"W16a"_s, u"vTotTrib"_s, tot.vTotTrib, 0, u"Valor Aproximado Total de Tributos"_s);
    Gerador.wGrupo(u"/ICMSTot"_s);
}

// Writes the service totals, or nothing at all. The decision rests on five amounts: vServ, vBC,
// vISS, vPIS and vCOFINS. The deductions, discounts and withheld tax added from 3.10 on do not
// open the group by themselves.
void TNFeW::GerarGrupoISSQNtot()
{
    using enum TTipoCampo;
    const TISSQNtot &tot = NFe->Total.ISSQNtot;
    if (!(positivoTotal(tot.vServ) || positivoTotal(tot.vBC) || positivoTotal(tot.vISS) || positivoTotal(tot.vPIS) || positivoTotal(tot.vCOFINS)))
        return;
    // Unlike the helper in GerarGrupoICMSTot, this one passes occurrence 0 for the amounts, since
    // a document with services need not have a value for every one of them.
    const auto campo = [this](const QString &id, const QString &tag, const Currency &valor, const QString &desc) {
        Campo(tcDe2, id, tag, 1, 15, 0, valorTotal(valor), desc);
    };
    Gerador.wGrupo(u"ISSQNtot"_s, u"W17"_s);
    campo(u"W18"_s, u"vServ"_s, tot.vServ,
          u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"_s);
    campo(u"W19"_s, u"vBC"_s, tot.vBC, u"Valor da BC do ICMS"_s);
    campo(u"W20"_s, u"vISS"_s, tot.vISS, u"Valor do Imposto sobre Serviço"_s);
    campo(u"W21"_s, u"vPIS"_s, tot.vPIS, u"Valor do PIS"_s);
    campo(u"W22"_s, u"vCOFINS"_s, tot.vCOFINS, u"Valor do COFINS"_s);
    if (versaoAPartirDe(3.10)) {
        // The date is passed with occurrence 1, so once the group is open in a 3.10 or later
        // document it is a required field, unlike the amounts around it.
        Campo(tcDat, u"W22a"_s, u"dCompet"_s, 10, 10, 1, tot.dCompet, u"Data da Prestação do Serviço"_s);
        campo(u"W22b"_s, u"vDeducao"_s, tot.vDeducao, u"Valor da Dedução"_s);
        campo(u"W22c"_s, u"vOutro"_s, tot.vOutro, u"Valor Outras Deduções"_s);
        campo(u"W22d"_s, u"vDescIncond"_s, tot.vDescIncond, u"Valor Desconto Incondicionado"_s);
        campo(u"W22e"_s, u"vDescCond"_s, tot.vDescCond, u"Valor Desconto Condicionado"_s);
        campo(u"W22f"_s, u"vISSRet"_s, tot.vISSRet, u"Valor Retenção ISS"_s);
        // RTISSNenhum stands for no special regime, so the element is skipped before the enum is
        // turned into text.
        if (tot.cRegTrib != TRegTribISSQN::RTISSNenhum)
            Campo(tcStr, u"W22g"_s, u"cRegTrib"_s, 1, 1, 0, RegTribISSQNParaTexto(tot.cRegTrib),
                  u"Código do Regime Especial de Tributação"_s);
    }
    Gerador.wGrupo(u"/ISSQNtot"_s);
}

// Writes the withheld taxes when at least one of the seven amounts is positive. The test covers
// the same seven fields that are written below, so a field added to the group must also be added
// to the test, or a document with that amount alone would lose it.
void TNFeW::GerarGrupoRetTrib()
{
    const TretTrib &ret = NFe->Total.retTrib;
    if (!(positivoTotal(ret.vRetPIS) || positivoTotal(ret.vRetCOFINS) || positivoTotal(ret.vRetCSLL) || positivoTotal(ret.vBCIRRF)
          || positivoTotal(ret.vIRRF) || positivoTotal(ret.vBCRetPrev) || positivoTotal(ret.vRetPrev)))
        return;
    const auto campo = [this](const QString &id, const QString &tag, const Currency &valor, const QString &desc) {
        Campo(TTipoCampo::tcDe2, id, tag, 1, 15, 0, valorTotal(valor), desc);
    };
    Gerador.wGrupo(u"retTrib"_s, u"W23"_s);
    campo(u"W24"_s, u"vRetPIS"_s, ret.vRetPIS, u"Valor Retido do PIS"_s);
    campo(u"W25"_s, u"vRetCOFINS"_s, ret.vRetCOFINS, u"Valor Retido do COFINS"_s);
    campo(u"W26"_s, u"vRetCSLL"_s, ret.vRetCSLL, u"Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"_s);
    campo(u"W27"_s, u"vBCIRRF"_s, ret.vBCIRRF, u"Base de Cálculo do IRRF"_s);
    campo(u"W28"_s, u"vIRRF"_s, ret.vIRRF, u"Valor do Imposto de Renda Retido na Fonte"_s);
    campo(u"W29"_s, u"vBCRetPrev"_s, ret.vBCRetPrev, u"Base de Cálculo da Retenção da Previdência Social"_s);
    campo(u"W30"_s, u"vRetPrev"_s, ret.vRetPrev, u"Valor da Retenção da Previdência Social"_s);
    Gerador.wGrupo(u"/retTrib"_s);
}

// The transp group and its modFrete are written for every document, even when nothing else about
// transport is filled in. The methods called here return without output when their data is empty,
// and their order between modFrete, vagao, balsa and the volumes is the element order of the
// group.
void TNFeW::GerarGrupoTransp()
{
    const TTransp &transp = NFe->Transp;
    Gerador.wGrupo(u"transp"_s, u"X01"_s);
    Campo(TTipoCampo::tcStr, u"X02"_s, u"modFrete"_s, 1, 1, 1, ModalidadeFreteParaTexto(transp.modFrete),
          u"Modalidade do Frete"_s);
    GerarGrupoTransporta();
    GerarGrupoRetTransp();
    GerarGrupoVeicTransp();
    GerarGruposReboque();
    Campo(TTipoCampo::tcStr, u"X25a"_s, u"vagao"_s, 1, 20, 0, transp.vagao, u"Identificação do vagão"_s);
    Campo(TTipoCampo::tcStr, u"X25b"_s, u"balsa"_s, 1, 20, 0, transp.balsa, u"Identificação da balsa"_s);
    GerarGruposVol();
    Gerador.wGrupo(u"/transp"_s);
}

// Writes the carrier when any of its six texts is filled. All the fields inside are optional, so a
// carrier known by name alone gives a valid call path: xNome is written and the CNPJ or CPF step
// is skipped.
void TNFeW::GerarGrupoTransporta()
{
    using enum TTipoCampo;
    const TTransporta &t = NFe->Transp.Transporta;
    if (!(preenchido(t.CNPJCPF) || preenchido(t.xNome) || preenchido(t.IE) || preenchido(t.xEnder)
          || preenchido(t.xMun) || preenchido(t.UF)))
        return;
    Gerador.wGrupo(u"transporta"_s, u"X03"_s);
    // One string may hold either document, so both field ids are handed over, X04 and X05.
    if (preenchido(t.CNPJCPF))
        Gerador.wCampoCNPJCPF(u"X04"_s, u"X05"_s, t.CNPJCPF, true, true);
    Campo(tcStr, u"X06"_s, u"xNome"_s, 1, 60, 0, t.xNome, u"Razão social ou Nome"_s);
    const QString descIE = u"Inscrição Estadual"_s;
    // ISENTO is a word the layout accepts in place of a registration number. It needs its own
    // branch because SomenteNumeros would strip all its letters and leave an empty string.
    if (t.IE.trimmed() == u"ISENTO"_s) {
        Campo(tcStr, u"X07"_s, u"IE"_s, 2, 14, 0, t.IE.trimmed(), descIE);
    } else {
        Campo(tcStr, u"X07"_s, u"IE"_s, 2, 14, 0, SomenteNumeros(t.IE), descIE);
        // The check is optional and applies to real numbers alone, not to ISENTO. It receives the
        // text as typed together with the state, since the rules for the check digits differ from
        // state to state. A failure is reported as an alert after the field has been passed on.
        if (Opcoes.ValidarInscricoes && !t.IE.isEmpty() && !InscricaoEstadualValida(t.IE, t.UF))
            Gerador.wAlerta(u"X07"_s, u"IE"_s, descIE, msgInvalido);
    }
    Campo(tcStr, u"X08"_s, u"xEnder"_s, 1, 60, 0, t.xEnder, u"Endereço Completo"_s);
    Campo(tcStr, u"X09"_s, u"xMun"_s, 1, 60, 0, t.xMun, u"Nome do município"_s);
    if (preenchido(t.UF)) {
        Campo(tcStr, u"X10"_s, u"UF"_s, 1, 2, 0, t.UF, u"Sigla da UF"_s);
        if (!SiglaUFValida(t.UF))
            Gerador.wAlerta(u"X10"_s, u"UF"_s, u"Sigla da UF"_s, msgInvalido);
    }
    Gerador.wGrupo(u"/transporta"_s);
}

// Writes the ICMS withheld on transport when any one of its six values is filled. From then on all
// six are passed as required, so filling vServ alone also brings in the rate, the CFOP and the
// municipality.
void TNFeW::GerarGrupoRetTransp()
{
    using enum TTipoCampo;
    const TretTransp &r = NFe->Transp.retTransp;
    if (!(positivoTotal(r.vServ) || positivoTotal(r.vBCRet) || positivoTotal(r.pICMSRet) || positivoTotal(r.vICMSRet)
          || preenchido(r.CFOP) || r.cMunFG > 0))
        return;
    Gerador.wGrupo(u"retTransp"_s, u"X11"_s);
    Campo(tcDe2, u"X12"_s, u"vServ"_s, 1, 15, 1, valorTotal(r.vServ),
          u"Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"_s);
    Campo(tcDe2, u"X13"_s, u"vBCRet"_s, 1, 15, 1, valorTotal(r.vBCRet), u"BC da Retenção do ICMS"_s);
    Campo(tcDe2, u"X14"_s, u"pICMSRet"_s, 1, 5, 1, valorTotal(r.pICMSRet), u"Alíquota da Retenção"_s);
    Campo(tcDe2, u"X15"_s, u"vICMSRet"_s, 1, 15, 1, valorTotal(r.vICMSRet), u"Valor do ICMS Retido"_s);
    // The field takes exactly four characters, so punctuation is removed first: 5.353 becomes
    // 5353. With the dot left in, it would be five characters long and break the limit.
    Campo(tcEsp, u"X16"_s, u"CFOP"_s, 4, 4, 1, SomenteNumeros(r.CFOP), u"CFOP"_s);
    Campo(tcStr, u"X17"_s, u"cMunFG"_s, 7, 7, 1, QString::number(r.cMunFG), u"Código do Município FG"_s);
    if (!CodigoMunicipioValido(r.cMunFG))
        Gerador.wAlerta(u"X17"_s, u"cMunFG"_s, u"Código do Município FG"_s, msgInvalido);
    Gerador.wGrupo(u"/retTransp"_s);
}

void TNFeW::GerarGrupoVeicTransp()
{
    const TveicTransp &veic = NFe->Transp.veicTransp;
    if (!(preenchido(veic.placa) || preenchido(veic.UF) || preenchido(veic.RNTC)))
        return;
    Gerador.wGrupo(u"veicTransp"_s, u"X18"_s);
    GerarCamposVeiculo(19, veic.placa, veic.UF, veic.RNTC);
    Gerador.wGrupo(u"/veicTransp"_s);
}

// Writes the three fields shared by the towing vehicle and the trailers. Their ids are
// consecutive, so the caller gives the number of the first: 19 yields X19 for the plate, X20 for
// the state and X21 for the RNTC, while 23 yields X23, X24 and X25.
void TNFeW::GerarCamposVeiculo(int idPlaca, const QString &placa, const QString &UF, const QString &RNTC)
{
    using enum TTipoCampo;
    const QString idUF = u"X%1"_s.arg(idPlaca + 1);
    Campo(tcStr, u"X%1"_s.arg(idPlaca), u"placa"_s, 6, 7, 1, placa, u"Placa do Veículo"_s);
    Campo(tcStr, idUF, u"UF"_s, 2, 2, 0, UF, u"Sigla da UF"_s);
    // The state is optional, so an empty one raises no alert; a filled one must be a known
    // abbreviation.
    if (!UF.isEmpty() && !SiglaUFValida(UF))
        Gerador.wAlerta(idUF, u"UF"_s, u"Sigla da UF"_s, msgInvalido);
    Campo(tcStr, u"X%1"_s.arg(idPlaca + 2), u"RNTC"_s, 1, 20, 0, RNTC,
          u"Registro Nacional de Transportador de Carga (ANTT)"_s);
}

void TNFeW::GerarGruposReboque()
{
    const TreboqueCollection &lista = NFe->Transp.Reboque;
    // The limit is five, so a sixth trailer triggers the alert. The loop below has no cap of its
    // own and goes through the whole list, so nothing is silently cut off.
    if (lista.Count() > 5)
        AlertaLimite(u"X22"_s, u"reboque"_s, u"5"_s, u"Reboque"_s);
    for (const TreboqueCollectionItem &reboque : lista) {
        Gerador.wGrupo(u"reboque"_s, u"X22"_s);
        GerarCamposVeiculo(23, reboque.placa, reboque.UF, reboque.RNTC);
        Gerador.wGrupo(u"/reboque"_s);
    }
}

// Writes one vol group per item, with its seals nested inside. The loop runs by index rather than
// by reference because GerarGruposLacres looks the volume up again in the model.
void TNFeW::GerarGruposVol()
{
    using enum TTipoCampo;
    const TVolCollection &lista = NFe->Transp.Vol;
    for (int i = 0; i < lista.Count(); ++i) {
        const TVolCollectionItem &vol = lista[i];
        Gerador.wGrupo(u"vol"_s, u"X26"_s);
        Campo(tcInt, u"X27"_s, u"qVol"_s, 1, 15, 1, vol.qVol, u"Quantidade de volumes transportados"_s);
        Campo(tcStr, u"X28"_s, u"esp"_s, 1, 60, 0, vol.esp, u"Espécie dos volumes transportados"_s);
        Campo(tcStr, u"X29"_s, u"marca"_s, 1, 60, 0, vol.marca, u"Marca dos volumes transportados"_s);
        Campo(tcStr, u"X30"_s, u"nVol"_s, 1, 60, 0, vol.nVol, u"Numeração dos volumes transportados"_s);
        // Weights use three decimal places, tcDe3, where the money fields use two.
        Campo(tcDe3, u"X31"_s, u"pesoL"_s, 1, 15, 0, valorTotal(vol.pesoL), u"Peso Líquido (em kg)"_s);
        Campo(tcDe3, u"X32"_s, u"pesoB"_s, 1, 15, 0, valorTotal(vol.pesoB), u"Peso Bruto (em kg)"_s);
        GerarGruposLacres(i);
        Gerador.wGrupo(u"/vol"_s);
    }
}

// indiceVol must be a valid position in Transp.Vol; it is used without a range test. A volume with
// no seals produces no output. Each seal gets a lacres group of its own with a single number in
// it.
void TNFeW::GerarGruposLacres(int indiceVol)
{
    for (const TLacresCollectionItem &lacre : NFe->Transp.Vol[indiceVol].Lacres) {
        Gerador.wGrupo(u"lacres"_s, u"X33"_s);
        Campo(TTipoCampo::tcStr, u"X34"_s, u"nLacre"_s, 1, 60, 1, lacre.nLacre, u"Número dos Lacres"_s);
        Gerador.wGrupo(u"/lacres"_s);
    }
}

// The invoice and its instalments are independent: either one is enough to open cobr. With
// instalments alone the fat group is left out, and with an invoice alone GerarGruposDup loops over
// an empty list and writes nothing.
void TNFeW::GerarGrupoCobr()
{
    const TCobr &cobr = NFe->Cobr;
    // This test is made here and not inside GerarGrupoFat, because its result also decides whether
    // cobr is opened. GerarGrupoFat therefore writes without checking and must be called after
    // this test.
    const bool comFatura = preenchido(cobr.Fat.nFat) || positivoTotal(cobr.Fat.vOrig) || positivoTotal(cobr.Fat.vDesc)
                        || positivoTotal(cobr.Fat.vLiq);
    if (!comFatura && cobr.Dup.isEmpty())
        return;
    Gerador.wGrupo(u"cobr"_s, u"Y01"_s);
    if (comFatura)
        GerarGrupoFat();
    GerarGruposDup();
    Gerador.wGrupo(u"/cobr"_s);
}

void TNFeW::GerarGrupoFat()
{
    using enum TTipoCampo;
    const TFat &fat = NFe->Cobr.Fat;
    // The three amounts become required when the option is on and the layout is 4.00 or later. The
    // option has no effect on an older layout, where they stay optional.
    const int occ = Opcoes.CamposFatObrigatorios && versaoAPartirDe(4.00) ? 1 : 0;
    Gerador.wGrupo(u"fat"_s, u"Y02"_s);
    // The invoice number may be absent even when the values are required, and the schema refuses it empty.
    Campo(tcStr, u"Y03"_s, u"nFat"_s, 1, 60, 0, fat.nFat.trimmed(), u"Número da fatura"_s);
    Campo(tcDe2, u"Y04"_s, u"vOrig"_s, 1, 15, occ, valorTotal(fat.vOrig), u"Valor Original da Fatura"_s);
    Campo(tcDe2, u"Y05"_s, u"vDesc"_s, 1, 15, occ, valorTotal(fat.vDesc), u"Valor do desconto"_s);
    Campo(tcDe2, u"Y06"_s, u"vLiq"_s, 1, 15, occ, valorTotal(fat.vLiq), u"Valor Líquido da Fatura"_s);
    Gerador.wGrupo(u"/fat"_s);
}

void TNFeW::GerarGruposDup()
{
    using enum TTipoCampo;
    const TDupCollection &lista = NFe->Cobr.Dup;
    // From 4.00 on an instalment must have its number and due date; before that both may be
    // missing. The amount is required in either case.
    const int occ = versaoAPartirDe(4.00) ? 1 : 0;
    for (const TDupCollectionItem &dup : lista) {
        Gerador.wGrupo(u"dup"_s, u"Y07"_s);
        Campo(tcStr, u"Y08"_s, u"nDup"_s, 1, 60, occ, dup.nDup, u"Número da duplicata"_s);
        Campo(tcDat, u"Y09"_s, u"dVenc"_s, 10, 10, occ, dup.dVenc, u"Data de vencimento"_s);
        Campo(tcDe2, u"Y10"_s, u"vDup"_s, 1, 15, 1, valorTotal(dup.vDup), u"Valor da duplicata"_s);
        Gerador.wGrupo(u"/dup"_s);
    }
    // Checked once after the loop: 120 instalments pass and the 121st raises the alert, after all
    // have been written.
    if (lista.Count() > 120)
        AlertaLimite(u"Y07"_s, u"dup"_s, u"120"_s, u"Numero do item"_s);
}

// The nesting depends on the layout. Two payments in 4.00 give one pag holding two detPag groups;
// in an older layout they give two separate pag groups and no wrapper. With an empty list the
// older layout writes nothing, while 4.00 still writes pag.
void TNFeW::GerarGrupoPag()
{
    using enum TTipoCampo;
    const TpagCollection &lista = NFe->pag;
    const bool v400 = versaoAPartirDe(4.00);
    if (v400)
        Gerador.wGrupo(u"pag"_s, u"YA01"_s);
    for (const TpagCollectionItem &pag : lista) {
        if (v400) {
            Gerador.wGrupo(u"detPag"_s, u"YA01a"_s);
            Campo(tcStr, u"YA01b"_s, u"indPag"_s, 1, 1, 0, IndicadorPagamentoParaTexto(pag.indPag),
                  u"Indicador da forma de pagamento"_s);
        } else {
            Gerador.wGrupo(u"pag"_s, u"YA01"_s);
        }
        Campo(tcStr, u"YA02"_s, u"tPag"_s, 2, 2, 1, FormaPagamentoParaTexto(pag.tPag), u"Forma de Pagamento"_s);
        Campo(tcStr, u"YA02a"_s, u"xPag"_s, 2, 60, 0, pag.xPag, u"Descrição da forma de Pagamento"_s);
        Campo(tcDe2, u"YA03"_s, u"vPag"_s, 1, 15, 1, valorTotal(pag.vPag), u"Valor do Pagamento"_s);
        Campo(tcDat, u"YA03a"_s, u"dPag"_s, 10, 10, 0, pag.dPag, u"Data de pagamento do Documento de Arrecadação"_s);
        // The two fields describe one establishment and go together: if either is filled, both are
        // passed as required.
        if (!pag.CNPJPag.isEmpty() || !pag.UFPag.isEmpty()) {
            Campo(tcStr, u"YA03c"_s, u"CNPJPag"_s, 14, 14, 1, pag.CNPJPag, u"CNPJ Transacional do Pagamento"_s);
            Campo(tcStr, u"YA03d"_s, u"UFPag"_s, 2, 2, 1, pag.UFPag,
                  u"UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"_s);
        }
        // The integration type decides whether card exists. With tiNaoInformado the whole group is
        // skipped, so a CNPJ, card brand or authorization stored in the payment is then not
        // written.
        if (pag.tpIntegra != TtpIntegra::tiNaoInformado) {
            Gerador.wGrupo(u"card"_s, u"YA04"_s);
            Campo(tcStr, u"YA04a"_s, u"tpIntegra"_s, 1, 1, 1, TpIntegraParaTexto(pag.tpIntegra),
                  u"Tipo de Integração para pagamento"_s);
            Campo(tcStr, u"YA05"_s, u"CNPJ"_s, 14, 14, 0, pag.CNPJ, u"CNPJ(MF)"_s);
            Campo(tcStr, u"YA06"_s, u"tBand"_s, 2, 2, 0, BandeiraCartaoParaTexto(pag.tBand),
                  u"Bandeira da Operadora de Cartão"_s);
            Campo(tcStr, u"YA07"_s, u"cAut"_s, 1, 128, 0, pag.cAut, u"Número da Autorização"_s);
            Campo(tcStr, u"YA07a"_s, u"CNPJReceb"_s, 14, 14, 0, pag.CNPJReceb, u"CNPJ do beneficiário do pagamento"_s);
            Campo(tcStr, u"YA07b"_s, u"idTermPag"_s, 0, 40, 0, pag.idTermPag,
                  u"Identificador do terminal de pagamento"_s);
            Gerador.wGrupo(u"/card"_s);
        }
        // Closes whichever group this pass of the loop opened. The choice must match the one at
        // the top of the loop, or the tags would not pair up.
        Gerador.wGrupo(v400 ? u"/detPag"_s : u"/pag"_s);
    }
    if (v400) {
        // The layout wants at least one payment; without one the group cannot be valid.
        if (lista.isEmpty())
            Gerador.wAlerta(u"YA01a"_s, u"detPag"_s, u"Grupo Detalhamento do Pagamento"_s, msgNenhumValor);
        // The change belongs to the list as a whole and not to one payment, so it is written once,
        // after the last detPag and before the outer pag is closed.
        Campo(tcDe2, u"YA09"_s, u"vTroco"_s, 1, 15, 0, valorTotal(lista.vTroco), u"Valor do Pagamento"_s);
        Gerador.wGrupo(u"/pag"_s);
    }
    if (lista.Count() > 100)
        AlertaLimite(u"YA01"_s, u"pag"_s, u"100"_s, QString());
}

void TNFeW::GerarGrupoInfIntermed()
{
    const TinfIntermed &intermed = NFe->infIntermed;
    // The joined text is empty when both parts are blank. One filled part is enough to open the
    // group, and both fields are then required.
    if ((intermed.CNPJ.trimmed() + intermed.idCadIntTran.trimmed()).isEmpty())
        return;
    Gerador.wGrupo(u"infIntermed"_s, u"YB01"_s);
    Campo(TTipoCampo::tcStr, u"YB02"_s, u"CNPJ"_s, 14, 14, 1, intermed.CNPJ, u"CNPJ do Intermediador da Transação"_s);
    Campo(TTipoCampo::tcStr, u"YB03"_s, u"idCadIntTran"_s, 2, 60, 1, intermed.idCadIntTran,
          u"Nome do usuário ou identificação do perfil do vendedor no site do intermediador"_s);
    Gerador.wGrupo(u"/infIntermed"_s);
}

// The group is opened if either text is filled or any of the three lists has an item. The lists
// are tested by item count alone, so an observation with blank content still opens it.
void TNFeW::GerarGrupoInfAdic()
{
    const TInfAdic &inf = NFe->InfAdic;
    if (!preenchido(inf.infAdFisco) && !preenchido(inf.infCpl) && inf.obsCont.isEmpty() && inf.obsFisco.isEmpty()
        && inf.procRef.isEmpty())
        return;
    Gerador.wGrupo(u"infAdic"_s, u"Z01"_s);
    Campo(TTipoCampo::tcStr, u"Z02"_s, u"infAdFisco"_s, 1, 2000, 0, inf.infAdFisco,
          u"Informações adicionais de interesse do Fisco"_s);
    Campo(TTipoCampo::tcStr, u"Z03"_s, u"infCpl"_s, 1, 5000, 0, inf.infCpl,
          u"Informações complementares de interesse do Contribuinte"_s);
    GerarGruposObs(inf.obsCont, u"obsCont"_s, u"Z04"_s, u"ZO5"_s, u"Z06"_s, u"Observações de interesse do Contribuite"_s);
    GerarGruposObs(inf.obsFisco, u"obsFisco"_s, u"Z07"_s, u"ZO8"_s, u"Z09"_s, u"Observações de interesse do Fisco"_s);
    GerarGruposProcRef();
    Gerador.wGrupo(u"/infAdic"_s);
}

// Serves both obsCont and obsFisco, which share one structure and differ in tag, ids and
// description. More than ten observations raise an alert, and the loop still goes through all of
// them.
void TNFeW::GerarGruposObs(const TNFeLista<TobsCollectionItem> &lista, const QString &grupo, const QString &idGrupo,
                           const QString &idCampo, const QString &idTexto, const QString &descricao)
{
    if (lista.Count() > 10)
        AlertaLimite(idGrupo, grupo, u"10"_s, descricao);
    for (const TobsCollectionItem &obs : lista)
        GerarObservacao(obs.xCampo, obs.xTexto, grupo, idGrupo, idCampo, idTexto);
}

// xCampo is an attribute and not an element, so Campo cannot write or check it. The opening tag is
// built here as text, and the length and presence checks are made by hand.
void TNFeW::GerarObservacao(const QString &xCampo, const QString &xTexto, const QString &grupo, const QString &idGrupo,
                            const QString &idCampo, const QString &idTexto)
{
    // The schema takes the field name without blanks at its ends: it is written trimmed.
    const QString campo = xCampo.trimmed();
    Gerador.wGrupo(grupo + u" xCampo=\""_s + TextoAtributo(campo) + u'"', idGrupo);
    // The length is that of the trimmed name before TextoAtributo is applied, so any change made
    // for the XML does not count against the limit. A name of 20 characters passes and one of 21
    // is reported.
    if (campo.size() > 20)
        Gerador.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, msgMaior);
    else if (campo.isEmpty())
        Gerador.wAlerta(idCampo, u"xCampo"_s, u"Identificação do Campo"_s, msgNenhumValor);
    Campo(TTipoCampo::tcStr, idTexto, u"xTexto"_s, 1, 60, 1, xTexto, u"Conteúdo do Campo"_s);
    // The closing tag takes the bare group name, without the attribute that was part of the
    // opening text.
    Gerador.wGrupo(u'/' + grupo);
}

void TNFeW::GerarGruposProcRef()
{
    using enum TTipoCampo;
    const TprocRefCollection &lista = NFe->InfAdic.procRef;
    for (const TprocRefCollectionItem &proc : lista) {
        Gerador.wGrupo(u"procRef"_s, u"Z10"_s);
        Campo(tcStr, u"Z11"_s, u"nProc"_s, 1, 60, 1, proc.nProc, u"Identificador do processo ou ato concessório"_s);
        Campo(tcStr, u"Z12"_s, u"indProc"_s, 1, 1, 1, IndicadorProcessoParaTexto(proc.indProc),
              u"Indicador da origem do processo"_s);
        // The type of act is written for processes of origin ipSEFAZ alone; with any other origin
        // the stored tpAto is ignored.
        if (proc.indProc == TIndicadorProcesso::ipSEFAZ)
            Campo(tcStr, u"Z13"_s, u"tpAto"_s, 2, 2, 0, TpAtoParaTexto(proc.tpAto), u"Tipo do Ato Concessório"_s);
        Gerador.wGrupo(u"/procRef"_s);
    }
    if (lista.Count() > 100)
        AlertaLimite(u"Z10"_s, u"procRef"_s, u"100"_s, QString());
}

// The two layouts use different tags and different model fields for the same ids, ZA01 to ZA03.
// From 3.10 on UFSaidaPais and xLocExporta are read; before that, UFembarq and xLocEmbarq. Filling
// the fields of the other layout has no effect.
void TNFeW::GerarGrupoExporta()
{
    using enum TTipoCampo;
    const TExporta &exp = NFe->exporta;
    const QString descUF = u"Sigla da UF onde ocorrerá o embarque dos produtos"_s;
    const QString descLocal = u"Local onde ocorrerá o embarque dos produtos"_s;
    if (versaoAPartirDe(3.10)) {
        // The early return in either branch comes before the group is opened, so the shared
        // closing call at the end has an opening to match whenever it is reached.
        if ((exp.UFSaidaPais.trimmed() + exp.xLocExporta.trimmed()).isEmpty())
            return;
        Gerador.wGrupo(u"exporta"_s, u"ZA01"_s);
        Campo(tcStr, u"ZA02"_s, u"UFSaidaPais"_s, 2, 2, 1, exp.UFSaidaPais, descUF);
        if (!SiglaUFValida(exp.UFSaidaPais))
            Gerador.wAlerta(u"ZA02"_s, u"UFSaidaPais"_s, descUF, msgInvalido);
        Campo(tcStr, u"ZA03"_s, u"xLocExporta"_s, 1, 60, 1, exp.xLocExporta, descLocal);
        Campo(tcStr, u"ZA04"_s, u"xLocDespacho"_s, 1, 60, 0, exp.xLocDespacho, u"Local de Despacho"_s);
    } else {
        if ((exp.UFembarq.trimmed() + exp.xLocEmbarq.trimmed()).isEmpty())
            return;
        Gerador.wGrupo(u"exporta"_s, u"ZA01"_s);
        Campo(tcStr, u"ZA02"_s, u"UFEmbarq"_s, 2, 2, 1, exp.UFembarq, descUF);
        if (!SiglaUFValida(exp.UFembarq))
            Gerador.wAlerta(u"ZA02"_s, u"UFEmbarq"_s, descUF, msgInvalido);
        Campo(tcStr, u"ZA03"_s, u"xLocEmbarq"_s, 1, 60, 1, exp.xLocEmbarq, descLocal);
    }
    Gerador.wGrupo(u"/exporta"_s);
}

// The three fields are optional once the group is open, but at least one must have text for it to
// be written, which avoids an empty compra.
void TNFeW::GerarGrupoCompra()
{
    using enum TTipoCampo;
    const TCompra &compra = NFe->compra;
    if ((compra.xNEmp.trimmed() + compra.xPed.trimmed() + compra.xCont.trimmed()).isEmpty())
        return;
    Gerador.wGrupo(u"compra"_s, u"ZB01"_s);
    Campo(tcStr, u"ZB02"_s, u"xNEmp"_s, 1, 22, 0, compra.xNEmp, u"Nota de Empenho"_s);
    Campo(tcStr, u"ZB03"_s, u"xPed"_s, 1, 60, 0, compra.xPed, u"Pedido"_s);
    Campo(tcStr, u"ZB04"_s, u"xCont"_s, 1, 60, 0, compra.xCont, u"Contrato"_s);
    Gerador.wGrupo(u"/compra"_s);
}

// Writes the sugar cane supply when the harvest, the reference month, a daily supply or a
// deduction is present. Totals are taken from the model as stored, not added up from the two
// lists, so whoever fills the model must keep them consistent.
void TNFeW::GerarGrupoCana()
{
    using enum TTipoCampo;
    const TCana &cana = NFe->cana;
    if (!preenchido(cana.safra) && !preenchido(cana.ref) && cana.fordia.isEmpty() && cana.deduc.isEmpty())
        return;
    Gerador.wGrupo(u"cana"_s, u"ZC01"_s);
    Campo(tcStr, u"ZC02"_s, u"safra"_s, 4, 9, 0, cana.safra, u"Identificação da safra"_s);
    Campo(tcStr, u"ZC03"_s, u"ref"_s, 4, 9, 0, cana.ref, u"Mês e ano de referência"_s);
    // The daily supplies come before the quantity totals, and the deductions between those and the
    // money totals. This is the order of the ids, ZC04 to ZC15, and the order in the XML.
    GerarGruposForDia();
    Campo(tcDe10, u"ZC07"_s, u"qTotMes"_s, 1, 21, 1, valorTotal(cana.qTotMes), u"Quantidade Total do Mês"_s);
    Campo(tcDe10, u"ZC08"_s, u"qTotAnt"_s, 1, 21, 1, valorTotal(cana.qTotAnt), u"Quantidade Total Anterior"_s);
    Campo(tcDe10, u"ZC09"_s, u"qTotGer"_s, 1, 21, 1, valorTotal(cana.qTotGer), u"Quantidade Total Geral"_s);
    GerarGruposDeduc();
    Campo(tcDe2, u"ZC13"_s, u"vFor"_s, 1, 15, 1, valorTotal(cana.vFor), u"Valor dos Fornecimentos"_s);
    Campo(tcDe2, u"ZC14"_s, u"vTotDed"_s, 1, 15, 1, valorTotal(cana.vTotDed), u"Valor Total da Dedução"_s);
    Campo(tcDe2, u"ZC15"_s, u"vLiqFor"_s, 1, 15, 1, valorTotal(cana.vLiqFor), u"Valor Líquido dos Fornecimentos"_s);
    Gerador.wGrupo(u"/cana"_s);
}

void TNFeW::GerarGruposForDia()
{
    const TForDiaCollection &lista = NFe->cana.fordia;
    // Testing for 32 or more is the same as testing for more than 31, the number of days in the
    // longest month and the limit quoted in the alert.
    if (lista.Count() >= 32)
        AlertaLimite(u"ZC04"_s, u"forDia"_s, u"31"_s, u"Grupo de Fornecimento diário de cana"_s);
    for (const TForDiaCollectionItem &dia : lista) {
        // The day is an attribute of the opening tag. It is built from an integer, so unlike
        // xCampo in GerarObservacao it does not need TextoAtributo.
        Gerador.wGrupo(u"forDia dia=\""_s + QString::number(dia.dia) + u'"', u"ZC04"_s);
        Campo(TTipoCampo::tcDe10, u"ZC06"_s, u"qtde"_s, 11, 21, 1, valorTotal(dia.qtde), u"Quantidade"_s);
        Gerador.wGrupo(u"/forDia"_s);
    }
}

void TNFeW::GerarGruposDeduc()
{
    const TDeducCollection &lista = NFe->cana.deduc;
    if (lista.Count() > 10)
        AlertaLimite(u"ZC10"_s, u"deduc"_s, u"10"_s, u"Grupo de Deduções – Taxas e Contribuições"_s);
    for (const TDeducCollectionItem &deduc : lista) {
        Gerador.wGrupo(u"deduc"_s, u"ZC10"_s);
        Campo(TTipoCampo::tcStr, u"ZC11"_s, u"xDed"_s, 1, 60, 1, deduc.xDed, u"Descrição da Dedução"_s);
        Campo(TTipoCampo::tcDe2, u"ZC12"_s, u"vDed"_s, 1, 15, 1, valorTotal(deduc.vDed), u"Valor da Dedução"_s);
        Gerador.wGrupo(u"/deduc"_s);
    }
}

// The CNPJ decides whether the group is written; without it the contact, e-mail and telephone are
// ignored. With it, all three are passed as required.
void TNFeW::GerarGrupoInfRespTec()
{
    using enum TTipoCampo;
    const TinfRespTec &resp = NFe->infRespTec;
    if (resp.CNPJ.isEmpty())
        return;
    Gerador.wGrupo(u"infRespTec"_s, u"#081"_s);
    Gerador.wCampoCNPJ(u"#82"_s, resp.CNPJ, 1058, true);
    Campo(tcStr, u"#083"_s, u"xContato"_s, 2, 60, 1, resp.xContato, u"Nome da pessoa a ser contatada"_s);
    Campo(tcStr, u"#084"_s, u"email"_s, 6, 60, 1, resp.email, u"Endereço de E-mail"_s);
    // The schema takes the telephone as digits only.
    Campo(tcStr, u"#085"_s, u"fone"_s, 7, 12, 1, SomenteNumeros(resp.fone), u"Telefone"_s);
    // The identifier and its digest are written as a pair from one place, so neither can appear
    // without the other. The security code itself does not go into the document, just the digest.
    const auto csrt = [this](int id, const QString &hash) {
        Campo(tcInt, u"#086"_s, u"idCSRT"_s, 2, 2, 1, id,
              u"Identificador do código de segurança do responsável técnico"_s);
        Campo(tcStr, u"#087"_s, u"hashCSRT"_s, 28, 28, 1, hash,
              u"Hash do token do código de segurança do responsável técnico"_s);
    };
    // A code configured in the writer takes priority, and the digest is calculated anew from it
    // and from ChaveNFe, so the access key must be set before this method runs. Both IdCSRT and
    // CSRT are needed; if one is missing, the stored digest is used, and with no stored digest the
    // pair is left out.
    if (IdCSRT != 0 && !CSRT.isEmpty())
        csrt(IdCSRT, CalcularResumoCSRT(CSRT, ChaveNFe));
    else if (!resp.hashCSRT.isEmpty())
        csrt(resp.idCSRT, resp.hashCSRT);  // a document read keeps the digest it was signed with
    Gerador.wGrupo(u"/infRespTec"_s);
}

}  // namespace kivo

// The item taxes of the NF-e writer: ICMS of every situation, IPI, II, PIS, COFINS, ISSQN, the
// interstate share, the returned goods and the item observations.
#include "nfe/model/TNFeW.h"

#include "dfe/validacao/Validacoes.h"
#include "nfe/model/TNFe.h"
#include "nfe/model/TNFeWComum.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The tax values are held as Currency and the field calls take a QVariant, so each amount passes
// through here on its way out.
QVariant valorImposto(const Currency &valor) { return QVariant::fromValue(valor); }

// Serves as the "was it filled in" test of this file: zero and negative amounts both count as
// absent. Where a negative amount must count as present, the code uses isZero instead.
bool positivoImposto(const Currency &valor) { return valor > Currency(); }

// The alert description of each ICMS field.
QString descIcms(const QString &tag)
{
    // Built once, on the first call, and then shared by every ICMS field. The tag is the key, so
    // the same tag has the same alert text in each group that does not pass its own.
    static const QHash<QString, QString> descricoes = {
        {u"orig"_s, u"Origem da mercadoria"_s},
        {u"CST"_s, u"Código da situação tributária "_s},
        {u"CSOSN"_s, u"Código de Situação da Operação – Simples Nacional"_s},
        {u"modBC"_s, u"Modalidade de determinação da BC do ICMS"_s},
        {u"pRedBC"_s, u"Percentual da Redução de BC"_s},
        {u"vBC"_s, u"Valor da BC do ICMS"_s},
        {u"pICMS"_s, u"Alíquota do imposto"_s},
        {u"vICMS"_s, u"Valor do ICMS"_s},
        {u"vICMSOp"_s, u"Valor do ICMS"_s},
        {u"vICMSDif"_s, u"Valor do ICMS"_s},
        {u"cBenefRBC"_s, u"Código de Benefício Fiscal na UF aplicado ao item quando houver RBC."_s},
        {u"pDif"_s, u"Percentual do diferimento"_s},
        {u"vBCFCP"_s, u"Valor da Base de Cálculo do FCP"_s},
        {u"pFCP"_s, u"Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s},
        {u"vFCP"_s, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s},
        {u"pFCPDif"_s, u"Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s},
        {u"vFCPDif"_s, u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"_s},
        {u"vFCPEfet"_s, u"Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s},
        {u"modBCST"_s, u"Modalidade de determinação da BC do ICMS ST"_s},
        {u"pMVAST"_s, u"Percentual da margem de valor Adicionado do ICMS ST"_s},
        {u"pRedBCST"_s, u"Percentual da Redução de BC do ICMS ST"_s},
        {u"vBCST"_s, u"Valor da BC do ICMS ST"_s},
        {u"pICMSST"_s, u"Alíquota do imposto do ICMS ST"_s},
        {u"vICMSST"_s, u"Valor do ICMS Substituição Tributaria"_s},
        {u"vBCFCPST"_s, u"Valor da Base de Cálculo do FCP por Substituição Tributária"_s},
        {u"pFCPST"_s, u"Percentual do FCP retido por Substituição Tributária"_s},
        {u"vFCPST"_s, u"Valor do FCP retido por Substituição Tributária"_s},
        {u"pBCOp"_s, u"Percentual da BC operação própria"_s},
        {u"UFST"_s, u"UF para qual é devido o ICMS ST"_s},
        {u"vICMSDeson"_s, u"Valor do ICMS Desoneração"_s},
        {u"motDesICMS"_s, u"Motivo da desoneração do ICMS"_s},
        {u"vICMSSTDeson"_s, u"Valor do ICMS- ST desonerado"_s},
        {u"motDesICMSST"_s, u"Motivo da desoneração do ICMS- ST"_s},
        {u"vBCSTRet"_s, u"Valor da BC do ICMS ST Retido"_s},
        {u"pST"_s, u"Alíquota suportada pelo Consumidor Final"_s},
        {u"vICMSSubstituto"_s, u"Valor do ICMS Substituto"_s},
        {u"vICMSSTRet"_s, u"Valor do ICMS Substituição Tributaria Retido"_s},
        {u"vBCFCPSTRet"_s, u"Valor da Base de Cálculo do FCP por Substituição Tributária"_s},
        {u"pFCPSTRet"_s, u"Percentual do FCP retido anteriormente por Substituição Tributária"_s},
        {u"vFCPSTRet"_s, u"Valor do FCP retido por Substituição Tributária"_s},
        {u"vBCSTDest"_s, u"BC do ICMS ST da UF de destino"_s},
        {u"vICMSSTDest"_s, u"BC do ICMS ST da UF de destino"_s},
        {u"pRedBCEfet"_s, u"Percentual de redução da base de cálculo efetiva"_s},
        {u"vBCEfet"_s, u"Valor da base de cálculo efetiva"_s},
        {u"pICMSEfet"_s, u"Alíquota do ICMS efetiva"_s},
        {u"vICMSEfet"_s, u"Valor do ICMS efetivo"_s},
        {u"pCredSN"_s, u"Alíquota aplicável de cálculo do crédito (Simples Nacional)."_s},
        {u"vCredICMSSN"_s,
         u"Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"_s},
        {u"qBCMono"_s, u"Quantidade tributada"_s},
        {u"adRemICMS"_s, u"Alíquota ad rem do imposto"_s},
        {u"vICMSMono"_s, u"Valor do ICMS próprio"_s},
        {u"qBCMonoReten"_s, u"Quantidade tributada sujeita a retenção"_s},
        {u"adRemICMSReten"_s, u"Alíquota ad rem do imposto com retenção "_s},
        {u"vICMSMonoReten"_s, u"Valor do ICMS com retenção"_s},
        {u"pRedAdRem"_s, u"Percentual de redução do valor da alíquota adrem do ICMS"_s},
        {u"motRedAdRem"_s, u"Motivo da redução do adrem"_s},
        {u"vICMSMonoOp"_s, u"Valor do ICMS da operação"_s},
        {u"vICMSMonoDif"_s, u"Valor do ICMS diferido"_s},
        {u"qBCMonoRet"_s, u"Quantidade tributada retida anteriormente"_s},
        {u"adRemICMSRet"_s, u"Alíquota ad rem do imposto retido anteriormente"_s},
        {u"vICMSMonoRet"_s, u"Valor do ICMS retido anteriormente"_s},
    };
    // A tag missing from the table gives an empty text and no error, so a new ICMS field that uses
    // the helpers below needs an entry above or an explicit description.
    return descricoes.value(tag);
}

}  // namespace

// Writes the ICMS frame and one inner group chosen by the tax regime: a CST group or a CSOSN
// group. The lambdas at the top are building blocks that read the same icms record; the switch
// statements further down combine them in the order of each group. Amounts are written as held,
// and nothing is calculated here. Both early returns must close the outer frame themselves.
void TNFeW::GerarGrupoICMS(int i)
{
    using enum TTipoCampo;
    using enum TCSTIcms;
    const TNFe &nfe = *NFe;
    const TICMS &icms = nfe.Det[i].Imposto.ICMS;
    const bool v310 = versaoAPartirDe(3.10);
    const bool v400 = versaoAPartirDe(4.00);

    // Turns an option into yes or no for the current environment: fgtSomenteProducao gives true
    // only when tpAmb is production. The return after the switch covers fgtNunca.
    const auto forcar = [&nfe](TForcarGeracaoTag opcao) {
        switch (opcao) {
        case TForcarGeracaoTag::fgtSempre: return true;
        case TForcarGeracaoTag::fgtSomenteProducao: return nfe.Ide.tpAmb == TTipoAmbiente::taProducao;
        case TForcarGeracaoTag::fgtSomenteHomologacao: return nfe.Ide.tpAmb == TTipoAmbiente::taHomologacao;
        case TForcarGeracaoTag::fgtNunca: break;
        }
        return false;
    };
    // These two flags make groups appear although all their values are zero. The first acts on the
    // withheld substitution block, the second on the effective tax block and only for sales to a
    // final consumer.
    const bool forcarTag938 = forcar(Opcoes.ForcarGerarTagRejeicao938);
    const bool forcarTag906 = nfe.Ide.indFinal == TConsumidorFinal::cfConsumidorFinal
                           && forcar(Opcoes.ForcarGerarTagRejeicao906);

    // One field of the group, with the description of its tag unless another is given.
    const auto de2 = [&](const QString &id, const QString &tag, const Currency &valor, int occ,
                         const QString &desc = QString()) {
        // An empty desc means that the text is looked up by tag; the ICMSST group passes its own
        // texts for tags that other groups share.
        Campo(tcDe2, id, tag, 1, 15, occ, valorImposto(valor), desc.isEmpty() ? descIcms(tag) : desc);
    };
    const auto pct = [&](const QString &id, const QString &tag, const Currency &valor, int occ,
                         const QString &desc = QString()) {
        // Percentages go through CampoP instead of Campo, so no length or decimal type is given at
        // this point. The few that need a fixed format call Campo directly.
        CampoP(id, tag, valorImposto(valor), occ, desc.isEmpty() ? descIcms(tag) : desc);
    };
    const auto str = [&](const QString &id, const QString &tag, int min, int max, int occ, const QString &valor) {
        Campo(tcStr, id, tag, min, max, occ, valor, descIcms(tag));
    };
    // A relief reason: without one the element cannot be written, and the group needs it.
    const auto motivo = [&](const QString &id, const QString &tag, TMotivoDesoneracaoICMS valor, int max) {
        // The callers have already sent the relief value by this point, so a missing reason leaves
        // the value in the group and an alert in place of the reason.
        if (valor == NaoInformado<TMotivoDesoneracaoICMS>())
            Gerador.wAlerta(id, tag, descIcms(tag), msgNenhumValor);
        else
            str(id, tag, 1, max, 1, MotivoDesoneracaoICMSParaTexto(valor));
    };

    const auto modBC = [&] {
        str(u"N13"_s, u"modBC"_s, 1, 1, 1, DeterminacaoBaseIcmsParaTexto(icms.modBC));
    };
    // The ids are parameters because the same three tags carry different numbers in different
    // groups: N17a to N17c in CST 20, but N23a, N23b and N23d in CST 70. From 4.00 on, one
    // positive value is enough to send all three.
    const auto blocoFCP = [&](const QString &idBase, const QString &idP, const QString &idV, int occ) {
        if (v400 && (positivoImposto(icms.vBCFCP) || positivoImposto(icms.pFCP) || positivoImposto(icms.vFCP))) {
            de2(idBase, u"vBCFCP"_s, icms.vBCFCP, occ);
            pct(idP, u"pFCP"_s, icms.pFCP, occ);
            de2(idV, u"vFCP"_s, icms.vFCP, occ);
        }
    };
    // Writes the substitution fields without testing any amount, so a caller whose group makes
    // them optional has to test first. The flag sends pMVAST with two decimals and at most 5
    // characters, which CST 90 and its partition form ask for.
    const auto blocoST = [&](bool pMVASTde2) {
        str(u"N18"_s, u"modBCST"_s, 1, 1, 1, DeterminacaoBaseIcmsSTParaTexto(icms.modBCST));
        if (pMVASTde2)
            Campo(tcDe2, u"N19"_s, u"pMVAST"_s, 1, 5, 0, valorImposto(icms.pMVAST), descIcms(u"pMVAST"_s));
        else
            pct(u"N19"_s, u"pMVAST"_s, icms.pMVAST, 0);
        pct(u"N20"_s, u"pRedBCST"_s, icms.pRedBCST, 0);
        de2(u"N21"_s, u"vBCST"_s, icms.vBCST, 1);
        pct(u"N22"_s, u"pICMSST"_s, icms.pICMSST, 1);
        de2(u"N23"_s, u"vICMSST"_s, icms.vICMSST, 1);
    };
    // Unlike blocoST, this block tests its own values and version, so callers can use it
    // unconditionally. Only the CST 90 pair passes occurrence 0.
    const auto blocoFCPST = [&](int occ) {
        if (v400 && (positivoImposto(icms.vBCFCPST) || positivoImposto(icms.pFCPST) || positivoImposto(icms.vFCPST))) {
            de2(u"N23a"_s, u"vBCFCPST"_s, icms.vBCFCPST, occ);
            pct(u"N23b"_s, u"pFCPST"_s, icms.pFCPST, occ);
            de2(u"N23d"_s, u"vFCPST"_s, icms.vFCPST, occ);
        }
    };
    // The caller supplies the version condition, since the relief fields do not start at the same
    // version in every group: 3.00 for CST 70 and 3.10 for CST 20, 30 and 90. The ids also vary
    // with the group.
    const auto blocoDESON = [&](bool aPartirDaVersao, const QString &idV, const QString &idMot,
                                const QString &idInd) {
        if (!aPartirDaVersao || !positivoImposto(icms.vICMSDeson))
            return;
        de2(idV, u"vICMSDeson"_s, icms.vICMSDeson, 1);
        motivo(idMot, u"motDesICMS"_s, icms.motDesICMS, 2);
        // The deduction indicator is a later addition to the block: a 3.10 document stops after
        // the reason.
        if (v400)
            Campo(tcStr, idInd, u"indDeduzDeson"_s, 1, 1, 0, IndicadorExParaTexto(icms.indDeduzDeson), QString());
    };
    // Relief on the substitution tax, separate from the relief on the item's own ICMS. A group can
    // carry both, and then this one comes second.
    const auto blocoSTDESON = [&] {
        if (!v400 || !positivoImposto(icms.vICMSSTDeson))
            return;
        de2(u"N33a"_s, u"vICMSSTDeson"_s, icms.vICMSSTDeson, 1);
        motivo(u"N33b"_s, u"motDesICMSST"_s, icms.motDesICMSST, 2);
    };
    // Writes the tax withheld earlier. With all amounts at zero the block is skipped unless the
    // 938 option forces it; a forced 4.00 document then sends base, rate, substitute value and
    // tax, all with occurrence 1.
    const auto blocoRET = [&](const QString &idPST, bool pSTSempre) {
        if (!(positivoImposto(icms.vBCSTRet) || positivoImposto(icms.pST) || positivoImposto(icms.vICMSSubstituto)
              || positivoImposto(icms.vICMSSTRet) || forcarTag938))
            return;
        de2(u"N26"_s, u"vBCSTRet"_s, icms.vBCSTRet, 1);
        // Before 4.00 the consumer rate goes only when the caller insists, which CSOSN 500 does
        // and CST 60 does not.
        if (v400 || pSTSempre)
            pct(idPST, u"pST"_s, icms.pST, 1);
        if (v400)
            de2(u"N26b"_s, u"vICMSSubstituto"_s, icms.vICMSSubstituto, forcarTag938 ? 1 : 0);
        de2(u"N27"_s, u"vICMSSTRet"_s, icms.vICMSSTRet, 1);
    };
    // The withheld poverty fund values. The last argument swaps in the alert texts of the ICMSST
    // group, and the ids and the occurrence also come from the caller. There is no version test
    // inside.
    const auto blocoFCPSTRET = [&](const QString &idBase, const QString &idP, const QString &idV, int occ,
                                   bool emICMSST) {
        if (!(positivoImposto(icms.vBCFCPSTRet) || positivoImposto(icms.pFCPSTRet) || positivoImposto(icms.vFCPSTRet)))
            return;
        de2(idBase, u"vBCFCPSTRet"_s, icms.vBCFCPSTRet, occ,
            emICMSST ? u"Valor da Base de Cálculo do FCP"_s : QString());
        pct(idP, u"pFCPSTRet"_s, icms.pFCPSTRet, occ,
            emICMSST ? u"Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s : QString());
        de2(idV, u"vFCPSTRet"_s, icms.vFCPSTRet, occ,
            emICMSST ? u"Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"_s : QString());
    };
    // Writes the effective tax of an operation whose ICMS was withheld before. One positive value,
    // or the 906 option on a sale to a final consumer, brings all four fields, zeros included.
    // There is no version test inside; the CST 60 and CSOSN 500 branches call it only from 4.00
    // on.
    const auto blocoEFET = [&] {
        if (!(positivoImposto(icms.pRedBCEfet) || positivoImposto(icms.vBCEfet) || positivoImposto(icms.pICMSEfet)
              || positivoImposto(icms.vICMSEfet) || forcarTag906))
            return;
        pct(u"N34"_s, u"pRedBCEfet"_s, icms.pRedBCEfet, 1);
        de2(u"N35"_s, u"vBCEfet"_s, icms.vBCEfet, 1);
        pct(u"N36"_s, u"pICMSEfet"_s, icms.pICMSEfet, 1);
        de2(u"N37"_s, u"vICMSEfet"_s, icms.vICMSEfet, 1);
    };
    // Writes the Simples Nacional credit without a condition. CSOSN 101 and 201 always want it,
    // while the 900 branch tests the rate before calling.
    const auto blocoCRED = [&] {
        pct(u"N29"_s, u"pCredSN"_s, icms.pCredSN, 1);
        de2(u"N30"_s, u"vCredICMSSN"_s, icms.vCredICMSSN, 1);
    };
    // The schema wants both for the partition group, whatever the values.
    const auto partilha = [&] {
        // The elements follow the order of the calls and not that of the ids, so N25 comes before
        // N24 here on purpose; sorting them by id would break the sequence of the group.
        pct(u"N25"_s, u"pBCOp"_s, icms.pBCOp, 1);
        str(u"N24"_s, u"UFST"_s, 2, 2, 1, icms.UFST);
    };
    // Used by the single-phase groups, whose quantities and per-unit rates need four decimals. The
    // maximum length is a parameter because a quantity takes up to 15 characters and a rate 5.
    const auto de4 = [&](const QString &id, const QString &tag, const Currency &valor, int max, int occ) {
        Campo(tcDe4, id, tag, 1, max, occ, valorImposto(valor), descIcms(tag));
    };

    // Opens each CST group. The CSOSN side writes its own head, because there the occurrence of
    // the origin varies with the code.
    const auto cabecalhoCST = [&] {
        str(u"N11"_s, u"orig"_s, 1, 1, 1, OrigemMercadoriaParaTexto(icms.orig));
        str(u"N12"_s, u"CST"_s, 2, 2, 1, CSTIcmsParaTexto(icms.CST));
    };

    Gerador.wGrupo(u"ICMS"_s, u"N01"_s);

    // These four situations use CST groups whatever the issuer's regime: a Simples Nacional issuer
    // selling with cst61 gets ICMS61, and the CSOSN of the item is not looked at.
    const bool monofasico = icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61;
    // An issuer above the Simples Nacional revenue limit is treated like one under the normal
    // regime and reports a CST. The remaining regimes fall to the CSOSN branch.
    const bool regimeNormal = nfe.Emit.CRT == TCRT::crtRegimeNormal || nfe.Emit.CRT == TCRT::crtSimplesExcessoReceita;

    if (monofasico || regimeNormal) {
        // Collects the group name before any inner tag is opened. Several situations share a
        // group: 40, 41 and 50 all go into ICMS40, and both partition forms go into ICMSPart.
        QString sufixo;
        switch (icms.CST) {
        case cst00: sufixo = u"00"_s; break;
        case cst10: sufixo = u"10"_s; break;
        case cst20: sufixo = u"20"_s; break;
        case cst30: sufixo = u"30"_s; break;
        case cst40:
        case cst41:
        case cst50: sufixo = u"40"_s; break;
        case cst51: sufixo = u"51"_s; break;
        case cst60: sufixo = u"60"_s; break;
        case cst70: sufixo = u"70"_s; break;
        case cst80: sufixo = u"80"_s; break;
        case cst81: sufixo = u"81"_s; break;
        case cst90: sufixo = u"90"_s; break;
        case cstPart10:
        case cstPart90: sufixo = u"Part"_s; break;
        case cstRep41: sufixo = u"ST"_s; break;
        // Only the name of the group depends on the version here; the fields come from the branch
        // shared with cstRep41 in either case.
        case cstRep60: sufixo = v400 ? u"ST"_s : u"60"_s; break;
        case cst02: sufixo = u"02"_s; break;
        case cst15: sufixo = u"15"_s; break;
        case cst53: sufixo = u"53"_s; break;
        case cst61: sufixo = u"61"_s; break;
        default: break;
        }
        // An empty suffix means that the switch had no case for this CST. It is caught before the
        // inner group opens, so there is no half-written child to close.
        if (sufixo.isEmpty()) {
            // No group of the layout takes this situation.
            Gerador.wAlerta(u"N12"_s, u"CST"_s, descIcms(u"CST"_s), msgInvalido);
            // The frame was opened before the choice, so it has to be closed on this exit too;
            // otherwise the XML would be left unbalanced.
            Gerador.wGrupo(u"/ICMS"_s);
            return;
        }
        const QString grupo = u"ICMS"_s + sufixo;
        // The name and the id come from different sources: the suffix chosen above, and
        // CSTIcmsParaIdGrupo. A new situation needs both, and also a case in the next switch if it
        // has more than the head fields.
        Gerador.wGrupo(grupo, u"N"_s + CSTIcmsParaIdGrupo(icms.CST));
        cabecalhoCST();
        switch (icms.CST) {
        case cst00:
            modBC();
            de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
            pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
            de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            // Written out here instead of using blocoFCP because this group has no separate fund
            // base: only the rate and the value are looked at and sent.
            if (v400 && (positivoImposto(icms.pFCP) || positivoImposto(icms.vFCP))) {
                pct(u"N17b"_s, u"pFCP"_s, icms.pFCP, 1);
                de2(u"N17c"_s, u"vFCP"_s, icms.vFCP, 1);
            }
            break;
        // The full CST 10 and its partition form share most of their fields. The partition adds
        // the base reduction and the pBCOp and UFST pair, while the plain form has the poverty
        // fund and the substitution relief instead.
        case cst10:
        case cstPart10:
            modBC();
            de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
            if (icms.CST == cstPart10)
                Campo(tcDe2, u"N14"_s, u"pRedBC"_s, 1, 5, 0, valorImposto(icms.pRedBC), descIcms(u"pRedBC"_s));
            pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
            de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            if (icms.CST == cst10)
                blocoFCP(u"N17a"_s, u"N17b"_s, u"N17c"_s, 1);
            blocoST(false);
            blocoFCPST(1);
            if (icms.CST == cstPart10)
                partilha();
            else
                blocoSTDESON();
            break;
        case cst20:
            modBC();
            // In this group the reduction comes before the base, whereas in CST 90 and the
            // partition groups it follows the base. The lines cannot be copied from one case to
            // another without checking the sequence.
            pct(u"N14"_s, u"pRedBC"_s, icms.pRedBC, 1);
            de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
            pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
            de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            blocoFCP(u"N17a"_s, u"N17b"_s, u"N17c"_s, 1);
            blocoDESON(v310, u"N27a"_s, u"N28"_s, u"N28b"_s);
            break;
        case cst30:
            blocoST(false);
            blocoFCPST(1);
            blocoDESON(v310, u"N27a"_s, u"N28"_s, u"N28b"_s);
            break;
        case cst40:
        case cst41:
        case cst50:
            // From 3.10 on, the group holds the relief block, or just the head when there is no
            // relief. Earlier layouts have no relief value, so the exempted tax goes in vICMS and
            // the reason accompanies it only when it is positive.
            if (v310) {
                blocoDESON(true, u"N13a"_s, u"N13b"_s, u"N13c"_s);
            } else {
                de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 0);
                if (positivoImposto(icms.vICMS))
                    str(u"N28"_s, u"motDesICMS"_s, 1, 1, 0, MotivoDesoneracaoICMSParaTexto(icms.motDesICMS));
            }
            break;
        case cst51:
            // Deferral may come without a way of determining the base, so dbiNenhum leaves modBC
            // out. The fields after it are sent in any case.
            if (icms.modBC != TDeterminacaoBaseIcms::dbiNenhum)
                modBC();
            pct(u"N14"_s, u"pRedBC"_s, icms.pRedBC, 1);
            str(u"N14a"_s, u"cBenefRBC"_s, 8, 10, 0, icms.cBenefRBC);
            de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
            pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
            // The tax of the operation, the deferred share and the tax due are three separate
            // inputs. They are expected to agree already: for a tax of 100.00 deferred by 40%, the
            // document should hold 100.00, 40.00 and 60.00.
            de2(u"N16a"_s, u"vICMSOp"_s, icms.vICMSOp, 1);
            pct(u"N16b"_s, u"pDif"_s, icms.pDif, 1);
            de2(u"N16c"_s, u"vICMSDif"_s, icms.vICMSDif, 1);
            de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            blocoFCP(u"N17a"_s, u"N17b"_s, u"N17c"_s, 1);
            // The deferred fund values have a condition of their own, independent of blocoFCP, so
            // they can go out even when the three basic fund values are zero.
            if (v400 && (positivoImposto(icms.pFCPDif) || positivoImposto(icms.vFCPDif) || positivoImposto(icms.vFCPEfet))) {
                pct(u"N17d"_s, u"pFCPDif"_s, icms.pFCPDif, 1);
                de2(u"N17e"_s, u"vFCPDif"_s, icms.vFCPDif, 1);
                de2(u"N17f"_s, u"vFCPEfet"_s, icms.vFCPEfet, 0);
            }
            break;
        case cst60:
            // Three stages of the layout meet here: before 2.00 the plain substitution base and
            // value are used, from 2.00 on the withheld values, and from 4.00 on the withheld fund
            // and the effective tax as well.
            if (versaoAPartirDe(2.00)) {
                blocoRET(u"N26a"_s, false);
                if (v400) {
                    blocoFCPSTRET(u"N23a"_s, u"N27b"_s, u"N27d"_s, 1, false);
                    blocoEFET();
                }
            } else {
                de2(u"N21"_s, u"vBCST"_s, icms.vBCST, 1);
                de2(u"N23"_s, u"vICMSST"_s, icms.vICMSST, 1);
            }
            break;
        case cst70:
            modBC();
            pct(u"N14"_s, u"pRedBC"_s, icms.pRedBC, 1);
            de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
            pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
            de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            // The item's own fund values come before the substitution block although their ids
            // start with N23; the ids only label the alerts and do not decide the position.
            blocoFCP(u"N23a"_s, u"N23b"_s, u"N23d"_s, 1);
            blocoST(false);
            blocoFCPST(1);
            blocoDESON(versaoAPartirDe(3.00), u"N27a"_s, u"N28"_s, u"N28b"_s);
            blocoSTDESON();
            break;
        case cst90:
        case cstPart90: {
            const bool particao = icms.CST == cstPart90;
            // The partition group always carries its own and its substitution fields.
            if (particao || positivoImposto(icms.vBC) || positivoImposto(icms.vICMS)) {
                modBC();
                de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
                pct(u"N14"_s, u"pRedBC"_s, icms.pRedBC, 0);
                pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
                de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            }
            if (!particao)
                blocoFCP(u"N17a"_s, u"N17b"_s, u"N17c"_s, 0);
            if (particao || positivoImposto(icms.vBCST) || positivoImposto(icms.vICMSST))
                blocoST(true);
            // Called for both forms and outside the condition above, because the block tests its
            // own values. In consequence the fund can appear without the substitution fields.
            blocoFCPST(0);
            if (particao) {
                partilha();
            } else {
                blocoDESON(v310, u"N27a"_s, u"N28"_s, u"N28b"_s);
                blocoSTDESON();
            }
            break;
        }
        // Reports tax withheld earlier together with the amounts due to the state of destination.
        // The withheld base and tax and the two destination fields go with occurrence 1, with no
        // test for zero.
        case cstRep41:
        case cstRep60:
            de2(u"N26"_s, u"vBCSTRet"_s, icms.vBCSTRet, 1, u"BC do ICMS ST retido"_s);
            if (v400) {
                // The 938 option changes only the occurrence here, from 0 to 1. The group itself
                // does not depend on it, unlike in blocoRET.
                pct(u"N26a"_s, u"pST"_s, icms.pST, forcarTag938 ? 1 : 0);
                de2(u"N26b"_s, u"vICMSSubstituto"_s, icms.vICMSSubstituto, forcarTag938 ? 1 : 0);
            }
            de2(u"N27"_s, u"vICMSSTRet"_s, icms.vICMSSTRet, 1);
            blocoFCPSTRET(u"N27a"_s, u"N27b"_s, u"N27c"_s, 0, true);
            de2(u"N31"_s, u"vBCSTDest"_s, icms.vBCSTDest, 1);
            de2(u"N32"_s, u"vICMSSTDest"_s, icms.vICMSSTDest, 1);
            blocoEFET();
            break;
        // Single-phase taxation charges an amount per unit and not a percentage of the price,
        // hence a quantity and a unit rate in place of a base and a rate. For instance, 100 units
        // at 1.37 correspond to 137.00, which must already be in vICMSMono.
        case cst02:
            de4(u"N15"_s, u"qBCMono"_s, icms.qBCMono, 15, 1);
            de4(u"N15"_s, u"adRemICMS"_s, icms.adRemICMS, 5, 1);
            de2(u"N17"_s, u"vICMSMono"_s, icms.vICMSMono, 1);
            break;
        // Has the same three fields as CST 02, then the same three again for the tax to be
        // withheld. The order matters: the item's own values come before the withheld ones.
        case cst15:
            de4(u"N15"_s, u"qBCMono"_s, icms.qBCMono, 15, 1);
            de4(u"N15"_s, u"adRemICMS"_s, icms.adRemICMS, 5, 1);
            de2(u"N17"_s, u"vICMSMono"_s, icms.vICMSMono, 1);
            de4(u"N15"_s, u"qBCMonoReten"_s, icms.qBCMonoReten, 15, 1);
            de4(u"N15"_s, u"adRemICMSReten"_s, icms.adRemICMSReten, 5, 1);
            de2(u"N17"_s, u"vICMSMonoReten"_s, icms.vICMSMonoReten, 1);
            // The reduction and its reason form a pair, so both are left out when the percentage
            // is exactly zero.
            if (!icms.pRedAdRem.isZero()) {
                Campo(tcDe2, u"N17"_s, u"pRedAdRem"_s, 1, 5, 1, valorImposto(icms.pRedAdRem), descIcms(u"pRedAdRem"_s));
                str(u"N33b"_s, u"motRedAdRem"_s, 1, 1, 1, MotRedAdRemParaTexto(icms.motRedAdRem));
            }
            break;
        // For deferred single-phase tax only the quantity has occurrence 1; the others have 0. The
        // deferral share goes here with four decimals through de4, while CST 51 sends the same
        // field through pct.
        case cst53:
            de4(u"N15"_s, u"qBCMono"_s, icms.qBCMono, 15, 1);
            de4(u"N15"_s, u"adRemICMS"_s, icms.adRemICMS, 5, 0);
            de2(u"N17"_s, u"vICMSMonoOp"_s, icms.vICMSMonoOp, 0);
            de4(u"N17"_s, u"pDif"_s, icms.pDif, 15, 0);
            de2(u"N17"_s, u"vICMSMonoDif"_s, icms.vICMSMonoDif, 0);
            de2(u"N17"_s, u"vICMSMono"_s, icms.vICMSMono, 0);
            break;
        // Only tax collected at an earlier stage is reported, so none of the item's own
        // single-phase fields appear.
        case cst61:
            de4(u"N15"_s, u"qBCMonoRet"_s, icms.qBCMonoRet, 15, 1);
            de4(u"N15"_s, u"adRemICMSRet"_s, icms.adRemICMSRet, 5, 1);
            de2(u"N17"_s, u"vICMSMonoRet"_s, icms.vICMSMonoRet, 1);
            break;
        default:  // cst80, cst81: the head fields only
            break;
        }
        Gerador.wGrupo(u'/' + grupo);
    } else {
        using enum TCSOSNIcms;
        // A missing CSOSN gives no group to write. As in the CST branch, the alert is raised and
        // the frame closed before leaving, and nothing of the inner group has been opened.
        if (icms.CSOSN == csosnVazio) {
            Gerador.wAlerta(u"N12a"_s, u"CSOSN"_s, descIcms(u"CSOSN"_s), msgNenhumValor);
            Gerador.wGrupo(u"/ICMS"_s);
            return;
        }
        // Here the suffix comes ready from a conversion function, in contrast to the switch on the
        // CST side. The closing call reuses this same string, which keeps the pair matched.
        const QString grupo = u"ICMSSN"_s + CSOSNIcmsParaSufixoGrupo(icms.CSOSN);
        Gerador.wGrupo(grupo, u"N"_s + CSOSNIcmsParaIdGrupo(icms.CSOSN));
        // For these five codes the origin goes with occurrence 0 and for the others with 1, which
        // is why the head is not shared with the CST branch.
        const bool origOpcional = icms.CSOSN == csosn102 || icms.CSOSN == csosn103 || icms.CSOSN == csosn300
                               || icms.CSOSN == csosn400 || icms.CSOSN == csosn900;
        str(u"N11"_s, u"orig"_s, 1, 1, origOpcional ? 0 : 1, OrigemMercadoriaParaTexto(icms.orig));
        str(u"N12a"_s, u"CSOSN"_s, 3, 3, 1, CSOSNIcmsParaTexto(icms.CSOSN));
        switch (icms.CSOSN) {
        case csosn101:
            blocoCRED();
            break;
        // The same content as 202 and 203, followed by the credit, which comes after the
        // substitution fields.
        case csosn201:
            blocoST(false);
            blocoFCPST(1);
            blocoCRED();
            break;
        case csosn202:
        case csosn203:
            blocoST(false);
            blocoFCPST(1);
            break;
        case csosn500:
            // The true argument makes the consumer rate go out before 4.00 as well, once the block
            // is written at all. The remaining withheld and effective values are reserved for 4.00
            // on.
            blocoRET(u"N26.1"_s, true);
            if (v400) {
                blocoFCPSTRET(u"N27a"_s, u"N27b"_s, u"N27d"_s, 1, false);
                blocoEFET();
            }
            break;
        case csosn900:
            // Every part of CSOSN 900 is optional and tested separately: the item's own tax,
            // substitution, fund and credit. With no positive value in any of them, only the head
            // remains.
            if (positivoImposto(icms.vBC) || positivoImposto(icms.vICMS)) {
                modBC();
                de2(u"N15"_s, u"vBC"_s, icms.vBC, 1);
                pct(u"N14"_s, u"pRedBC"_s, icms.pRedBC, 0);
                pct(u"N16"_s, u"pICMS"_s, icms.pICMS, 1);
                de2(u"N17"_s, u"vICMS"_s, icms.vICMS, 1);
            }
            if (positivoImposto(icms.vBCST) || positivoImposto(icms.vICMSST))
                blocoST(false);
            blocoFCPST(1);
            if (positivoImposto(icms.pCredSN))
                blocoCRED();
            break;
        default:  // 102, 103, 300, 400: the head fields only
            break;
        }
        Gerador.wGrupo(u'/' + grupo);
    }
    Gerador.wGrupo(u"/ICMS"_s);
}

// Writes IPI for model 55 only, as a taxed or an untaxed group. The record is held by non-const
// reference because an empty framing code is filled in and stays filled in the document.
void TNFeW::GerarGrupoIPI(int i)
{
    using enum TTipoCampo;
    using enum TCstIpi;
    if (NFe->Ide.modelo != 55)
        return;
    TIPI &ipi = NFe->Det[i].Imposto.IPI;
    const bool tributado = ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
    // Of the codes, 00, 49, 50 and 99 count as taxed. The rest reach the XML only if the option
    // asks for the tag on untaxed items.
    if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado)
        return;
    // An ipi00 with no framing code and only zeros is taken as IPI that was never filled in. If
    // cEnq is filled, the group goes out even with zero amounts.
    if (ipi.cEnq.isEmpty() && ipi.CST == ipi00 && ipi.vBC.isZero() && ipi.qUnid.isZero() && ipi.vUnid.isZero()
        && ipi.pIPI.isZero() && ipi.vIPI.isZero())
        return;

    Gerador.wGrupo(u"IPI"_s, u"O01"_s);
    if (versaoAntesDe(4.00))
        Campo(tcStr, u"O02"_s, u"clEnq"_s, 1, 5, 0, ipi.clEnq, u"Classe de enquadramento do IPI para Cigarros e Bebidas"_s);
    Campo(tcStr, u"O03"_s, u"CNPJProd"_s, 14, 14, 0, ipi.CNPJProd,
          u"CNPJ do produtor da mercadoria, quando diferente do emitente"_s);
    Campo(tcStr, u"O04"_s, u"cSelo"_s, 1, 60, 0, ipi.cSelo, u"Código do selo"_s);
    Campo(tcInt, u"O05"_s, u"qSelo"_s, 1, 12, 0, ipi.qSelo, u"Quantidade de selo de controle"_s);
    // Comes after the early returns, so an item whose IPI is skipped keeps its empty code.
    if (ipi.cEnq.isEmpty())
        ipi.cEnq = u"999"_s;
    Campo(tcStr, u"O06"_s, u"cEnq"_s, 3, 3, 1, ipi.cEnq, u"Código de Enquadramento Legal do IPI"_s);
    const QString descCST = u"Código da situação tributária "_s;
    if (tributado) {
        // The two ways of charging are told apart by their sums: pIPI 5 with vBC 100 gives 105 and
        // means by value, while qUnid 10 with vUnid 0.50 gives 10.50 and means by unit.
        const bool porValor = (ipi.pIPI + ipi.vBC) > Currency();
        const bool porUnidade = (ipi.vUnid + ipi.qUnid) > Currency();
        if (porValor && porUnidade)
            Gerador.wAlerta(u"O07"_s, u"IPITrib"_s, u"IPI Tributável"_s,
                            u"As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"_s);
        Gerador.wGrupo(u"IPITrib"_s, u"O07"_s);
        Campo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, CstIpiParaTexto(ipi.CST), descCST);
        // The unit form wins when both were filled: the alert is raised, and qUnid and vUnid are
        // written without vBC and pIPI. With neither filled, the value form goes out with zeros.
        if (porUnidade) {
            Campo(tcDe4, u"O11"_s, u"qUnid"_s, 1, 16, 1, valorImposto(ipi.qUnid),
                  u"Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)"_s);
            Campo(tcDe4, u"O12"_s, u"vUnid"_s, 1, 15, 1, valorImposto(ipi.vUnid), u"Valor por Unidade Tributável"_s);
        } else {
            Campo(tcDe2, u"O10"_s, u"vBC"_s, 1, 15, 1, valorImposto(ipi.vBC), u"Valor da BC do ICMS"_s);
            CampoP(u"O13"_s, u"pIPI"_s, valorImposto(ipi.pIPI), 1, u"Alíquota do IPI"_s);
        }
        Campo(tcDe2, u"O14"_s, u"vIPI"_s, 1, 15, 1, valorImposto(ipi.vIPI), u"Valor do Imposto sobre Produtos Industrializados"_s);
        Gerador.wGrupo(u"/IPITrib"_s);
    } else {
        // An untaxed item carries nothing except its CST, so amounts left in the record are not
        // written.
        Gerador.wGrupo(u"IPINT"_s, u"O08"_s);
        Campo(tcStr, u"O09"_s, u"CST"_s, 2, 2, 1, CstIpiParaTexto(ipi.CST), descCST);
        Gerador.wGrupo(u"/IPINT"_s);
    }
    Gerador.wGrupo(u"/IPI"_s);
}

void TNFeW::GerarGrupoII(int i)
{
    using enum TTipoCampo;
    const TDetCollectionItem &item = NFe->Det[i];
    const TII &ii = item.Imposto.II;
    const bool informado = positivoImposto(ii.vBc) || positivoImposto(ii.vDespAdu) || positivoImposto(ii.vII) || positivoImposto(ii.vIOF);
    // A CFOP starting with 3 is an entry from abroad, and such an item needs the group even with
    // zeros: "3102" with no amounts gives four zero fields. For other operations one positive
    // amount is required.
    if (!informado && !item.Prod.CFOP.startsWith(u'3'))
        return;
    Gerador.wGrupo(u"II"_s, u"P01"_s);
    Campo(tcDe2, u"P02"_s, u"vBC"_s, 1, 15, 1, valorImposto(ii.vBc), u"Valor da BC do ICMS"_s);
    Campo(tcDe2, u"P03"_s, u"vDespAdu"_s, 1, 15, 1, valorImposto(ii.vDespAdu), u"Valor das despesas aduaneiras"_s);
    Campo(tcDe2, u"P04"_s, u"vII"_s, 1, 15, 1, valorImposto(ii.vII), u"Valor do Imposto de Importação"_s);
    Campo(tcDe2, u"P04"_s, u"vIOF"_s, 1, 15, 1, valorImposto(ii.vIOF), u"Valor do Imposto sobre operações Financeiras"_s);
    Gerador.wGrupo(u"/II"_s);
}

// PIS and COFINS write the same groups; only their letters, a few field numbers and texts differ.
struct TNFeW::TContribuicao {
    QString nome;       // the group and the suffix of the rate and value tags
    QChar letra;        // the field ids of the group
    QChar letraST;      // the field ids of the ST group
    int idValor;        // the value's field number
    int idQBCProd;      // the quantity base's field number
    int idVAliqProd;    // the rate per unit's field number
    QString descAliquota;
    QString descValor;
    QString tituloOutr;  // the alert title of the other-operations group
    QString tituloST;    // the alert title of the ST group
    QString descIndSomaST;
};

// The amounts of either contribution in neutral names. The callers fill it by position and the
// five members share one type, so changing their order would compile and silently swap amounts.
struct TNFeW::TValoresContribuicao {
    Currency vBC;
    Currency aliquota;
    Currency valor;
    Currency qBCProd;
    Currency vAliqProd;
};

namespace {

const TNFeW::TContribuicao &contribuicaoPIS()
{
    // Initialised by position, so the arguments must follow the struct's order. The numbers 9, 10
    // and 11 place the value at Q09, the quantity base at Q10 and the unit rate at Q11.
    static const TNFeW::TContribuicao pis{u"PIS"_s, u'Q', u'R', 9, 10, 11,
                                          u"Alíquota do PIS (em percentual)"_s, u"Valor do PIS"_s,
                                          u"Grupo PIS outras operações"_s, u"Grupo PIS outras operações"_s,
                                          u"Indica se o valor do PIS ST compõe o valor total da NF-e"_s};
    return pis;
}

const TNFeW::TContribuicao &contribuicaoCOFINS()
{
    // The value has the number 11 here and the quantity fields 9 and 10, so COFINS gives S11, S09
    // and S10. This shift is the reason why these three numbers are data and not constants in the
    // shared code.
    static const TNFeW::TContribuicao cofins{u"COFINS"_s, u'S', u'T', 11, 9, 10,
                                             u"Alíquota da COFINS (em percentual)"_s, u"Valor do COFINS"_s,
                                             u"Grupo PIS outras operações"_s,
                                             u"Grupo de COFINS Substituição Tributária"_s,
                                             u"Indica se o valor da COFINS ST compõe o valor total da NF-e"_s};
    return cofins;
}

// Pads the number to two digits: the letter Q with 7 gives "Q07", and with 11 gives "Q11".
QString idCampo(QChar letra, int numero) { return letra + u"%1"_s.arg(numero, 2, 10, QLatin1Char('0')); }

}  // namespace

// Writes PIS or COFINS. The CST selects one of four inner groups, and the description c supplies
// names, ids and texts, so a change here affects both contributions.
void TNFeW::GerarGrupoContribuicao(const TContribuicao &c, const QString &cst, const TValoresContribuicao &valores)
{
    using enum TTipoCampo;
    // The codes: 01 and 02 by rate, 03 by quantity, 04 to 09 untaxed, every other one "other operations".
    const int codigo = cst.toInt();
    const bool naoTributado = codigo >= 4 && codigo <= 9;
    // On model 55 the group is always written. On other models it is dropped when all five amounts
    // are zero, unless the CST is one that normally has none: with zeros, CST 01 writes nothing
    // but 49 or 07 still does.
    if (NFe->Ide.modelo != 55) {
        const bool comValor = !valores.vBC.isZero() || !valores.aliquota.isZero() || !valores.valor.isZero()
                           || !valores.qBCProd.isZero() || !valores.vAliqProd.isZero();
        const bool cstSemValor = naoTributado || codigo == 49 || codigo == 99;
        if (!comValor && !cstSemValor)
            return;
    }
    const QString tagAliquota = u'p' + c.nome;
    const auto id = [&](int numero) { return idCampo(c.letra, numero); };
    // The CST has number 6 in each inner group of both contributions, and 7 and 8 are the base and
    // rate; only the three numbers kept in the description vary.
    const auto campoCST = [&] { Campo(tcStr, id(6), u"CST"_s, 2, 2, 1, cst, u"Código da situação tributária "_s); };
    const auto porAliquota = [&] {
        Campo(tcDe2, id(7), u"vBC"_s, 1, 15, 1, valorImposto(valores.vBC), u"Valor da BC do ICMS"_s);
        CampoP(id(8), tagAliquota, valorImposto(valores.aliquota), 1, c.descAliquota);
    };
    const auto porQuantidade = [&] {
        Campo(tcDe4, id(c.idQBCProd), u"qBCProd"_s, 1, 16, 1, valorImposto(valores.qBCProd), u"BC da CIDE"_s);
        Campo(tcDe4, id(c.idVAliqProd), u"vAliqProd"_s, 1, 15, 1, valorImposto(valores.vAliqProd),
              u"Valor da alíquota (em reais)"_s);
    };
    const auto valor = [&] {
        Campo(tcDe2, id(c.idValor), u'v' + c.nome, 1, 15, 1, valorImposto(valores.valor), c.descValor);
    };

    Gerador.wGrupo(c.nome, id(1));
    // Each branch must set this name, since the closing call after the chain is built from it.
    QString grupo;
    if (codigo == 1 || codigo == 2) {
        grupo = c.nome + u"Aliq"_s;
        Gerador.wGrupo(grupo, id(2));
        campoCST();
        porAliquota();
        valor();
    } else if (codigo == 3) {
        grupo = c.nome + u"Qtde"_s;
        Gerador.wGrupo(grupo, id(3));
        campoCST();
        porQuantidade();
        valor();
    } else if (naoTributado) {
        grupo = c.nome + u"NT"_s;
        Gerador.wGrupo(grupo, id(4));
        campoCST();
    } else {
        grupo = c.nome + u"Outr"_s;
        // Here the form is not fixed by the code, so it is read from the amounts, as for IPI. If
        // both pairs were filled, the alert goes out and the quantity form is written; if neither
        // was, base and rate go out as zeros.
        const bool porValor = (valores.aliquota + valores.vBC) > Currency();
        const bool porUnidade = (valores.vAliqProd + valores.qBCProd) > Currency();
        if (porValor && porUnidade)
            Gerador.wAlerta(id(5), grupo, c.tituloOutr,
                            u"As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s
                                .arg(tagAliquota));
        Gerador.wGrupo(grupo, id(5));
        campoCST();
        if (porUnidade)
            porQuantidade();
        else
            porAliquota();
        valor();
    }
    Gerador.wGrupo(u'/' + grupo);
    Gerador.wGrupo(u'/' + c.nome);
}

// Writes the substitution form of PIS or COFINS. It has no CST; the amounts alone decide whether
// the group appears and in which form.
void TNFeW::GerarGrupoContribuicaoST(const TContribuicao &c, const TValoresContribuicao &valores,
                                     const QString &indSoma)
{
    using enum TTipoCampo;
    const QString grupo = c.nome + u"ST"_s;
    const QString tagAliquota = u'p' + c.nome;
    const auto id = [&](int numero) { return idCampo(c.letraST, numero); };
    const bool porValor = (valores.aliquota + valores.vBC) > Currency();
    const bool porUnidade = (valores.vAliqProd + valores.qBCProd) > Currency();
    // All five values at zero or below mean that there is no substitution, which is the ordinary
    // case, and nothing is written.
    if (!(positivoImposto(valores.vBC) || positivoImposto(valores.aliquota) || positivoImposto(valores.qBCProd)
          || positivoImposto(valores.vAliqProd) || positivoImposto(valores.valor)))
        return;
    if (porValor && porUnidade)
        Gerador.wAlerta(id(1), grupo, c.tituloST,
                        u"As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s
                            .arg(tagAliquota));
    // The shared end of both forms: tax value, sum indicator and closing tag. Keeping it in one
    // place means that the group opened by either form is closed in the same way.
    const auto fim = [&] {
        Campo(tcDe2, id(6), u'v' + c.nome, 1, 15, 1, valorImposto(valores.valor), c.descValor);
        // The indicator needs both the 4.00 layout and a value. The callers pass an empty text for
        // "none", which leaves the element out.
        if (versaoAPartirDe(4.00) && !indSoma.isEmpty())
            Campo(tcStr, id(7), u"indSoma"_s + grupo, 1, 1, 1, indSoma, c.descIndSomaST);
        Gerador.wGrupo(u'/' + grupo);
    };
    if (porValor) {
        Gerador.wGrupo(grupo, id(1));
        // The ids 2 to 7 are the same for both contributions, so only the letter differs: the base
        // is R02 for PIS and T02 for COFINS.
        Campo(tcDe2, id(2), u"vBC"_s, 1, 15, 1, valorImposto(valores.vBC), u"Valor da BC do ICMS"_s);
        CampoP(id(3), tagAliquota, valorImposto(valores.aliquota), 1, c.descAliquota);
        fim();
    }
    if (porUnidade) {
        Gerador.wGrupo(grupo, id(1));
        Campo(tcDe4, id(4), u"qBCProd"_s, 1, 16, 1, valorImposto(valores.qBCProd), u"BC da CIDE"_s);
        Campo(tcDe4, id(5), u"vAliqProd"_s, 1, 15, 1, valorImposto(valores.vAliqProd), u"Valor da alíquota (em reais)"_s);
        fim();
    }
}

// Maps the PIS record onto the shared routine. The braces follow the order base, rate, value,
// quantity and unit rate, which is not the order in which the fields are written.
void TNFeW::GerarGrupoPIS(int i)
{
    const TPIS &pis = NFe->Det[i].Imposto.PIS;
    GerarGrupoContribuicao(contribuicaoPIS(), CstPisParaTexto(pis.CST),
                           {pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd});
}

void TNFeW::GerarGrupoPISST(int i)
{
    const TPISST &st = NFe->Det[i].Imposto.PISST;
    // Converts "none" into an empty text before the call, since the shared routine knows nothing
    // of the two enum types and tests only for emptiness.
    const QString indSoma =
        st.indSomaPISST == TIndSomaPISST::ispNenhum ? QString() : IndSomaPISSTParaTexto(st.indSomaPISST);
    GerarGrupoContribuicaoST(contribuicaoPIS(), {st.vBc, st.pPis, st.vPIS, st.qBCProd, st.vAliqProd}, indSoma);
}

void TNFeW::GerarGrupoCOFINS(int i)
{
    const TCOFINS &cofins = NFe->Det[i].Imposto.COFINS;
    GerarGrupoContribuicao(contribuicaoCOFINS(), CstCofinsParaTexto(cofins.CST),
                           {cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.qBCProd, cofins.vAliqProd});
}

// Does the same as GerarGrupoPISST with the COFINS record; the indicator has its own enum here,
// hence the separate conversion.
void TNFeW::GerarGrupoCOFINSST(int i)
{
    const TCOFINSST &st = NFe->Det[i].Imposto.COFINSST;
    const QString indSoma = st.indSomaCOFINSST == TIndSomaCOFINSST::iscNenhum
                                ? QString()
                                : IndSomaCOFINSSTParaTexto(st.indSomaCOFINSST);
    GerarGrupoContribuicaoST(contribuicaoCOFINS(), {st.vBC, st.pCOFINS, st.vCOFINS, st.qBCProd, st.vAliqProd},
                             indSoma);
}

// Writes the service tax. It returns without output when no amount is positive, no municipality is
// given and the service code is empty, even if GerarGrupoImposto chose the service path because of
// the tax situation.
void TNFeW::GerarGrupoISSQN(int i)
{
    using enum TTipoCampo;
    const TISSQN &issqn = NFe->Det[i].Imposto.ISSQN;
    if (!(positivoImposto(issqn.vBC) || positivoImposto(issqn.vAliq) || positivoImposto(issqn.vISSQN) || issqn.cMunFG > 0
          || !issqn.cListServ.isEmpty()))
        return;
    const bool v310 = versaoAPartirDe(3.10);
    Gerador.wGrupo(u"ISSQN"_s, u"U01"_s);
    Campo(tcDe2, u"U02"_s, u"vBC"_s, 1, 15, 1, valorImposto(issqn.vBC), u"Valor da Base de Cálculo do ISSQN"_s);
    CampoP(u"U03"_s, u"vAliq"_s, valorImposto(issqn.vAliq), 1, u"Alíquota"_s);
    Campo(tcDe2, u"U04"_s, u"vISSQN"_s, 1, 15, 1, valorImposto(issqn.vISSQN),
          u"Valor do Imposto sobre Serviço de Qualquer Natureza"_s);
    Campo(tcInt, u"U05"_s, u"cMunFG"_s, 7, 7, 1, issqn.cMunFG, u"Código do Município FG"_s);
    if (!CodigoMunicipioValido(issqn.cMunFG))
        Gerador.wAlerta(u"U05"_s, u"cMunFG"_s, u"Código do Município FG"_s, msgInvalido);
    const QString descLista = u"Lista Prestação de Serviços"_s;
    QString codigoLista;
    if (v310) {
        Campo(tcStr, u"U06"_s, u"cListServ"_s, 5, 5, 1, issqn.cListServ, descLista);
        // From 3.10 on, the code has a dot, as in "14.01"; characters 0 to 1 and 3 to 4 are joined
        // to "1401" for the lookup. The XML still receives the form with the dot.
        codigoLista = issqn.cListServ.mid(0, 2) + issqn.cListServ.mid(3, 2);
    } else {
        Campo(tcStr, u"U06"_s, u"cListServ"_s, 3, 4, 1, issqn.cListServ, descLista);
        codigoLista = issqn.cListServ;
    }
    // The lookup takes a number, so a leading zero makes no difference: "01.07" becomes "0107" and
    // is looked up as 107. The check is optional and never runs on an empty code.
    if (Opcoes.ValidarListaServicos && !issqn.cListServ.isEmpty() && !CodigoListaServicoValido(codigoLista.toInt()))
        Gerador.wAlerta(u"U06"_s, u"cListServ"_s, descLista, msgInvalido);
    // The tax situation is written only from 2.00 up to, but not including, 3.00. In later layouts
    // it still steers GerarGrupoImposto to the service path without being written itself.
    if (versaoAPartirDe(2.00) && versaoAntesDe(3.00))
        Campo(tcStr, u"U07"_s, u"cSitTrib"_s, 1, 1, 1, ISSQNcSitTribParaTexto(issqn.cSitTrib),
              u"Código de Tributação do ISSQN"_s);
    // The deductions, discounts, withholding and incentive data form a later extension of the
    // group. The two indicators have occurrence 1 and the other fields 0.
    if (v310) {
        Campo(tcDe2, u"U07"_s, u"vDeducao"_s, 1, 15, 0, valorImposto(issqn.vDeducao), u"Valor da Dedução"_s);
        Campo(tcDe2, u"U08"_s, u"vOutro"_s, 1, 15, 0, valorImposto(issqn.vOutro), u"Valor Outras Deduções"_s);
        Campo(tcDe2, u"U09"_s, u"vDescIncond"_s, 1, 15, 0, valorImposto(issqn.vDescIncond), u"Valor Desconto Incondicionado"_s);
        Campo(tcDe2, u"U10"_s, u"vDescCond"_s, 1, 15, 0, valorImposto(issqn.vDescCond), u"Valor Desconto Condicionado"_s);
        Campo(tcDe2, u"U12"_s, u"vISSRet"_s, 1, 15, 0, valorImposto(issqn.vISSRet), u"Valor Retenção ISS"_s);
        Campo(tcStr, u"U13"_s, u"indISS"_s, 1, 1, 1, IndISSParaTexto(issqn.indISS), u"Indicador da Exigibilidade do ISS"_s);
        Campo(tcStr, u"U14"_s, u"cServico"_s, 1, 20, 0, issqn.cServico, u"Código do Serviço"_s);
        Campo(tcInt, u"U15"_s, u"cMun"_s, 1, 7, 0, issqn.cMun, u"Código IBGE do município"_s);
        Campo(tcInt, u"U16"_s, u"cPais"_s, 1, 4, 0, issqn.cPais, u"Código do País"_s);
        Campo(tcStr, u"U17"_s, u"nProcesso"_s, 1, 30, 0, issqn.nProcesso, u"Número do Processo"_s);
        Campo(tcStr, u"U18"_s, u"indIncentivo"_s, 1, 1, 1, IndIncentivoParaTexto(issqn.indIncentivo),
              u"Indicador de Incentivo Fiscal"_s);
    }
    Gerador.wGrupo(u"/ISSQN"_s);
}

// Writes the share of ICMS between the states of an interstate sale. It makes no test itself:
// GerarGrupoImposto calls it only when the partition percentage is above zero.
void TNFeW::GerarGrupoICMSUFDest(int i)
{
    using enum TTipoCampo;
    const TICMSUFDest &uf = NFe->Det[i].Imposto.ICMSUFDest;
    Gerador.wGrupo(u"ICMSUFDest"_s, u"NA01"_s);
    Campo(tcDe2, u"NA03"_s, u"vBCUFDest"_s, 1, 15, 1, valorImposto(uf.vBCUFDest), u"Valor da BC do ICMS na UF do destinatário"_s);
    // The fund has its own base only from 4.00 on. An older document carries the fund's rate and
    // value without it.
    if (versaoAPartirDe(4.00))
        Campo(tcDe2, u"NA04"_s, u"vBCFCPUFDest"_s, 1, 15, 1, valorImposto(uf.vBCFCPUFDest),
              u"Valor da BC do ICMS na UF do destinatário"_s);
    CampoP(u"NA05"_s, u"pFCPUFDest"_s, valorImposto(uf.pFCPUFDest), 1, u"Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza"_s);
    CampoP(u"NA07"_s, u"pICMSUFDest"_s, valorImposto(uf.pICMSUFDest), 1, u"Alíquota interna da UF do destinatário"_s);
    // The interstate rate is fixed at two decimals, so 12 is written as "12.00" and fills the
    // maximum of 5 characters. The other percentages of the group go through CampoP.
    Campo(tcDe2, u"NA09"_s, u"pICMSInter"_s, 1, 5, 1, valorImposto(uf.pICMSInter), u"Alíquota interestadual das UF envolvidas"_s);
    CampoP(u"NA11"_s, u"pICMSInterPart"_s, valorImposto(uf.pICMSInterPart), 1,
           u"Percentual provisório de partilha entre os Estados"_s);
    Campo(tcDe2, u"NA13"_s, u"vFCPUFDest"_s, 1, 15, 1, valorImposto(uf.vFCPUFDest),
          u"Valor do ICMS realtivo ao Fundo de Combate à Pobreza"_s);
    Campo(tcDe2, u"NA15"_s, u"vICMSUFDest"_s, 1, 15, 1, valorImposto(uf.vICMSUFDest),
          u"Valor do ICMS de partilha para a UF do destinatário"_s);
    Campo(tcDe2, u"NA17"_s, u"vICMSUFRemet"_s, 1, 15, 1, valorImposto(uf.vICMSUFRemet),
          u"Valor do ICMS de partilha para a UF do remetente"_s);
    Gerador.wGrupo(u"/ICMSUFDest"_s);
}

// Writes the returned share and its IPI after the imposto group has closed. The inner group is
// also called IPI but is a separate one, with id U60 and a single value, so GerarGrupoIPI cannot
// serve here.
void TNFeW::GerarGrupoImpostoDevol(int i)
{
    const TDetCollectionItem &item = NFe->Det[i];
    Gerador.wGrupo(u"impostoDevol"_s, u"U50"_s);
    Campo(TTipoCampo::tcDe2, u"U51"_s, u"pDevol"_s, 1, 5, 1, valorImposto(item.pDevol), u"Percentual da Mercadoria Devolvida"_s);
    Gerador.wGrupo(u"IPI"_s, u"U60"_s);
    Campo(TTipoCampo::tcDe2, u"U61"_s, u"vIPIDevol"_s, 1, 15, 1, valorImposto(item.vIPIDevol), u"Valor do IPI Devolvido"_s);
    Gerador.wGrupo(u"/IPI"_s);
    Gerador.wGrupo(u"/impostoDevol"_s);
}

void TNFeW::GerarGrupoObsItem(int i)
{
    const TDetCollectionItem &item = NFe->Det[i];
    // The text decides, not the field name: an observation with only xCampo filled counts as
    // empty. This test prevents an empty obsItem when neither text is given.
    if (item.obsCont.xTexto.isEmpty() && item.obsFisco.xTexto.isEmpty())
        return;
    Gerador.wGrupo(u"obsItem"_s, u"VA01"_s);
    // Each observation is tested again so that one can go without the other. The taxpayer's comes
    // before the tax authority's, and both share the wrapper opened above.
    if (!item.obsCont.xTexto.isEmpty())
        GerarObservacao(item.obsCont.xCampo, item.obsCont.xTexto, u"obsCont"_s, u"VA02"_s, u"VA03"_s, u"VA04"_s);
    if (!item.obsFisco.xTexto.isEmpty())
        GerarObservacao(item.obsFisco.xCampo, item.obsFisco.xTexto, u"obsFisco"_s, u"VA05"_s, u"VA06"_s,
                        u"VA07"_s);
    Gerador.wGrupo(u"/obsItem"_s);
}

}  // namespace kivo

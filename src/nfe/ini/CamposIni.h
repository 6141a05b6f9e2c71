/*
 * Constant tables tie INI keys to the amount members of the tax and total structures, so that code
 * can loop over a group instead of naming each field. A loop takes a row, turns chave into the key
 * and reaches the value through the member pointer, as in icms.*campo.membro. Contribuicao and
 * ValoresContribuicao split PIS and COFINS into key names and pointers to values, which lets one
 * routine serve both taxes. The tables hold views of string literals and own no data.
 */
#pragma once

#include "nfe/model/TImposto.h"
#include "nfe/model/TTotal.h"

#include <QStringView>

#include <array>

namespace kivo::camposini {

// Groups of the INI form made mostly of amounts, each field with the key the writer uses and, where
// the reader accepts one, the key it reads first. A field without a member is not an amount: the
// reader and the writer handle it by its key.
template <typename Grupo>
struct Campo {
    // The literals behind these views live as long as the program; a view of a temporary QString
    // would dangle.
    QStringView chave;
    // Empty when the field has a single key. With SecoesIniLidas the last key present wins, so
    // when ValorBase is read first and vBC second, a form holding both yields vBC.
    QStringView alternativa;
    // Null marks a field that is not an amount. It has to be tested before use in the ICMS table,
    // where 11 of the 62 rows are null, because going through a null member pointer is undefined.
    Currency Grupo::*membro;
};

// Every key of the ICMS section, in the writer's order.
inline constexpr std::array<Campo<TICMS>, 62> Icms{{
    {u"orig", u"Origem", nullptr},
    {u"CST", {}, nullptr},
    {u"CSOSN", {}, nullptr},
    {u"modBC", u"Modalidade", nullptr},
    {u"pRedBC", u"PercentualReducao", &TICMS::pRedBC},
    {u"cBenefRBC", {}, nullptr},
    {u"vBC", u"ValorBase", &TICMS::vBC},
    {u"pICMS", u"Aliquota", &TICMS::pICMS},
    {u"vICMS", u"Valor", &TICMS::vICMS},
    {u"vBCFCP", u"ValorBaseFCP", &TICMS::vBCFCP},
    {u"pFCP", u"PercentualFCP", &TICMS::pFCP},
    {u"vFCP", u"ValorFCP", &TICMS::vFCP},
    {u"modBCST", u"ModalidadeST", nullptr},
    {u"pMVAST", u"PercentualMargemST", &TICMS::pMVAST},
    {u"pRedBCST", u"PercentualReducaoST", &TICMS::pRedBCST},
    {u"vBCST", u"ValorBaseST", &TICMS::vBCST},
    {u"pICMSST", u"AliquotaST", &TICMS::pICMSST},
    {u"vICMSST", u"ValorST", &TICMS::vICMSST},
    {u"vBCFCPST", u"ValorBaseFCPST", &TICMS::vBCFCPST},
    {u"pFCPST", u"PercentualFCPST", &TICMS::pFCPST},
    {u"vFCPST", u"ValorFCPST", &TICMS::vFCPST},
    {u"UFST", {}, nullptr},
    {u"pBCOp", {}, &TICMS::pBCOp},
    {u"vBCSTRet", {}, &TICMS::vBCSTRet},
    {u"pST", {}, &TICMS::pST},
    {u"vICMSSTRet", {}, &TICMS::vICMSSTRet},
    {u"vBCFCPSTRet", u"ValorBaseFCPSTRes", &TICMS::vBCFCPSTRet},
    {u"pFCPSTRet", u"PercentualFCPSTRet", &TICMS::pFCPSTRet},
    {u"vFCPSTRet", u"ValorFCPSTRet", &TICMS::vFCPSTRet},
    {u"motDesICMS", {}, nullptr},
    {u"pCredSN", {}, &TICMS::pCredSN},
    {u"vCredICMSSN", {}, &TICMS::vCredICMSSN},
    {u"vBCSTDest", {}, &TICMS::vBCSTDest},
    {u"vICMSSTDest", {}, &TICMS::vICMSSTDest},
    {u"vICMSDeson", {}, &TICMS::vICMSDeson},
    {u"vICMSOp", {}, &TICMS::vICMSOp},
    {u"pDif", {}, &TICMS::pDif},
    {u"vICMSDif", {}, &TICMS::vICMSDif},
    {u"pRedBCEfet", {}, &TICMS::pRedBCEfet},
    {u"vBCEfet", {}, &TICMS::vBCEfet},
    {u"pICMSEfet", {}, &TICMS::pICMSEfet},
    {u"vICMSEfet", {}, &TICMS::vICMSEfet},
    {u"vICMSSubstituto", {}, &TICMS::vICMSSubstituto},
    {u"vICMSSTDeson", {}, &TICMS::vICMSSTDeson},
    {u"motDesICMSST", {}, nullptr},
    {u"pFCPDif", {}, &TICMS::pFCPDif},
    {u"vFCPDif", {}, &TICMS::vFCPDif},
    {u"vFCPEfet", {}, &TICMS::vFCPEfet},
    {u"adRemICMS", {}, &TICMS::adRemICMS},
    {u"vICMSMono", {}, &TICMS::vICMSMono},
    {u"adRemICMSReten", {}, &TICMS::adRemICMSReten},
    {u"vICMSMonoReten", {}, &TICMS::vICMSMonoReten},
    {u"vICMSMonoDif", {}, &TICMS::vICMSMonoDif},
    {u"adRemICMSRet", {}, &TICMS::adRemICMSRet},
    {u"vICMSMonoRet", {}, &TICMS::vICMSMonoRet},
    {u"qBCMono", {}, &TICMS::qBCMono},
    {u"qBCMonoReten", {}, &TICMS::qBCMonoReten},
    {u"pRedAdRem", {}, &TICMS::pRedAdRem},
    {u"motRedAdRem", {}, nullptr},
    {u"qBCMonoRet", {}, &TICMS::qBCMonoRet},
    {u"vICMSMonoOp", {}, &TICMS::vICMSMonoOp},
    {u"indDeduzDeson", {}, nullptr},
}};

// Every row has a member, and TNFeIniEscritor::Impostos uses it without a null test. The declared
// size must match the rows: one too many does not compile, one too few leaves an empty entry with
// a null member at the end.
inline constexpr std::array<Campo<TICMSUFDest>, 9> IcmsUFDest{{
    {u"vBCUFDest", {}, &TICMSUFDest::vBCUFDest},
    {u"vBCFCPUFDest", {}, &TICMSUFDest::vBCFCPUFDest},
    {u"pICMSUFDest", {}, &TICMSUFDest::pICMSUFDest},
    {u"pICMSInter", {}, &TICMSUFDest::pICMSInter},
    {u"pICMSInterPart", {}, &TICMSUFDest::pICMSInterPart},
    {u"vICMSUFDest", {}, &TICMSUFDest::vICMSUFDest},
    {u"vICMSUFRemet", {}, &TICMSUFDest::vICMSUFRemet},
    {u"pFCPUFDest", {}, &TICMSUFDest::pFCPUFDest},
    {u"vFCPUFDest", {}, &TICMSUFDest::vFCPUFDest},
}};

// TNFeIniEscritor::Totais uses these members unchecked, so a field that is not an amount cannot be
// added here without changing that loop.
inline constexpr std::array<Campo<TICMSTot>, 29> Total{{
    {u"vBC", u"BaseICMS", &TICMSTot::vBC},
    {u"vICMS", u"ValorICMS", &TICMSTot::vICMS},
    {u"vICMSDeson", {}, &TICMSTot::vICMSDeson},
    {u"vFCP", u"ValorFCP", &TICMSTot::vFCP},
    {u"vICMSUFDest", {}, &TICMSTot::vICMSUFDest},
    {u"vICMSUFRemet", {}, &TICMSTot::vICMSUFRemet},
    {u"vFCPUFDest", {}, &TICMSTot::vFCPUFDest},
    {u"vBCST", u"BaseICMSSubstituicao", &TICMSTot::vBCST},
    {u"vST", u"ValorICMSSubstituicao", &TICMSTot::vST},
    {u"vFCPST", u"ValorFCPST", &TICMSTot::vFCPST},
    {u"vFCPSTRet", u"ValorFCPSTRet", &TICMSTot::vFCPSTRet},
    {u"qBCMono", {}, &TICMSTot::qBCMono},
    {u"vICMSMono", {}, &TICMSTot::vICMSMono},
    {u"qBCMonoReten", {}, &TICMSTot::qBCMonoReten},
    {u"vICMSMonoReten", {}, &TICMSTot::vICMSMonoReten},
    {u"qBCMonoRet", {}, &TICMSTot::qBCMonoRet},
    {u"vICMSMonoRet", {}, &TICMSTot::vICMSMonoRet},
    {u"vProd", u"ValorProduto", &TICMSTot::vProd},
    {u"vFrete", u"ValorFrete", &TICMSTot::vFrete},
    {u"vSeg", u"ValorSeguro", &TICMSTot::vSeg},
    {u"vDesc", u"ValorDesconto", &TICMSTot::vDesc},
    {u"vII", u"ValorII", &TICMSTot::vII},
    {u"vIPI", u"ValorIPI", &TICMSTot::vIPI},
    {u"vIPIDevol", u"ValorIPIDevol", &TICMSTot::vIPIDevol},
    {u"vPIS", u"ValorPIS", &TICMSTot::vPIS},
    {u"vCOFINS", u"ValorCOFINS", &TICMSTot::vCOFINS},
    {u"vOutro", u"ValorOutrasDespesas", &TICMSTot::vOutro},
    {u"vNF", u"ValorNota", &TICMSTot::vNF},
    {u"vTotTrib", {}, &TICMSTot::vTotTrib},
}};

// Totais uses these rows unchecked as well, for the section retTrib. No field here has a second
// key.
inline constexpr std::array<Campo<TretTrib>, 7> RetTrib{{
    {u"vRetPIS", {}, &TretTrib::vRetPIS},
    {u"vRetCOFINS", {}, &TretTrib::vRetCOFINS},
    {u"vRetCSLL", {}, &TretTrib::vRetCSLL},
    {u"vBCIRRF", {}, &TretTrib::vBCIRRF},
    {u"vIRRF", {}, &TretTrib::vIRRF},
    {u"vBCRetPrev", {}, &TretTrib::vBCRetPrev},
    {u"vRetPrev", {}, &TretTrib::vRetPrev},
}};

// PIS and COFINS with their ST groups: the same keys but for the rate and the tax.
struct Contribuicao {
    // The section names are prefixes: the writer appends the item's counter, so item 001 gets
    // PIS001 and PISST001.
    QStringView secao;        // "PIS"
    QStringView chaveTaxa;    // "pPIS"
    // The writer uses this key in both sections: the tax is vPIS under PIS001 and under PISST001
    // alike.
    QStringView chaveValor;   // "vPIS"
    QStringView secaoST;      // "PISST"
    QStringView chaveBaseST;  // "vBc"
    QStringView chaveTaxaST;  // "pPis"
    QStringView chaveValorSTDescritiva;  // "ValorPISST"
    QStringView chaveIndicadorST;        // "indSomaPISST"
};

// The ST keys do not follow one pattern, vBc and pPis here against vBC and pCOFINS below, so they
// are stored rather than built from the tax's name. The fields are filled by position and share
// one type, so a swapped pair would still compile.
inline constexpr Contribuicao Pis{u"PIS", u"pPIS", u"vPIS", u"PISST", u"vBc", u"pPis", u"ValorPISST", u"indSomaPISST"};
inline constexpr Contribuicao Cofins{u"COFINS", u"pCOFINS", u"vCOFINS", u"COFINSST", u"vBC", u"pCOFINS", u"ValorCOFINSST",
                                     u"indSomaCOFINSST"};

// The amounts of one contribution group of an item (Currency, or const Currency to write).
template <typename M>
struct ValoresContribuicao {
    // Borrowed pointers, filled by position: base, rate, quantity, value per unit, tax. They share
    // one type, so swapped arguments would compile and put one amount under another's key.
    M *vBC;
    M *taxa;
    M *qBCProd;
    M *vAliqProd;
    M *valor;
};

}  // namespace kivo::camposini

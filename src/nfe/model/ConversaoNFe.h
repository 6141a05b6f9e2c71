/*
 * Declares the enumerations a document holds for its coded fields, each paired with a conversion
 * to the layout code and one back, whose tables live in ConversaoNFe.cpp. A caller reading text
 * must look at ok, since a failed conversion still returns an ordinary member that looks like real
 * data. The numeric value of a member is its position, not its layout code, and must not be
 * written out directly. For several families DescricoesNFe.cpp uses that position as an index into
 * a list of texts, so reordering members or inserting one in the middle shifts the descriptions
 * without a compile error.
 */
#pragma once

#include <QString>

namespace kivo {

// The coded fields of the NF-e layout: each enumeration is held in one byte and becomes its layout
// code only in the writer. Every pair of conversions goes through the generic routines of the fiscal
// core: member to code takes the last matching row (a member in no row gives the empty text), code
// to member ignores letter case, takes the last matching row, and with no match gives ok = false and
// the member of the table's first row.
//
// modBCST, motDesICMS / motDesICMSST and tBand may also hold 255, outside their members, meaning
// "not informed": 255 converts to the empty code and the empty code back to 255.
inline constexpr quint8 ValorNaoInformado = 255;
// Gives the 255 marker in the type of the field. It suits the families whose table has a row for
// it; in another family 255 matches no row and is written as empty text.
template <typename E>
constexpr E NaoInformado()
{
    // The cast is well defined although 255 names no member, because these enumerations have
    // quint8 as their fixed underlying type.
    return static_cast<E>(ValorNaoInformado);
}

// ipNenhum stands for the empty code, but it is the last member: a value-initialised field is
// ipVista and is written "0".
enum class TIndicadorPagamento : quint8 { ipVista, ipPrazo, ipOutras, ipNenhum };
QString IndicadorPagamentoParaTexto(TIndicadorPagamento valor);
TIndicadorPagamento TextoParaIndicadorPagamento(bool &ok, const QString &texto);

// Has a member of its own, dbiNenhum, for the empty code, so 255 is not used here as it is in the
// ST family below.
enum class TDeterminacaoBaseIcms : quint8 {
    dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum,
};
QString DeterminacaoBaseIcmsParaTexto(TDeterminacaoBaseIcms valor);
TDeterminacaoBaseIcms TextoParaDeterminacaoBaseIcms(bool &ok, const QString &texto);

enum class TDeterminacaoBaseIcmsST : quint8 {
    // The same basis has a different code in the two families: dbisMargemValorAgregado is "4"
    // here, while dbiMargemValorAgregado is "0". A value must go through the conversion of its own
    // family.
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado,
    dbisPauta, dbisValordaOperacao,
};
QString DeterminacaoBaseIcmsSTParaTexto(TDeterminacaoBaseIcmsST valor);
TDeterminacaoBaseIcmsST TextoParaDeterminacaoBaseIcmsST(bool &ok, const QString &texto);

enum class TMotivoDesoneracaoICMS : quint8 {
    // Codes run from "1" to "12" in member order and then jump: mdiOlimpiadaRio2016 is "16" and
    // mdiSolicitadoFisco is "90". Position plus one is therefore not a general rule for the code.
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco,
};
QString MotivoDesoneracaoICMSParaTexto(TMotivoDesoneracaoICMS valor);
TMotivoDesoneracaoICMS TextoParaMotivoDesoneracaoICMS(bool &ok, const QString &texto);

enum class TCstIpi : quint8 {
    // Members are not in code order: ipi99 is at position 3, before ipi01 at position 4. Comparing
    // members with < does not compare their codes.
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55,
};
QString CstIpiParaTexto(TCstIpi valor);
TCstIpi TextoParaCstIpi(bool &ok, const QString &texto);

// The position indexes the texts of IndicadorProcessoParaDescricao. ipOutros is at position 5
// while its code is "9".
enum class TIndicadorProcesso : quint8 { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipCONFAZ, ipOutros };
QString IndicadorProcessoParaTexto(TIndicadorProcesso valor);
TIndicadorProcesso TextoParaIndicadorProcesso(bool &ok, const QString &texto);

// crtRegimeNormal has two rows (the empty code and "3"): it is written "3", and the empty code reads
// as it.
enum class TCRT : quint8 { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };
QString CRTParaTexto(TCRT valor);
TCRT TextoParaCRT(bool &ok, const QString &texto);

// No row holds the empty code, so an empty text gives ok = false and itNaoSomaTotalNFe, which is
// also what "0" gives; only ok tells them apart.
enum class TIndicadorTotal : quint8 { itNaoSomaTotalNFe, itSomaTotalNFe };
QString IndicadorTotalParaTexto(TIndicadorTotal valor);
TIndicadorTotal TextoParaIndicadorTotal(bool &ok, const QString &texto);

// ECFModRefVazio is both the member of the empty code and the fallback, so "" and an unknown code
// return the same member and differ only in ok.
enum class TECFModRef : quint8 { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
QString ECFModRefParaTexto(TECFModRef valor);
TECFModRef TextoParaECFModRef(bool &ok, const QString &texto);

enum class TISSQNcSitTrib : quint8 {
    // Codes are letters and are read in either case: "n" and "N" both give ISSQNcSitTribNORMAL.
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA,
};
QString ISSQNcSitTribParaTexto(TISSQNcSitTrib valor);
TISSQNcSitTrib TextoParaISSQNcSitTrib(bool &ok, const QString &texto);

// Codes start at "1" and positions at 0, so doInterna holds 0 and is written "1".
enum class TDestinoOperacao : quint8 { doInterna, doInterestadual, doExterior };
QString DestinoOperacaoParaTexto(TDestinoOperacao valor);
TDestinoOperacao TextoParaDestinoOperacao(bool &ok, const QString &texto);

enum class TConsumidorFinal : quint8 { cfNao, cfConsumidorFinal };
QString ConsumidorFinalParaTexto(TConsumidorFinal valor);
TConsumidorFinal TextoParaConsumidorFinal(bool &ok, const QString &texto);

enum class TPresencaComprador : quint8 {
    // Positions equal the codes up to pcPresencialForaEstabelecimento, "5"; pcOutros is at
    // position 6 and has the code "9".
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros,
};
QString PresencaCompradorParaTexto(TPresencaComprador valor);
TPresencaComprador TextoParaPresencaComprador(bool &ok, const QString &texto);

// The codes follow the table, not the member order: fpPagamentoInstantaneoEstatico is "20".
enum class TFormaPagamento : quint8 {
    // The position indexes the texts of FormaPagamentoParaDescricao, so a new form goes at the
    // end, with a row in the table and a text at the same place in that list.
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro,
    fpPagamentoInstantaneoEstatico, fpCreditoEmLojaPorDevolucao, fpFalhaHardware,
};
QString FormaPagamentoParaTexto(TFormaPagamento valor);
TFormaPagamento TextoParaFormaPagamento(bool &ok, const QString &texto);

enum class TBandeiraCartao : quint8 {
    // The position indexes the texts of BandeiraCartaoParaDescricao: bcElo is at position 5, with
    // the code "06". The "not informed" value 255 lies outside that list and gets an empty
    // description.
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
    bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais,
    bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros,
};
QString BandeiraCartaoParaTexto(TBandeiraCartao valor);
TBandeiraCartao TextoParaBandeiraCartao(bool &ok, const QString &texto);

enum class TTipoViaTransp : quint8 {
    // The codes have no leading zero and are the position plus one, from "1" for tvMaritima to
    // "13" for tvPorReboque.
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque,
};
QString TipoViaTranspParaTexto(TTipoViaTransp valor);
TTipoViaTransp TextoParaTipoViaTransp(bool &ok, const QString &texto);

enum class TTipoIntermedio : quint8 { tiContaPropria, tiContaOrdem, tiEncomenda };
QString TipoIntermedioParaTexto(TTipoIntermedio valor);
TTipoIntermedio TextoParaTipoIntermedio(bool &ok, const QString &texto);

// Shares the ii prefix with TindIntermed and TindImport; scoped enumerations keep the members
// apart and stop a value of one from passing as another.
enum class TindISS : quint8 {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm,
};
QString IndISSParaTexto(TindISS valor);
TindISS TextoParaIndISS(bool &ok, const QString &texto);

// There is no code "4": taEmpresa is "3" and the next member, taFisco, is "5". Reading "4" gives
// ok = false and taEmpresaEmitente.
enum class TTipoAutor : quint8 { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
QString TipoAutorParaTexto(TTipoAutor valor);
TTipoAutor TextoParaTipoAutor(bool &ok, const QString &texto);

enum class TIndOperacao : quint8 { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
QString IndOperacaoParaTexto(TIndOperacao valor);
TIndOperacao TextoParaIndOperacao(bool &ok, const QString &texto);

// Three states, so that a field left empty stays distinct from an explicit "0". A
// value-initialised field is ispNenhum and is written empty.
enum class TIndSomaPISST : quint8 { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
QString IndSomaPISSTParaTexto(TIndSomaPISST valor);
TIndSomaPISST TextoParaIndSomaPISST(bool &ok, const QString &texto);

enum class TIndSomaCOFINSST : quint8 { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
QString IndSomaCOFINSSTParaTexto(TIndSomaCOFINSST valor);
TIndSomaCOFINSST TextoParaIndSomaCOFINSST(bool &ok, const QString &texto);

// An empty or unknown code comes back as fnNormal with ok = false, so ignoring ok turns bad input
// into an ordinary note.
enum class TFinalidadeNFe : quint8 { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
QString FinalidadeNFeParaTexto(TFinalidadeNFe valor);
TFinalidadeNFe TextoParaFinalidadeNFe(bool &ok, const QString &texto);

// The position indexes the texts of TipoOperacaoParaDescricao. toOutros is last, at position 3,
// although its code is "0".
enum class TTipoOperacao : quint8 { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
QString TipoOperacaoParaTexto(TTipoOperacao valor);
TTipoOperacao TextoParaTipoOperacao(bool &ok, const QString &texto);

// The position also indexes the texts of CondicaoVeiculoParaDescricao; the code is the position
// plus one.
enum class TCondicaoVeiculo : quint8 { cvAcabado, cvInacabado, cvSemiAcabado };
QString CondicaoVeiculoParaTexto(TCondicaoVeiculo valor);
TCondicaoVeiculo TextoParaCondicaoVeiculo(bool &ok, const QString &texto);

enum class TTipoArma : quint8 { taUsoPermitido, taUsoRestrito };
QString TipoArmaParaTexto(TTipoArma valor);
TTipoArma TextoParaTipoArma(bool &ok, const QString &texto);

// ieNenhum is written as empty text but is not the zero value: a value-initialised field is
// ieRelevante and is written "S".
enum class TIndEscala : quint8 { ieRelevante, ieNaoRelevante, ieNenhum };
QString IndEscalaParaTexto(TIndEscala valor);
TIndEscala TextoParaIndEscala(bool &ok, const QString &texto);

enum class TModalidadeFrete : quint8 {
    // Positions and codes agree from "0" to "4"; mfSemFrete is at position 5 with the code "9".
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete,
};
QString ModalidadeFreteParaTexto(TModalidadeFrete valor);
TModalidadeFrete TextoParaModalidadeFrete(bool &ok, const QString &texto);

// To leave the field empty it must be set to taNaoInformar, since the zero value is taNaoPermite
// and is written "0".
enum class TAutorizacao : quint8 { taNaoPermite, taPermite, taNaoInformar };
QString AutorizacaoParaTexto(TAutorizacao valor);
TAutorizacao TextoParaAutorizacao(bool &ok, const QString &texto);

// Positions are one above the codes: iiOperacaoSemIntermediador is at position 1 and is written
// "0", while iiSemOperacao is written empty.
enum class TindIntermed : quint8 { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
QString IndIntermedParaTexto(TindIntermed valor);
TindIntermed TextoParaIndIntermed(bool &ok, const QString &texto);

enum class TtpAto : quint8 {
    // The two-digit codes have gaps, "08", "10", "12", "14" and "15", so they cannot be worked out
    // from the position.
    taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF, taConvenioICMS,
};
QString TpAtoParaTexto(TtpAto valor);
TtpAto TextoParaTpAto(bool &ok, const QString &texto);

enum class TindImport : quint8 { iiNacional, iiImportado };
QString IndImportParaTexto(TindImport valor);
TindImport TextoParaIndImport(bool &ok, const QString &texto);

// motOutros is at position 1 and has the code "9".
enum class TmotRedAdRem : quint8 { motTranspColetivo, motOutros };
QString MotRedAdRemParaTexto(TmotRedAdRem valor);
TmotRedAdRem TextoParaMotRedAdRem(bool &ok, const QString &texto);

enum class TtpMotivo : quint8 { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
QString TpMotivoParaTexto(TtpMotivo valor);
TtpMotivo TextoParaTpMotivo(bool &ok, const QString &texto);

// Types of the family without codes.

// Held by the ISSQN group; neither written nor read.
enum class TindISSRet : quint8 { iirSim, iirNao };

// TForcarGeracaoTag (when the writer forces the optional tags named by the rejections 938 and 906)
// is kept with the NF-e settings, in dfe/conf/TiposConfiguracaoNFe.h.

// Printout settings.
enum class TPercentualTributos : quint8 { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TImprimeDescAcrescItem : quint8 { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : quint8 { iuComercial, iuTributavel, iuComercialETributavel };
enum class TInformacoesDePagamento : quint8 { eipNunca, eipAdicionais, eipQuadro };

// The activity under way in the NF-e component and its web-service clients.
enum class TStatusNexoNFe : quint8 {
    // stIdle comes first, so a value-initialised status means that no activity is under way.
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
    stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService,
};

}  // namespace kivo

/*
 * Converts the coded NF-e fields between enumeration members and layout codes, with one table of
 * rows per family driving both directions. Each use of the macro expands to a table function
 * hidden in an unnamed namespace plus the two conversions declared in the header. The table is a
 * function-local static, built on the first call and shared by both directions from then on. Row
 * order carries meaning: the first row supplies the fallback member for an unknown code, and the
 * last matching row wins when a code or a member appears twice. A member added to an enumeration
 * needs a row here, or it is written as empty text.
 */
#include "nfe/model/ConversaoNFe.h"

#include "dfe/tabelas/TabelaConversao.h"

using namespace Qt::StringLiterals;

namespace kivo {

// One code family: its table in layout order and the two conversions over it.
#define KIVO_CONVERSAO_NFE(Tipo, Nome, ...)                                                                        \
    namespace {                                                                                                \
    const TabelaConversao<Tipo> &tabela##Nome()                                                                \
    {                                                                                                          \
        using enum Tipo;                                                                                       \
        static const TabelaConversao<Tipo> tabela{__VA_ARGS__};                                                \
        return tabela;                                                                                         \
    }                                                                                                          \
    }                                                                                                          \
    QString Nome##ParaTexto(Tipo valor) { return tabela##Nome().paraTexto(valor); }                            \
    Tipo TextoPara##Nome(bool &ok, const QString &texto) { return tabela##Nome().paraEnumerado(ok, texto); }

// Rows name members bare because the macro opens the enumeration inside the table function, which
// also keeps families that share names, such as the two with taRegimeEspecial-like prefixes, from
// colliding. A row with QString() makes the empty code a successful read: here "" gives ipNenhum
// with ok = true, while "7" gives ok = false and ipVista, the first row. A family without such a
// row, like FinalidadeNFe, answers "" with ok = false and its first row, fnNormal. In TipoOperacao
// the "0" row stands last, so an unknown code falls back to toVendaConcessionaria, not toOutros.
// Leading zeros belong to the code: fpDinheiro is written "01".
KIVO_CONVERSAO_NFE(TIndicadorPagamento, IndicadorPagamento,
                   {u"0"_s, ipVista}, {u"1"_s, ipPrazo}, {u"2"_s, ipOutras}, {QString(), ipNenhum})

KIVO_CONVERSAO_NFE(TDeterminacaoBaseIcms, DeterminacaoBaseIcms,
                   {u"0"_s, dbiMargemValorAgregado}, {u"1"_s, dbiPauta}, {u"2"_s, dbiPrecoTabelado},
                   {u"3"_s, dbiValorOperacao}, {QString(), dbiNenhum})

KIVO_CONVERSAO_NFE(TDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsST,
                   {u"0"_s, dbisPrecoTabelado}, {u"1"_s, dbisListaNegativa}, {u"2"_s, dbisListaPositiva},
                   {u"3"_s, dbisListaNeutra}, {u"4"_s, dbisMargemValorAgregado}, {u"5"_s, dbisPauta},
                   {u"6"_s, dbisValordaOperacao}, {QString(), NaoInformado<TDeterminacaoBaseIcmsST>()})

KIVO_CONVERSAO_NFE(TMotivoDesoneracaoICMS, MotivoDesoneracaoICMS,
                   {u"1"_s, mdiTaxi}, {u"2"_s, mdiDeficienteFisico}, {u"3"_s, mdiProdutorAgropecuario},
                   {u"4"_s, mdiFrotistaLocadora}, {u"5"_s, mdiDiplomaticoConsular},
                   {u"6"_s, mdiAmazoniaLivreComercio}, {u"7"_s, mdiSuframa}, {u"8"_s, mdiVendaOrgaosPublicos},
                   {u"9"_s, mdiOutros}, {u"10"_s, mdiDeficienteCondutor}, {u"11"_s, mdiDeficienteNaoCondutor},
                   {u"12"_s, mdiOrgaoFomento}, {u"16"_s, mdiOlimpiadaRio2016}, {u"90"_s, mdiSolicitadoFisco},
                   {QString(), NaoInformado<TMotivoDesoneracaoICMS>()})

KIVO_CONVERSAO_NFE(TCstIpi, CstIpi,
                   {u"00"_s, ipi00}, {u"49"_s, ipi49}, {u"50"_s, ipi50}, {u"99"_s, ipi99}, {u"01"_s, ipi01},
                   {u"02"_s, ipi02}, {u"03"_s, ipi03}, {u"04"_s, ipi04}, {u"05"_s, ipi05}, {u"51"_s, ipi51},
                   {u"52"_s, ipi52}, {u"53"_s, ipi53}, {u"54"_s, ipi54}, {u"55"_s, ipi55})

KIVO_CONVERSAO_NFE(TIndicadorProcesso, IndicadorProcesso,
                   {u"0"_s, ipSEFAZ}, {u"1"_s, ipJusticaFederal}, {u"2"_s, ipJusticaEstadual},
                   {u"3"_s, ipSecexRFB}, {u"4"_s, ipCONFAZ}, {u"9"_s, ipOutros})

KIVO_CONVERSAO_NFE(TCRT, CRT,
                   {QString(), crtRegimeNormal}, {u"1"_s, crtSimplesNacional}, {u"2"_s, crtSimplesExcessoReceita},
                   {u"3"_s, crtRegimeNormal}, {u"4"_s, crtMEI})

KIVO_CONVERSAO_NFE(TIndicadorTotal, IndicadorTotal, {u"0"_s, itNaoSomaTotalNFe}, {u"1"_s, itSomaTotalNFe})

KIVO_CONVERSAO_NFE(TECFModRef, ECFModRef,
                   {QString(), ECFModRefVazio}, {u"2B"_s, ECFModRef2B}, {u"2C"_s, ECFModRef2C},
                   {u"2D"_s, ECFModRef2D})

KIVO_CONVERSAO_NFE(TISSQNcSitTrib, ISSQNcSitTrib,
                   {QString(), ISSQNcSitTribVazio}, {u"N"_s, ISSQNcSitTribNORMAL}, {u"R"_s, ISSQNcSitTribRETIDA},
                   {u"S"_s, ISSQNcSitTribSUBSTITUTA}, {u"I"_s, ISSQNcSitTribISENTA})

KIVO_CONVERSAO_NFE(TDestinoOperacao, DestinoOperacao,
                   {u"1"_s, doInterna}, {u"2"_s, doInterestadual}, {u"3"_s, doExterior})

KIVO_CONVERSAO_NFE(TConsumidorFinal, ConsumidorFinal, {u"0"_s, cfNao}, {u"1"_s, cfConsumidorFinal})

KIVO_CONVERSAO_NFE(TPresencaComprador, PresencaComprador,
                   {u"0"_s, pcNao}, {u"1"_s, pcPresencial}, {u"2"_s, pcInternet}, {u"3"_s, pcTeleatendimento},
                   {u"4"_s, pcEntregaDomicilio}, {u"5"_s, pcPresencialForaEstabelecimento}, {u"9"_s, pcOutros})

KIVO_CONVERSAO_NFE(TFormaPagamento, FormaPagamento,
                   {u"01"_s, fpDinheiro}, {u"02"_s, fpCheque}, {u"03"_s, fpCartaoCredito},
                   {u"04"_s, fpCartaoDebito}, {u"05"_s, fpCreditoLoja}, {u"10"_s, fpValeAlimentacao},
                   {u"11"_s, fpValeRefeicao}, {u"12"_s, fpValePresente}, {u"13"_s, fpValeCombustivel},
                   {u"14"_s, fpDuplicataMercantil}, {u"15"_s, fpBoletoBancario}, {u"16"_s, fpDepositoBancario},
                   {u"17"_s, fpPagamentoInstantaneo}, {u"18"_s, fpTransfBancario},
                   {u"19"_s, fpProgramaFidelidade}, {u"90"_s, fpSemPagamento}, {u"98"_s, fpRegimeEspecial},
                   {u"99"_s, fpOutro}, {u"20"_s, fpPagamentoInstantaneoEstatico},
                   {u"21"_s, fpCreditoEmLojaPorDevolucao}, {u"22"_s, fpFalhaHardware})

KIVO_CONVERSAO_NFE(TBandeiraCartao, BandeiraCartao,
                   {u"01"_s, bcVisa}, {u"02"_s, bcMasterCard}, {u"03"_s, bcAmericanExpress}, {u"04"_s, bcSorocred},
                   {u"05"_s, bcDinersClub}, {u"06"_s, bcElo}, {u"07"_s, bcHipercard}, {u"08"_s, bcAura},
                   {u"09"_s, bcCabal}, {u"10"_s, bcAlelo}, {u"11"_s, bcBanesCard}, {u"12"_s, bcCalCard},
                   {u"13"_s, bcCredz}, {u"14"_s, bcDiscover}, {u"15"_s, bcGoodCard}, {u"16"_s, bcGreenCard},
                   {u"17"_s, bcHiper}, {u"18"_s, bcJcB}, {u"19"_s, bcMais}, {u"20"_s, bcMaxVan},
                   {u"21"_s, bcPolicard}, {u"22"_s, bcRedeCompras}, {u"23"_s, bcSodexo}, {u"24"_s, bcValeCard},
                   {u"25"_s, bcVerocheque}, {u"26"_s, bcVR}, {u"27"_s, bcTicket}, {u"99"_s, bcOutros},
                   {QString(), NaoInformado<TBandeiraCartao>()})

KIVO_CONVERSAO_NFE(TTipoViaTransp, TipoViaTransp,
                   {u"1"_s, tvMaritima}, {u"2"_s, tvFluvial}, {u"3"_s, tvLacustre}, {u"4"_s, tvAerea},
                   {u"5"_s, tvPostal}, {u"6"_s, tvFerroviaria}, {u"7"_s, tvRodoviaria}, {u"8"_s, tvConduto},
                   {u"9"_s, tvMeiosProprios}, {u"10"_s, tvEntradaSaidaFicta}, {u"11"_s, tvCourier},
                   {u"12"_s, tvEmMaos}, {u"13"_s, tvPorReboque})

KIVO_CONVERSAO_NFE(TTipoIntermedio, TipoIntermedio,
                   {u"1"_s, tiContaPropria}, {u"2"_s, tiContaOrdem}, {u"3"_s, tiEncomenda})

KIVO_CONVERSAO_NFE(TindISS, IndISS,
                   {u"1"_s, iiExigivel}, {u"2"_s, iiNaoIncidencia}, {u"3"_s, iiIsencao}, {u"4"_s, iiExportacao},
                   {u"5"_s, iiImunidade}, {u"6"_s, iiExigSuspDecisaoJudicial}, {u"7"_s, iiExigSuspProcessoAdm})

KIVO_CONVERSAO_NFE(TTipoAutor, TipoAutor,
                   {u"1"_s, taEmpresaEmitente}, {u"2"_s, taEmpresaDestinataria}, {u"3"_s, taEmpresa},
                   {u"5"_s, taFisco}, {u"6"_s, taRFB}, {u"9"_s, taOutros})

KIVO_CONVERSAO_NFE(TIndOperacao, IndOperacao, {u"1"_s, ioConsultaCSC}, {u"2"_s, ioNovoCSC}, {u"3"_s, ioRevogaCSC})

KIVO_CONVERSAO_NFE(TIndSomaPISST, IndSomaPISST,
                   {QString(), ispNenhum}, {u"0"_s, ispPISSTNaoCompoe}, {u"1"_s, ispPISSTCompoe})

KIVO_CONVERSAO_NFE(TIndSomaCOFINSST, IndSomaCOFINSST,
                   {QString(), iscNenhum}, {u"0"_s, iscCOFINSSTNaoCompoe}, {u"1"_s, iscCOFINSSTCompoe})

KIVO_CONVERSAO_NFE(TFinalidadeNFe, FinalidadeNFe,
                   {u"1"_s, fnNormal}, {u"2"_s, fnComplementar}, {u"3"_s, fnAjuste}, {u"4"_s, fnDevolucao})

KIVO_CONVERSAO_NFE(TTipoOperacao, TipoOperacao,
                   {u"1"_s, toVendaConcessionaria}, {u"2"_s, toFaturamentoDireto}, {u"3"_s, toVendaDireta},
                   {u"0"_s, toOutros})

KIVO_CONVERSAO_NFE(TCondicaoVeiculo, CondicaoVeiculo,
                   {u"1"_s, cvAcabado}, {u"2"_s, cvInacabado}, {u"3"_s, cvSemiAcabado})

KIVO_CONVERSAO_NFE(TTipoArma, TipoArma, {u"0"_s, taUsoPermitido}, {u"1"_s, taUsoRestrito})

KIVO_CONVERSAO_NFE(TIndEscala, IndEscala, {u"S"_s, ieRelevante}, {u"N"_s, ieNaoRelevante}, {QString(), ieNenhum})

KIVO_CONVERSAO_NFE(TModalidadeFrete, ModalidadeFrete,
                   {u"0"_s, mfContaEmitente}, {u"1"_s, mfContaDestinatario}, {u"2"_s, mfContaTerceiros},
                   {u"3"_s, mfProprioRemetente}, {u"4"_s, mfProprioDestinatario}, {u"9"_s, mfSemFrete})

KIVO_CONVERSAO_NFE(TAutorizacao, Autorizacao, {u"0"_s, taNaoPermite}, {u"1"_s, taPermite}, {QString(), taNaoInformar})

KIVO_CONVERSAO_NFE(TindIntermed, IndIntermed,
                   {QString(), iiSemOperacao}, {u"0"_s, iiOperacaoSemIntermediador},
                   {u"1"_s, iiOperacaoComIntermediador})

KIVO_CONVERSAO_NFE(TtpAto, TpAto,
                   {QString(), taNenhum}, {u"08"_s, taTermoAcordo}, {u"10"_s, taRegimeEspecial},
                   {u"12"_s, taAutorizacaoEspecifica}, {u"14"_s, taAjusteSNIEF}, {u"15"_s, taConvenioICMS})

KIVO_CONVERSAO_NFE(TindImport, IndImport, {u"0"_s, iiNacional}, {u"1"_s, iiImportado})

KIVO_CONVERSAO_NFE(TmotRedAdRem, MotRedAdRem, {u"1"_s, motTranspColetivo}, {u"9"_s, motOutros})

KIVO_CONVERSAO_NFE(TtpMotivo, TpMotivo,
                   {u"1"_s, tmNaoEncontrado}, {u"2"_s, tmRecusa}, {u"3"_s, tmInexistente}, {u"4"_s, tmOutro})

#undef KIVO_CONVERSAO_NFE

}  // namespace kivo

// The layout codes of the NF-e enumerations, both ways, from tables written out again here.
#include "ImpressaoQt.h"

#include "nfe/model/ConversaoNFe.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// The order of the rows is part of the expected result, so they cannot be sorted or regrouped
// freely. A table needs at least one row, because conferirTabela reads pares.front() without
// asking whether there is one.
template <typename E>
using Pares = std::vector<std::pair<E, const char16_t *>>;

// Every row both ways: a member gives the code of its last row; a code (in any letter case) gives the
// member of its last row with ok; an unknown code gives the first row's member without ok.
template <typename E>
void conferirTabela(const char *nome, const Pares<E> &pares, QString (*paraTexto)(E),
                    E (*paraEnumerado)(bool &, const QString &))
{
    // All tables run through the same assertions below, so a failure would point to the same line
    // whichever table broke; the trace adds the table's name to the report.
    SCOPED_TRACE(nome);
    for (const auto &[membro, codigo] : pares) {
        QString esperado;
        // The scan has no break, so a later row with the same member overwrites an earlier one.
        // For TCRT, crtRegimeNormal has the rows "" and "3": the expected text is "3" even while
        // the "" row is being checked.
        for (const auto &[m, c] : pares) {
            if (m == membro)
                esperado = QString::fromUtf16(c);
        }
        // QString compares a null and an empty text as equal, so for an empty code this accepts
        // either from the conversion.
        EXPECT_EQ(paraTexto(membro), esperado) << "membro " << int(membro);

        const QString texto = QString::fromUtf16(codigo);
        // The starting value is always replaced, since the row being checked matches its own code
        // in the scan; what the scan settles is which of several equal codes comes last.
        E esperadoMembro = pares.front().first;
        for (const auto &[m, c] : pares) {
            if (QString::fromUtf16(c).compare(texto, Qt::CaseInsensitive) == 0)
                esperadoMembro = m;
        }
        // For codes made of digits both variants are the same text; the second one matters for
        // codes with letters, where "2B" is also asked as "2b".
        for (const QString &variante : {texto, texto.toLower()}) {
            // Starts at false for each variant, so the check below passes only if the conversion
            // itself sets it to true.
            bool ok = false;
            EXPECT_EQ(paraEnumerado(ok, variante), esperadoMembro) << "código " << variante.toStdString();
            EXPECT_TRUE(ok) << "código " << variante.toStdString();
        }
    }
    // Starts at true, the reverse of the loop above, so a conversion that leaves ok untouched on
    // an unknown code is caught.
    bool ok = true;
    // The text "zz9" has to stay out of all the tables; a table that gained it as a code would
    // fail here.
    EXPECT_EQ(paraEnumerado(ok, u"zz9"_s), pares.front().first);
    EXPECT_FALSE(ok);
}

// Builds both function names from Nome: CRT gives CRTParaTexto and TextoParaCRT, so a new pair
// must follow that naming to be checked here. The rows are variadic because braces do not shield
// commas from the preprocessor, which would otherwise split {ipVista, u"0"} into two arguments.
#define CONFERIR(Tipo, Nome, ...) conferirTabela<Tipo>(#Nome, Pares<Tipo>{__VA_ARGS__}, &Nome##ParaTexto, &TextoPara##Nome)

// Each table sits in its own block so that the member names brought in by "using enum" end with it
// and cannot clash with those of the next enumeration.
TEST(ConversaoNFe, TodasAsTabelasNosDoisSentidos)
{
    {
        using enum TIndicadorPagamento;
        // The empty code has its own member in the last row, so empty text gives ipNenhum with ok,
        // while an unknown code gives ipVista, the first row, without it.
        CONFERIR(TIndicadorPagamento, IndicadorPagamento, {ipVista, u"0"}, {ipPrazo, u"1"}, {ipOutras, u"2"},
                 {ipNenhum, u""});
    }
    {
        using enum TDeterminacaoBaseIcms;
        CONFERIR(TDeterminacaoBaseIcms, DeterminacaoBaseIcms, {dbiMargemValorAgregado, u"0"}, {dbiPauta, u"1"},
                 {dbiPrecoTabelado, u"2"}, {dbiValorOperacao, u"3"}, {dbiNenhum, u""});
    }
    {
        using enum TDeterminacaoBaseIcmsST;
        // There is no named member for the empty code here; NaoInformado supplies the value that
        // stands for it, and it has to survive both directions like a named one.
        CONFERIR(TDeterminacaoBaseIcmsST, DeterminacaoBaseIcmsST, {dbisPrecoTabelado, u"0"},
                 {dbisListaNegativa, u"1"}, {dbisListaPositiva, u"2"}, {dbisListaNeutra, u"3"},
                 {dbisMargemValorAgregado, u"4"}, {dbisPauta, u"5"}, {dbisValordaOperacao, u"6"},
                 {NaoInformado<TDeterminacaoBaseIcmsST>(), u""});
    }
    {
        using enum TMotivoDesoneracaoICMS;
        // The codes jump from 12 to 16 and from 16 to 90. A code inside a gap, such as "13",
        // counts as unknown and gives mdiTaxi without ok.
        CONFERIR(TMotivoDesoneracaoICMS, MotivoDesoneracaoICMS, {mdiTaxi, u"1"}, {mdiDeficienteFisico, u"2"},
                 {mdiProdutorAgropecuario, u"3"}, {mdiFrotistaLocadora, u"4"}, {mdiDiplomaticoConsular, u"5"},
                 {mdiAmazoniaLivreComercio, u"6"}, {mdiSuframa, u"7"}, {mdiVendaOrgaosPublicos, u"8"},
                 {mdiOutros, u"9"}, {mdiDeficienteCondutor, u"10"}, {mdiDeficienteNaoCondutor, u"11"},
                 {mdiOrgaoFomento, u"12"}, {mdiOlimpiadaRio2016, u"16"}, {mdiSolicitadoFisco, u"90"},
                 {NaoInformado<TMotivoDesoneracaoICMS>(), u""});
    }
    {
        using enum TCstIpi;
        // The rows are not in numeric order. What counts is that ipi00 comes first, as the answer
        // for an unknown code; no member or code repeats, so the order of the others does not
        // change the expected values.
        CONFERIR(TCstIpi, CstIpi, {ipi00, u"00"}, {ipi49, u"49"}, {ipi50, u"50"}, {ipi99, u"99"}, {ipi01, u"01"},
                 {ipi02, u"02"}, {ipi03, u"03"}, {ipi04, u"04"}, {ipi05, u"05"}, {ipi51, u"51"}, {ipi52, u"52"},
                 {ipi53, u"53"}, {ipi54, u"54"}, {ipi55, u"55"});
    }
    {
        using enum TIndicadorProcesso;
        CONFERIR(TIndicadorProcesso, IndicadorProcesso, {ipSEFAZ, u"0"}, {ipJusticaFederal, u"1"},
                 {ipJusticaEstadual, u"2"}, {ipSecexRFB, u"3"}, {ipCONFAZ, u"4"}, {ipOutros, u"9"});
    }
    {
        using enum TCRT;
        // crtRegimeNormal appears twice on purpose: both "" and "3" are read as it, but it is
        // written as "3" because that row comes later. Swapping the two rows would make the
        // expected text empty and also change the first row.
        CONFERIR(TCRT, CRT, {crtRegimeNormal, u""}, {crtSimplesNacional, u"1"}, {crtSimplesExcessoReceita, u"2"},
                 {crtRegimeNormal, u"3"}, {crtMEI, u"4"});
    }
    {
        using enum TIndicadorTotal;
        CONFERIR(TIndicadorTotal, IndicadorTotal, {itNaoSomaTotalNFe, u"0"}, {itSomaTotalNFe, u"1"});
    }
    {
        using enum TECFModRef;
        // The empty member is in the first row, so empty text and an unknown code give the same
        // member, ECFModRefVazio; ok alone tells them apart.
        CONFERIR(TECFModRef, ECFModRef, {ECFModRefVazio, u""}, {ECFModRef2B, u"2B"}, {ECFModRef2C, u"2C"},
                 {ECFModRef2D, u"2D"});
    }
    {
        using enum TISSQNcSitTrib;
        CONFERIR(TISSQNcSitTrib, ISSQNcSitTrib, {ISSQNcSitTribVazio, u""}, {ISSQNcSitTribNORMAL, u"N"},
                 {ISSQNcSitTribRETIDA, u"R"}, {ISSQNcSitTribSUBSTITUTA, u"S"}, {ISSQNcSitTribISENTA, u"I"});
    }
    {
        using enum TDestinoOperacao;
        CONFERIR(TDestinoOperacao, DestinoOperacao, {doInterna, u"1"}, {doInterestadual, u"2"}, {doExterior, u"3"});
    }
    {
        using enum TConsumidorFinal;
        CONFERIR(TConsumidorFinal, ConsumidorFinal, {cfNao, u"0"}, {cfConsumidorFinal, u"1"});
    }
    {
        using enum TPresencaComprador;
        CONFERIR(TPresencaComprador, PresencaComprador, {pcNao, u"0"}, {pcPresencial, u"1"}, {pcInternet, u"2"},
                 {pcTeleatendimento, u"3"}, {pcEntregaDomicilio, u"4"}, {pcPresencialForaEstabelecimento, u"5"},
                 {pcOutros, u"9"});
    }
    {
        using enum TFormaPagamento;
        // The codes "20" to "22" come after "99", and nothing has the codes "06" to "09". With no
        // repeated member or code, only the place of fpDinheiro as first row affects the result.
        CONFERIR(TFormaPagamento, FormaPagamento, {fpDinheiro, u"01"}, {fpCheque, u"02"}, {fpCartaoCredito, u"03"},
                 {fpCartaoDebito, u"04"}, {fpCreditoLoja, u"05"}, {fpValeAlimentacao, u"10"},
                 {fpValeRefeicao, u"11"}, {fpValePresente, u"12"}, {fpValeCombustivel, u"13"},
                 {fpDuplicataMercantil, u"14"}, {fpBoletoBancario, u"15"}, {fpDepositoBancario, u"16"},
                 {fpPagamentoInstantaneo, u"17"}, {fpTransfBancario, u"18"}, {fpProgramaFidelidade, u"19"},
                 {fpSemPagamento, u"90"}, {fpRegimeEspecial, u"98"}, {fpOutro, u"99"},
                 {fpPagamentoInstantaneoEstatico, u"20"}, {fpCreditoEmLojaPorDevolucao, u"21"},
                 {fpFalhaHardware, u"22"});
    }
    {
        using enum TBandeiraCartao;
        // The codes run from "01" to "27" without a gap and then jump to "99"; empty text is a
        // valid code here and gives the not informed value.
        CONFERIR(TBandeiraCartao, BandeiraCartao, {bcVisa, u"01"}, {bcMasterCard, u"02"},
                 {bcAmericanExpress, u"03"}, {bcSorocred, u"04"}, {bcDinersClub, u"05"}, {bcElo, u"06"},
                 {bcHipercard, u"07"}, {bcAura, u"08"}, {bcCabal, u"09"}, {bcAlelo, u"10"}, {bcBanesCard, u"11"},
                 {bcCalCard, u"12"}, {bcCredz, u"13"}, {bcDiscover, u"14"}, {bcGoodCard, u"15"},
                 {bcGreenCard, u"16"}, {bcHiper, u"17"}, {bcJcB, u"18"}, {bcMais, u"19"}, {bcMaxVan, u"20"},
                 {bcPolicard, u"21"}, {bcRedeCompras, u"22"}, {bcSodexo, u"23"}, {bcValeCard, u"24"},
                 {bcVerocheque, u"25"}, {bcVR, u"26"}, {bcTicket, u"27"}, {bcOutros, u"99"},
                 {NaoInformado<TBandeiraCartao>(), u""});
    }
    {
        using enum TTipoViaTransp;
        // Codes are compared as whole texts and have no leading zero in this table, so "1" and
        // "10" to "13" do not get mixed up.
        CONFERIR(TTipoViaTransp, TipoViaTransp, {tvMaritima, u"1"}, {tvFluvial, u"2"}, {tvLacustre, u"3"},
                 {tvAerea, u"4"}, {tvPostal, u"5"}, {tvFerroviaria, u"6"}, {tvRodoviaria, u"7"}, {tvConduto, u"8"},
                 {tvMeiosProprios, u"9"}, {tvEntradaSaidaFicta, u"10"}, {tvCourier, u"11"}, {tvEmMaos, u"12"},
                 {tvPorReboque, u"13"});
    }
    {
        using enum TTipoIntermedio;
        CONFERIR(TTipoIntermedio, TipoIntermedio, {tiContaPropria, u"1"}, {tiContaOrdem, u"2"}, {tiEncomenda, u"3"});
    }
    {
        using enum TindISS;
        CONFERIR(TindISS, IndISS, {iiExigivel, u"1"}, {iiNaoIncidencia, u"2"}, {iiIsencao, u"3"},
                 {iiExportacao, u"4"}, {iiImunidade, u"5"}, {iiExigSuspDecisaoJudicial, u"6"},
                 {iiExigSuspProcessoAdm, u"7"});
    }
    {
        using enum TTipoAutor;
        // The codes "4", "7" and "8" have no row and are therefore unknown; they give
        // taEmpresaEmitente without ok.
        CONFERIR(TTipoAutor, TipoAutor, {taEmpresaEmitente, u"1"}, {taEmpresaDestinataria, u"2"}, {taEmpresa, u"3"},
                 {taFisco, u"5"}, {taRFB, u"6"}, {taOutros, u"9"});
    }
    {
        using enum TIndOperacao;
        CONFERIR(TIndOperacao, IndOperacao, {ioConsultaCSC, u"1"}, {ioNovoCSC, u"2"}, {ioRevogaCSC, u"3"});
    }
    {
        using enum TIndSomaPISST;
        CONFERIR(TIndSomaPISST, IndSomaPISST, {ispNenhum, u""}, {ispPISSTNaoCompoe, u"0"}, {ispPISSTCompoe, u"1"});
    }
    {
        using enum TIndSomaCOFINSST;
        CONFERIR(TIndSomaCOFINSST, IndSomaCOFINSST, {iscNenhum, u""}, {iscCOFINSSTNaoCompoe, u"0"},
                 {iscCOFINSSTCompoe, u"1"});
    }
    {
        using enum TFinalidadeNFe;
        CONFERIR(TFinalidadeNFe, FinalidadeNFe, {fnNormal, u"1"}, {fnComplementar, u"2"}, {fnAjuste, u"3"},
                 {fnDevolucao, u"4"});
    }
    {
        using enum TTipoOperacao;
        // toOutros has the lowest code but the last row, which leaves toVendaConcessionaria as the
        // answer for an unknown code.
        CONFERIR(TTipoOperacao, TipoOperacao, {toVendaConcessionaria, u"1"}, {toFaturamentoDireto, u"2"},
                 {toVendaDireta, u"3"}, {toOutros, u"0"});
    }
    {
        using enum TCondicaoVeiculo;
        CONFERIR(TCondicaoVeiculo, CondicaoVeiculo, {cvAcabado, u"1"}, {cvInacabado, u"2"}, {cvSemiAcabado, u"3"});
    }
    {
        using enum TTipoArma;
        CONFERIR(TTipoArma, TipoArma, {taUsoPermitido, u"0"}, {taUsoRestrito, u"1"});
    }
    {
        using enum TIndEscala;
        // The codes are letters, so the lower-case variant is a real second case here: "s" and "n"
        // must be read like "S" and "N".
        CONFERIR(TIndEscala, IndEscala, {ieRelevante, u"S"}, {ieNaoRelevante, u"N"}, {ieNenhum, u""});
    }
    {
        using enum TModalidadeFrete;
        CONFERIR(TModalidadeFrete, ModalidadeFrete, {mfContaEmitente, u"0"}, {mfContaDestinatario, u"1"},
                 {mfContaTerceiros, u"2"}, {mfProprioRemetente, u"3"}, {mfProprioDestinatario, u"4"},
                 {mfSemFrete, u"9"});
    }
    {
        using enum TAutorizacao;
        CONFERIR(TAutorizacao, Autorizacao, {taNaoPermite, u"0"}, {taPermite, u"1"}, {taNaoInformar, u""});
    }
    {
        using enum TindIntermed;
        CONFERIR(TindIntermed, IndIntermed, {iiSemOperacao, u""}, {iiOperacaoSemIntermediador, u"0"},
                 {iiOperacaoComIntermediador, u"1"});
    }
    {
        using enum TtpAto;
        // The leading zero of "08" belongs to the code, so "8" would not match that row.
        CONFERIR(TtpAto, TpAto, {taNenhum, u""}, {taTermoAcordo, u"08"}, {taRegimeEspecial, u"10"},
                 {taAutorizacaoEspecifica, u"12"}, {taAjusteSNIEF, u"14"}, {taConvenioICMS, u"15"});
    }
    {
        using enum TindImport;
        CONFERIR(TindImport, IndImport, {iiNacional, u"0"}, {iiImportado, u"1"});
    }
    {
        using enum TmotRedAdRem;
        CONFERIR(TmotRedAdRem, MotRedAdRem, {motTranspColetivo, u"1"}, {motOutros, u"9"});
    }
    {
        using enum TtpMotivo;
        CONFERIR(TtpMotivo, TpMotivo, {tmNaoEncontrado, u"1"}, {tmRecusa, u"2"}, {tmInexistente, u"3"},
                 {tmOutro, u"4"});
    }
}

// The consequences of the table order that the layout relies on.
TEST(ConversaoNFe, CasosDeBordaDasTabelas)
{
    // One flag serves all the calls below. Each call has to overwrite what the one before left in
    // it, so the checks of ok belong directly after their call.
    bool ok = false;
    EXPECT_EQ(CRTParaTexto(TCRT::crtRegimeNormal), u"3"_s);
    EXPECT_EQ(TextoParaCRT(ok, QString()), TCRT::crtRegimeNormal);
    EXPECT_TRUE(ok);
    // The member is the same as for the empty text above, so a caller that ignores ok cannot tell
    // an invalid "5" from a valid regime.
    EXPECT_EQ(TextoParaCRT(ok, u"5"_s), TCRT::crtRegimeNormal);
    EXPECT_FALSE(ok);

    // An unknown indTot is the first row, not the default of the product.
    EXPECT_EQ(TextoParaIndicadorTotal(ok, u"7"_s), TIndicadorTotal::itNaoSomaTotalNFe);
    EXPECT_FALSE(ok);

    // Letter case is ignored, blanks are not trimmed, zeros are not added.
    EXPECT_EQ(TextoParaIndEscala(ok, u"s"_s), TIndEscala::ieRelevante);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaECFModRef(ok, u"2c"_s), TECFModRef::ECFModRef2C);
    EXPECT_TRUE(ok);
    // The member alone proves nothing here, as doInterna is the answer for "1" and also for an
    // unknown code; the false ok shows that the blank was not trimmed.
    EXPECT_EQ(TextoParaDestinoOperacao(ok, u" 1"_s), TDestinoOperacao::doInterna);
    EXPECT_FALSE(ok);
    // If a zero were added, "1" would become "01" and give ipi01; the result is the first row,
    // ipi00.
    EXPECT_EQ(TextoParaCstIpi(ok, u"1"_s), TCstIpi::ipi00);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaTipoOperacao(ok, u"0"_s), TTipoOperacao::toOutros);
    EXPECT_TRUE(ok);
    // This table has no empty code, so a null text is unknown here, unlike in the CRT table above.
    EXPECT_EQ(TextoParaTipoOperacao(ok, QString()), TTipoOperacao::toVendaConcessionaria);
    EXPECT_FALSE(ok);

    // 255, outside the members, is "not informed" both ways; an unknown code is the first member.
    EXPECT_EQ(BandeiraCartaoParaTexto(NaoInformado<TBandeiraCartao>()), QString());
    EXPECT_EQ(TextoParaBandeiraCartao(ok, QString()), NaoInformado<TBandeiraCartao>());
    EXPECT_TRUE(ok);
    // "28" is the first number after the run "01" to "27", so it falls to the first row, bcVisa,
    // and not to the not informed value.
    EXPECT_EQ(TextoParaBandeiraCartao(ok, u"28"_s), TBandeiraCartao::bcVisa);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaMotivoDesoneracaoICMS(ok, u"13"_s), TMotivoDesoneracaoICMS::mdiTaxi);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaMotivoDesoneracaoICMS(ok, u"16"_s), TMotivoDesoneracaoICMS::mdiOlimpiadaRio2016);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaDeterminacaoBaseIcmsST(ok, QString()), NaoInformado<TDeterminacaoBaseIcmsST>());
    EXPECT_TRUE(ok);

    // A member with an empty code stands for "not informed".
    EXPECT_EQ(TextoParaIndicadorPagamento(ok, QString()), TIndicadorPagamento::ipNenhum);
    EXPECT_TRUE(ok);

    // The two instant payment members differ in code, so neither may be folded into the other when
    // writing.
    EXPECT_EQ(FormaPagamentoParaTexto(TFormaPagamento::fpPagamentoInstantaneoEstatico), u"20"_s);
    EXPECT_EQ(FormaPagamentoParaTexto(TFormaPagamento::fpPagamentoInstantaneo), u"17"_s);

    // A byte outside every row gives the empty text.
    EXPECT_EQ(CstIpiParaTexto(static_cast<TCstIpi>(200)), QString());
}

}  // namespace

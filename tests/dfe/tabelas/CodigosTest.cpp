/*
 * Checks the functions that turn enum members into code text and code text back into members.
 * Small tables of expected rows go through two helpers, conferirIda for writing and conferirVolta
 * for reading, while the generic lookups, state codes, schema names and event registry are checked
 * call by call. Readers report success through an ok flag and still return a member for an unknown
 * code, so the tables check both. The last test adds entries to the event registry and does not
 * remove them.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/CodigosTributarios.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/tabelas/TpEvento.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

// Every code family both ways: member -> code and code -> (member, ok).
namespace {

// One expected row for the writing direction. Calls name E explicitly because it can't be deduced
// from nested braces.
template <typename E>
struct Ida {
    E valor;
    // The expected text, pointing at a string literal, so the row owns nothing. An empty literal
    // also matches a null QString, since QString compares the two as equal.
    const char16_t *codigo;
};

// One expected row for the reading direction.
template <typename E>
struct Volta {
    const char16_t *codigo;
    // The member expected even when ok is false; it then pins the fallback the reader returns for
    // a code it doesn't know.
    E valor;
    bool ok;
};

// Works with any function from member to text, which lets the tests below use it for descriptions,
// group suffixes and event names as well as codes.
template <typename E, typename F>
void conferirIda(std::initializer_list<Ida<E>> casos, F paraTexto)
{
    for (const auto &caso : casos)
        EXPECT_EQ(paraTexto(caso.valor), QString::fromUtf16(caso.codigo)) << "membro " << int(caso.valor);
}

template <typename E, typename F>
void conferirVolta(std::initializer_list<Volta<E>> casos, F paraEnum)
{
    for (const auto &caso : casos) {
        // Starts as the opposite of what is expected, so a reader that never writes ok fails. For
        // the row with code 6 and ok false, it starts true and must be set to false.
        bool ok = !caso.ok;
        EXPECT_EQ(paraEnum(ok, QString::fromUtf16(caso.codigo)), caso.valor)
            << "código \"" << QString::fromUtf16(caso.codigo).toStdString() << "\"";
        EXPECT_EQ(ok, caso.ok) << "código \"" << QString::fromUtf16(caso.codigo).toStdString() << "\"";
    }
}

}  // namespace

TEST(ConversaoGenerica, CaseInsensitiveLastMatchWinsAndFirstRowFallback)
{
    // The two lists are parallel by index: B is 7, sn is 1, x is 2 and SN is 3. Since case is
    // ignored, Sn matches both the second and the fourth row.
    const QStringList codigos{u"B"_s, u"sn"_s, u"x"_s, u"SN"_s};
    const QList<int> valores{7, 1, 2, 3};
    bool ok = false;
    EXPECT_EQ(TextoParaEnumerado(ok, u"Sn"_s, codigos, valores), 3);  // later row of the same code
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaEnumerado(ok, u"zz"_s, codigos, valores), 7);  // first row, not the lowest ordinal
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoParaEnumerado(ok, u" sn"_s, codigos, valores), 7);  // no trimming
    EXPECT_FALSE(ok);
    // Case is folded on the table side too: here the row is lower case and the input upper case.
    EXPECT_EQ(TextoParaEnumerado(ok, u"10PART"_s, {u"10part"_s}, {5}), 5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaEnumerado(ok, u"ação"_s, {u"x"_s, u"AÇÃO"_s}, {0, 9}), 9);  // not only ASCII folding

    EXPECT_EQ(EnumeradoParaTexto(1, {u"a"_s, u"b"_s, u"c"_s}, {1, 2, 1}), u"c"_s);  // later row of the same value
    // Writing has no first-row fallback: a value missing from the list gives empty text.
    EXPECT_EQ(EnumeradoParaTexto(4, {u"a"_s}, {1}), QString());
    // The value 255 is found, but its text is null, so the result looks the same as for a missing
    // value.
    EXPECT_EQ(EnumeradoParaTexto(255, {u"a"_s, QString()}, {1, 255}), QString());

    // Here the value is itself the position in the list. Positions past the end and negative ones
    // give empty text.
    EXPECT_EQ(EnumeradoParaTextoPorIndice(1, {u"a"_s, u"b"_s}), u"b"_s);
    EXPECT_EQ(EnumeradoParaTextoPorIndice(2, {u"a"_s, u"b"_s}), QString());
    EXPECT_EQ(EnumeradoParaTextoPorIndice(-1, {u"a"_s}), QString());
}

TEST(ConversaoGenerica, CodigoUFParaSigla)
{
    EXPECT_EQ(CodigoUFParaSigla(35), u"SP"_s);
    EXPECT_EQ(CodigoUFParaSigla(11), u"RO"_s);
    EXPECT_EQ(CodigoUFParaSigla(53), u"DF"_s);
    EXPECT_EQ(CodigoUFParaSigla(17), u"TO"_s);
    // 10 and 18 sit just outside the run from 11 (RO) to 17 (TO), and 54 just after 53 (DF). -35
    // shows that the sign is not dropped, as 35 would give SP.
    for (int codigo : {0, 10, 18, 54, 90, 91, -35})
        EXPECT_EQ(CodigoUFParaSigla(codigo), QString()) << codigo;
    // Counts every two-digit code that has a state, so a missing or extra row fails even when the
    // samples above pass. 27 is the 26 states plus the Federal District.
    int estados = 0;
    for (int codigo = 0; codigo < 100; ++codigo)
        estados += CodigoUFParaSigla(codigo).isEmpty() ? 0 : 1;
    EXPECT_EQ(estados, 27);
}

TEST(ConversaoGenerica, SiglaUFParaCodigo)
{
    // Round trip over whatever codes CodigoUFParaSigla knows, for example 35 to SP and back to 35.
    // Codes without a state are skipped, so this loop depends on the count in the previous test to
    // prove that the table is complete.
    for (int codigo = 0; codigo < 100; ++codigo) {
        const QString sigla = CodigoUFParaSigla(codigo);
        if (!sigla.isEmpty())
            EXPECT_EQ(SiglaUFParaCodigo(sigla), codigo) << sigla.toStdString();
    }
    // This lookup is exact, unlike TextoParaEnumerado: lower case or a leading space gives 0, the
    // same answer as for an unknown or empty text.
    for (const QString &sigla : {u"EX"_s, u"sp"_s, u" SP"_s, QString(), u"XX"_s})
        EXPECT_EQ(SiglaUFParaCodigo(sigla), 0) << sigla.toStdString();
}

TEST(ConversaoGenerica, TextoParaSchemaDFe)
{
    // The name is accepted with or without the version suffix, with or without the sch prefix, and
    // in any case, as the five calls show.
    EXPECT_EQ(TextoParaSchemaDFe(u"resEvento_v1.01.xsd"_s), TSchemaDFe::schresEvento);
    EXPECT_EQ(TextoParaSchemaDFe(u"procNFe"_s), TSchemaDFe::schprocNFe);
    EXPECT_EQ(TextoParaSchemaDFe(u"schresNFe_v1.01.xsd"_s), TSchemaDFe::schresNFe);
    EXPECT_EQ(TextoParaSchemaDFe(u"PROCEVENTONFE_v1.00.xsd"_s), TSchemaDFe::schprocEventoNFe);
    EXPECT_EQ(TextoParaSchemaDFe(u"procGTVe_v3.00.xsd"_s), TSchemaDFe::schprocGTVe);
    try {
        TextoParaSchemaDFe(u"foo_v1.xsd"_s);
        FAIL() << "devia recusar";
    } catch (const ENexoDFeException &e) {
        // The message quotes the name after normalising: foo_v1.xsd loses everything from the
        // underscore on and gains the prefix, giving schfoo.
        EXPECT_EQ(e.mensagem(), u"\"schfoo\" não é um valor TSchemaDFe válido."_s);
    }
    // Empty text is refused with the exception too, not mapped to a default member.
    EXPECT_THROW(TextoParaSchemaDFe(QString()), ENexoDFeException);
}

TEST(CodigosDocumento, BothWays)
{
    {
        using enum TTipoImpressao;
        // Each block keeps its using enum to itself, so members can be written unqualified without
        // their names reaching the next family.
        conferirIda<TTipoImpressao>({{tiSemGeracao, u"0"}, {tiRetrato, u"1"}, {tiPaisagem, u"2"},
                                     {tiSimplificado, u"3"}, {tiNFCe, u"4"}, {tiMsgEletronica, u"5"}},
                                    TipoImpressaoParaTexto);
        conferirVolta<TTipoImpressao>({{u"4", tiNFCe, true}, {u"6", tiSemGeracao, false}}, TextoParaTipoImpressao);
    }
    {
        using enum TTipoEmissao;
        conferirIda<TTipoEmissao>({{teNormal, u"1"}, {teContingencia, u"2"}, {teSCAN, u"3"}, {teDPEC, u"4"},
                                   {teFSDA, u"5"}, {teSVCAN, u"6"}, {teSVCRS, u"7"}, {teSVCSP, u"8"},
                                   {teOffLine, u"9"}},
                                  TipoEmissaoParaTexto);
        // Empty text is not a code in this family, so it is refused just like 0. In TtpIntegra and
        // TIndicadorEx below, it is a valid code.
        conferirVolta<TTipoEmissao>({{u"9", teOffLine, true}, {u"0", teNormal, false}, {u"", teNormal, false}},
                                    TextoParaTipoEmissao);
    }
    {
        using enum TTipoAmbiente;
        conferirIda<TTipoAmbiente>({{taProducao, u"1"}, {taHomologacao, u"2"}}, TipoAmbienteParaTexto);
        conferirVolta<TTipoAmbiente>({{u"2", taHomologacao, true}, {u"3", taProducao, false}}, TextoParaTipoAmbiente);
    }
    {
        using enum TProcessoEmissao;
        conferirIda<TProcessoEmissao>({{peAplicativoContribuinte, u"0"}, {peAvulsaFisco, u"1"},
                                       {peAvulsaContribuinte, u"2"}, {peContribuinteAplicativoFisco, u"3"}},
                                      ProcessoEmissaoParaTexto);
        conferirVolta<TProcessoEmissao>({{u"3", peContribuinteAplicativoFisco, true},
                                         {u"4", peAplicativoContribuinte, false}},
                                        TextoParaProcessoEmissao);
    }
    {
        using enum TRegTrib;
        conferirIda<TRegTrib>({{RTRegimeNormal, u"3"}, {RTSimplesNacional, u"1"}}, RegTribParaTexto);
        // Reading accepts more than writing produces: 0 and 3 both give RTRegimeNormal, which is
        // written only as 3. A text of 0 therefore comes back as 3 after a round trip.
        conferirVolta<TRegTrib>({{u"0", RTRegimeNormal, true}, {u"3", RTRegimeNormal, true},
                                 {u"1", RTSimplesNacional, true}, {u"2", RTRegimeNormal, false}},
                                TextoParaRegTrib);
    }
    {
        using enum TRegTribISSQN;
        conferirIda<TRegTribISSQN>({{RTISSNenhum, u"0"}, {RTISSMicroempresaMunicipal, u"1"}, {RTISSEstimativa, u"2"},
                                    {RTISSSociedadeProfissionais, u"3"}, {RTISSCooperativa, u"4"},
                                    {RTISSMEI, u"5"}, {RTISSMEEPP, u"6"}},
                                   RegTribISSQNParaTexto);
        conferirVolta<TRegTribISSQN>({{u"6", RTISSMEEPP, true}, {u"7", RTISSNenhum, false}}, TextoParaRegTribISSQN);
    }
    {
        using enum TindRatISSQN;
        conferirIda<TindRatISSQN>({{irSim, u"S"}, {irNao, u"N"}}, IndRatISSQNParaTexto);
        // The unknown X returns irSim, the same member as a real S; only ok tells them apart.
        conferirVolta<TindRatISSQN>({{u"s", irSim, true}, {u"n", irNao, true}, {u"X", irSim, false}},
                                    TextoParaIndRatISSQN);
    }
    {
        using enum TindRegra;
        conferirIda<TindRegra>({{irArredondamento, u"A"}, {irTruncamento, u"T"}}, IndRegraParaTexto);
        conferirVolta<TindRegra>({{u"t", irTruncamento, true}, {u"R", irArredondamento, false}}, TextoParaIndRegra);
    }
    {
        using enum TindIEDest;
        conferirIda<TindIEDest>({{inContribuinte, u"1"}, {inIsento, u"2"}, {inNaoContribuinte, u"9"}},
                                IndIEDestParaTexto);
        conferirVolta<TindIEDest>({{u"9", inNaoContribuinte, true}, {u"3", inContribuinte, false}}, TextoParaIndIEDest);
    }
    {
        using enum TindIncentivo;
        conferirIda<TindIncentivo>({{iiSim, u"1"}, {iiNao, u"2"}}, IndIncentivoParaTexto);
        conferirVolta<TindIncentivo>({{u"2", iiNao, true}, {u"0", iiSim, false}}, TextoParaIndIncentivo);
    }
    {
        using enum TSituacaoDFe;
        // Code 5 returns snAutorizado with ok false, so the member alone can't be taken as an
        // authorised status; the caller has to look at ok.
        conferirVolta<TSituacaoDFe>({{u"1", snAutorizado, true}, {u"2", snDenegado, true}, {u"3", snCancelado, true},
                                     {u"4", snEncerrado, true}, {u"5", snAutorizado, false}},
                                    TextoParaSituacaoDFe);
    }
    {
        using enum TpcteModal;
        // Codes are compared as text, not as numbers: 1 is not padded to 01. It still returns
        // mdRodoviario, the member that 01 gives, but with ok false.
        conferirVolta<TpcteModal>({{u"01", mdRodoviario, true}, {u"06", mdMultimodal, true},
                                   {u"03", mdAquaviario, true}, {u"1", mdRodoviario, false}},
                                  TextoParaModal);
    }
    {
        using enum TtpIntegra;
        conferirIda<TtpIntegra>({{tiNaoInformado, u""}, {tiPagIntegrado, u"1"}, {tiPagNaoIntegrado, u"2"}},
                                TpIntegraParaTexto);
        // Empty text and the unknown 3 return the same member. The first is a row of the table and
        // sets ok, the second is the fallback and clears it.
        conferirVolta<TtpIntegra>({{u"", tiNaoInformado, true}, {u"2", tiPagNaoIntegrado, true},
                                   {u"3", tiNaoInformado, false}},
                                  TextoParaTpIntegra);
    }
    {
        using enum TIndicadorEx;
        // Three states: tieNenhum is written as empty text, which is different from tieNao,
        // written as 0.
        conferirIda<TIndicadorEx>({{tieNenhum, u""}, {tieSim, u"1"}, {tieNao, u"0"}}, IndicadorExParaTexto);
        conferirVolta<TIndicadorEx>({{u"", tieNenhum, true}, {u"0", tieNao, true}, {u"2", tieNenhum, false}},
                                    TextoParaIndicadorEx);
    }
    {
        using enum TTipoNFe;
        conferirIda<TTipoNFe>({{tnEntrada, u"0"}, {tnSaida, u"1"}}, TipoNFeParaTexto);
        conferirVolta<TTipoNFe>({{u"1", tnSaida, true}, {u"", tnEntrada, false}}, TextoParaTipoNFe);
    }
}

TEST(CodigosDocumento, MeiosDePagamentoComDescricao)
{
    using enum TCodigoMP;
    // The codes have gaps, for example from 05 to 10 and from 19 to 90, so a code can't be worked
    // out from a member's position.
    conferirIda<TCodigoMP>({{mpDinheiro, u"01"}, {mpCheque, u"02"}, {mpCartaodeCredito, u"03"},
                            {mpCartaodeDebito, u"04"}, {mpCreditoLoja, u"05"}, {mpValeAlimentacao, u"10"},
                            {mpValeRefeicao, u"11"}, {mpValePresente, u"12"}, {mpValeCombustivel, u"13"},
                            {mpBoletoBancario, u"15"}, {mpDepositoBancario, u"16"},
                            {mpPagamentoInstantaneo, u"17"}, {mpTransfBancario, u"18"},
                            {mpProgramaFidelidade, u"19"}, {mpSemPagamento, u"90"}, {mpOutros, u"99"}},
                           CodigoMPParaTexto);
    // 14 falls in the gap between 13 and 15 and is refused, with mpDinheiro as the fallback.
    conferirVolta<TCodigoMP>({{u"17", mpPagamentoInstantaneo, true}, {u"14", mpDinheiro, false}}, TextoParaCodigoMP);
    conferirIda<TCodigoMP>({{mpPagamentoInstantaneo, u"Pagamento Instantâneo (PIX)"},
                            {mpCartaodeCredito, u"Cartão de Crédito"}, {mpValeRefeicao, u"Vale Refeição"},
                            {mpOutros, u"Outros"}},
                           CodigoMPParaDescricao);
}

TEST(CodigosTributarios, OrigemCsosnPisCofins)
{
    {
        using enum TOrigemMercadoria;
        conferirIda<TOrigemMercadoria>({{oeNacional, u"0"}, {oeNacionalProcessosBasicos, u"4"},
                                        {oeReservadoParaUsoFuturo, u"9"}, {oeVazio, u""}},
                                       OrigemMercadoriaParaTexto);
        // The fallback is not the empty member here: X gives oeNacional with ok false, while empty
        // text gives oeVazio with ok true.
        conferirVolta<TOrigemMercadoria>({{u"", oeVazio, true}, {u"8", oeNacionalConteudoImportacaoSuperior70, true},
                                          {u"X", oeNacional, false}},
                                         TextoParaOrigemMercadoria);
    }
    {
        using enum TCSOSNIcms;
        conferirIda<TCSOSNIcms>({{csosnVazio, u""}, {csosn101, u"101"}, {csosn400, u"400"}, {csosn900, u"900"}},
                                CSOSNIcmsParaTexto);
        // In this family the fallback is the empty member, so 104 and empty text both give
        // csosnVazio and differ only in ok.
        conferirVolta<TCSOSNIcms>({{u"", csosnVazio, true}, {u"203", csosn203, true}, {u"104", csosnVazio, false}},
                                  TextoParaCSOSNIcms);
        // Several codes share one group: 102, 103, 300 and 400 all give 102, while 202 and 203
        // give 202. The suffix can therefore differ from the code that CSOSNIcmsParaTexto writes,
        // as for csosn400.
        conferirIda<TCSOSNIcms>({{csosn101, u"101"}, {csosn102, u"102"}, {csosn103, u"102"}, {csosn300, u"102"},
                                 {csosn400, u"102"}, {csosn201, u"201"}, {csosn202, u"202"}, {csosn203, u"202"},
                                 {csosn500, u"500"}, {csosn900, u"900"}, {csosnVazio, u""}},
                                CSOSNIcmsParaSufixoGrupo);
        // The ids follow those groups rather than the codes: csosn400 gives 10d as part of group
        // 102, and csosn203 gives 10f as part of group 202.
        conferirIda<TCSOSNIcms>({{csosn101, u"10c"}, {csosn400, u"10d"}, {csosn201, u"10e"}, {csosn203, u"10f"},
                                 {csosn500, u"10g"}, {csosn900, u"10h"}, {csosnVazio, u""}},
                                CSOSNIcmsParaIdGrupo);
    }
    {
        using enum TCstPis;
        conferirIda<TCstPis>({{pis01, u"01"}, {pis09, u"09"}, {pis49, u"49"}, {pis56, u"56"}, {pis67, u"67"},
                              {pis75, u"75"}, {pis98, u"98"}, {pis99, u"99"}},
                             CstPisParaTexto);
        conferirVolta<TCstPis>({{u"98", pis98, true}, {u"60", pis60, true}, {u"10", pis01, false}}, TextoParaCstPis);
    }
    {
        using enum TCstCofins;
        conferirIda<TCstCofins>({{cof01, u"01"}, {cof50, u"50"}, {cof70, u"70"}, {cof99, u"99"}}, CstCofinsParaTexto);
        // A missing leading zero is refused: 1 returns cof01, as the fallback, with ok false.
        conferirVolta<TCstCofins>({{u"73", cof73, true}, {u"1", cof01, false}}, TextoParaCstCofins);
    }
}

TEST(CodigosTributarios, CstIcmsWritesAndReadsWithSeparateTables)
{
    using enum TCSTIcms;
    // Different members can write the same text: cst90, cstPart90 and cstICMSOutraUF all give 90.
    // cst01, cst72 and cst74 give empty text, just like cstVazio.
    conferirIda<TCSTIcms>({{cst00, u"00"}, {cst45, u"45"}, {cst90, u"90"}, {cstPart10, u"10"}, {cstPart90, u"90"},
                           {cstRep41, u"41"}, {cstRep60, u"60"}, {cstICMSOutraUF, u"90"}, {cstICMSSN, u"SN"},
                           {cst02, u"02"}, {cst61, u"61"}, {cstVazio, u""}, {cst01, u""}, {cst72, u""},
                           {cst74, u""}},
                          CSTIcmsParaTexto);
    // Reading tells those members apart by texts that writing never gives for them: 90PART for
    // cstPart90, 41Rep for cstRep41 and 91 for cstICMSOutraUF. They don't survive a round trip,
    // since cstPart90 is written as 90 and that reads back as cst90. 72 is refused even though a
    // cst72 member exists.
    conferirVolta<TCSTIcms>({{u"90", cst90, true}, {u"10", cst10, true}, {u"90PART", cstPart90, true},
                             {u"10part", cstPart10, true}, {u"41Rep", cstRep41, true}, {u"91", cstICMSOutraUF, true},
                             {u"sn", cstICMSSN, true}, {u"", cstVazio, true}, {u"99", cstVazio, false},
                             {u"72", cstVazio, false}},
                            TextoParaCSTIcms);
    // The group depends on the member, not on the written code: cst41 and cstRep41 both write 41
    // but give 06 and 10b. Members without a group id, such as cst45, give empty text.
    conferirIda<TCSTIcms>({{cst00, u"02"}, {cst40, u"06"}, {cst41, u"06"}, {cst50, u"06"}, {cst45, u""},
                           {cst90, u"12"}, {cstPart10, u"10a"}, {cstPart90, u"10a"}, {cstRep41, u"10b"},
                           {cstRep60, u"10b"}, {cst61, u"16"}, {cstICMSSN, u""}, {cst13, u""}},
                          CSTIcmsParaIdGrupo);
}

TEST(TpEvento, CodesAndNames)
{
    using enum TTpEvento;
    // teCancSubst and teEncerramento share 110112, so a code alone doesn't identify one member;
    // TextoParaTpEvento also takes a family name. teNaoMapeado has a text of its own, not an empty
    // one.
    conferirIda<TTpEvento>({{teNaoMapeado, u"-99999"}, {teCCe, u"110110"}, {teCancelamento, u"110111"},
                            {teCTeAutorizado, u"000000"}, {teCancSubst, u"110112"}, {teEncerramento, u"110112"},
                            {teInsucessoEntregaNFe, u"110192"}, {teCancConcFinanceira, u"110751"}},
                           TpEventoParaTexto);
    // Names can't be derived from the member names: teCancSubst becomes
    // CancelamentoPorSubstituicao, and some members have no name at all.
    conferirIda<TTpEvento>({{teCCe, u"CCe"}, {teCancelamento, u"Cancelamento"}, {teNaoMapeado, u"NaoMapeado"},
                            {teCancSubst, u"CancelamentoPorSubstituicao"},
                            {teautorizadoRedespIntermed, u"AutorizadoRedespIntermed"},
                            {teautorizadoServMultimodal, u"AutorizadoServMultimodal"},
                            {teInclusaoDFe, u""}, {tePagamentoOperacao, u""}, {teCancInsucessoEntregaNFe, u""},
                            {teCancConcFinanceira, u"CancConcFinanceira"}},
                           TpEventoParaNome);
    int comNome = 0;
    // Walks the ordinals from 0 to teCancConcFinanceira, 78 in all, of which 67 have a name and 11
    // give empty text. Adding a member before that one, or naming one of the 11, means updating
    // these numbers.
    for (int i = 0; i <= int(teCancConcFinanceira); ++i)
        comNome += TpEventoParaNome(TTpEvento(i)).isEmpty() ? 0 : 1;
    EXPECT_EQ(int(teCancConcFinanceira) + 1, 78);
    EXPECT_EQ(comNome, 67);
    // An ordinal beyond those counted gives empty text, not the -99999 of teNaoMapeado.
    EXPECT_EQ(TpEventoParaTexto(TTpEvento(200)), QString());
}

TEST(TpEvento, RegistryFirstRegistrationWinsAndUnknownFamilyFails)
{
    // Accepts a single code, so the checks below can tell which of the two converters answered.
    // The registration is not undone when the test ends, so the family name must stay distinct
    // from names used elsewhere in the same program.
    RegistrarConversaoTpEvento(
        [](bool &ok, const QString &texto) {
            ok = texto == u"110111"_s;
            return ok ? TTpEvento::teCancelamento : TTpEvento::teNaoMapeado;
        },
        u"TesteFamiliaA"_s);
    // The same family name in lower case, with a converter that would accept any text as teCCe.
    // Had it replaced the first, the lookup of 110111 below would return teCCe.
    RegistrarConversaoTpEvento(
        [](bool &ok, const QString &) {
            ok = true;
            return TTpEvento::teCCe;
        },
        u"testefamiliaa"_s);

    bool ok = false;
    EXPECT_EQ(TextoParaTpEvento(ok, u"110111"_s, u"TESTEFAMILIAA"_s), TTpEvento::teCancelamento);
    EXPECT_TRUE(ok);
    // 110110 is the code of teCCe, which the second converter would return. The refusal shows that
    // it isn't tried after the first one fails either.
    EXPECT_EQ(TextoParaTpEvento(ok, u"110110"_s, u"testeFamiliaA"_s), TTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);

    // Set to true beforehand so that the lookup itself has to clear it. The code is one that the
    // registered family accepts, so the refusal comes from the unknown family name alone.
    ok = true;
    EXPECT_EQ(TextoParaTpEvento(ok, u"110111"_s, u"FamiliaNaoRegistrada"_s), TTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
}

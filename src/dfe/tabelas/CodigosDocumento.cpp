/*
 * Converts the codes of fiscal documents between their text and the program's enumerations. The
 * public functions at the end go through the table functions above them, so where a type is both
 * read and written, the two directions share one list and a new code is added in one place. Each
 * table is a local static, built at its first use and returned by reference for the rest of the
 * program. Payment means differ: a single array of rows feeds two tables, one by code and one by
 * description.
 */
#include "dfe/tabelas/CodigosDocumento.h"

#include "dfe/tabelas/TabelaConversao.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The using enum stays inside the function because the enumerations share prefixes: names
// beginning with ti belong to both TTipoImpressao and TtpIntegra, and bringing them all into the
// namespace could make them clash.
const TabelaConversao<TTipoImpressao> &tabelaTipoImpressao()
{
    using enum TTipoImpressao;
    static const TabelaConversao<TTipoImpressao> tabela{
        {u"0"_s, tiSemGeracao}, {u"1"_s, tiRetrato}, {u"2"_s, tiPaisagem},
        {u"3"_s, tiSimplificado}, {u"4"_s, tiNFCe}, {u"5"_s, tiMsgEletronica},
    };
    return tabela;
}

// The codes start at 1, so "0" has no pair here, unlike in tabelaTipoImpressao.
const TabelaConversao<TTipoEmissao> &tabelaTipoEmissao()
{
    using enum TTipoEmissao;
    static const TabelaConversao<TTipoEmissao> tabela{
        {u"1"_s, teNormal}, {u"2"_s, teContingencia}, {u"3"_s, teSCAN},
        {u"4"_s, teDPEC},   {u"5"_s, teFSDA},         {u"6"_s, teSVCAN},
        {u"7"_s, teSVCRS},  {u"8"_s, teSVCSP},        {u"9"_s, teOffLine},
    };
    return tabela;
}

const TabelaConversao<TTipoAmbiente> &tabelaTipoAmbiente()
{
    using enum TTipoAmbiente;
    static const TabelaConversao<TTipoAmbiente> tabela{{u"1"_s, taProducao}, {u"2"_s, taHomologacao}};
    return tabela;
}

const TabelaConversao<TProcessoEmissao> &tabelaProcessoEmissao()
{
    using enum TProcessoEmissao;
    static const TabelaConversao<TProcessoEmissao> tabela{
        {u"0"_s, peAplicativoContribuinte}, {u"1"_s, peAvulsaFisco},
        {u"2"_s, peAvulsaContribuinte},     {u"3"_s, peContribuinteAplicativoFisco},
    };
    return tabela;
}

// Both "0" and "3" stand for RTRegimeNormal, and "2" has no pair. The enumeration therefore does
// not remember which of the two digits was read, and the one written back rests with how
// TabelaConversao chooses between pairs of equal value. Look there before reordering these.
const TabelaConversao<TRegTrib> &tabelaRegTrib()
{
    using enum TRegTrib;
    static const TabelaConversao<TRegTrib> tabela{
        {u"0"_s, RTRegimeNormal}, {u"1"_s, RTSimplesNacional}, {u"3"_s, RTRegimeNormal},
    };
    return tabela;
}

const TabelaConversao<TRegTribISSQN> &tabelaRegTribISSQN()
{
    using enum TRegTribISSQN;
    static const TabelaConversao<TRegTribISSQN> tabela{
        {u"0"_s, RTISSNenhum},      {u"1"_s, RTISSMicroempresaMunicipal}, {u"2"_s, RTISSEstimativa},
        {u"3"_s, RTISSSociedadeProfissionais}, {u"4"_s, RTISSCooperativa}, {u"5"_s, RTISSMEI},
        {u"6"_s, RTISSMEEPP},
    };
    return tabela;
}

// The yes and no tables do not agree on their codes: S and N here, 1 and 2 in tabelaIndIncentivo,
// 1 and 0 in tabelaIndicadorEx. A value must go through the functions of its own type.
const TabelaConversao<TindRatISSQN> &tabelaIndRatISSQN()
{
    using enum TindRatISSQN;
    static const TabelaConversao<TindRatISSQN> tabela{{u"S"_s, irSim}, {u"N"_s, irNao}};
    return tabela;
}

const TabelaConversao<TindRegra> &tabelaIndRegra()
{
    using enum TindRegra;
    static const TabelaConversao<TindRegra> tabela{{u"A"_s, irArredondamento}, {u"T"_s, irTruncamento}};
    return tabela;
}

// Plain pointers to literals let the whole array be constexpr. Both texts must end in a zero,
// because QString::fromUtf16 is called without a length.
struct LinhaMP {
    const char16_t *codigo;
    TCodigoMP valor;
    const char16_t *descricao;
};

// The codes have gaps (05 to 10, 13 to 15, 19 to 90), so a row's position says nothing about its
// code. A new means of payment needs one row here, and both tables pick it up.
constexpr LinhaMP linhasMP[] = {
    {u"01", TCodigoMP::mpDinheiro, u"Dinheiro"},
    {u"02", TCodigoMP::mpCheque, u"Cheque"},
    {u"03", TCodigoMP::mpCartaodeCredito, u"Cartão de Crédito"},
    {u"04", TCodigoMP::mpCartaodeDebito, u"Cartão de Débito"},
    {u"05", TCodigoMP::mpCreditoLoja, u"Crédito Loja"},
    {u"10", TCodigoMP::mpValeAlimentacao, u"Vale Alimentação"},
    {u"11", TCodigoMP::mpValeRefeicao, u"Vale Refeição"},
    {u"12", TCodigoMP::mpValePresente, u"Vale Presente"},
    {u"13", TCodigoMP::mpValeCombustivel, u"Vale Combustível"},
    {u"15", TCodigoMP::mpBoletoBancario, u"Boleto Bancário"},
    {u"16", TCodigoMP::mpDepositoBancario, u"Depósito Bancário"},
    {u"17", TCodigoMP::mpPagamentoInstantaneo, u"Pagamento Instantâneo (PIX)"},
    {u"18", TCodigoMP::mpTransfBancario, u"Transferência Bancária"},
    {u"19", TCodigoMP::mpProgramaFidelidade, u"Programa de Fidelidade"},
    {u"90", TCodigoMP::mpSemPagamento, u"Sem Pagamento"},
    {u"99", TCodigoMP::mpOutros, u"Outros"},
};

const TabelaConversao<TCodigoMP> &tabelaCodigoMP()
{
    // The lambda runs once, at the first call, which lets the table be filled in a loop and still
    // be const afterwards.
    static const TabelaConversao<TCodigoMP> tabela = [] {
        TabelaConversao<TCodigoMP> t;
        for (const LinhaMP &linha : linhasMP)
            t.adicionar(QString::fromUtf16(linha.codigo), linha.valor);
        return t;
    }();
    return tabela;
}

// Keyed by description instead of code, over the same values: mpCheque is "02" in tabelaCodigoMP
// and "Cheque" here.
const TabelaConversao<TCodigoMP> &tabelaDescricaoMP()
{
    static const TabelaConversao<TCodigoMP> tabela = [] {
        TabelaConversao<TCodigoMP> t;
        for (const LinhaMP &linha : linhasMP)
            t.adicionar(QString::fromUtf16(linha.descricao), linha.valor);
        return t;
    }();
    return tabela;
}

// The code jumps from "2" to "9", so it cannot be worked out from the order of the values.
const TabelaConversao<TindIEDest> &tabelaIndIEDest()
{
    using enum TindIEDest;
    static const TabelaConversao<TindIEDest> tabela{
        {u"1"_s, inContribuinte}, {u"2"_s, inIsento}, {u"9"_s, inNaoContribuinte},
    };
    return tabela;
}

const TabelaConversao<TindIncentivo> &tabelaIndIncentivo()
{
    using enum TindIncentivo;
    static const TabelaConversao<TindIncentivo> tabela{{u"1"_s, iiSim}, {u"2"_s, iiNao}};
    return tabela;
}

const TabelaConversao<TSituacaoDFe> &tabelaSituacaoDFe()
{
    using enum TSituacaoDFe;
    static const TabelaConversao<TSituacaoDFe> tabela{
        {u"1"_s, snAutorizado}, {u"2"_s, snDenegado}, {u"3"_s, snCancelado}, {u"4"_s, snEncerrado},
    };
    return tabela;
}

// The codes have two digits with the zero in front: "01" is listed and "1" is not.
const TabelaConversao<TpcteModal> &tabelaModal()
{
    using enum TpcteModal;
    static const TabelaConversao<TpcteModal> tabela{
        {u"01"_s, mdRodoviario},  {u"02"_s, mdAereo},      {u"03"_s, mdAquaviario},
        {u"04"_s, mdFerroviario}, {u"05"_s, mdDutoviario}, {u"06"_s, mdMultimodal},
    };
    return tabela;
}

// The empty text has a pair of its own, so tiNaoInformado is a listed value and not an unknown
// code.
const TabelaConversao<TtpIntegra> &tabelaTpIntegra()
{
    using enum TtpIntegra;
    static const TabelaConversao<TtpIntegra> tabela{
        {QString(), tiNaoInformado}, {u"1"_s, tiPagIntegrado}, {u"2"_s, tiPagNaoIntegrado},
    };
    return tabela;
}

// Three states: the empty text is tieNenhum, distinct from "0", which is tieNao. Treating empty as
// no would lose that difference.
const TabelaConversao<TIndicadorEx> &tabelaIndicadorEx()
{
    using enum TIndicadorEx;
    static const TabelaConversao<TIndicadorEx> tabela{{QString(), tieNenhum}, {u"1"_s, tieSim}, {u"0"_s, tieNao}};
    return tabela;
}

const TabelaConversao<TTipoNFe> &tabelaTipoNFe()
{
    using enum TTipoNFe;
    static const TabelaConversao<TTipoNFe> tabela{{u"0"_s, tnEntrada}, {u"1"_s, tnSaida}};
    return tabela;
}

}  // namespace

QString TipoImpressaoParaTexto(TTipoImpressao valor) { return tabelaTipoImpressao().paraTexto(valor); }
// Like the other reading functions below, this one hands ok on by reference, so its final value is
// the one paraEnumerado leaves; callers should look at it before using the result.
TTipoImpressao TextoParaTipoImpressao(bool &ok, const QString &texto) { return tabelaTipoImpressao().paraEnumerado(ok, texto); }

QString TipoEmissaoParaTexto(TTipoEmissao valor) { return tabelaTipoEmissao().paraTexto(valor); }
TTipoEmissao TextoParaTipoEmissao(bool &ok, const QString &texto) { return tabelaTipoEmissao().paraEnumerado(ok, texto); }

QString TipoAmbienteParaTexto(TTipoAmbiente valor) { return tabelaTipoAmbiente().paraTexto(valor); }
TTipoAmbiente TextoParaTipoAmbiente(bool &ok, const QString &texto) { return tabelaTipoAmbiente().paraEnumerado(ok, texto); }

QString ProcessoEmissaoParaTexto(TProcessoEmissao valor) { return tabelaProcessoEmissao().paraTexto(valor); }
TProcessoEmissao TextoParaProcessoEmissao(bool &ok, const QString &texto)
{
    return tabelaProcessoEmissao().paraEnumerado(ok, texto);
}

QString RegTribParaTexto(TRegTrib valor) { return tabelaRegTrib().paraTexto(valor); }
TRegTrib TextoParaRegTrib(bool &ok, const QString &texto) { return tabelaRegTrib().paraEnumerado(ok, texto); }

QString RegTribISSQNParaTexto(TRegTribISSQN valor) { return tabelaRegTribISSQN().paraTexto(valor); }
TRegTribISSQN TextoParaRegTribISSQN(bool &ok, const QString &texto) { return tabelaRegTribISSQN().paraEnumerado(ok, texto); }

QString IndRatISSQNParaTexto(TindRatISSQN valor) { return tabelaIndRatISSQN().paraTexto(valor); }
TindRatISSQN TextoParaIndRatISSQN(bool &ok, const QString &texto) { return tabelaIndRatISSQN().paraEnumerado(ok, texto); }

QString IndRegraParaTexto(TindRegra valor) { return tabelaIndRegra().paraTexto(valor); }
TindRegra TextoParaIndRegra(bool &ok, const QString &texto) { return tabelaIndRegra().paraEnumerado(ok, texto); }

QString CodigoMPParaTexto(TCodigoMP valor) { return tabelaCodigoMP().paraTexto(valor); }
TCodigoMP TextoParaCodigoMP(bool &ok, const QString &texto) { return tabelaCodigoMP().paraEnumerado(ok, texto); }
// One way only: no function here reads a description back, so rewording one does not affect how
// codes are read.
QString CodigoMPParaDescricao(TCodigoMP valor) { return tabelaDescricaoMP().paraTexto(valor); }

QString IndIEDestParaTexto(TindIEDest valor) { return tabelaIndIEDest().paraTexto(valor); }
TindIEDest TextoParaIndIEDest(bool &ok, const QString &texto) { return tabelaIndIEDest().paraEnumerado(ok, texto); }

QString IndIncentivoParaTexto(TindIncentivo valor) { return tabelaIndIncentivo().paraTexto(valor); }
TindIncentivo TextoParaIndIncentivo(bool &ok, const QString &texto) { return tabelaIndIncentivo().paraEnumerado(ok, texto); }

// This type and TpcteModal are only read from text; writing them would need a new function over
// the same table.
TSituacaoDFe TextoParaSituacaoDFe(bool &ok, const QString &texto) { return tabelaSituacaoDFe().paraEnumerado(ok, texto); }

TpcteModal TextoParaModal(bool &ok, const QString &texto) { return tabelaModal().paraEnumerado(ok, texto); }

QString TpIntegraParaTexto(TtpIntegra valor) { return tabelaTpIntegra().paraTexto(valor); }
TtpIntegra TextoParaTpIntegra(bool &ok, const QString &texto) { return tabelaTpIntegra().paraEnumerado(ok, texto); }

QString IndicadorExParaTexto(TIndicadorEx valor) { return tabelaIndicadorEx().paraTexto(valor); }
TIndicadorEx TextoParaIndicadorEx(bool &ok, const QString &texto) { return tabelaIndicadorEx().paraEnumerado(ok, texto); }

QString TipoNFeParaTexto(TTipoNFe valor) { return tabelaTipoNFe().paraTexto(valor); }
TTipoNFe TextoParaTipoNFe(bool &ok, const QString &texto) { return tabelaTipoNFe().paraEnumerado(ok, texto); }

}  // namespace kivo

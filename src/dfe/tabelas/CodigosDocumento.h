#pragma once

#include <QString>

namespace kivo {

// Code families that describe a document and its emission, shared by the NF-e and CF-e families and
// the settings tree. Each converts by the rules of Conversao.h; the first row of a table is the value
// an unknown code reads as.

enum class TTipoImpressao : quint8 { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
QString TipoImpressaoParaTexto(TTipoImpressao valor);
TTipoImpressao TextoParaTipoImpressao(bool &ok, const QString &texto);

enum class TTipoEmissao : quint8 { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
QString TipoEmissaoParaTexto(TTipoEmissao valor);
TTipoEmissao TextoParaTipoEmissao(bool &ok, const QString &texto);

enum class TTipoAmbiente : quint8 { taProducao, taHomologacao };
QString TipoAmbienteParaTexto(TTipoAmbiente valor);
TTipoAmbiente TextoParaTipoAmbiente(bool &ok, const QString &texto);

enum class TProcessoEmissao : quint8 {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco,
};
QString ProcessoEmissaoParaTexto(TProcessoEmissao valor);
TProcessoEmissao TextoParaProcessoEmissao(bool &ok, const QString &texto);

// Tax regime of the CF-e: RTRegimeNormal has two rows ("0" and "3"), so it is written "3".
enum class TRegTrib : quint8 { RTSimplesNacional, RTRegimeNormal };
QString RegTribParaTexto(TRegTrib valor);
TRegTrib TextoParaRegTrib(bool &ok, const QString &texto);

enum class TRegTribISSQN : quint8 {
    RTISSNenhum,
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
};
QString RegTribISSQNParaTexto(TRegTribISSQN valor);
TRegTribISSQN TextoParaRegTribISSQN(bool &ok, const QString &texto);

enum class TindRatISSQN : quint8 { irSim, irNao };
QString IndRatISSQNParaTexto(TindRatISSQN valor);
TindRatISSQN TextoParaIndRatISSQN(bool &ok, const QString &texto);

enum class TindRegra : quint8 { irArredondamento, irTruncamento };
QString IndRegraParaTexto(TindRegra valor);
TindRegra TextoParaIndRegra(bool &ok, const QString &texto);

// Payment means of the CF-e.
enum class TCodigoMP : quint8 {
    mpDinheiro,
    mpCheque,
    mpCartaodeCredito,
    mpCartaodeDebito,
    mpCreditoLoja,
    mpValeAlimentacao,
    mpValeRefeicao,
    mpValePresente,
    mpValeCombustivel,
    mpBoletoBancario,
    mpDepositoBancario,
    mpPagamentoInstantaneo,
    mpTransfBancario,
    mpProgramaFidelidade,
    mpSemPagamento,
    mpOutros,
};
QString CodigoMPParaTexto(TCodigoMP valor);
TCodigoMP TextoParaCodigoMP(bool &ok, const QString &texto);
QString CodigoMPParaDescricao(TCodigoMP valor);

enum class TindIEDest : quint8 { inContribuinte, inIsento, inNaoContribuinte };
QString IndIEDestParaTexto(TindIEDest valor);
TindIEDest TextoParaIndIEDest(bool &ok, const QString &texto);

enum class TindIncentivo : quint8 { iiSim, iiNao };
QString IndIncentivoParaTexto(TindIncentivo valor);
TindIncentivo TextoParaIndIncentivo(bool &ok, const QString &texto);

// Situation of a document returned by the distribution service (read only).
enum class TSituacaoDFe : quint8 { snAutorizado, snDenegado, snCancelado, snEncerrado };
TSituacaoDFe TextoParaSituacaoDFe(bool &ok, const QString &texto);

// Transport modal of transport documents listed by the distribution service (read only).
enum class TpcteModal : quint8 { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
TpcteModal TextoParaModal(bool &ok, const QString &texto);

enum class TtpIntegra : quint8 { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
QString TpIntegraParaTexto(TtpIntegra valor);
TtpIntegra TextoParaTpIntegra(bool &ok, const QString &texto);

enum class TIndicadorEx : quint8 { tieNenhum, tieSim, tieNao };
QString IndicadorExParaTexto(TIndicadorEx valor);
TIndicadorEx TextoParaIndicadorEx(bool &ok, const QString &texto);

enum class TTipoNFe : quint8 { tnEntrada, tnSaida };
QString TipoNFeParaTexto(TTipoNFe valor);
TTipoNFe TextoParaTipoNFe(bool &ok, const QString &texto);

// When a writer emits the signature group.
enum class TTagAssinatura : quint8 { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
// Where the receipt stub of a printout goes.
enum class TPosRecibo : quint8 { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : quint8 { prlPadrao, prlBarra };

}  // namespace kivo

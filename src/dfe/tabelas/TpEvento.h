#pragma once

#include <QString>

#include <functional>

namespace kivo {

// Event types of every document family. Several members share a code (a code means different events
// in different families), so each family registers its own code-to-member conversion at start-up.
enum class TTpEvento : quint8 {
    teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
    teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC, teInclusaoCondutor,
    teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe, teRegistroCTe,
    teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado, teMDFeCancelado,
    teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2, teEventoFiscoPP1,
    teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2, teRegistroPassagemNFe, teConfInternalizacao,
    teCTeAutorizado, teMDFeAutorizado, tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque,
    teMDFeCancelado2, teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte, teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
    teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC, teLiberacaoPrazoCanc,
    teAutorizadoRedespacho, teautorizadoRedespIntermed, teAutorizadoSubcontratacao,
    teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega,
    teInclusaoDFe, teAutorizadoSubstituicao, teAutorizadoAjuste, teLiberacaoPrazoCancelado,
    tePagamentoOperacao, teExcessoBagagem, teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe,
    teAtorInteressadoNFe, teComprEntregaCTe, teCancComprEntregaCTe, teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe, teCancPrestDesacordo, teInsucessoEntregaCTe, teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe, teCancInsucessoEntregaNFe, teConcFinanceira, teCancConcFinanceira,
};

// The six-digit event code ("-99999" for teNaoMapeado).
QString TpEventoParaTexto(TTpEvento valor);
// The member name without its "te" prefix, used as a folder name; empty for the members without one.
QString TpEventoParaNome(TTpEvento valor);

// One family's code-to-member conversion.
using TStrToTpEvento = std::function<TTpEvento(bool &ok, const QString &texto)>;

// Registers a family's conversion under its name (compared in upper case); the first registration of a
// name stays. Families register explicitly during the program's start-up.
void RegistrarConversaoTpEvento(const TStrToTpEvento &conversor, const QString &NomeDFe);
// Converts an event code with the named family's conversion; teNaoMapeado with ok false when the
// family has not registered one.
TTpEvento TextoParaTpEvento(bool &ok, const QString &texto, const QString &NomeDFe);

}  // namespace kivo

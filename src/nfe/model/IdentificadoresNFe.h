#pragma once

#include "dfe/conf/TiposConfiguracaoNFe.h"
#include "dfe/tabelas/TpEvento.h"

#include <QString>

namespace kivo {

// What the NF-e side names outside the document: services, schemas, layout versions, document
// models, QR-code versions and event codes. Conversions follow the rules of ConversaoNFe.h.

// Kinds of NF-e service and address; the service text is the key of the service in the services file.
enum class TLayOut : quint8 {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
    LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
    LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt,
    LayNFCeEPEC, LayNFeURLQRCode, LayURLConsultaNFe, LayURLConsultaNFCe,
};
// The three event layouts share "RecepcaoEvento" (read back as LayNFeEventoAN); the address kinds have
// no text.
QString LayOutParaTexto(TLayOut valor);
TLayOut TextoParaLayOut(bool &ok, const QString &texto);

// The schemas of the NF-e family. The member names are data: SchemaNFeParaTexto drops their "sch".
enum class TSchemaNFe : quint8 {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC,
    schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2,
    schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia,
    schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
    schAtorInteressadoNFe, schInsucessoEntregaNFe, schCancInsucessoEntregaNFe, schConcFinanceira,
    schCancConcFinanceira,
};
TSchemaNFe LayOutParaSchemaNFe(TLayOut valor);
// The member's name without "sch" ("consReciNFe"); empty for a byte outside the type.
QString SchemaNFeParaTexto(TSchemaNFe valor);
// The event schema text of the event schemas ("e110110"), empty for the others.
QString SchemaNFeParaCodigoEvento(TSchemaNFe valor);

// The layout version of the documents (TVersaoDF, with the NF-e settings).
QString VersaoDFParaTexto(TVersaoDF valor);
// 2, 3, 3.1 or 4; 0 for a byte outside the type.
double VersaoDFParaNumero(TVersaoDF valor);
// Below 3 ve200, below 3.1 ve300, below 4 ve310, from 4 on ve400; only a value that is no number gives
// ve310 with ok false.
TVersaoDF NumeroParaVersaoDF(bool &ok, double numero);

// The document model (TModeloDF, with the NF-e settings): 55 (NF-e) or 65 (NFC-e).
QString ModeloDFParaTexto(TModeloDF valor);
TModeloDF TextoParaModeloDF(bool &ok, const QString &texto);
// "NFCe" for moNFCe, "NFe" for any other value.
QString ModeloDFParaDescricao(TModeloDF valor);

// The version of the NFC-e QR code (TVersaoQrCode, with the NF-e settings).
QString VersaoQrCodeParaTexto(TVersaoQrCode valor);
double VersaoQrCodeParaNumero(TVersaoQrCode valor);

// The NF-e family's event codes ("110111" teCancelamento); an unlisted code gives teNaoMapeado with
// ok false.
TTpEvento TextoParaTpEventoNFe(bool &ok, const QString &texto);

// Registers TextoParaTpEventoNFe with the event-type registry under the family name "NFe". Called
// once at program start; a later registration under the same name changes nothing.
void RegistrarConversaoTpEventoNFe();

}  // namespace kivo

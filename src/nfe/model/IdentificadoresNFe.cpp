/*
 * Translates the identifiers of NF-e services, schemas, versions, models and events between
 * enumerators, texts and numbers. Most public functions are look-ups in a constant table that is
 * built on the first call and then shared. Schema names come instead from an array indexed by the
 * enumerator, while the service-to-schema and numeric conversions are written out as switches and
 * comparisons. Conversions from a text or a number report through `ok` whether the input was
 * recognised. RegistrarConversaoTpEventoNFe hands the event-code conversion to the registry, which
 * can then call it by pointer.
 */
#include "nfe/model/IdentificadoresNFe.h"

#include "dfe/tabelas/TabelaConversao.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const TabelaConversao<TLayOut> &tabelaLayOut()
{
    using enum TLayOut;
    // Three rows share the text "RecepcaoEvento", so reading it back can yield only one of their
    // layouts. Take care when adding or reordering rows with a repeated text.
    static const TabelaConversao<TLayOut> tabela{
        {u"NfeRecepcao"_s, LayNfeRecepcao},
        {u"NfeRetRecepcao"_s, LayNfeRetRecepcao},
        {u"NfeCancelamento"_s, LayNfeCancelamento},
        {u"NfeInutilizacao"_s, LayNfeInutilizacao},
        {u"NfeConsultaProtocolo"_s, LayNfeConsulta},
        {u"NfeStatusServico"_s, LayNfeStatusServico},
        {u"NfeConsultaCadastro"_s, LayNfeCadastro},
        {u"RecepcaoEvento"_s, LayNFeCCe},
        {u"RecepcaoEvento"_s, LayNFeEvento},
        {u"RecepcaoEvento"_s, LayNFeEventoAN},
        {u"NfeConsultaDest"_s, LayNFeConsNFeDest},
        {u"NfeDownloadNF"_s, LayNFeDownloadNFe},
        {u"NfeAutorizacao"_s, LayNfeAutorizacao},
        {u"NfeRetAutorizacao"_s, LayNfeRetAutorizacao},
        {u"AdministrarCSCNFCe"_s, LayAdministrarCSCNFCe},
        {u"NFeDistribuicaoDFe"_s, LayDistDFeInt},
        {u"EventoEPEC"_s, LayNFCeEPEC},
    };
    return tabela;
}

// Member names in declaration order; the schema text is a name without its first three letters.
constexpr const char16_t *nomesSchema[] = {
    u"schErro", u"schNfe", u"schcancNFe", u"schInutNFe", u"schEnvCCe", u"schEnvEventoCancNFe",
    u"schEnvConfRecebto", u"schEnvEPEC", u"schconsReciNFe", u"schconsSitNFe", u"schconsStatServ",
    u"schconsCad", u"schenvEvento", u"schconsNFeDest", u"schdownloadNFe", u"schretEnviNFe", u"schadmCscNFCe",
    u"schdistDFeInt", u"scheventoEPEC", u"schCancSubst", u"schPedProrrog1", u"schPedProrrog2",
    u"schCanPedProrrog1", u"schCanPedProrrog2", u"schManifDestConfirmacao", u"schManifDestCiencia",
    u"schManifDestDesconhecimento", u"schManifDestOperNaoRealizada", u"schCompEntrega", u"schCancCompEntrega",
    u"schAtorInteressadoNFe", u"schInsucessoEntregaNFe", u"schCancInsucessoEntregaNFe", u"schConcFinanceira",
    u"schCancConcFinanceira",
};
// Ties the array to the enum through its last member. A missing or extra name stops the build, but
// two swapped names do not, so a new member needs its name at the same position. If it is added at
// the end, this line must name it.
static_assert(std::size(nomesSchema) == static_cast<size_t>(TSchemaNFe::schCancConcFinanceira) + 1);

const TabelaConversao<TSchemaNFe> &tabelaCodigoEvento()
{
    using enum TSchemaNFe;
    // Each text is "e" followed by a code that tabelaTpEventoNFe also lists, so a new event with a
    // schema needs a row in both tables. General schemas such as schenvEvento have no row.
    static const TabelaConversao<TSchemaNFe> tabela{
        {u"e110110"_s, schEnvCCe},
        {u"e110111"_s, schcancNFe},
        {u"e110112"_s, schCancSubst},
        {u"e110140"_s, schEnvEPEC},
        {u"e111500"_s, schPedProrrog1},
        {u"e111501"_s, schPedProrrog2},
        {u"e111502"_s, schCanPedProrrog1},
        {u"e111503"_s, schCanPedProrrog2},
        {u"e110750"_s, schConcFinanceira},
        {u"e110751"_s, schCancConcFinanceira},
        {u"e210200"_s, schManifDestConfirmacao},
        {u"e210210"_s, schManifDestCiencia},
        {u"e210220"_s, schManifDestDesconhecimento},
        {u"e210240"_s, schManifDestOperNaoRealizada},
        {u"e110130"_s, schCompEntrega},
        {u"e110131"_s, schCancCompEntrega},
        {u"e110150"_s, schAtorInteressadoNFe},
        {u"e110192"_s, schInsucessoEntregaNFe},
        {u"e110193"_s, schCancInsucessoEntregaNFe},
    };
    return tabela;
}

const TabelaConversao<TVersaoDF> &tabelaVersaoDF()
{
    using enum TVersaoDF;
    // The texts keep two decimals: ve310 is "3.10" here and 3.1 in VersaoDFParaNumero.
    static const TabelaConversao<TVersaoDF> tabela{
        {u"2.00"_s, ve200}, {u"3.00"_s, ve300}, {u"3.10"_s, ve310}, {u"4.00"_s, ve400}};
    return tabela;
}

const TabelaConversao<TModeloDF> &tabelaModeloDF()
{
    using enum TModeloDF;
    static const TabelaConversao<TModeloDF> tabela{{u"55"_s, moNFe}, {u"65"_s, moNFCe}};
    return tabela;
}

const TabelaConversao<TVersaoQrCode> &tabelaVersaoQrCode()
{
    using enum TVersaoQrCode;
    static const TabelaConversao<TVersaoQrCode> tabela{{u"0"_s, veqr000}, {u"1"_s, veqr100}, {u"2"_s, veqr200}};
    return tabela;
}

const TabelaConversao<TTpEvento> &tabelaTpEventoNFe()
{
    using enum TTpEvento;
    // Covers more codes than tabelaCodigoEvento: 610600 or 790700, for instance, can be read as an
    // event type but has no schema there.
    static const TabelaConversao<TTpEvento> tabela{
        {u"-99999"_s, teNaoMapeado},
        {u"110110"_s, teCCe},
        {u"110111"_s, teCancelamento},
        {u"110112"_s, teCancSubst},
        {u"110140"_s, teEPECNFe},
        {u"111500"_s, tePedProrrog1},
        {u"111501"_s, tePedProrrog2},
        {u"111502"_s, teCanPedProrrog1},
        {u"111503"_s, teCanPedProrrog2},
        {u"210200"_s, teManifDestConfirmacao},
        {u"210210"_s, teManifDestCiencia},
        {u"210220"_s, teManifDestDesconhecimento},
        {u"210240"_s, teManifDestOperNaoRealizada},
        {u"610600"_s, teRegistroCTe},
        {u"610614"_s, teMDFeAutorizadoComCTe},
        {u"790700"_s, teAverbacaoExportacao},
        {u"990900"_s, teVistoriaSuframa},
        {u"990910"_s, teConfInternalizacao},
        {u"110180"_s, teComprEntrega},
        {u"610554"_s, teRegPasAutMDFeComCte},
        {u"610510"_s, teRegPasNfeProMDFe},
        {u"610615"_s, teCancelamentoMDFeAutComCTe},
        {u"610610"_s, teMDFeAutorizado},
        {u"110130"_s, teComprEntregaNFe},
        {u"110131"_s, teCancComprEntregaNFe},
        {u"110150"_s, teAtorInteressadoNFe},
        {u"610130"_s, teComprEntregaCTe},
        {u"610131"_s, teCancComprEntregaCTe},
        {u"610601"_s, teCTeCancelado},
        {u"110192"_s, teInsucessoEntregaNFe},
        {u"110193"_s, teCancInsucessoEntregaNFe},
        {u"610514"_s, teRegPasNfeProMDFeCte},
        {u"610500"_s, teRegistroPassagemNFe},
        {u"110750"_s, teConcFinanceira},
        {u"110751"_s, teCancConcFinanceira},
    };
    return tabela;
}

}  // namespace

QString LayOutParaTexto(TLayOut valor) { return tabelaLayOut().paraTexto(valor); }

TLayOut TextoParaLayOut(bool &ok, const QString &texto) { return tabelaLayOut().paraEnumerado(ok, texto); }

TSchemaNFe LayOutParaSchemaNFe(TLayOut valor)
{
    using enum TLayOut;
    // Several layouts fall on one schema, so the mapping cannot be inverted. The three event
    // layouts give schenvEvento whatever the event; the schema of a particular event is not chosen
    // here.
    switch (valor) {
    case LayNfeRecepcao:
    case LayNfeAutorizacao: return TSchemaNFe::schNfe;
    // Do not infer pairs from the names: LayNfeRetRecepcao gives the schcons... schema, while
    // LayNfeRetAutorizacao gives the schret... one.
    case LayNfeRetRecepcao: return TSchemaNFe::schconsReciNFe;
    case LayNfeCancelamento: return TSchemaNFe::schcancNFe;
    case LayNfeInutilizacao: return TSchemaNFe::schInutNFe;
    case LayNfeConsulta: return TSchemaNFe::schconsSitNFe;
    case LayNfeStatusServico: return TSchemaNFe::schconsStatServ;
    case LayNfeCadastro: return TSchemaNFe::schconsCad;
    case LayNFeCCe:
    case LayNFeEvento:
    case LayNFeEventoAN: return TSchemaNFe::schenvEvento;
    case LayNFeConsNFeDest: return TSchemaNFe::schconsNFeDest;
    case LayNFeDownloadNFe: return TSchemaNFe::schdownloadNFe;
    case LayNfeRetAutorizacao: return TSchemaNFe::schretEnviNFe;
    case LayAdministrarCSCNFCe: return TSchemaNFe::schadmCscNFCe;
    case LayDistDFeInt: return TSchemaNFe::schdistDFeInt;
    case LayNFCeEPEC: return TSchemaNFe::scheventoEPEC;
    // The address kinds end here, having no schema. So does a layout added to the enum without a
    // case, and the default usually keeps the compiler from warning about it.
    default: return TSchemaNFe::schErro;
    }
}

QString SchemaNFeParaTexto(TSchemaNFe valor)
{
    const auto indice = static_cast<size_t>(valor);
    // The enum is stored in a byte, which can hold values past the last name; those must be turned
    // away before the array is read.
    if (indice >= std::size(nomesSchema))
        return {};
    // The case after the prefix is kept: schconsReciNFe gives "consReciNFe" and schEnvCCe gives
    // "EnvCCe". Respelling an entry therefore changes the text.
    return QString::fromUtf16(nomesSchema[indice]).mid(3);
}

QString SchemaNFeParaCodigoEvento(TSchemaNFe valor) { return tabelaCodigoEvento().paraTexto(valor); }

QString VersaoDFParaTexto(TVersaoDF valor) { return tabelaVersaoDF().paraTexto(valor); }

double VersaoDFParaNumero(TVersaoDF valor)
{
    // Without a default, the compiler can warn when a version is added but gets no number here.
    switch (valor) {
    case TVersaoDF::ve200: return 2.0;
    case TVersaoDF::ve300: return 3.0;
    case TVersaoDF::ve310: return 3.1;
    case TVersaoDF::ve400: return 4.0;
    }
    return 0;
}

TVersaoDF NumeroParaVersaoDF(bool &ok, double numero)
{
    // Every ordered number, infinities included, meets one of the four tests, so `ok` can start as
    // true. NaN compares false with all of them.
    ok = true;
    if (numero < 3)
        return TVersaoDF::ve200;
    if (numero >= 3 && numero < 3.1)
        return TVersaoDF::ve300;
    // A number between two versions takes the lower one: 3.05 gives ve300. The literal 3.1 is the
    // same double VersaoDFParaNumero returns, so ve310 survives the round trip, whereas a sum that
    // lands just below it gives ve300.
    if (numero >= 3.1 && numero < 4)
        return TVersaoDF::ve310;
    if (numero >= 4)
        return TVersaoDF::ve400;
    ok = false;  // NaN
    return TVersaoDF::ve310;
}

QString ModeloDFParaTexto(TModeloDF valor) { return tabelaModeloDF().paraTexto(valor); }

TModeloDF TextoParaModeloDF(bool &ok, const QString &texto) { return tabelaModeloDF().paraEnumerado(ok, texto); }

QString ModeloDFParaDescricao(TModeloDF valor) { return valor == TModeloDF::moNFCe ? u"NFCe"_s : u"NFe"_s; }

QString VersaoQrCodeParaTexto(TVersaoQrCode valor) { return tabelaVersaoQrCode().paraTexto(valor); }

double VersaoQrCodeParaNumero(TVersaoQrCode valor)
{
    switch (valor) {
    case TVersaoQrCode::veqr100: return 1;
    case TVersaoQrCode::veqr200: return 2;
    // veqr000 and a byte outside the type both give 0, so the caller cannot tell them apart.
    default: return 0;
    }
}

TTpEvento TextoParaTpEventoNFe(bool &ok, const QString &texto) { return tabelaTpEventoNFe().paraEnumerado(ok, texto); }

// Passes the address of TextoParaTpEventoNFe, whose signature must therefore keep fitting the
// registry. The code table is not built here but at the first conversion.
void RegistrarConversaoTpEventoNFe() { RegistrarConversaoTpEvento(&TextoParaTpEventoNFe, u"NFe"_s); }

}  // namespace kivo

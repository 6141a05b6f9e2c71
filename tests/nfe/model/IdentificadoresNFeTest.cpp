// Services, schemas, versions, models, QR-code versions and event codes of the NF-e family.
#include "ImpressaoQt.h"

#include "nfe/model/IdentificadoresNFe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// Checks the tables that turn the NF-e family's enum values into text or numbers and back, mostly
// by walking lists of literal pairs. A converter that returns an enum takes a bool first, sets it
// to tell success from failure, and still returns a fallback value when it fails, so the tests
// look at both. Numbers outside an enum are forced in by a cast to pin down what the converters
// give for them. The last test works on a shared registry of event converters keyed by document
// name, so it registers first and looks up afterwards.
TEST(IdentificadoresNFe, ServicosETextoDeVoltaPeloUltimoPar)
{
    using enum TLayOut;
    // LayNFeCCe, LayNFeEvento and LayNFeEventoAN share the text RecepcaoEvento, and the last three
    // layouts have an empty one. The text alone therefore does not tell which of them it came
    // from.
    const std::pair<TLayOut, const char16_t *> servicos[] = {
        {LayNfeRecepcao, u"NfeRecepcao"},
        {LayNfeRetRecepcao, u"NfeRetRecepcao"},
        {LayNfeCancelamento, u"NfeCancelamento"},
        {LayNfeInutilizacao, u"NfeInutilizacao"},
        {LayNfeConsulta, u"NfeConsultaProtocolo"},
        {LayNfeStatusServico, u"NfeStatusServico"},
        {LayNfeCadastro, u"NfeConsultaCadastro"},
        {LayNFeCCe, u"RecepcaoEvento"},
        {LayNFeEvento, u"RecepcaoEvento"},
        {LayNFeEventoAN, u"RecepcaoEvento"},
        {LayNFeConsNFeDest, u"NfeConsultaDest"},
        {LayNFeDownloadNFe, u"NfeDownloadNF"},
        {LayNfeAutorizacao, u"NfeAutorizacao"},
        {LayNfeRetAutorizacao, u"NfeRetAutorizacao"},
        {LayAdministrarCSCNFCe, u"AdministrarCSCNFCe"},
        {LayDistDFeInt, u"NFeDistribuicaoDFe"},
        {LayNFCeEPEC, u"EventoEPEC"},
        {LayNFeURLQRCode, u""},
        {LayURLConsultaNFe, u""},
        {LayURLConsultaNFCe, u""},
    };
    for (const auto &[layout, texto] : servicos)
        EXPECT_EQ(LayOutParaTexto(layout), QString::fromUtf16(texto)) << int(layout);

    bool ok = false;
    // The shared text comes back as LayNFeEventoAN, the last of its three pairs. A search that
    // stopped at the first match would answer LayNFeCCe instead.
    EXPECT_EQ(TextoParaLayOut(ok, u"RecepcaoEvento"_s), LayNFeEventoAN);
    EXPECT_TRUE(ok);
    // Letter case does not count on the way back: all lower case still finds the layout.
    EXPECT_EQ(TextoParaLayOut(ok, u"nferecepcao"_s), LayNfeRecepcao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextoParaLayOut(ok, u"NfeAutorizacao"_s), LayNfeAutorizacao);
    EXPECT_TRUE(ok);
    // The fallback LayNfeRecepcao is also the right answer for a known text, as checked above, so
    // a caller must look at ok before using the result.
    EXPECT_EQ(TextoParaLayOut(ok, u"Desconhecido"_s), LayNfeRecepcao);
    EXPECT_FALSE(ok);
}

TEST(IdentificadoresNFe, SchemasDosServicosEDosEventos)
{
    using enum TSchemaNFe;
    // Several services may share one schema, so this mapping has no way back from schema to
    // layout.
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayNfeAutorizacao), schNfe);
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayNfeRecepcao), schNfe);
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayNFeCCe), schenvEvento);
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayNFeEventoAN), schenvEvento);
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayNfeRetAutorizacao), schretEnviNFe);
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayNFCeEPEC), scheventoEPEC);
    // A layout that has no schema and a number outside the enum get the same answer, schErro, and
    // neither throws.
    EXPECT_EQ(LayOutParaSchemaNFe(TLayOut::LayURLConsultaNFCe), schErro);
    EXPECT_EQ(LayOutParaSchemaNFe(static_cast<TLayOut>(99)), schErro);

    // The names are data: the text is the name without "sch", odd case and all.
    EXPECT_EQ(SchemaNFeParaTexto(schconsReciNFe), u"consReciNFe"_s);
    EXPECT_EQ(SchemaNFeParaTexto(schNfe), u"Nfe"_s);
    EXPECT_EQ(SchemaNFeParaTexto(scheventoEPEC), u"eventoEPEC"_s);
    EXPECT_EQ(SchemaNFeParaTexto(schErro), u"Erro"_s);
    EXPECT_EQ(SchemaNFeParaTexto(schCancConcFinanceira), u"CancConcFinanceira"_s);
    // A number outside the enum gives an empty text, which keeps it apart from schErro, whose text
    // is "Erro".
    EXPECT_EQ(SchemaNFeParaTexto(static_cast<TSchemaNFe>(200)), QString());

    // The text is the letter e followed by the event code. TextoParaTpEventoNFe takes the same
    // digits without the letter: e110111 here is 110111 there.
    const std::pair<TSchemaNFe, const char16_t *> eventos[] = {
        {schEnvCCe, u"e110110"}, {schcancNFe, u"e110111"}, {schCancSubst, u"e110112"}, {schEnvEPEC, u"e110140"},
        {schPedProrrog1, u"e111500"}, {schPedProrrog2, u"e111501"}, {schCanPedProrrog1, u"e111502"},
        {schCanPedProrrog2, u"e111503"}, {schConcFinanceira, u"e110750"}, {schCancConcFinanceira, u"e110751"},
        {schManifDestConfirmacao, u"e210200"}, {schManifDestCiencia, u"e210210"},
        {schManifDestDesconhecimento, u"e210220"}, {schManifDestOperNaoRealizada, u"e210240"},
        {schCompEntrega, u"e110130"}, {schCancCompEntrega, u"e110131"}, {schAtorInteressadoNFe, u"e110150"},
        {schInsucessoEntregaNFe, u"e110192"}, {schCancInsucessoEntregaNFe, u"e110193"},
    };
    for (const auto &[schema, texto] : eventos)
        EXPECT_EQ(SchemaNFeParaCodigoEvento(schema), QString::fromUtf16(texto)) << int(schema);
    // Schemas that do not stand for one event give an empty text. That includes schenvEvento,
    // although LayOutParaSchemaNFe returns it for the event layouts.
    EXPECT_EQ(SchemaNFeParaCodigoEvento(schNfe), QString());
    EXPECT_EQ(SchemaNFeParaCodigoEvento(schenvEvento), QString());
}

TEST(IdentificadoresNFe, VersoesModelosEQrCode)
{
    EXPECT_EQ(VersaoDFParaTexto(TVersaoDF::ve200), u"2.00"_s);
    EXPECT_EQ(VersaoDFParaTexto(TVersaoDF::ve310), u"3.10"_s);
    EXPECT_EQ(VersaoDFParaTexto(TVersaoDF::ve400), u"4.00"_s);
    // 3.1 has no exact binary form, so the comparison is the one that allows for a few units in
    // the last place.
    EXPECT_DOUBLE_EQ(VersaoDFParaNumero(TVersaoDF::ve310), 3.1);
    EXPECT_DOUBLE_EQ(VersaoDFParaNumero(TVersaoDF::ve400), 4.0);
    // A number outside the enum gives 0.0, which is the number of none of the versions checked
    // here.
    EXPECT_DOUBLE_EQ(VersaoDFParaNumero(static_cast<TVersaoDF>(9)), 0.0);

    // A number goes to the highest version that is not above it: 3.05 gives ve300 and 3.99 gives
    // ve310. Below the lowest step it still gives ve200 (1.1), and above the last one ve400 (5.0),
    // both with ok true.
    const std::pair<double, TVersaoDF> numeros[] = {
        {1.1, TVersaoDF::ve200}, {2.5, TVersaoDF::ve200}, {3.0, TVersaoDF::ve300}, {3.05, TVersaoDF::ve300},
        {3.1, TVersaoDF::ve310}, {3.99, TVersaoDF::ve310}, {4.0, TVersaoDF::ve400}, {5.0, TVersaoDF::ve400},
    };
    for (const auto &[numero, versao] : numeros) {
        bool ok = false;
        EXPECT_EQ(NumeroParaVersaoDF(ok, numero), versao) << numero;
        EXPECT_TRUE(ok) << numero;
    }
    // ok starts as true, so the false expected below must have been set by the converter. NaN
    // compares false with every bound and so fits no step; it gets ve310 as the fallback.
    bool ok = true;
    EXPECT_EQ(NumeroParaVersaoDF(ok, std::numeric_limits<double>::quiet_NaN()), TVersaoDF::ve310);
    EXPECT_FALSE(ok);

    EXPECT_EQ(ModeloDFParaTexto(TModeloDF::moNFe), u"55"_s);
    EXPECT_EQ(ModeloDFParaTexto(TModeloDF::moNFCe), u"65"_s);
    EXPECT_EQ(TextoParaModeloDF(ok, u"65"_s), TModeloDF::moNFCe);
    EXPECT_TRUE(ok);
    // An unknown model falls back to moNFe, so 59 and 55 differ only in ok.
    EXPECT_EQ(TextoParaModeloDF(ok, u"59"_s), TModeloDF::moNFe);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ModeloDFParaDescricao(TModeloDF::moNFCe), u"NFCe"_s);
    EXPECT_EQ(ModeloDFParaDescricao(TModeloDF::moNFe), u"NFe"_s);
    EXPECT_EQ(ModeloDFParaDescricao(static_cast<TModeloDF>(7)), u"NFe"_s);

    // The QR-code version is written as a bare digit, without the two decimals of the document
    // versions.
    EXPECT_EQ(VersaoQrCodeParaTexto(TVersaoQrCode::veqr200), u"2"_s);
    EXPECT_EQ(VersaoQrCodeParaTexto(TVersaoQrCode::veqr000), u"0"_s);
    EXPECT_DOUBLE_EQ(VersaoQrCodeParaNumero(TVersaoQrCode::veqr100), 1.0);
    EXPECT_DOUBLE_EQ(VersaoQrCodeParaNumero(static_cast<TVersaoQrCode>(5)), 0.0);
}

TEST(IdentificadoresNFe, CodigosDeEventoDaFamilia)
{
    using enum TTpEvento;
    // "-99999" is a text of the table in its own right: it gives teNaoMapeado with ok true. The
    // unknown code 123456 further down gives the same event with ok false.
    const std::pair<const char16_t *, TTpEvento> pares[] = {
        {u"-99999", teNaoMapeado}, {u"110110", teCCe}, {u"110111", teCancelamento}, {u"110112", teCancSubst},
        {u"110140", teEPECNFe}, {u"111500", tePedProrrog1}, {u"111501", tePedProrrog2},
        {u"111502", teCanPedProrrog1}, {u"111503", teCanPedProrrog2}, {u"210200", teManifDestConfirmacao},
        {u"210210", teManifDestCiencia}, {u"210220", teManifDestDesconhecimento},
        {u"210240", teManifDestOperNaoRealizada}, {u"610600", teRegistroCTe}, {u"610614", teMDFeAutorizadoComCTe},
        {u"790700", teAverbacaoExportacao}, {u"990900", teVistoriaSuframa}, {u"990910", teConfInternalizacao},
        {u"110180", teComprEntrega}, {u"610554", teRegPasAutMDFeComCte}, {u"610510", teRegPasNfeProMDFe},
        {u"610615", teCancelamentoMDFeAutComCTe}, {u"610610", teMDFeAutorizado}, {u"110130", teComprEntregaNFe},
        {u"110131", teCancComprEntregaNFe}, {u"110150", teAtorInteressadoNFe}, {u"610130", teComprEntregaCTe},
        {u"610131", teCancComprEntregaCTe}, {u"610601", teCTeCancelado}, {u"110192", teInsucessoEntregaNFe},
        {u"110193", teCancInsucessoEntregaNFe}, {u"610514", teRegPasNfeProMDFeCte},
        {u"610500", teRegistroPassagemNFe}, {u"110750", teConcFinanceira}, {u"110751", teCancConcFinanceira},
    };
    for (const auto &[codigo, evento] : pares) {
        // Declared inside the loop so that it is false again for each code; a true left over from
        // the pair before would hide a failure.
        bool ok = false;
        EXPECT_EQ(TextoParaTpEventoNFe(ok, QString::fromUtf16(codigo)), evento);
        EXPECT_TRUE(ok) << QString::fromUtf16(codigo).toStdString();
    }
    bool ok = true;
    EXPECT_EQ(TextoParaTpEventoNFe(ok, u"123456"_s), teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(IdentificadoresNFe, RegistroNoInicioEPrimeiroRegistroFica)
{
    // Makes sure the converter is there whatever ran before. Since the first registration under a
    // name stays, calling this again changes nothing.
    RegistrarConversaoTpEventoNFe();
    bool ok = false;
    EXPECT_EQ(TextoParaTpEvento(ok, u"110111"_s, u"nfe"_s), TTpEvento::teCancelamento);
    EXPECT_TRUE(ok);

    // A later converter under the same name, in other letters, is ignored.
    RegistrarConversaoTpEvento([](bool &okOutro, const QString &) {
        okOutro = true;
        return TTpEvento::teCCe;
    }, u"nFe"_s);
    EXPECT_EQ(TextoParaTpEvento(ok, u"110111"_s, u"NFE"_s), TTpEvento::teCancelamento);
    // 110180 and 110130 have similar names but are separate events, so the check would show one
    // being taken for the other.
    EXPECT_EQ(TextoParaTpEvento(ok, u"110180"_s, u"NFe"_s), TTpEvento::teComprEntrega);
    EXPECT_EQ(TextoParaTpEvento(ok, u"110130"_s, u"NFe"_s), TTpEvento::teComprEntregaNFe);
}

}  // namespace

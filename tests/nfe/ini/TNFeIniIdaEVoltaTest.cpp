// The NF-e INI form both ways: a document written and read back writes the same XML, except for what
// the form is known not to carry.
#include "FixturesNFe.h"

#include "dfe/ENexoDFeException.h"
#include "nfe/ini/TNFeIniEscritor.h"
#include "nfe/ini/TNFeIniLeitor.h"
#include "nfe/model/FusoHorario.h"
#include "nfe/model/TNFeW.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

QString Xml(TNFe &nfe)
{
    TNFeW escritor(nfe);
    escritor.GerarXml();
    return escritor.Gerador.ArquivoFormatoXML;
}

TNFe Lido(const QString &ini, const TPadroesIniNFe &padroes = TPadroesIniNFe())
{
    TNFe nfe;
    TNFeIniLeitor(padroes).LerTexto(nfe, ini);
    return nfe;
}

// What the form does not carry, each with how to take it out of a document so that the rest can be
// compared whole.
struct Perda {
    const char *oQue;
    std::function<void(TNFe &)> retirar;
};

const Perda perdas[] = {
    {"the QR code and consultation address (rebuilt when the note is signed)",
     [](TNFe &n) { n.infNFeSupl = TinfNFeSupl(); }},
    {"the signature (rebuilt when the note is signed)", [](TNFe &n) { n.signature = TSignature(); }},
    {"the CSRT's id and hash (recomputed from the settings' CSRT)",
     [](TNFe &n) {
         n.infRespTec.idCSRT = 0;
         n.infRespTec.hashCSRT.clear();
     }},
    {"the exit time of layouts before 3.00", [](TNFe &n) { n.Ide.hSaiEnt = QTime(); }},
    {"the model of a fiscal printer receipt reference",
     [](TNFe &n) {
         for (TNFrefCollectionItem &ref : n.Ide.NFref)
             ref.RefECF.modelo = TECFModRef::ECFModRefVazio;
     }},
    {"the pick-up and delivery places' name, CEP, country, phone, e-mail and IE",
     [](TNFe &n) {
         for (TLocal *local : {&n.Retirada, &n.Entrega}) {
             if (local->CNPJCPF.isEmpty())
                 continue;
             local->xNome.clear();
             local->CEP = 0;
             local->cPais = 1058;
             local->xPais = u"BRASIL"_s;
             local->fone.clear();
             local->Email.clear();
             local->IE.clear();
         }
     }},
    {"an export group with only UFSaidaPais (the empty UFembarq is read last)",
     [](TNFe &n) {
         if (n.exporta.UFembarq.isEmpty())
             n.exporta = TExporta();
     }},
    {"a purchase group without xNEmp", [](TNFe &n) {
         if (n.compra.xNEmp.isEmpty())
             n.compra = TCompra();
     }},
};

void RetirarPerdas(TNFe &nfe)
{
    for (const Perda &perda : perdas)
        perda.retirar(nfe);
}

class IdaEVoltaIni : public ::testing::TestWithParam<std::pair<const char *, void (*)(TNFe &)>> {
protected:
    void SetUp() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzUF); }
    void TearDown() override { FusoHorarioDocumentos().setModoDeteccao(TTimeZoneModoDeteccao::tzSistema); }
};

TEST_P(IdaEVoltaIni, OXmlDoDocumentoLidoEIgualAoOriginalTiradasAsPerdas)
{
    TNFe original;
    GetParam().second(original);
    RetirarPerdas(original);
    const QString xmlOriginal = Xml(original);

    TNFe lido = Lido(TNFeIniEscritor().Gerar(original));
    EXPECT_EQ(Xml(lido), xmlOriginal);
}

TEST_P(IdaEVoltaIni, SemRetirarAsPerdasSoElasDiferem)
{
    TNFe original;
    GetParam().second(original);
    Xml(original);
    TNFe lido = Lido(TNFeIniEscritor().Gerar(original));
    RetirarPerdas(original);
    RetirarPerdas(lido);
    EXPECT_EQ(Xml(lido), Xml(original));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, IdaEVoltaIni,
                         ::testing::Values(std::pair{"NFCe", &PreencherNFCe}, std::pair{"NFe55", &PreencherNFe55}),
                         [](const auto &info) { return std::string(info.param.first); });

}  // namespace

#include "app/GuiTestApp.h"
#include "app/TFormBase.h"
#include "app/TFormMensagemWhatsApp.h"
#include "customers/registro/TSistema.h"
#include "dfe/tabelas/TpEvento.h"
#include "payment/MontagemPrograma.h"
#include "receivables/IdentificadoresCobranca.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

TEST(MontagemPrograma, TheBankCollectionsIdentifiersAreMadeAmongTheUnitInitialisations)
{
    MontagemPrograma programa;
    EXPECT_EQ(programa.identificadores(), nullptr);
    programa.inicio().inicializaUnidades();
    ASSERT_NE(programa.identificadores(), nullptr);
    EXPECT_EQ(programa.inicio().ordem(), QStringList({QStringLiteral("TLog"), QStringLiteral("Unidades")}));
    EXPECT_FALSE(programa.identificadores()->util().GetGUID().isNull());
}

// The program's first step registers the NF-e event types, which the answers and event files
// are read through: without it an event's code reads as unmapped.
TEST(MontagemProgramaUnidades, StartRegistersTheNFeEventTypes)
{
    bool chamada = false;
    Inicializacao::Fabricas fabricas;
    fabricas.unidades = [&chamada] { chamada = true; };
    MontagemPrograma programa(TFormPrincipal::Opcoes{}, std::move(fabricas));
    programa.inicio().inicializaUnidades();
    EXPECT_TRUE(chamada);  // the caller's own initialisations still run

    struct Caso {
        QString codigo;
        TTpEvento evento;
    };
    const Caso casos[] = {{u"110111"_s, TTpEvento::teCancelamento}, {u"110110"_s, TTpEvento::teCCe},
                          {u"210200"_s, TTpEvento::teManifDestConfirmacao}};
    for (const Caso &caso : casos) {
        bool ok = false;
        EXPECT_EQ(TextoParaTpEvento(ok, caso.codigo, u"nfe"_s), caso.evento) << caso.codigo.toStdString();
        EXPECT_TRUE(ok);
    }
}

// The shared base form holds the process's one company look-up from the start: every base form
// made after the unit initialisations has the same TSistema, TSistema::New()'s.
TEST(MontagemProgramaUnidades, TheBaseFormObtainsTheSharedCompanyLookUp)
{
    ASSERT_TRUE(test::ensureGuiApplication());
    MontagemPrograma programa;
    programa.inicio().inicializaUnidades();
    TFormBase primeira;
    TFormMensagemWhatsApp segunda;
    EXPECT_EQ(primeira.FSistema, &TSistema::New());
    EXPECT_EQ(segunda.FSistema, &TSistema::New());
}

}  // namespace kivo

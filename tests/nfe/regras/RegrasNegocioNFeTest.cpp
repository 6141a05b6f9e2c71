#include "ImpressaoQt.h"
#include "NotasValidas.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::teste;
using namespace Qt::StringLiterals;

namespace {

TEST(RegrasNotasValidas, Base)
{
    TNFe nfce;
    NFCeValida(nfce);
    EXPECT_EQ(Falhas(nfce, AmbienteRegras(nfce)), QStringList{u"<sem erros>"_s});
    TNFe nfe;
    NFeValida(nfe);
    EXPECT_EQ(Falhas(nfe, AmbienteRegras(nfe)), QStringList{u"<sem erros>"_s});
}

}  // namespace

#include "payment/MontagemPrograma.h"

#include "receivables/IdentificadoresCobranca.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(MontagemPrograma, TheBankCollectionsIdentifiersAreMadeAmongTheUnitInitialisations)
{
    MontagemPrograma programa;
    EXPECT_EQ(programa.identificadores(), nullptr);
    programa.inicio().inicializaUnidades();
    ASSERT_NE(programa.identificadores(), nullptr);
    EXPECT_EQ(programa.inicio().ordem(), QStringList({QStringLiteral("TLog"), QStringLiteral("Unidades")}));
    EXPECT_FALSE(programa.identificadores()->util().GetGUID().isNull());
}

#include "dfe/ENexoDFeException.h"
#include "dfe/assinatura/UtilDFe.h"
#include "platform/ibge/TabelaMunicipiosIBGE.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

// Known municipalities both ways, by code and by name, on the table the program carries.
TEST(MunicipiosIBGE, KnownCitiesByCodeAndByName)
{
    struct Caso {
        int codigo;
        QString nome;
        QString uf;
    };
    const Caso casos[] = {{3550308, u"São Paulo"_s, u"SP"_s},
                          {5300108, u"Brasília"_s, u"DF"_s},
                          {2704302, u"Maceió"_s, u"AL"_s},
                          {1100015, u"Alta Floresta D'Oeste"_s, u"RO"_s},
                          {2605459, u"Fernando de Noronha"_s, u"PE"_s}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        QString uf = u"x"_s, nome = u"x"_s;
        BuscarMunicipioPorCodigo(caso.codigo, uf, nome, QString(), true);
        EXPECT_EQ(uf, caso.uf);
        EXPECT_EQ(nome, caso.nome);
        EXPECT_EQ(BuscarCodigoMunicipio(caso.nome, caso.uf, QString()), caso.codigo);
    }
    EXPECT_EQ(TabelaMunicipiosIBGE::instancia().tamanho(), 5570);
}

TEST(MunicipiosIBGE, NameSearch)
{
    struct Caso {
        const char *nome;
        const char *uf;
        int codigo;
    };
    const Caso casos[] = {
        {"SAO PAULO", "sp", 3550308},               // accents and letter case aside
        {"alta floresta doeste", "RO", 1100015},     // and punctuation
        {"Alta Floresta", "MT", 5100250},            // an exact name before the longer one of another state
        {"Alta Floresta", "RO", 1100015},            // not an exact match: the one that starts so
        {"Paulo", "SP", 3536604},                    // Paulo de Faria: a start before a name that holds it
        {"Paulo das Missões", "RS", 4319307},        // São Paulo das Missões: a name that holds it
        {"São Paulo", "RS", 4319307},                // the state counts
        {"Cidade Que Não Existe", "SP", 0},
        {"Maceió", "SP", 0},                         // in another state
        {"", "SP", 0},
        {"'-", "SP", 0},                             // nothing left to compare
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(BuscarCodigoMunicipio(QString::fromUtf8(caso.nome), QString::fromUtf8(caso.uf)), caso.codigo);
    }
}

TEST(MunicipiosIBGE, CodesOutsideTheTableGiveNothing)
{
    for (const int codigo : {0, 9999999, 9912345, 3599999, 355030, -3550308}) {
        SCOPED_TRACE(codigo);
        QString uf = u"SP"_s, nome = u"x"_s;
        EXPECT_NO_THROW(BuscarMunicipioPorCodigo(codigo, uf, nome, QString(), true));
        EXPECT_TRUE(uf.isEmpty());
        EXPECT_TRUE(nome.isEmpty());
    }
}

TEST(MunicipiosIBGE, ATableFileThatCannotBeReadSaysWhy)
{
    QTemporaryDir pasta;
    EXPECT_FALSE(TabelaMunicipiosIBGE(pasta.filePath(u"nada.tsv"_s)).erro().isEmpty());
    QFile ruim(pasta.filePath(u"ruim.tsv"_s));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("3550308\tSP\tS\xc3\xa3o Paulo\n12\tSP\n");
    ruim.close();
    const TabelaMunicipiosIBGE tabela(ruim.fileName());
    EXPECT_FALSE(tabela.erro().isEmpty());
    EXPECT_FALSE(tabela.porCodigo(3550308).has_value());
}

}  // namespace kivo

#pragma once

#include "DadosTeste.h"

#include "fiscal/config/TdmNFe.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo::test {

// The demo database with the NF-e module of the program on it; the test changes the company's
// parameter row and this workstation's terminal row as the back office would.
class DadosNFeTest : public DadosTest {
protected:
    DadosNFeTest()
    {
        dm = std::make_unique<TdmNFe>(*dados, *configuracoes);
        dm->OnStatus = [this](bool trabalhando, const QString &texto) {
            if (trabalhando)
                status << texto;
        };
    }
    ~DadosNFeTest() override { dm.reset(); }

    // "COLUMN = value, ..." on the company's parameter row.
    void parametros(const QString &atribuicoes, const QVariantMap &valores = {})
    {
        executa(u"UPDATE VENDAS_PARAMETROS SET "_s + atribuicoes + u" WHERE EMPRESA = 1"_s, valores);
    }
    // This workstation's terminal row with the columns given ("COLUMN" -> value).
    void terminal(const QVariantMap &colunas)
    {
        QStringList nomes{u"NOME"_s}, marcas{u":NOME"_s};
        QVariantMap valores = colunas;
        valores.insert(u"NOME"_s, dados->computador);
        for (auto it = colunas.begin(); it != colunas.end(); ++it) {
            nomes << it.key();
            marcas << u':' + it.key();
        }
        executa(u"DELETE FROM VENDAS_TERMINAIS WHERE NOME = :NOME"_s, {{u"NOME"_s, dados->computador}});
        executa(u"INSERT INTO VENDAS_TERMINAIS ("_s + nomes.join(u", "_s) + u") VALUES ("_s + marcas.join(u", "_s)
                    + u')',
                valores);
    }

    std::unique_ptr<TdmNFe> dm;
    QStringList status;
};

}  // namespace kivo::test

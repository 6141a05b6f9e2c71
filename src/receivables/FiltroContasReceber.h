#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace kivo {

// The list query of the receivables browser, built from a snapshot of its filter controls.
// Every value the operator chose or typed is a bound parameter; only the program's own
// fragments (conditions of the tabs, the order) become query text.
class FiltroContasReceber {
public:
    // Column indices of the list, which are also the search and sort columns.
    enum Coluna {
        Flag, Numero, Doc, Emissao, Razao, Vencimento, DataRecebimento, Valor, Desconto, Juros, Recebido, Saldo
    };
    enum Situacao { Todas, AReceber, Atrasadas, Recebidas };
    enum Tipo { TodosTipos, Carteira, Cheques, Cartao, Boleto };

    struct Filtro {
        bool pesquisaPorParte = false;  // EMPRESA.PESQUISA_POR_PARTE 'S'
        int empresa = 0;
        int cliente = 0;  // 0: every customer
        int idx = Flag;
        bool descendente = false;
        QString localizar;
        bool periodo = true;
        QDate inicio;
        QDate fim;
        int situacao = AReceber;
        int tipo = TodosTipos;
        QDate hoje;  // what "overdue" is measured against (the program's clock)
    };
    struct Consulta {
        QString sql;
        QVariantMap parametros;
    };

    static QString sqlBase();
    static Consulta monta(const Filtro &filtro);
    // " SITUAÇÃO:" + status tab text + " | ORDENADO: " + sort title without its first 2 characters.
    static QString parametroRelatorio(const QString &textoSituacao, const QString &tituloOrdem);
};

}  // namespace kivo

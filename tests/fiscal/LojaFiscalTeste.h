#pragma once

#include "support/TestDatabase.h"

#include "app/GeradorChaves.h"
#include "platform/money/Currency.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kivo::teste {

// The demo shop on a fresh database, with a cash terminal "PDV-FISCAL" (series 1, first number
// 100, no question before printing) and sales made to measure.
class LojaFiscal {
public:
    explicit LojaFiscal(kivo::test::TestDatabase::Access acesso = kivo::test::TestDatabase::Access::Embedded);

    kivo::test::TestDatabase db;
    GeradorChaves chaves{db.connection()};
    static inline const QString terminal = QStringLiteral("PDV-FISCAL");

    struct Item {
        int produto;
        QString qtd;    // "2", "0.5"
        QString preco;  // "10.50"
    };
    // A finished sale of company 1 with the items, the sale's discount, surcharge and change; the
    // TOTAL is the items' values less the discount plus the surcharge.
    int venda(const QList<Item> &itens, const QString &desconto = QStringLiteral("0"),
              const QString &acrescimo = QStringLiteral("0"), const QString &troco = QStringLiteral("0"),
              const QString &cpf = QString());
    // A payment row of the sale.
    void pagamento(int venda, int forma, const QString &tipo, const QString &valor);

    // Every row of a query, each as "A|B|C".
    QStringList linhas(const QString &sql, const QVariantMap &parametros = {});
    QString valor(const QString &sql, const QVariantMap &parametros = {});

    // The company as the tax-authority server's client certificate names it.
    void empresaDoCertificado();
};

Currency moeda(const char *texto);

}  // namespace kivo::teste

/*
 * Prepares a demo shop for the fiscal tests and reads its tables back as text that can be
 * compared. The constructor adds the cash terminal under which notes are numbered; a sale is
 * written next, and its returned code is what payments and fiscal records refer to. Rows written
 * here take their codes from the shared key generator, except the terminal, which is known by its
 * name. Query results pass through one conversion, so expected values are written in the same
 * short form everywhere.
 */
#include "LojaFiscalTeste.h"

#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/Decimal.h"

using namespace Qt::StringLiterals;

namespace kivo::teste {

namespace {

// Numbers in the C locale's shortest exact form, truth values as 1 and 0.
QString texto(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? u"1"_s : u"0"_s;
    // Trailing zeros go: an amount written as 18.90 is compared as "18.9", and 51.00 as "51".
    if (FieldValue::isDecimal(v) || v.typeId() == QMetaType::Double)
        return FieldValue::toDecimal(v).toString();
    return FieldValue::toString(v);
}

}  // namespace

LojaFiscal::LojaFiscal(kivo::test::TestDatabase::Access acesso) : db(kivo::test::TestDatabase::Template::Demo, acesso)
{
    db.exec(u"INSERT INTO VENDAS_TERMINAIS (NOME, EMPRESA, FRENTE, IMPRIME, USAGAVETA, EH_CAIXA, SERIE, "
            "NUMERACAO_INICIAL, TIPOIMPRESSORA) VALUES (:N, 1, '001', 'N', 'N', 'S', '1', 100, '2')"_s,
            {{u"N"_s, terminal}});
}

int LojaFiscal::venda(const QList<Item> &itens, const QString &desconto, const QString &acrescimo, const QString &troco,
                      const QString &cpf)
{
    Decimal subtotal;
    QList<Decimal> valores;
    for (const Item &item : itens) {
        // Each item is rounded before it is added, so the subtotal equals the sum of the stored
        // item values. For example 0.333 x 5.49 = 1.82817 counts as 1.83.
        const Decimal v = (Decimal::parse(item.qtd).value() * Decimal::parse(item.preco).value()).roundAbnt(2);
        valores << v;
        subtotal += v;
    }
    // The change is no part of the total: items of 51.00 less 10.00 plus 1.00 give 42.00, whatever
    // the change.
    const Decimal total = subtotal - Decimal::parse(desconto).value() + Decimal::parse(acrescimo).value();
    const int codigo = chaves.proxima(u"VENDAS_MASTER"_s);
    // The master row goes in before its items, which carry its code in FKVENDA. The sale is booked
    // to customer 1, and an empty CPF becomes null rather than an empty text.
    db.exec(u"INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, DATA_EMISSAO, ID_CLIENTE, FK_USUARIO, "
            "FK_CAIXA, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, TROCO, CPF_NOTA, OBSERVACOES) VALUES "
            "(:C, 1, 'F', 'V', CURRENT_DATE, 1, 1, 2, 1, :SUB, :DESC, :ACR, :TOT, :TROCO, :CPF, 'VENDA DE TESTE')"_s,
            {{u"C"_s, codigo},
             {u"SUB"_s, subtotal.toString()},
             {u"DESC"_s, desconto},
             {u"ACR"_s, acrescimo},
             {u"TOT"_s, total.toString()},
             {u"TROCO"_s, troco},
             {u"CPF"_s, cpf.isEmpty() ? QVariant() : QVariant(cpf)}});
    // Zero-based for the rounded values, which were collected in the same order; the ITEM column
    // counts from 1.
    int n = 0;
    for (const Item &item : itens) {
        db.exec(u"INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL, SITUACAO) "
                "VALUES (:C, :V, :I, :P, :Q, :PR, :VAL, :VAL, 'F')"_s,
                {{u"C"_s, chaves.proxima(u"VENDAS_DETALHE"_s)},
                 {u"V"_s, codigo},
                 {u"I"_s, n + 1},
                 {u"P"_s, item.produto},
                 {u"Q"_s, item.qtd},
                 {u"PR"_s, item.preco},
                 {u"VAL"_s, valores[n].toString()}});
        ++n;
    }
    return codigo;
}

void LojaFiscal::pagamento(int venda, int forma, const QString &tipo, const QString &valor)
{
    // The amount is not checked against the sale's total, so a test can also write a payment of
    // zero.
    db.exec(u"INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, FEZ_TEF) VALUES (:C, :V, :F, :VAL, "
            ":T, 'N')"_s,
            {{u"C"_s, chaves.proxima(u"VENDAS_FPG"_s)}, {u"V"_s, venda}, {u"F"_s, forma}, {u"VAL"_s, valor}, {u"T"_s, tipo}});
}

QStringList LojaFiscal::linhas(const QString &sql, const QVariantMap &parametros)
{
    Query q(db.connection(), sql);
    // Parameters have to be bound before the query is opened.
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QStringList saida;
    for (const QList<QVariant> &linha : q.rows()) {
        QStringList campos;
        for (const QVariant &v : linha)
            campos << texto(v);
        saida << campos.join(u'|');
    }
    return saida;
}

QString LojaFiscal::valor(const QString &sql, const QVariantMap &parametros)
{
    return texto(db.scalar(sql, parametros));
}

void LojaFiscal::empresaDoCertificado() { db.exec(u"UPDATE EMPRESA SET CNPJ = '11.222.333/0001-81' WHERE CODIGO = 1"_s); }

Currency moeda(const char *texto) { return Currency::parse(QString::fromLatin1(texto)).value(); }

}  // namespace kivo::teste

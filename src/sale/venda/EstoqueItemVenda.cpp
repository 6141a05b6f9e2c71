/*
 * Turns the state of one sale line before and after a write into stock movements and matching
 * component rows. movimenta drives it: the variant moves first, then, only when product or
 * quantity changed, the kit's components, and last the VENDAS_COMPOSICAO rows are brought in line.
 * lida supplies a state from the database, so the old one has to be read before the line is
 * written. TDMEstoque changes the balances; this code chooses direction and amount.
 */
#include "sale/venda/EstoqueItemVenda.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "sale/venda/TDMEstoque.h"

#include <QHash>
#include <QList>

namespace kivo {

namespace {

// What a line holds in stock: nothing for a line that came from a service order.
std::optional<LinhaEstoque> reservada(const std::optional<LinhaEstoque> &linha)
{
    // With nullopt for such a line, movimentaGrade sees a line whose OS goes from 'S' to something
    // else as a new one, and the reverse as a deleted one.
    if (!linha || linha->os)
        return std::nullopt;
    return linha;
}

// An invalid value counts as zero, so quantities can be compared and subtracted without a test at
// each use.
Decimal decimal(const QVariant &valor)
{
    return valor.isValid() ? FieldValue::toDecimal(valor) : Decimal();
}

const QString Entrada = QStringLiteral("E");
const QString Saida = QStringLiteral("S");
const QString Real = QStringLiteral("R");

}  // namespace

EstoqueItemVenda::EstoqueItemVenda(TDados &dados, TDMEstoque &estoque) : m_dados(dados), m_estoque(estoque) {}

std::optional<LinhaEstoque> EstoqueItemVenda::lida(int codigo) const
{
    Query query(m_dados.Conexao, QStringLiteral(
        "select ID_PRODUTO, FK_GRADE, QTD, OS from VENDAS_DETALHE where CODIGO=:CODIGO"));
    query.setParam(QStringLiteral("CODIGO"), codigo);
    query.open();
    if (query.isEmpty())
        return std::nullopt;
    LinhaEstoque linha;
    linha.codigo = codigo;
    linha.produto = FieldValue::toInt(query.value(QStringLiteral("ID_PRODUTO")));
    linha.grade = FieldValue::toInt(query.value(QStringLiteral("FK_GRADE")));
    linha.qtd = decimal(query.value(QStringLiteral("QTD")));
    // Only an exact "S" marks a service order line; any other content leaves the line holding
    // stock.
    linha.os = query.value(QStringLiteral("OS")).toString() == u"S";
    return linha;
}

void EstoqueItemVenda::movimenta(const std::optional<LinhaEstoque> &antes, const std::optional<LinhaEstoque> &depois)
{
    if (!antes && !depois)
        return;
    // Runs ahead of the test below because that test does not look at the variant: going from
    // variant 3 to variant 5 with the same product and quantity still has to move both.
    movimentaGrade(reservada(antes), reservada(depois));
    // A missing side counts as a change, so inserts and deletes always go on to the components.
    const bool mudou = !antes || !depois || antes->produto != depois->produto || antes->qtd != depois->qtd;
    // Renumbering, a new price or any other write that keeps product and quantity moves no
    // component and leaves the component rows as they are.
    if (!mudou)
        return;
    // When the product stays the same its kit is read once and serves both sides. A deleted line
    // gets an empty kitDepois, which below means that no component row is wanted.
    const Componentes kitDepois = depois ? componentes(depois->produto) : Componentes();
    const Componentes kitAntes = !antes ? Componentes()
                                 : depois && depois->produto == antes->produto ? kitDepois
                                                                               : componentes(antes->produto);
    // Only a kit has components to move.
    movimentaComposicao(kitAntes.isEmpty() ? std::nullopt : reservada(antes),
                        kitDepois.isEmpty() ? std::nullopt : reservada(depois));
    // Takes the lines unfiltered, unlike the movements above, so a kit line from a service order
    // gets its component rows too, although it moves no stock here. On a delete the key comes from
    // antes and the empty kit removes the rows.
    GravaComposicao(depois ? depois->codigo : antes->codigo, antes.has_value(), depois ? depois->qtd : Decimal(), kitDepois);
}

EstoqueItemVenda::Componentes EstoqueItemVenda::componentes(int produto) const
{
    // The COMPOSICAO='S' test is part of the query: a product that has component rows but is not
    // flagged as a kit gives an empty list and is treated as no kit.
    Query query(m_dados.Conexao, QStringLiteral(
        "select PC.ID_PRODUTO, PC.QUANTIDADE from PRODUTO_COMPOSICAO PC "
        "join PRODUTO P on P.CODIGO = PC.FK_PRODUTO "
        "where PC.FK_PRODUTO=:ID and P.COMPOSICAO='S' order by PC.ID_PRODUTO"));
    query.setParam(QStringLiteral("ID"), produto);
    query.open();
    Componentes lista;
    for (query.first(); !query.eof(); query.next())
        lista.append({FieldValue::toInt(query.value(QStringLiteral("ID_PRODUTO"))),
                      decimal(query.value(QStringLiteral("QUANTIDADE")))});
    return lista;
}

// With the same variant on both sides only the difference moves: from 5 to 8 is an exit of 3, from
// 5 to 2 an entry of 3. Otherwise the old variant gets its whole quantity back and the new one
// gives its own.
void EstoqueItemVenda::movimentaGrade(const std::optional<LinhaEstoque> &antes, const std::optional<LinhaEstoque> &depois)
{
    // Passed as the price, zero makes AtualizaGrade leave the variant's price alone.
    const Decimal zero;
    if (antes && depois && antes->grade == depois->grade) {
        // Variant 0 means the line has none, so there is nothing to move.
        if (antes->grade == 0)
            return;
        const Decimal diferenca = depois->qtd - antes->qtd;
        if (diferenca.sign() > 0)
            m_estoque.AtualizaGrade(depois->produto, depois->grade, diferenca, Saida, zero);
        else if (diferenca.sign() < 0)
            m_estoque.AtualizaGrade(depois->produto, depois->grade, -diferenca, Entrada, zero);
        return;
    }
    // Reached when the variant changed or one side is missing. Quantity 2 of variant 3 becoming
    // quantity 4 of variant 5 puts 2 back on variant 3 and takes 4 from variant 5.
    if (antes && antes->grade != 0 && !antes->qtd.isZero())
        m_estoque.AtualizaGrade(antes->produto, antes->grade, antes->qtd, Entrada, zero);
    if (depois && depois->grade != 0 && !depois->qtd.isZero())
        m_estoque.AtualizaGrade(depois->produto, depois->grade, depois->qtd, Saida, zero);
}

void EstoqueItemVenda::movimentaComposicao(const std::optional<LinhaEstoque> &antes,
                                           const std::optional<LinhaEstoque> &depois)
{
    // AtualizaEstoque refuses a negative difference, so the larger quantity is always passed first
    // and the movement code carries the direction. With 0.5 of a component per kit, going from 2
    // to 3 kits passes 3 and 2 with an exit: 1.5 - 1.0 takes 0.5.
    const Decimal zero;
    if (antes && depois && antes->produto == depois->produto) {
        // Each component moves by what its row held and holds, both rounded alike.
        if (depois->qtd > antes->qtd)
            m_estoque.AtualizaComposicao(depois->produto, depois->qtd, antes->qtd, Saida, Real);
        else if (depois->qtd < antes->qtd)
            m_estoque.AtualizaComposicao(depois->produto, antes->qtd, depois->qtd, Entrada, Real);
        return;
    }
    // The product changed or one side is missing: the old kit's components come back whole and the
    // new kit's leave whole, each against a previous quantity of zero.
    if (antes && !antes->qtd.isZero())
        m_estoque.AtualizaComposicao(antes->produto, antes->qtd, zero, Entrada, Real);
    if (depois && !depois->qtd.isZero())
        m_estoque.AtualizaComposicao(depois->produto, depois->qtd, zero, Saida, Real);
}

// Matches the stored rows with the wanted ones: a stored row is kept, updated or deleted, and what
// is still in desejadas afterwards is inserted. With rows for components 10 and 20 and a kit now
// made of 10 and 30, row 10 is kept or updated, 20 deleted and 30 inserted.
void EstoqueItemVenda::GravaComposicao(int linha, bool existia, const Decimal &qtd, const Componentes &kit)
{
    // The rows the line should have: one per component of a kit, its quantity per kit times
    // the line's quantity.
    Componentes desejadas;
    // Uses the same rounding as the stock movement, so a row holds the amount that was moved for
    // it.
    for (const auto &[componente, porKit] : kit)
        desejadas.append({componente, TDMEstoque::quantidadeComponente(porKit, qtd)});

    // A line just inserted has no component rows yet, so the lookup is skipped.
    if (existia) {
        Query atuais(m_dados.Conexao, QStringLiteral(
            "select CODIGO, ID_PRODUTO, QTD from VENDAS_COMPOSICAO where FK_VENDA_DETALHE=:LINHA order by CODIGO"));
        atuais.setParam(QStringLiteral("LINHA"), linha);
        atuais.open();
        for (atuais.first(); !atuais.eof(); atuais.next()) {
            const int codigo = FieldValue::toInt(atuais.value(QStringLiteral("CODIGO")));
            const int componente = FieldValue::toInt(atuais.value(QStringLiteral("ID_PRODUTO")));
            qsizetype i = 0;
            while (i < desejadas.size() && desejadas.at(i).first != componente)
                ++i;
            // No wanted entry is left for this component: it is no longer in the kit, or an
            // earlier row already took its entry.
            if (i == desejadas.size()) {
                Query apaga(m_dados.Conexao, QStringLiteral("delete from VENDAS_COMPOSICAO where CODIGO=:CODIGO"));
                apaga.setParam(QStringLiteral("CODIGO"), codigo);
                apaga.exec();
                continue;
            }
            // Only QTD is written, and only when it differs, so QTD_DEVOLVIDA of a row that stays
            // is preserved.
            if (decimal(atuais.value(QStringLiteral("QTD"))) != desejadas.at(i).second) {
                Query altera(m_dados.Conexao, QStringLiteral("update VENDAS_COMPOSICAO set QTD=:QTD where CODIGO=:CODIGO"));
                altera.setParam(QStringLiteral("QTD"), desejadas.at(i).second);
                altera.setParam(QStringLiteral("CODIGO"), codigo);
                altera.exec();
            }
            // Takes the entry off the list because its row exists; otherwise the loop below would
            // insert the component a second time.
            desejadas.removeAt(i);
        }
    }

    // Here qtd is the component's quantity and hides the parameter of the same name, which is the
    // line's.
    for (const auto &[componente, qtd] : desejadas) {
        Query insere(m_dados.Conexao, QStringLiteral(
            "INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, QTD, QTD_DEVOLVIDA) "
            "VALUES (:CODIGO, :FK_VENDA_DETALHE, :ID_PRODUTO, :QTD, :QTD_DEVOLVIDA)"));
        insere.setParam(QStringLiteral("FK_VENDA_DETALHE"), linha);
        insere.setParam(QStringLiteral("ID_PRODUTO"), componente);
        insere.setParam(QStringLiteral("QTD"), qtd);
        insere.setParamNull(QStringLiteral("QTD_DEVOLVIDA"));
        // The generator hands the key to the callback, which binds only CODIGO; the other
        // parameters are bound once, before it.
        m_dados.chaves().insere(QStringLiteral("VENDAS_COMPOSICAO"), [&insere](int codigo) {
            insere.setParam(QStringLiteral("CODIGO"), codigo);
            insere.exec();
        });
    }
}

}  // namespace kivo

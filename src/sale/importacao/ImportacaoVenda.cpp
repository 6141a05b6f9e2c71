/*
 * Brings earlier work into the sale open at the checkout, by two routes. A former sale is taken
 * over whole: its finances are reversed, its payments deleted and its row marked as being typed,
 * then VendaPDV opens it in place of the current one. Budgets and service orders keep their own
 * rows; their header data and lines are copied into the current sale, each line booking its stock
 * through EstoqueItemVenda. Writes go straight to the database by SQL, so the sale dataset held by
 * VendaPDV has to be posted before them and opened again after them. Refusal checks come before
 * the first write of an import.
 */
#include "sale/importacao/ImportacaoVenda.h"

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "platform/dialogs/DialogService.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/VendaPDV.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Runs a query whose parameters are already set and turns its rows into list entries. The key
// column has to be called CODIGO; the date and total columns are passed by name because they
// differ between budgets and service orders.
QList<ImportacaoVenda::Linha> lista(Query &q, const QString &data, const QString &total)
{
    q.open();
    QList<ImportacaoVenda::Linha> linhas;
    for (q.first(); !q.eof(); q.next())
        linhas.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toDate(q.value(data)),
                       FieldValue::toDecimal(q.value(total))});
    return linhas;
}

// An absent or null field counts as zero, so sums and comparisons on optional columns need no null
// check of their own.
Decimal decimalImportacao(const QVariant &v) { return v.isValid() && !v.isNull() ? FieldValue::toDecimal(v) : Decimal(); }

}  // namespace

ImportacaoVenda::ImportacaoVenda(VendaPDV &venda) : m_venda(venda), m_estoque(venda.dados(), venda.estoque()) {}

int ImportacaoVenda::venda() const { return m_venda.codigoVenda(); }

int ImportacaoVenda::empresa() const { return m_venda.dados().codigoEmpresa(); }

QList<ImportacaoVenda::Linha> ImportacaoVenda::pedidos(const QDate &de, const QDate &ate) const
{
    // The join takes only the NFC-e record with the lowest CODIGO, so a sale with several records
    // still gives one row, and it is the same record importaPedido judges. Sales in state X are
    // listed only for the user who holds them; "is distinct from" also leaves out an X sale whose
    // user is null, which a plain <> would not catch.
    Query q(m_venda.dados().Conexao,
            u"select vm.codigo, vm.data_emissao, vm.total, nf.situacao as nfce_situacao, "
            "iif(nf.xml containing 'Signature', 'S', 'N') as nfce_assinada from vendas_master vm "
            "left join nfce_master nf on nf.codigo = (select min(n2.codigo) from nfce_master n2 where n2.fk_venda = vm.codigo) "
            "where (vm.data_emissao between :DATA1 and :DATA2) and vm.total > 0 and vm.fkempresa = :EMPRESA "
            "and not (vm.situacao = 'X' and vm.fk_usuario is distinct from :USUARIO) "
            "order by vm.data_emissao desc, vm.codigo desc"_s);
    q.setParam(u"DATA1"_s, de);
    q.setParam(u"DATA2"_s, ate);
    q.setParam(u"EMPRESA"_s, empresa());
    q.setParam(u"USUARIO"_s, m_venda.sessao().idUsuario);
    q.open();
    QList<Linha> linhas;
    for (q.first(); !q.eof(); q.next()) {
        // The state rule is applied here rather than in the SQL so that the list and importaPedido
        // share one function and cannot drift apart.
        if (nfceRetemVenda(FieldValue::toString(q.value(u"NFCE_SITUACAO"_s)),
                           FieldValue::toString(q.value(u"NFCE_ASSINADA"_s)) == u"S"_s))
            continue;
        linhas.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toDate(q.value(u"DATA_EMISSAO"_s)),
                       FieldValue::toDecimal(q.value(u"TOTAL"_s))});
    }
    return linhas;
}

// Decides from the trimmed state. Blank and G do not hold the sale, signed or not; O holds it only
// when the XML is signed; any other state holds it. So O without a signature gives false, O with
// one gives true, and G with one gives false.
bool ImportacaoVenda::nfceRetemVenda(const QString &situacao, bool assinada)
{
    const QString estado = situacao.trimmed();
    // A receipt issued in contingency is a fiscal document already: its sale may not change.
    return (!estado.isEmpty() && estado != u"O"_s && estado != u"G"_s) || (estado == u"O"_s && assinada);
}

QList<ImportacaoVenda::Linha> ImportacaoVenda::orcamentos(const QDate &de, const QDate &ate) const
{
    Query q(m_venda.dados().Conexao,
            u"select CODIGO, DATA, TOTAL FROM ORCAMENTO WHERE SITUACAO='F' and (DATA BETWEEN :DATA1 AND :DATA2) ORDER BY 1"_s);
    q.setParam(u"DATA1"_s, de);
    q.setParam(u"DATA2"_s, ate);
    return lista(q, u"DATA"_s, u"TOTAL"_s);
}

QList<ImportacaoVenda::Linha> ImportacaoVenda::ordensServico(const QDate &de, const QDate &ate) const
{
    Query q(m_venda.dados().Conexao,
            u"select CODIGO, DATA_EMISSAO, TOTAL_GERAL FROM OS_MASTER WHERE SITUACAO='F' "
            "AND (DATA_INICIO BETWEEN :DATA1 AND :DATA2) ORDER BY 1"_s);
    q.setParam(u"DATA1"_s, de);
    q.setParam(u"DATA2"_s, ate);
    return lista(q, u"DATA_EMISSAO"_s, u"TOTAL_GERAL"_s);
}

bool ImportacaoVenda::lojaRoupa() const
{
    Query q(m_venda.dados().Conexao, u"select LOJA_ROUPA from EMPRESA where CODIGO = :C"_s);
    q.setParam(u"C"_s, empresa());
    // Only the exact value S turns the clothing wording on.
    return FieldValue::toString(q.openScalar()) == u"S"_s;
}

QStringList ImportacaoVenda::boletosDaVenda(int codigo) const
{
    // Due-date order makes the numbers appear in the operator's question in the order the
    // instalments fall due; CODIGO settles equal dates.
    Query q(m_venda.dados().Conexao, u"select CODIGO, DOC from CRECEBER where FK_VENDA = :C order by DTVENCIMENTO, CODIGO"_s);
    q.setParam(u"C"_s, codigo);
    q.open();
    QStringList numeros;
    for (q.first(); !q.eof(); q.next()) {
        const QString doc = FieldValue::toString(q.value(u"DOC"_s)).trimmed();
        // A DOC holding only spaces counts as missing: with CODIGO 87 and a blank DOC the number
        // shown is 87.
        numeros << (doc.isEmpty() ? QString::number(FieldValue::toInt(q.value(u"CODIGO"_s))) : doc);
    }
    return numeros;
}

// Works in three stages: the checks that may throw, the question about receivables, then the
// writes in one transaction. Only after the commit is the sale loaded into VendaPDV, so the screen
// shows what was stored. The checks are repeated here although the list is filtered, because the
// sale may have changed since the search.
bool ImportacaoVenda::importaPedido(int codigo)
{
    TDados &dados = m_venda.dados();
    Query pedido(dados.Conexao, u"select SITUACAO, FK_USUARIO, FKEMPRESA from VENDAS_MASTER where CODIGO = :C"_s);
    pedido.setParam(u"C"_s, codigo);
    pedido.open();
    // A sale of another company gets the same answer as one that does not exist.
    if (pedido.isEmpty() || FieldValue::toInt(pedido.value(u"FKEMPRESA"_s)) != empresa())
        throw ErroVenda(u"Pedido não encontrado!"_s);
    const QString situacao = FieldValue::toString(pedido.value(u"SITUACAO"_s)).trimmed();
    if (situacao == u"C"_s)
        throw ErroVenda(u"Não é possivel importar Pedido Cancelado"_s);
    // State X held by the current user passes, so an operator can take up their own unfinished
    // sale again.
    if (situacao == u"X"_s && FieldValue::toInt(pedido.value(u"FK_USUARIO"_s)) != m_venda.sessao().idUsuario)
        throw ErroVenda(u"Esta venda está aberta por outro operador!"_s);

    // Ordering by codigo and reading the first row picks the same record as the min(codigo) in the
    // list's query. The signature search ignores case, as Firebird's "containing" does there.
    Query nfce(dados.Conexao, u"Select SITUACAO, XML from nfce_master where fk_venda=:codigo order by codigo"_s);
    nfce.setParam(u"CODIGO"_s, codigo);
    nfce.open();
    nfce.first();
    if (!nfce.isEmpty()) {
        if (nfceRetemVenda(FieldValue::toString(nfce.value(u"SITUACAO"_s)),
                           FieldValue::toString(nfce.value(u"XML"_s)).contains(u"Signature"_s, Qt::CaseInsensitive)))
            throw ErroVenda(u"Já existe NFC-e gerada para esta venda!"_s);
    }
    // The reversal deletes the sale's receivables: slips the customer may already hold stop
    // being valid, so the operator says so first.
    const QStringList boletos = boletosDaVenda(codigo);
    if (!boletos.isEmpty()
        && !DialogService::instance().question(
            u"Confirmação"_s, u"ESTA VENDA TEM PARCELAS A RECEBER. AO IMPORTÁ-LA, OS CARNÊS/BOLETOS Nº %1 SERÃO CANCELADOS."
                              "\r\nDESEJA IMPORTAR A VENDA?"_s.arg(boletos.join(u", "_s))))
        return false;

    {
        // The reversal, the removal of payments and the change of state belong together: a sale
        // reopened with its old payments in place would carry them into the next closing.
        TransactionGuard transacao(dados.Conexao);
        dados.EstornaFinanceiro(codigo);
        Query pagamentos(dados.Conexao, u"delete from VENDAS_FPG where VENDAS_MASTER = :C"_s);
        pagamentos.setParam(u"C"_s, codigo);
        pagamentos.exec();
        // The sale moves to the current user, cash register and batch, so it belongs to the
        // session that will finish it and not to the one that first typed it. X with this user is
        // also the pair that keeps other operators from importing it.
        Query reabre(dados.Conexao,
                     u"update vendas_master set SITUACAO='X', FLAG_NFCE='N', TIPO_DESCONTO='D', FK_USUARIO=:USU, "
                     "FK_CAIXA=:CAIXA, LOTE=:LT WHERE CODIGO=:CODIGO"_s);
        reabre.setParam(u"USU"_s, m_venda.sessao().idUsuario);
        reabre.setParam(u"CAIXA"_s, m_venda.sessao().idCaixa);
        reabre.setParam(u"LT"_s, m_venda.sessao().Lote);
        reabre.setParam(u"CODIGO"_s, codigo);
        reabre.exec();
        transacao.commit();
    }
    // An edit still pending on the sale shown so far is posted before AbreVenda puts another sale
    // in its place.
    if (m_venda.qryVenda.isEditing())
        m_venda.qryVenda.post();
    m_venda.AbreVenda(codigo, m_venda.sessao().FTIpoPDV);
    m_venda.MostraUltimoItem();
    return true;
}

// Does nothing when the sale has no lines or the operator answers no; the imported lines are then
// added to those already there.
void ImportacaoVenda::perguntaExcluiItens(const QString &pergunta)
{
    TDados &dados = m_venda.dados();
    Query linhas(dados.Conexao, u"select CODIGO from VENDAS_DETALHE where FKVENDA = :V"_s);
    linhas.setParam(u"V"_s, venda());
    linhas.open();
    if (linhas.isEmpty() || !DialogService::instance().question(u"Confirmação"_s, pergunta))
        return;
    // Each line gives its stock back as it goes, all in one transaction.
    TransactionGuard transacao(dados.Conexao);
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        const int codigo = FieldValue::toInt(linhas.value(u"CODIGO"_s));
        // The line is read before it is deleted, because the stock movement needs its former
        // contents. Passing a line before and none after describes a removal, the reverse of what
        // insereLinha passes.
        const std::optional<LinhaEstoque> antes = m_estoque.lida(codigo);
        m_estoque.movimenta(antes, std::nullopt);
        Query apaga(dados.Conexao, u"delete from VENDAS_DETALHE where CODIGO = :C"_s);
        apaga.setParam(u"C"_s, codigo);
        apaga.exec();
    }
    transacao.commit();
}

// Adds one line to the current sale and books its stock in a single transaction, so neither is
// stored without the other. Each call commits by itself, which is why lines already copied remain
// when a later one stops the import. The price is the one passed in, not the product's current
// price.
int ImportacaoVenda::insereLinha(int produto, const Decimal &qtd, const Decimal &preco, int grade, bool os)
{
    TDados &dados = m_venda.dados();
    Query p(dados.Conexao, u"select pr.codigo, pr.codbarra, pr.unidade, pr.descricao, pr.e_medio from produto pr where pr.codigo=:id"_s);
    p.setParam(u"ID"_s, produto);
    p.open();
    p.first();
    // The line value is rounded to cents here, once, and the same parameter fills both VALOR_ITEM
    // and TOTAL: 1.234 at 5.99 is 7.39166, stored as 7.39.
    const Decimal valor = (qtd * preco).roundAbnt(2);
    TransactionGuard transacao(dados.Conexao);
    Query insere(dados.Conexao,
                 u"INSERT INTO VENDAS_DETALHE (ID_PRODUTO, FKVENDA, ITEM, QTD, UNIDADE, DESCRICAO_SL, PRECO, VALOR_ITEM, "
                 "COD_BARRA, E_MEDIO, OPERACAO, TOTAL, QTD_DEVOLVIDA, FK_GRADE, OS) VALUES (:ID_PRODUTO, :FKVENDA, :ITEM, :QTD, "
                 ":UNIDADE, :DESCRICAO_SL, :PRECO, :VALOR_ITEM, :COD_BARRA, :E_MEDIO, 2, :VALOR_ITEM, 0, :FK_GRADE, :OS) "
                 "RETURNING CODIGO"_s);
    insere.setParam(u"ID_PRODUTO"_s, produto);
    insere.setParam(u"FKVENDA"_s, venda());
    insere.setParam(u"ITEM"_s, m_venda.ProximoItem(venda()));
    insere.setParam(u"QTD"_s, qtd);
    // A product row that is not found does not stop the insert: unit and description become null,
    // the bar code empty and the average cost zero.
    insere.setParam(u"UNIDADE"_s, p.isEmpty() ? QVariant() : p.value(u"UNIDADE"_s));
    insere.setParam(u"DESCRICAO_SL"_s, p.isEmpty() ? QVariant() : p.value(u"DESCRICAO"_s));
    insere.setParam(u"PRECO"_s, preco);
    insere.setParam(u"VALOR_ITEM"_s, valor);
    insere.setParam(u"COD_BARRA"_s, p.isEmpty() ? QString() : FieldValue::toString(p.value(u"CODBARRA"_s)).trimmed());
    insere.setParam(u"E_MEDIO"_s, p.isEmpty() ? Decimal() : decimalImportacao(p.value(u"E_MEDIO"_s)).roundHalfAwayFromZero(2));
    insere.setParam(u"FK_GRADE"_s, grade);
    insere.setParam(u"OS"_s, os ? u"S"_s : u"N"_s);
    LinhaEstoque linha;
    // openScalar both runs the insert and returns the new key from RETURNING CODIGO; the stock
    // movement after it needs that key.
    linha.codigo = FieldValue::toInt(insere.openScalar());
    linha.produto = produto;
    linha.grade = grade;
    linha.qtd = qtd;
    linha.os = os;
    m_estoque.movimenta(std::nullopt, linha);
    transacao.commit();
    return linha.codigo;
}

// Synchronises VendaPDV with the database in both directions. Before an SQL update it writes out a
// pending edit, which could otherwise overwrite the update later; after one it loads the new
// values.
void ImportacaoVenda::reabre()
{
    if (m_venda.qryVenda.isEditing())
        m_venda.qryVenda.post();
    m_venda.AbreVenda(venda(), m_venda.sessao().FTIpoPDV);
}

// The discount replaces the one the sale had. It is stored and the sale reloaded before the totals
// are computed, so that they are worked out with the new discount: lines of 100.00 and a discount
// of 10.00 give a total of 90.00. Lines the operator chose to keep count in the subtotal too.
void ImportacaoVenda::fechaTotais(const Decimal &desconto)
{
    Query d(m_venda.dados().Conexao, u"update VENDAS_MASTER set DESCONTO = :D where CODIGO = :C"_s);
    d.setParam(u"D"_s, desconto);
    d.setParam(u"C"_s, venda());
    d.exec();
    reabre();
    // SUBTOTAL from the lines, TOTAL = SUBTOTAL - DESCONTO, PERCENTUAL.
    m_venda.AtualizaTotaisVenda(venda());
    m_venda.MostraUltimoItem();
}

bool ImportacaoVenda::importaOrcamento(int codigo)
{
    TDados &dados = m_venda.dados();
    // Only budgets in state F can be imported, the same condition as in the list.
    Query orcamento(dados.Conexao, u"select * FROM ORCAMENTO WHERE CODIGO = :C and SITUACAO = 'F'"_s);
    orcamento.setParam(u"C"_s, codigo);
    orcamento.open();
    orcamento.first();
    if (orcamento.isEmpty())
        throw ErroVenda(u"Orçamento não encontrado!"_s);
    if (venda() == 0)
        throw ErroVenda(u"Nenhuma venda aberta para importar."_s);

    reabre();
    perguntaExcluiItens(u"Deseja Excluir os Itens do PDV?"_s);
    const QVariant cliente = orcamento.value(u"FK_CLIENTE"_s);
    Query cabecalho(dados.Conexao,
                    u"update VENDAS_MASTER set OBSERVACOES = :OBS, FK_VENDEDOR = :VEND, ID_CLIENTE = :CLI, NOME = :NOME "
                    "where CODIGO = :C"_s);
    cabecalho.setParam(u"OBS"_s, orcamento.value(u"OBS"_s));
    cabecalho.setParam(u"VEND"_s, orcamento.value(u"FKVENDEDOR"_s));
    // A budget with a null or zero customer takes the default customer from the settings, so the
    // sale does not end up without one.
    cabecalho.setParam(u"CLI"_s, cliente.isNull() || FieldValue::toInt(cliente) == 0
                                     ? m_venda.configuracoes().parametros().clientePadrao
                                     : cliente);
    cabecalho.setParam(u"NOME"_s, orcamento.value(u"CLIENTE"_s));
    cabecalho.setParam(u"C"_s, venda());
    cabecalho.exec();

    const bool bloqueia = m_venda.configuracoes().empresaAtual().bloquearEstoqueNegativo;
    // The left join keeps budget lines whose product row is gone; their stock reads as zero and
    // they do not count as services.
    Query itens(dados.Conexao,
                u"select oi.FK_PRODUTO, oi.QTD, oi.PRECO, oi.FK_GRADE, pro.QTD_ATUAL, pro.SERVICO from orcamento_item oi "
                "left join produto pro on pro.codigo=oi.fk_produto where oi.fk_orcamento=:CODIGO order by oi.item"_s);
    itens.setParam(u"CODIGO"_s, codigo);
    itens.open();
    bool completo = true;
    for (itens.first(); !itens.eof(); itens.next()) {
        const bool servico = FieldValue::toString(itens.value(u"SERVICO"_s)) == u"S"_s;
        const Decimal estoque = decimalImportacao(itens.value(u"QTD_ATUAL"_s));
        // Stock matters only when the company blocks negative stock and the product is not a
        // service. Otherwise the constant 1 stands in, which lets the line pass the test below
        // whatever its stock.
        const Decimal disponivel = bloqueia && !servico ? estoque : Decimal(1);
        if (disponivel.sign() <= 0) {
            DialogService::instance().information(
                u"Orvek Dazezere"_s, u"\r\nO intem não pode ser importado, pois o mesmo está com saldo negativo."_s);
            completo = false;
            break;
        }
        Decimal qtd = decimalImportacao(itens.value(u"QTD"_s));
        // A line larger than the stock is cut down, not refused: 5 wanted with 3 in stock copies
        // 3, while a stock of 0 has already ended the loop above.
        if (bloqueia && !servico && qtd > estoque)
            qtd = estoque;
        insereLinha(FieldValue::toInt(itens.value(u"FK_PRODUTO"_s)), qtd, decimalImportacao(itens.value(u"PRECO"_s)),
                    FieldValue::toInt(itens.value(u"FK_GRADE"_s)), false);
    }
    // After a stop the budget's discount is not applied; the totals are recomputed for the lines
    // the sale has now. The false result keeps the import form open without a success message.
    if (!completo) {
        reabre();
        m_venda.AtualizaTotaisVenda(venda());
        return false;
    }
    fechaTotais(decimalImportacao(orcamento.value(u"DESCONTO"_s)));
    return true;
}

void ImportacaoVenda::importaOS(int codigo)
{
    TDados &dados = m_venda.dados();
    // A service order can be in one sale at a time. Cancelled sales are ignored, so cancelling the
    // sale frees the order for another import. The link tested here is the FK_OS written to the
    // sale's header further down.
    Query ja(dados.Conexao, u"SELECT CODIGO FROM VENDAS_MASTER WHERE FK_OS=:COD and situacao<>'C'"_s);
    ja.setParam(u"COD"_s, codigo);
    const QVariant pedido = ja.openScalar();
    if (pedido.isValid())
        throw ErroVenda(u"OS já foi importada para o Pedido nº"_s + QString::number(FieldValue::toInt(pedido)));
    Query os(dados.Conexao, u"select * FROM OS_MASTER WHERE CODIGO=:NUM AND SITUACAO='F'"_s);
    os.setParam(u"NUM"_s, codigo);
    os.open();
    os.first();
    if (os.isEmpty())
        throw ErroVenda(u"OS não encontrada!"_s);
    if (venda() == 0)
        throw ErroVenda(u"Nenhuma venda aberta para importar."_s);

    reabre();
    perguntaExcluiItens(u"Deseja Excluir os Itens?"_s);
    const ParametrosVenda &parametros = m_venda.configuracoes().parametros();
    Query cabecalho(dados.Conexao,
                    u"update VENDAS_MASTER set FK_VENDEDOR = :VEND, ID_CLIENTE = :CLI, FK_OS = :OS where CODIGO = :C"_s);
    // Seller and customer come from the checkout's default settings, not from the service order.
    cabecalho.setParam(u"VEND"_s, parametros.vendedorPadrao);
    cabecalho.setParam(u"CLI"_s, parametros.clientePadrao);
    cabecalho.setParam(u"OS"_s, codigo);
    cabecalho.setParam(u"C"_s, venda());
    cabecalho.exec();

    Query itens(dados.Conexao, u"select FK_PRODUTO, QTD, PRECO from os_detalhe where fk_OS_MASTER=:ID order by 1"_s);
    itens.setParam(u"ID"_s, codigo);
    itens.open();
    // Lines are copied with grade 0 and the service order flag set, which is stored as S in the
    // line and also handed to the stock movement.
    for (itens.first(); !itens.eof(); itens.next())
        insereLinha(FieldValue::toInt(itens.value(u"FK_PRODUTO"_s)), decimalImportacao(itens.value(u"QTD"_s)),
                    decimalImportacao(itens.value(u"PRECO"_s)), 0, true);
    // The sale has one discount field, so the two discounts of the service order are added: 12.00
    // on parts and 8.00 on services give 20.00. A null one counts as zero.
    fechaTotais(decimalImportacao(os.value(u"VL_DESC_PECAS"_s)) + decimalImportacao(os.value(u"VL_DESC_SERVICOS"_s)));
}

}  // namespace kivo

/*
 * Looks up, numbers and updates rows for the screens through the shared connection, with a few
 * helpers for folders, programs and the contact text. Lookups are single queries with bound
 * parameters; where a column name has to become part of the SQL it is first checked against the
 * table. Updates that may meet another terminal run under RepeticaoConflito, which can repeat
 * them, so they read what they need inside the repeated part. Invoice numbering instead relies on
 * the company lock of Numerador. Updates end with a retaining commit, which also covers the case
 * where a transaction was already running.
 */
#include "app/RotinasConsulta.h"

#include "app/Numerador.h"
#include "app/RepeticaoConflito.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/system/ExecucaoProcesso.h"

#include <QDir>

#include <stdexcept>

namespace kivo {

namespace {

// Gives an empty text for an invalid value, so the text lookups can return their result without a
// test of their own.
QString textoConsulta(const QVariant &valor) { return valor.isValid() ? FieldValue::toString(valor) : QString(); }

}  // namespace

RotinasConsulta::RotinasConsulta(TDados &dados) : m_dados(dados) {}

QString RotinasConsulta::buscaemailPessoa(int pessoa)
{
    Query query(m_dados.Conexao, QStringLiteral("select email1 from pessoa where codigo=:cod"));
    query.setParam(QStringLiteral("cod"), pessoa);
    return textoConsulta(query.openScalar());
}

QString RotinasConsulta::BuscaDescricaoProduto(int produto)
{
    Query query(m_dados.Conexao, QStringLiteral("select DESCRICAO from produto where codigo=:cod"));
    query.setParam(QStringLiteral("cod"), produto);
    return textoConsulta(query.openScalar());
}

QString RotinasConsulta::BuscaDescricaoProdutoBarra(const QString &codBarra)
{
    // A bar code may be on more than one product; the order makes the answer stable. If products
    // 12 and 30 share it, the description of 12 is returned.
    Query query(m_dados.Conexao, QStringLiteral("select first 1 DESCRICAO from produto where codbarra=:cod order by codigo"));
    query.setParam(QStringLiteral("cod"), codBarra);
    return textoConsulta(query.openScalar());
}

int RotinasConsulta::codigoPorColuna(const QString &tabela, const QString &coluna, const QVariant &valor)
{
    // The column is a name of the table, never outside text: only then does it enter the SQL.
    const QString nome = coluna.trimmed().toUpper();
    // The shape of the name is tested first, then its presence in the table; " razao " has become
    // "RAZAO" by now. The table name is not tested here and goes into the SQL as it is, so callers
    // must pass a fixed name, as the two below do.
    if (!Connection::isPlainIdentifier(nome) || !m_dados.Conexao.tableColumns(tabela).contains(nome))
        throw DatabaseError(QStringLiteral("Coluna de pesquisa inválida: %1").arg(coluna));
    Query query(m_dados.Conexao, QStringLiteral("select first 1 CODIGO from %1 where %2 = :VALOR order by CODIGO")
                                     .arg(tabela, nome));
    query.setParam(QStringLiteral("VALOR"), valor);
    query.open();
    // -1 means that no row matched. Each caller turns it into its own answer.
    return query.isEmpty() ? -1 : FieldValue::toInt(query.rows().first().first());
}

int RotinasConsulta::buscacodigoPessoa(const QString &coluna, const QVariant &valor)
{
    const int codigo = codigoPorColuna(QStringLiteral("PESSOA"), coluna, valor);
    // A person not found is an ordinary answer, 0, whereas buscacodigoProduto throws for a missing
    // product.
    return codigo < 0 ? 0 : codigo;
}

int RotinasConsulta::buscacodigoProduto(const QString &coluna, const QVariant &valor)
{
    const int codigo = codigoPorColuna(QStringLiteral("PRODUTO"), coluna, valor);
    if (codigo < 0)
        throw DatabaseError(QStringLiteral("Produto não encontrado!"));
    return codigo;
}

// Returns the largest number in use for the series and company, not the next one: if the highest
// is 41, both the result and the value handed to grava are 41, and with no invoice yet both are 0.
int RotinasConsulta::GeraNumeroNFe(int empresa, const QString &serie, const std::function<void(int maior)> &grava)
{
    int maior = 0;
    Numerador::exclusivo(m_dados.Conexao, empresa, [&] {
        Query query(m_dados.Conexao, QStringLiteral(
            "select coalesce(max(NUMERO), 0) from NFE_MASTER where SERIE=:SERIE and FKEMPRESA=:EMPRESA"));
        query.setParam(QStringLiteral("SERIE"), serie);
        query.setParam(QStringLiteral("EMPRESA"), empresa);
        maior = FieldValue::toInt(query.openScalar());
        // Runs while the company lock is still held, so the row that takes the next number can be
        // stored before another terminal reads the maximum. Without grava the number is only read,
        // and nothing is reserved.
        if (grava)
            grava(maior);
    });
    return maior;
}

bool RotinasConsulta::BuscaPlanoConta(int codigo)
{
    Query query(m_dados.Conexao, QStringLiteral("select count(*) from PLANO where CODIGO=:CODIGO"));
    query.setParam(QStringLiteral("CODIGO"), codigo);
    return FieldValue::toInt64(query.openScalar()) > 0;
}

void RotinasConsulta::UpdateTela(const QString &grupo)
{
    Query update(m_dados.Conexao, QStringLiteral("update telas set grupo=:grupo where tela=:tela"));
    update.setParam(QStringLiteral("grupo"), grupo);
    // The screen to change is not a parameter: it is the one named in aMenu, which must be set
    // before the call. When no row has that name, nothing changes.
    update.setParam(QStringLiteral("tela"), m_dados.aMenu);
    update.exec();
    m_dados.Conexao.commitRetaining();
}

void RotinasConsulta::AjustaPreco(int produto, int compra, const Decimal &precoVenda, const Decimal &custo)
{
    // The old price is read in the same transaction that writes the new one, so an attempt
    // repeated after a conflict compares with what the other terminal stored. A product that does
    // not exist is passed over without an error.
    RepeticaoConflito::executa(m_dados.Conexao, [&] {
        Query atual(m_dados.Conexao, QStringLiteral("select PERC_CUSTO, PR_VENDA from PRODUTO where CODIGO=:CODIGO"));
        atual.setParam(QStringLiteral("CODIGO"), produto);
        atual.open();
        if (atual.isEmpty())
            return;
        const QVariant perc = atual.value(QStringLiteral("PERC_CUSTO"));
        const QVariant vendaAntes = atual.value(QStringLiteral("PR_VENDA"));
        // An empty percentage counts as zero, which makes the full cost equal to the purchase
        // cost.
        const Decimal percentual = perc.isValid() && !perc.isNull() ? FieldValue::toDecimal(perc) : Decimal();
        // Adds the percentage to the cost and rounds only at the end. A cost of 10.00 with 15
        // percent gives 10.00 * 0.15 + 10.00 = 11.50.
        const Decimal custo2 = (custo * percentual.divide(Decimal(100), 8) + custo).roundHalfAwayFromZero(2);
        const Decimal venda = precoVenda.roundHalfAwayFromZero(2);
        // Compared after rounding, so 10.004 against a stored 10.00 is no change and the price
        // date stays. A product without a price so far counts as changed.
        const bool mudouPreco = vendaAntes.isNull() || !vendaAntes.isValid() || FieldValue::toDecimal(vendaAntes) != venda;

        // Without a cost there is no margin to state: the one stored stays.
        const bool comMargem = !custo2.isZero();
        // The optional columns are added under the same two flags that later bind their
        // parameters. The two places must stay in step, or the statement and its parameters no
        // longer match.
        QString sql = QStringLiteral("update PRODUTO set PR_CUSTO=:PR_CUSTO, PR_CUSTO2=:PR_CUSTO2, PR_VENDA=:PR_VENDA, "
                                     "ULT_COMPRA=:ULT_COMPRA");
        if (comMargem)
            sql += QStringLiteral(", MARGEM=:MARGEM");
        if (mudouPreco)
            sql += QStringLiteral(", DATA_PRECO=:DATA_PRECO");
        Query update(m_dados.Conexao, sql + QStringLiteral(" where CODIGO=:CODIGO"));
        update.setParam(QStringLiteral("PR_CUSTO"), custo);
        update.setParam(QStringLiteral("PR_CUSTO2"), custo2);
        update.setParam(QStringLiteral("PR_VENDA"), venda);
        update.setParam(QStringLiteral("ULT_COMPRA"), compra);
        // The margin is the markup over the full cost, in percent. A price of 15.00 on 11.50 gives
        // 15 / 11.5 - 1 = 0.3043478261, stored as 30.4348. Dividing by a zero cost is ruled out by
        // the flag.
        if (comMargem)
            update.setParam(QStringLiteral("MARGEM"),
                            ((venda.divide(custo2, 10) - Decimal(1)) * Decimal(100)).roundHalfAwayFromZero(4));
        if (mudouPreco)
            update.setParam(QStringLiteral("DATA_PRECO"), Clock::today());
        update.setParam(QStringLiteral("CODIGO"), produto);
        update.exec();
    });
    // Inside a transaction that was already running, executa does not commit; this call then
    // stores the change, together with the rest of that transaction's work.
    m_dados.Conexao.commitRetaining();
}

void RotinasConsulta::AjustaCamposNovos(const QString &tela)
{
    // Each pair: the document's name from its person, its items' description from the product.
    QStringList comandos;
    // Blanks and letter case do not matter in the screen's name. A name that matches none of the
    // four leaves the list empty, and the call does nothing.
    const QString nome = tela.trimmed().toLower();
    // Only empty columns are filled, so texts already on a document are kept and running the call
    // again does no harm. Where the person or product is missing, the subquery yields NULL and the
    // column stays empty.
    if (nome == u"compra")
        comandos = {QStringLiteral("update COMPRA c set c.NOME = (select p.RAZAO from PESSOA p where p.CODIGO = c.FKFORNECE) "
                                   "where c.NOME is null"),
                    QStringLiteral("update COMPRA_ITENS i set i.DESCRICAO = (select p.DESCRICAO from PRODUTO p "
                                   "where p.CODIGO = i.FK_PRODUTO) where i.DESCRICAO is null")};
    else if (nome == u"orcamento")
        comandos = {QStringLiteral("update ORCAMENTO o set o.CLIENTE = (select p.RAZAO from PESSOA p where p.CODIGO = o.FK_CLIENTE) "
                                   "where o.CLIENTE is null"),
                    QStringLiteral("update ORCAMENTO_ITEM i set i.DESCRICAO = (select p.DESCRICAO from PRODUTO p "
                                   "where p.CODIGO = i.FK_PRODUTO) where i.DESCRICAO is null")};
    else if (nome == u"os")
        comandos = {QStringLiteral("update OS_MASTER o set o.NOME = (select p.RAZAO from PESSOA p where p.CODIGO = o.FK_CLIENTE) "
                                   "where o.NOME is null"),
                    QStringLiteral("update OS_DETALHE i set i.DISCRIMINACAO = (select p.DESCRICAO from PRODUTO p "
                                   "where p.CODIGO = i.FK_PRODUTO) where i.DISCRIMINACAO is null")};
    else if (nome == u"nfe")
        comandos = {QStringLiteral("update NFE_MASTER n set n.NOME = (select p.RAZAO from PESSOA p where p.CODIGO = n.ID_CLIENTE) "
                                   "where n.NOME is null"),
                    QStringLiteral("update NFE_DETALHE i set i.DESCRICAO = (select p.DESCRICAO from PRODUTO p "
                                   "where p.CODIGO = i.ID_PRODUTO) where i.DESCRICAO is null")};
    for (const QString &sql : comandos) {
        // One statement per table: it lands whole, and runs again after another terminal's change.
        RepeticaoConflito::executa(m_dados.Conexao, [&] {
            Query update(m_dados.Conexao, sql);
            update.exec();
        });
        // Committed after each statement, so the first table stays filled even if the second one
        // fails.
        m_dados.Conexao.commitRetaining();
    }
}

const QStringList &RotinasConsulta::pastasPrograma()
{
    // Built at the first call and kept for the life of the program, so the reference returned
    // stays valid. The paths are relative to the program folder.
    static const QStringList pastas = {
        QStringLiteral("Temp"),
        QStringLiteral("Sped"),
        QStringLiteral("CTe/Enviadas"),
        QStringLiteral("CTe/PDF"),
        QStringLiteral("CTe/Eventos"),
        QStringLiteral("CTe/Inutilizacao"),
        QStringLiteral("NFe/Inutilizacao"),
        QStringLiteral("MDFe/MDFe"),
        QStringLiteral("MDFe/Evento"),
        QStringLiteral("MDFe/Salvar"),
        QStringLiteral("MDFe/PDF"),
        QStringLiteral("CFe/PDF"),
        QStringLiteral("CFe/Venda"),
        QStringLiteral("CFe/Cancelamento"),
        QStringLiteral("CFe/Envio"),
        QStringLiteral("CFe/Schemas"),
        QStringLiteral("CFe/Remessa"),
        QStringLiteral("MFe/Entrada"),
        QStringLiteral("MFe/Saida"),
    };
    return pastas;
}

void RotinasConsulta::CriaPastas()
{
    const QDir programa(m_dados.pastaPrograma());
    // mkpath also creates the parent folders and succeeds when the folder exists, so the call can
    // be repeated. The first folder that cannot be made stops the loop; those created before it
    // remain.
    for (const QString &pasta : pastasPrograma())
        if (!programa.mkpath(pasta))
            throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(programa.filePath(pasta)).toStdString());
}

int RotinasConsulta::ExecuteAndWaitEx(const QString &programa, const QStringList &argumentos)
{
    return ExecucaoProcesso::executaEEspera(programa, argumentos);
}

QString RotinasConsulta::textoContato(const QString &texto)
{
    Query config(m_dados.Conexao, QStringLiteral("select first 1 SITE, EMAIL_SUPORTE, FONE1, FONE2 from CONFIG order by CODIGO"));
    config.open();
    // Without a CONFIG row each value is empty, and the labels are still written.
    auto campo = [&config](const char *nome) {
        return config.isEmpty() ? QString() : textoConsulta(config.value(QString::fromLatin1(nome)));
    };
    return texto + QStringLiteral("\r\n") + QStringLiteral("Fale Conosco:\r\nSite..:") + campo("SITE") + QStringLiteral("\r\n")
           + QStringLiteral("Email.:") + campo("EMAIL_SUPORTE") + QStringLiteral("\r\n") + QStringLiteral("Fone..:")
           + campo("FONE1") + campo("FONE2").trimmed();
}

// The text is built separately, so it can be had without opening a dialog.
void RotinasConsulta::ChamaContato(const QString &texto) { DialogService::instance().showMessage(textoContato(texto)); }

}  // namespace kivo

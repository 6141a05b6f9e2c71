/*
 * Runs the sale of a checkout: it finds or creates the operator's open sale, adds product lines to
 * it and keeps the stored totals in step with those lines. The sale and item datasets carry rules
 * in their events, so posting or deleting a row ends in a recalculation by SQL, a commit and a
 * refresh of the sale. Adding a product goes another way: checks and writes run inside a
 * TransacaoUnica and are repeated after a lock conflict. That path works on the product already
 * loaded in `consulta`, and the texts of the entry area are kept in `entrada`.
 */
#include "sale/venda/VendaPDV.h"

#include "app/ConfiguracoesLoja.h"
#include "app/Numerador.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/money/NumberFormat.h"
#include "sale/balanca/BalancaPDV.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TDMEstoque.h"
#include "sale/venda/TelaVenda.h"
#include "sale/venda/TotalVenda.h"
#include "sale/venda/TransacaoUnica.h"

#include <QDeadlineTimer>

namespace kivo {

namespace {

const QString zeroReais = QStringLiteral("0,00");
// How long one insertion is run again while other checkouts move the same stock at once (their
// lines, and the products' own stock when they finish a sale).
constexpr int prazoConflitoMs = 60000;
const QString formatoValor = QStringLiteral(",0.00");

// NULL counts as zero, so a column that was never filled can take part in sums and comparisons
// without a test of its own.
Decimal decimalDaVenda(const Field &f) { return f.isNull() ? Decimal() : f.asDecimal(); }
// An invalid QVariant becomes zero before any conversion, which lets the result of a scalar query
// go straight into arithmetic.
Decimal decimalDaVenda(const QVariant &v) { return v.isValid() ? FieldValue::toDecimal(v) : Decimal(); }

// The two known error types carry their own message for the operator; what() is the last resort,
// and its bytes are read as UTF-8.
QString textoDoErro(const std::exception &e)
{
    if (const auto *venda = dynamic_cast<const ErroVenda *>(&e))
        return venda->mensagem();
    if (const auto *banco = dynamic_cast<const DatabaseError *>(&e))
        return banco->message();
    return QString::fromUtf8(e.what());
}

// One shared screen made of the do-nothing defaults, built on first use and kept until the program
// ends, so a reference to it stays valid.
TelaVenda &semTela()
{
    static TelaVenda tela;
    return tela;
}

}  // namespace

// Nothing is opened here: the datasets only get their SQL, fields and events, and AbreVenda opens
// them later. The event handlers capture `this`, so the object has to stay at its address for as
// long as its datasets can fire events.
VendaPDV::VendaPDV(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao, TDMEstoque &estoque)
    : m_dados(dados),
      m_configuracoes(configuracoes),
      m_sessao(sessao),
      m_estoque(estoque),
      m_estoqueItem(dados, estoque),
      consulta(dados, configuracoes, entrada),
      qryVenda(dados.Conexao),
      qryItem(dados.Conexao, m_estoqueItem),
      qryCliente(dados.Conexao)
{
    preparaVenda();
    preparaItens();
}

VendaPDV::~VendaPDV() = default;

// Callers can use the result without a null test, because the do-nothing screen stands in while no
// real one is set.
TelaVenda &VendaPDV::tela() const { return m_tela ? *m_tela : semTela(); }

const ParametrosVenda &VendaPDV::parametros() { return m_configuracoes.parametros(); }

// The limit is inclusive: 9999 passes, since the checks refuse only what is greater.
Decimal VendaPDV::quantidadeMaxima() { return Decimal(9999); }

// Also inclusive, and applied to the value of a whole line: 9999 units at 150.00 make 1499850.00,
// which is refused although the quantity alone is allowed.
Decimal VendaPDV::valorMaximo() { return Decimal(999999); }

// ---- queries and their events

void VendaPDV::preparaVenda()
{
    // Both parameters must match: a sale that belongs to another TELA opens as an empty dataset,
    // and codigoVenda() then answers 0.
    qryVenda.setSql(QStringLiteral("select * from VENDAS_MASTER where CODIGO = :CODIGO and TELA = :TELA"));
    qryVenda.setUpdateTable(QStringLiteral("VENDAS_MASTER"), QStringLiteral("CODIGO"));
    // Changing the discount rewrites TOTAL in the same row at once, before any post. SUBTOTAL
    // 100.00, DESCONTO 10.00 and ACRESCIMO 5.00 give TOTAL 95.00; a discount above 105.00 would
    // leave it at zero.
    qryVenda.addField(QStringLiteral("DESCONTO"), FieldType::Numeric, 2).onValidate = [](Field &desconto) {
        DatasetBase &venda = desconto.dataset();
        const TotalVenda total = TotalVenda::deValores(decimalDaVenda(venda.field(QStringLiteral("SUBTOTAL"))), decimalDaVenda(desconto),
                                                       decimalDaVenda(venda.field(QStringLiteral("ACRESCIMO"))));
        venda.field(QStringLiteral("TOTAL")).setValue(total.total().toDecimal());
    };

    qryCliente.setSql(QStringLiteral(
        "select CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, FONE1 from PESSOA "
        "where CLI='S' and ATIVO='S' and CCF='N' and ((RAZAO like :NOME) or (CNPJ like :CNPJ)) order by RAZAO"));
    const QString cliente = QStringLiteral("ID_CLIENTE");
    const QString codigo = QStringLiteral("CODIGO");
    // These four fields hold no column of the sale: they find the customer by ID_CLIENTE in
    // qryCliente, so that query has to be open whenever a sale is.
    qryVenda.addLookupField(QStringLiteral("VIRTUAL_CLIENTE"), FieldType::String, 0, cliente, qryCliente, codigo, QStringLiteral("RAZAO"));
    qryVenda.addLookupField(QStringLiteral("VIRTUAL_CNPJ"), FieldType::String, 0, cliente, qryCliente, codigo, QStringLiteral("CNPJ"));
    qryVenda.addLookupField(QStringLiteral("VIRTUAL_ENDERECO"), FieldType::String, 0, cliente, qryCliente, codigo, QStringLiteral("ENDERECO"));
    qryVenda.addLookupField(QStringLiteral("VIRTUAL_FONE"), FieldType::String, 0, cliente, qryCliente, codigo, QStringLiteral("FONE1"));

    // Runs on each opening of the sale, ahead of its own rows. The seller and customer lists are
    // closed first so that their parameters are applied by a fresh execution.
    qryVenda.beforeOpen = [this](DatasetBase &) {
        const int empresa = m_dados.codigoEmpresa();
        m_dados.qryVendedor.close();
        m_dados.qryVendedor.setParam(QStringLiteral("EMPRESA"), empresa);
        m_dados.qryVendedor.open();
        m_dados.qryClientes.close();
        m_dados.qryClientes.setParam(QStringLiteral("FILTRO"), QStringLiteral("%"));
        m_dados.qryClientes.open();
        qryCliente.close();
        // With "%" in both filters the list is not narrowed by name or document, so the lookup
        // fields can find whichever active customer the sale refers to.
        qryCliente.setParam(QStringLiteral("NOME"), QStringLiteral("%"));
        qryCliente.setParam(QStringLiteral("CNPJ"), QStringLiteral("%"));
        qryCliente.open();
    };
    // The lines are reopened with the sale they belong to, and the quantity format is asked again
    // each time because it depends on a company setting.
    qryVenda.afterOpen = [this](DatasetBase &) {
        qryItem.close();
        qryItem.open();
        qryItem.field(QStringLiteral("QTD")).setDisplayFormat(formatoQuantidade());
    };
    qryVenda.afterEdit = [this](DatasetBase &) {
        // The number is padded to six digits: sale 42 is shown as 000042.
        entrada.numeroVenda = NumberFormat::format(u"000000", Decimal(codigoVenda()));
    };
    // Each post stamps the time again, so HORA_EMISSAO ends up as the time of the last post and
    // not that of the insertion.
    qryVenda.beforePost = [](DatasetBase &venda) { venda.field(QStringLiteral("HORA_EMISSAO")).setValue(Clock::time()); };
    // The recalculation writes with its own SQL and then refreshes this dataset. It does not post
    // it, so the event does not trigger itself.
    qryVenda.afterPost = [this](DatasetBase &) { AtualizaTotaisVenda(codigoVenda()); };
    qryVenda.afterDelete = [this](DatasetBase &venda) {
        // After a deletion there may be no row left to take a code from; then there is no sale to
        // recalculate.
        if (!venda.isEmpty())
            AtualizaTotaisVenda(codigoVenda());
    };
}

void VendaPDV::preparaItens()
{
    qryItem.setSql(QStringLiteral("select * from VENDAS_DETALHE where FKVENDA = :CODIGO order by ITEM"));
    qryItem.setUpdateTable(QStringLiteral("VENDAS_DETALHE"), QStringLiteral("CODIGO"));
    // :CODIGO is given no value by hand in this class: it comes from the current row of qryVenda,
    // so the lines follow the sale.
    qryItem.setMasterSource(&qryVenda);
    // Zero passes this check, unlike in InsereItemVenda, which refuses it for a new line. The
    // exception keeps an out-of-range quantity from being accepted into the field.
    qryItem.addField(QStringLiteral("QTD"), FieldType::Numeric, 3).onValidate = [](Field &qtd) {
        const Decimal valor = decimalDaVenda(qtd);
        if (valor.sign() < 0)
            throw ErroVenda(QStringLiteral("QUANTIDADE INVÁLIDA!"));
        if (valor > quantidadeMaxima())
            throw ErroVenda(QStringLiteral("QUANTIDADE MAIOR QUE O PERMITIDO!!"));
    };
    // The same kind of range for the value of a line: from zero up to and including valorMaximo().
    // AlteraPrecoItem depends on it, since it sets the field without checking the limit itself.
    qryItem.addField(QStringLiteral("VALOR_ITEM"), FieldType::Numeric, 2).onValidate = [](Field &valorItem) {
        const Decimal valor = decimalDaVenda(valorItem);
        if (valor.sign() < 0)
            throw ErroVenda(QStringLiteral("VALOR INVÁLIDO!"));
        if (valor > valorMaximo())
            throw ErroVenda(QStringLiteral("VALOR MAIOR QUE O PERMITIDO!!"));
    };
    qryItem.addCalculatedField(QStringLiteral("DESCRICAO_OBS"), FieldType::String);
    qryItem.onCalcFields = [](DatasetBase &item) {
        // The two texts are joined with no separator, so a space between them has to come from the
        // columns.
        item.field(QStringLiteral("DESCRICAO_OBS"))
            .setValue(item.field(QStringLiteral("DESCRICAO_SL")).asString() + item.field(QStringLiteral("OBSERVACAO")).asString());
    };
    qryItem.beforePost = [](DatasetBase &item) {
        // TOTAL of a line repeats VALOR_ITEM, the same as gravaLinha stores for a new line; a
        // changed value must not leave the two apart.
        item.field(QStringLiteral("TOTAL")).setValue(item.field(QStringLiteral("VALOR_ITEM")).value());
    };
    qryItem.afterPost = [this](DatasetBase &item) {
        // The key is taken before the recalculation, because refreshing the sale can reload its
        // lines and move the cursor; locate then returns to the posted line.
        const QVariant linha = item.field(QStringLiteral("CODIGO")).value();
        AtualizaTotaisVenda(codigoVenda());
        qryItem.locate(QStringLiteral("CODIGO"), linha);
    };
    qryItem.beforeDelete = [this](DatasetBase &item) {
        // Once an NFC-e blocks the sale, its lines can no longer be deleted, except those with OS
        // = 'S', for which the check is not even made. The exception stops the deletion before it
        // happens.
        if (item.field(QStringLiteral("OS")).asString() != u"S" && m_dados.checanfce(codigoVenda()))
            throw ErroVenda(mensagemNFCe(codigoVenda()));
    };
    qryItem.afterDelete = [this](DatasetBase &) {
        // The deletion is committed by itself, so it stands even when the recalculation after it
        // fails.
        m_dados.Conexao.commitRetaining();
        AtualizaTotaisVenda(codigoVenda());
    };
}

// ---- the sale record

int VendaPDV::codigoVenda() const
{
    // Zero stands for "no current sale" throughout this class; the tests come first because a
    // closed or empty dataset has no row to read.
    if (!qryVenda.isActive() || qryVenda.isEmpty())
        return 0;
    return qryVenda.field(QStringLiteral("CODIGO")).asInteger();
}

int VendaPDV::empresaVenda()
{
    if (qryVenda.isActive() && !qryVenda.isEmpty())
        return qryVenda.field(QStringLiteral("FKEMPRESA")).asInteger();
    return m_dados.codigoEmpresa();
}

// Looks for a sale still in SITUACAO 'X', the state inserevenda gives a new one, for this
// operator, company and screen type. If several are open, the one with the highest code wins.
// max() over no rows yields NULL, which is answered as 0.
int VendaPDV::BuscaVendaAberta()
{
    Query query(m_dados.Conexao, QStringLiteral(
        "select max(CODIGO)CODIGO from VENDAS_MASTER where SITUACAO = 'X' and  fk_usuario = :ID and "
        "fkempresa = :emp and tela=:tela"));
    query.setParam(QStringLiteral("ID"), m_sessao.idUsuario);
    query.setParam(QStringLiteral("emp"), m_dados.codigoEmpresa());
    query.setParam(QStringLiteral("tela"), m_sessao.FTIpoPDV);
    const QVariant codigo = query.openScalar();
    return codigo.isValid() ? FieldValue::toInt(codigo) : 0;
}

// Closing first lets the new parameters take effect, and opening fires the events that load the
// customers and the lines. The number shown comes from the row found, not from the argument, so a
// code that matches nothing shows 000000.
void VendaPDV::AbreVenda(int codigo, const QString &tela)
{
    qryVenda.close();
    qryVenda.setParam(QStringLiteral("CODIGO"), codigo);
    qryVenda.setParam(QStringLiteral("TELA"), tela);
    qryVenda.open();
    entrada.numeroVenda = NumberFormat::format(u"000000", Decimal(codigoVenda()));
}

// Starts a sale with a direct INSERT and then opens that row by its key, so the datasets take the
// same path as for an existing sale. The row must be in SITUACAO 'X', or BuscaVendaAberta would
// not find it again after a restart.
void VendaPDV::inserevenda()
{
    entrada.quantidade = textoQuantidade(Decimal(1));
    entrada.preco = zeroReais;
    entrada.total = zeroReais;

    const ParametrosVenda &config = parametros();
    const QVariant cliente = config.clientePadrao;
    QVariant vendedor = config.vendedorPadrao;
    // The user-access tables exist once the access control has run on this database.
    if (!m_dados.Conexao.tableColumns(QStringLiteral("UCTABUSERS")).isEmpty()) {
        // The operator becomes the seller only when listed in this table; otherwise the seller
        // from the configuration stays.
        Query usuario(m_dados.Conexao, QStringLiteral("select UCIDUSER from UCTABUSERS where UCIDUSER=:id"));
        usuario.setParam(QStringLiteral("id"), m_sessao.idUsuario);
        if (usuario.openScalar().isValid())
            vendedor = m_sessao.idUsuario;
    }

    // :DATA fills both the issue and the exit date, and RETURNING hands back the key the database
    // gave the row, which spares a search for it afterwards.
    Query insere(m_dados.Conexao, QStringLiteral(
        "INSERT INTO VENDAS_MASTER (TIPO, FKEMPRESA, FK_USUARIO, ID_CLIENTE, FK_VENDEDOR, TELA, FK_TABELA, CPF_NOTA, "
        "FK_CAIXA, LOTE, DATA_EMISSAO, DATA_SAIDA, HORA_EMISSAO, SUBTOTAL, DESCONTO, PERCENTUAL, ACRESCIMO, TOTAL, "
        "TROCO, DINHEIRO, TIPO_DESCONTO, FK_MESA, SITUACAO) VALUES (:TIPO, :FKEMPRESA, :FK_USUARIO, :ID_CLIENTE, "
        ":FK_VENDEDOR, :TELA, 1, '', :FK_CAIXA, :LOTE, :DATA, :DATA, :HORA, 0, 0, 0, 0, 0, 0, 0, 'D', NULL, 'X') "
        "RETURNING CODIGO"));
    insere.setParam(QStringLiteral("TIPO"), m_sessao.TerminalCaixa ? QStringLiteral("V") : QStringLiteral("P"));
    insere.setParam(QStringLiteral("FKEMPRESA"), m_dados.codigoEmpresa());
    insere.setParam(QStringLiteral("FK_USUARIO"), m_sessao.idUsuario);
    insere.setParam(QStringLiteral("ID_CLIENTE"), cliente);
    insere.setParam(QStringLiteral("FK_VENDEDOR"), vendedor);
    insere.setParam(QStringLiteral("TELA"), m_sessao.FTIpoPDV);
    insere.setParam(QStringLiteral("FK_CAIXA"), m_sessao.idCaixa);
    insere.setParam(QStringLiteral("LOTE"), m_sessao.Lote);
    insere.setParam(QStringLiteral("DATA"), Clock::today());
    insere.setParam(QStringLiteral("HORA"), Clock::time());
    const int codigo = FieldValue::toInt(insere.openScalar());

    AbreVenda(codigo, m_sessao.FTIpoPDV);
    // A scale is optional; where there is one, it is configured again with each sale inserted
    // here.
    if (m_balanca)
        m_balanca->ConfiguraBalanca();
}

// Moves the sale to today and to the current cash session, which matters for one left open since
// an earlier day or session. It only sets fields: the caller must have put qryVenda in edit mode
// and decides when to post.
void VendaPDV::dataCaixa()
{
    qryVenda.field(QStringLiteral("DATA_EMISSAO")).setValue(Clock::today());
    qryVenda.field(QStringLiteral("DATA_SAIDA")).setValue(Clock::today());
    qryVenda.field(QStringLiteral("FK_CAIXA")).setValue(m_sessao.idCaixa);
    qryVenda.field(QStringLiteral("LOTE")).setValue(m_sessao.Lote);
}

// Makes sure there is a current sale, taking up the operator's open one before creating another. A
// sale taken up is left in edit mode with its new dates unposted; InsereItemVenda posts them
// before it adds a line.
void VendaPDV::VendaExiste()
{
    const int codigo = BuscaVendaAberta();
    if (codigo == 0) {
        inserevenda();
        return;
    }
    AbreVenda(codigo, m_sessao.FTIpoPDV);
    qryVenda.edit();
    dataCaixa();
    MostraUltimoItem();
}

// Removes the current sale only if nothing was ever done with it. The conditions are part of the
// DELETE itself, so test and removal are a single statement: a sale with lines, payments, an
// NFC-e, receivables, cash or account movements, remarks, a service order or a non-zero amount
// simply matches no row and stays, without an error.
void VendaPDV::DescartaVendaVazia()
{
    const int codigo = codigoVenda();
    if (codigo <= 0)
        return;
    Query apaga(m_dados.Conexao, QStringLiteral(
        "delete from VENDAS_MASTER vm where vm.CODIGO = :C and vm.SITUACAO = 'X' and coalesce(vm.TOTAL, 0) = 0 "
        "and coalesce(vm.SUBTOTAL, 0) = 0 and (vm.OBSERVACOES is null or char_length(trim(vm.OBSERVACOES)) = 0) and vm.FK_OS is null "
        "and not exists (select 1 from VENDAS_DETALHE d where d.FKVENDA = vm.CODIGO) "
        "and not exists (select 1 from VENDAS_FPG f where f.VENDAS_MASTER = vm.CODIGO) "
        "and not exists (select 1 from NFCE_MASTER n where n.FK_VENDA = vm.CODIGO) "
        "and not exists (select 1 from CRECEBER r where r.FK_VENDA = vm.CODIGO) "
        "and not exists (select 1 from CAIXA cx where cx.FKVENDA = vm.CODIGO) "
        "and not exists (select 1 from CONTAS_MOVIMENTO m where m.FKVENDA = vm.CODIGO)"));
    apaga.setParam(QStringLiteral("C"), codigo);
    apaga.exec();
}

// Moves on after a sale is done. Unlike VendaExiste, it posts the new dates at once, and that post
// also recalculates the totals and commits through the events of qryVenda; the entry area is not
// filled with the last line.
void VendaPDV::ProximaVenda()
{
    m_dados.vEnviarSefa = QStringLiteral("N");
    const int codigo = BuscaVendaAberta();
    if (codigo == 0) {
        inserevenda();
        return;
    }
    // The operator's other open sale becomes the current one and stays open.
    AbreVenda(codigo, m_sessao.FTIpoPDV);
    qryVenda.edit();
    dataCaixa();
    qryVenda.post();
}

// Closes the sale without a payment: with SITUACAO 'F' it is no longer found by BuscaVendaAberta.
// The dataset may already be in edit mode, as VendaExiste leaves it, so edit() is called only when
// needed and pending changes are posted along.
void VendaPDV::FecharPrevenda()
{
    if (!qryVenda.isEditing())
        qryVenda.edit();
    qryVenda.field(QStringLiteral("SITUACAO")).setValue(QStringLiteral("F"));
    dataCaixa();
    qryVenda.post();
    m_dados.Conexao.commitRetaining();
}

// Recalculates the amounts of a sale from its lines and stores them with SQL instead of through
// qryVenda, whose afterPost would call back into this method. It neither commits nor refreshes:
// AtualizaTotaisVenda does both, and InsereItemVenda does so at its own moment.
void VendaPDV::gravaTotais(int codigo)
{
    Query soma(m_dados.Conexao, QStringLiteral("select sum(valor_item) TOTAL from vendas_detalhe where fkvenda=:codigo"));
    soma.setParam(QStringLiteral("codigo"), codigo);
    // A sale without lines sums to NULL and so to zero; lines that add up to zero are treated the
    // same way, in the second half of the method.
    const Decimal total = decimalDaVenda(soma.openScalar());

    if (!total.isZero()) {
        // The discount and surcharge on screen (perhaps not yet posted) are the sale's.
        Decimal desconto;
        Decimal acrescimo;
        if (codigoVenda() == codigo) {
            desconto = decimalDaVenda(qryVenda.field(QStringLiteral("DESCONTO")));
            acrescimo = decimalDaVenda(qryVenda.field(QStringLiteral("ACRESCIMO")));
        } else {
            // For a sale that is not the current one there is nothing on screen, so its stored
            // discount and surcharge count.
            Query venda(m_dados.Conexao, QStringLiteral("select DESCONTO, ACRESCIMO from VENDAS_MASTER where CODIGO=:CODIGO"));
            venda.setParam(QStringLiteral("CODIGO"), codigo);
            venda.open();
            if (!venda.isEmpty()) {
                desconto = decimalDaVenda(venda.value(QStringLiteral("DESCONTO")));
                acrescimo = decimalDaVenda(venda.value(QStringLiteral("ACRESCIMO")));
            }
        }
        // DESCONTO and ACRESCIMO are not written here, only the figures that depend on them.
        Query update(m_dados.Conexao, QStringLiteral(
            "UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL, TOTAL=:TOTAL,  PERCENTUAL=:PERCENTUAL, "
            "PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO"));
        update.setParam(QStringLiteral("SUBTOTAL"), total);
        update.setParam(QStringLiteral("TOTAL"), TotalVenda::deValores(total, desconto, acrescimo).total());
        // A discount of 5.00 on lines worth 40.00 gives 500 / 40 = 12.50 percent. The division is
        // defined because this branch is entered only with a total other than zero.
        update.setParam(QStringLiteral("PERCENTUAL"), (desconto * Decimal(100)).divide(total, 2));
        update.setParam(QStringLiteral("PERCENTUAL_ACRESCIMO"), (acrescimo * Decimal(100)).divide(total, 2));
        update.setParam(QStringLiteral("CODIGO"), codigo);
        update.exec();
        return;
    }

    Query origem(m_dados.Conexao, QStringLiteral("select FK_OS, FKORCAMENTO from VENDAS_MASTER where CODIGO=:CODIGO"));
    origem.setParam(QStringLiteral("CODIGO"), codigo);
    origem.open();
    // One of the two origin keys is enough to count as imported.
    const bool importada = !origem.isEmpty()
                           && (FieldValue::toInt(origem.value(QStringLiteral("FK_OS"))) != 0
                               || FieldValue::toInt(origem.value(QStringLiteral("FKORCAMENTO"))) != 0);
    // A sale from a service order or a quotation keeps its discount when its lines are gone.
    Query update(m_dados.Conexao, importada
                                      ? QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL,TOTAL=:TOTAL, "
                                                       "ACRESCIMO=:ACRESCIMO, PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO "
                                                       "WHERE CODIGO=:CODIGO")
                                      : QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL=:SUBTOTAL,TOTAL=:TOTAL, "
                                                       "ACRESCIMO=:ACRESCIMO, DESCONTO=:DESCONTO, PERCENTUAL=:PERCENTUAL, "
                                                       "PERCENTUAL_ACRESCIMO=:PERCENTUAL_ACRESCIMO WHERE CODIGO=:CODIGO"));
    // The two statements have different parameters, so the names are taken from the statement
    // itself and all set to zero. The sale's code must come after this loop, which also zeroes
    // CODIGO; otherwise the WHERE would look for sale 0.
    for (const QString &coluna : update.paramNames())
        update.setParam(coluna, 0);
    update.setParam(QStringLiteral("CODIGO"), codigo);
    update.exec();
}

// Reads the fields of the dataset, so a discount typed but not yet posted is already included.
// Without a current sale the result is an all-zero total.
TotalVenda VendaPDV::totalVenda() const
{
    if (!qryVenda.isActive() || qryVenda.isEmpty())
        return {};
    return TotalVenda::deValores(decimalDaVenda(qryVenda.field(QStringLiteral("SUBTOTAL"))),
                                 decimalDaVenda(qryVenda.field(QStringLiteral("DESCONTO"))),
                                 decimalDaVenda(qryVenda.field(QStringLiteral("ACRESCIMO"))));
}

// The order matters: the amounts are stored, then committed, then read back, so the screen shows
// what the database holds. The commit also covers whatever else was pending on the connection.
void VendaPDV::AtualizaTotaisVenda(int codigo)
{
    gravaTotais(codigo);
    m_dados.Conexao.commitRetaining();
    if (qryVenda.isActive())
        qryVenda.refresh();
}

// ---- the lines

QString VendaPDV::mensagemNFCe(int venda)
{
    // This only finds the number to quote; whether the sale is blocked is decided by checanfce.
    // Notes in SITUACAO 'G' or 'O' are not quoted.
    Query nfce(m_dados.Conexao, QStringLiteral(
        "select NUMERO FROM NFCE_MASTER WHERE FK_VENDA=:ID AND SITUACAO<>'G' AND SITUACAO<>'O'"));
    nfce.setParam(QStringLiteral("ID"), venda);
    return QStringLiteral("OPERAÇÃO NÃO PERMITIDA, JÁ EXISTE NFC-E GERADA PARA ESTA VENDA!\r\nNFC-e NÚMERO")
           + FieldValue::toString(nfce.openScalar());
}

// One more than the highest number in use, so gaps left by deleted lines are not filled: after
// items 1, 2 and 4 comes 5. The first line gets 1.
int VendaPDV::ProximoItem(int venda)
{
    Query query(m_dados.Conexao, QStringLiteral("Select coalesce(max(item),0)+1 item from vendas_detalhe where fkvenda=:codigo"));
    query.setParam(QStringLiteral("codigo"), venda);
    return FieldValue::toInt(query.openScalar());
}

// Adds the product loaded in `consulta` to the current sale; `codigo` only decides whether there
// is anything to add. The answer is false when there was nothing to add or a refusal was shown to
// the operator, and true once the line is committed. A blocked sale, a lack of stock or a failed
// write is thrown as ErroVenda, so callers need to handle both ways.
bool VendaPDV::InsereItemVenda(const QString &codigo, const QString &obs, const Decimal &precoInformado,
                               const Decimal &qtdInformada)
{
    // Pending changes to the sale are posted and committed ahead of the insertion, so undoing a
    // failed line does not undo them too.
    if (qryVenda.isEditing())
        qryVenda.post();
    m_dados.Conexao.commitRetaining();

    // A code starting with '*' is not taken as a product here, and a blank one or a search without
    // a product leaves nothing to sell.
    if (codigo.startsWith(u'*') || codigo.trimmed().isEmpty() || !consulta.temProduto())
        return false;
    // A line always belongs to a sale: without a current one, the operator's open sale (or a
    // new one) becomes current first.
    if (codigoVenda() == 0)
        VendaExiste();
    const int venda = codigoVenda();
    const Dataset &produto = consulta.qryPesqProd;
    const int idProduto = produto.field(QStringLiteral("CODIGO")).asInteger();

    // What is checked is what the line stores: quantity and price at the scale of their
    // columns, rounded as the line's value is.
    const Decimal preco = precoInformado.roundAbnt(2);
    const Decimal qtd = qtdInformada.roundAbnt(3);

    // The checks read in the transaction that writes the line: what was checked is what the
    // line is written against, and the whole insertion is committed once. When another
    // checkout moved the same stock meanwhile, the insertion is run again from the checks, in
    // a transaction that sees that move.
    std::unique_ptr<TransacaoUnica> transacao;
    // A refusal shown to the operator: nothing was written, and no transaction waits on the box.
    auto recusa = [&transacao](const QString &mensagem) {
        transacao.reset();
        DialogService::instance().showMessage(mensagem);
        return false;
    };
    int linha = 0;
    // The clock starts once, before the first attempt, so the limit covers all attempts together
    // and not each one.
    const QDeadlineTimer prazoConflito(prazoConflitoMs);
    // The loop is left by the break after the commit, by a refusal or by an exception; only a lock
    // conflict leads to another pass.
    for (;;) {
        transacao = std::make_unique<TransacaoUnica>(m_dados.Conexao);
        if (m_dados.checanfce(venda)) {
            // The text is fetched while the transaction is open; the transaction then ends before
            // the screen is touched and the error goes out.
            const QString mensagem = mensagemNFCe(venda);
            transacao.reset();
            LimpaEntrada();
            tela().focaCodigo();
            throw ErroVenda(mensagem);
        }
        if (preco.sign() <= 0)
            return recusa(QStringLiteral("PRODUTO ESTÁ COM O PREÇO INVÁLIDO"));
        if (qtd.sign() <= 0 || qtd > quantidadeMaxima()) {
            // A quantity that is too large, such as 10000, clears the code and puts the quantity
            // back to 1. With zero or a negative quantity the entry stays as typed.
            if (qtd.sign() > 0) {
                entrada.codigo.clear();
                tela().focaCodigo();
                entrada.quantidade = textoQuantidade(Decimal(1));
            }
            return recusa(QStringLiteral("PRODUTO ESTÁ COM A QUANTIDADE INVÁLIDA"));
        }
        // The same limit as a line changed on the screen.
        if ((qtd * preco).roundAbnt(2) > valorMaximo())
            return recusa(QStringLiteral("VALOR MAIOR QUE O PERMITIDO!!"));
        // Discount refusals come back as text and are shown; stock refusals are thrown from
        // inside, and leaving the method then destroys `transacao`, which ends the group.
        if (const std::optional<QString> mensagem = recusaEstoqueDesconto(preco, qtd))
            return recusa(*mensagem);
        // The result needs no test: a shortage is thrown, and the method otherwise returns true.
        VerificaEstoqueKit(idProduto, qtd);

        try {
            linha = gravaLinha(venda, obs, preco, qtd);
            // The wholesale price is applied after the new line is stored, because that line
            // counts towards the minimum quantity.
            if (decimalDaVenda(produto.field(QStringLiteral("QTD_ATACADO"))).sign() > 0
                && decimalDaVenda(produto.field(QStringLiteral("PRECO_ATACADO"))).sign() > 0)
                AplicaPrecoAtacado(idProduto, venda);
            // The totals come after the wholesale step, which can change the values of earlier
            // lines that are summed here.
            gravaTotais(venda);
            // Read back before the commit, in the same transaction: the screen shows what lands.
            qryVenda.refresh();
            transacao->commit();
            break;
        } catch (const std::exception &e) {
            const auto *banco = dynamic_cast<const DatabaseError *>(&e);
            // Running again makes sense only for a lock conflict, within the time limit, and when
            // this group started the transaction. In a joined one, the owner's earlier changes
            // belong to the same transaction and could not be repeated from here.
            const bool repete = banco && transacao->propria() && !prazoConflito.hasExpired()
                                && Numerador::ehConflitoDeBloqueio(banco->driverText() + u' ' + banco->message());
            // The failed group must be gone before the next pass: a new TransacaoUnica created
            // while the old one still held the transaction would find it running and join it, and
            // so would not see what the other checkout changed.
            transacao.reset();
            if (repete)
                continue;
            const QString mensagem = textoDoErro(e) + QStringLiteral("\r\nENTRE EM CONTATO COM O SUPORTE!");
            try {
                // The refresh inside the attempt may have loaded amounts that were undone since,
                // so the sale is read again before the error is reported.
                qryVenda.refresh();
            } catch (const std::exception &) {
                // The refusal below is what the operator needs to see.
            }
            throw ErroVenda(mensagem);
        }
    }
    // The group ends here, before the entry area, the focus and the cursor are updated.
    transacao.reset();

    // The variant and serial were chosen for this line alone; left in place, they would be stored
    // with the next product that has variants or serials.
    FGrade = 0;
    vSerie = QStringLiteral("0");
    LimpaEntrada();
    entrada.quantidadeRotulo = QStringLiteral("0");
    tela().focaCodigo();
    qryItem.locate(QStringLiteral("CODIGO"), linha);
    return true;
}

// Description "CAMISA" with variant "M" becomes "CAMISA - M", cut to 250 characters. Without a
// variant, or with one whose text is blank, the description is returned unchanged, neither trimmed
// nor cut.
QString VendaPDV::descricaoLinha(int grade) const
{
    const QString descricao = consulta.qryPesqProd.field(QStringLiteral("DESCRICAO")).asString();
    if (grade <= 0)
        return descricao;
    // The size or colour sold is part of what the line, the screen and the receipts show.
    Query q(m_dados.Conexao, QStringLiteral("select DESCRICAO from PRODUTO_GRADE where CODIGO = :G"));
    q.setParam(QStringLiteral("G"), grade);
    const QString variante = FieldValue::toString(q.openScalar()).trimmed();
    if (variante.isEmpty())
        return descricao;
    return (descricao.trimmed() + QStringLiteral(" - ") + variante).left(250);
}

// Stores the line, moves the stock that goes with it and returns the key of the new row. It does
// not commit and repeats no check: InsereItemVenda calls it after the checks and inside its
// transaction.
int VendaPDV::gravaLinha(int venda, const QString &obs, const Decimal &preco, const Decimal &qtd)
{
    const Dataset &produto = consulta.qryPesqProd;
    // The variant and serial chosen count only for a product that has them.
    const int grade = produto.field(QStringLiteral("GRADE")).asString() == u"S" ? FGrade : 0;
    const int serial = produto.field(QStringLiteral("SERIAL")).asString() == u"S" ? vSerie.toInt() : 0;
    // 0.335 at 12.90 is 4.3215, stored as 4.32; the same rounding is used in the limit check
    // before the insertion.
    const Decimal valor = (qtd * preco).roundAbnt(2);

    Query insere(m_dados.Conexao, QStringLiteral(
        "INSERT INTO VENDAS_DETALHE (ID_PRODUTO, FKVENDA, ITEM, QTD, UNIDADE, OBSERVACAO, DESCRICAO_SL, PRECO, "
        "VALOR_ITEM, COD_BARRA, ID_SERIAL, E_MEDIO, OPERACAO, FK_MESA, TOTAL, QTD_DEVOLVIDA, FK_GRADE) VALUES "
        "(:ID_PRODUTO, :FKVENDA, :ITEM, :QTD, :UNIDADE, :OBSERVACAO, :DESCRICAO_SL, :PRECO, :VALOR_ITEM, :COD_BARRA, "
        ":ID_SERIAL, :E_MEDIO, 2, NULL, :VALOR_ITEM, 0, :FK_GRADE) RETURNING CODIGO"));
    LinhaEstoque linha;
    linha.produto = produto.field(QStringLiteral("CODIGO")).asInteger();
    linha.grade = grade;
    linha.qtd = qtd;
    insere.setParam(QStringLiteral("ID_PRODUTO"), linha.produto);
    insere.setParam(QStringLiteral("FKVENDA"), venda);
    insere.setParam(QStringLiteral("ITEM"), ProximoItem(venda));
    insere.setParam(QStringLiteral("QTD"), qtd);
    insere.setParam(QStringLiteral("UNIDADE"), produto.field(QStringLiteral("UNIDADE")).value());
    insere.setParam(QStringLiteral("OBSERVACAO"), obs.left(150));
    insere.setParam(QStringLiteral("DESCRICAO_SL"), descricaoLinha(grade));
    insere.setParam(QStringLiteral("PRECO"), preco);
    insere.setParam(QStringLiteral("VALOR_ITEM"), valor);
    insere.setParam(QStringLiteral("COD_BARRA"), produto.field(QStringLiteral("CODBARRA")).asString().trimmed());
    insere.setParam(QStringLiteral("ID_SERIAL"), serial);
    insere.setParam(QStringLiteral("E_MEDIO"), decimalDaVenda(produto.field(QStringLiteral("E_MEDIO"))).roundHalfAwayFromZero(2));
    insere.setParam(QStringLiteral("FK_GRADE"), grade);
    // The key exists only once the row is inserted, so it is filled in here, before the line is
    // handed to the stock movement.
    linha.codigo = FieldValue::toInt(insere.openScalar());
    m_estoqueItem.movimenta(std::nullopt, linha);
    return linha.codigo;
}

// Shows a discount refusal itself and turns it into false. A lack of stock does not end up here as
// false: it passes through as ErroVenda.
bool VendaPDV::VerificaEstoqueDesconto(const Decimal &preco, const Decimal &qtd)
{
    if (const std::optional<QString> mensagem = recusaEstoqueDesconto(preco, qtd)) {
        DialogService::instance().showMessage(*mensagem);
        return false;
    }
    return true;
}

// Judges the loaded product in two stages with different outcomes: stock problems are thrown,
// discount problems are returned as the text to show, and nullopt means the line may be sold. The
// variant must already be chosen in FGrade.
std::optional<QString> VendaPDV::recusaEstoqueDesconto(const Decimal &preco, const Decimal &qtd)
{
    const Dataset &produto = consulta.qryPesqProd;
    const bool servico = produto.field(QStringLiteral("SERVICO")).asString() == u"S";
    // The stock is examined only when the company blocks negative stock; the discount rules
    // further down apply either way.
    if (m_configuracoes.empresa().bloquearEstoqueNegativo) {
        const Decimal estoque = decimalDaVenda(produto.field(QStringLiteral("QTD_ATUAL")));
        // Puts the entry area back to its starting state and then throws, so the code after a call
        // to it is not reached.
        auto recusa = [this](const QString &mensagem) {
            entrada.codigo.clear();
            entrada.quantidade = textoQuantidade(Decimal(1));
            entrada.quantidadeRotulo = QStringLiteral("0");
            entrada.preco = zeroReais;
            entrada.total = zeroReais;
            throw ErroVenda(mensagem);
        };
        // A service has no stock of its own to check.
        if (!servico) {
            if (estoque.sign() < 0)
                recusa(QStringLiteral("ESTOQUE NEGATIVO!"));
            // The product's own stock moves when the sale is finished: what this sale already
            // holds of it counts against it here.
            Query naVenda(m_dados.Conexao, QStringLiteral(
                "select sum(QTD) from VENDAS_DETALHE where FKVENDA=:VENDA and ID_PRODUTO=:PRODUTO"));
            naVenda.setParam(QStringLiteral("VENDA"), codigoVenda());
            naVenda.setParam(QStringLiteral("PRODUTO"), produto.field(QStringLiteral("CODIGO")).asInteger());
            // With 10 in stock and 7 already in this sale, 3 more pass, while 4 more make 11 and
            // are refused.
            if (estoque < qtd + decimalDaVenda(naVenda.openScalar()))
                recusa(QStringLiteral("ESTOQUE INSUFICIENTE!"));
        }
        // A product with variants must also have enough of the chosen one. If none was chosen, the
        // query finds no row, the stock reads as zero and any positive quantity is refused.
        if (produto.field(QStringLiteral("GRADE")).asString() == u"S") {
            Query grade(m_dados.Conexao, QStringLiteral(" select qtd from PRODUTO_GRADE where CODIGO=:cod "));
            grade.setParam(QStringLiteral("cod"), FGrade);
            if (qtd > decimalDaVenda(grade.openScalar()))
                throw ErroVenda(QStringLiteral("Quantidade Grade Insuficiente"));
        }
    }

    const Decimal limite = decimalDaVenda(produto.field(QStringLiteral("DESCONTO")));
    const Decimal virtualPreco = decimalDaVenda(produto.field(QStringLiteral("VIRTUAL_PRECO")));
    // A limit of zero or less means that the product has no maximum discount, and without a
    // positive reference price no percentage can be worked out.
    auto descontoAcima = [&](const Decimal &referencia) {
        if (limite.sign() <= 0 || referencia.sign() <= 0)
            return false;
        // With a limit of 10 and a reference of 50.00, a price of 44.00 is 88 percent, a discount
        // of 12, and is refused; 45.00 is exactly 10 and passes. Ten decimals in the division keep
        // rounding from deciding such borderline cases.
        return Decimal(100) - (preco * Decimal(100)).divide(referencia, 10) > limite;
    };
    const QString descontoMaximo = QStringLiteral("DESCONTO MÁXIMO PARA ESTE PRODUTO É DE") + NumberFormat::general(limite) + u'%';
    const Field &inicio = produto.field(QStringLiteral("INICIO_PROMOCAO"));
    const Field &fim = produto.field(QStringLiteral("FIM_PROMOCAO"));
    if (ConsultaProduto::emPromocao(inicio.asDate(), fim.asDate(), Clock::today())) {
        // During a promotion the company setting decides: without it, any price below the current
        // one is refused; with it, the product's usual maximum applies.
        if (!m_configuracoes.empresa().descontoProdPromo) {
            if (preco < virtualPreco)
                return QStringLiteral("NÃO É PERMITIDO DESCONTOS PARA PRODUTOS EM PROMOÇÃO!");
        } else if (descontoAcima(virtualPreco)) {
            return descontoMaximo;
        }
        return std::nullopt;
    }
    // The price of the product in this sale (the wholesale price for a wholesale quantity) is
    // what a discount is measured from.
    if (descontoAcima(virtualPreco))
        return descontoMaximo;
    return std::nullopt;
}

// Checks that each component of a kit is in stock in the amount needed. An ordinary product gives
// no rows, because the join asks for COMPOSICAO = 'S', and so passes without a separate test.
bool VendaPDV::VerificaEstoqueKit(int produto, const Decimal &qtd)
{
    if (!m_configuracoes.empresa().bloquearEstoqueNegativo)
        return true;
    Query componentes(m_dados.Conexao, QStringLiteral(
        "select PC.QUANTIDADE, C.QTD_ATUAL from PRODUTO_COMPOSICAO PC "
        "join PRODUTO K on K.CODIGO = PC.FK_PRODUTO and K.COMPOSICAO = 'S' "
        "left join PRODUTO C on C.CODIGO = PC.ID_PRODUTO where PC.FK_PRODUTO=:id"));
    componentes.setParam(QStringLiteral("id"), produto);
    componentes.open();
    for (componentes.first(); !componentes.eof(); componentes.next()) {
        // A kit that takes 2 of a component needs 6 of it when 3 kits are sold. A component
        // missing from PRODUTO has NULL stock through the left join, which counts as zero.
        const Decimal necessario = decimalDaVenda(componentes.value(QStringLiteral("QUANTIDADE"))) * qtd;
        if (decimalDaVenda(componentes.value(QStringLiteral("QTD_ATUAL"))) < necessario)
            throw ErroVenda(QStringLiteral("ESTOQUE INSUFICINETE DOS ITENS DESTE KIT !"));
    }
    return true;
}

// Gives all lines of a product in this sale the wholesale price once their quantities together
// reach the minimum. It works in one direction only: below the minimum it returns without
// restoring an earlier price.
void VendaPDV::AplicaPrecoAtacado(int produto, int venda)
{
    Query linhas(m_dados.Conexao, QStringLiteral(
        "select vd.CODIGO, vd.QTD, vd.PRECO, vd.VALOR_ITEM, vd.TOTAL, pro.QTD_ATACADO, pro.PRECO_ATACADO "
        "from vendas_detalhe vd join produto pro on pro.codigo=vd.id_produto "
        "where vd.fkvenda=:vd and vd.id_produto=:id order by vd.ITEM"));
    linhas.setParam(QStringLiteral("vd"), venda);
    linhas.setParam(QStringLiteral("id"), produto);
    linhas.open();
    if (linhas.isEmpty())
        return;
    linhas.first();
    // Both values come from the product and are the same in each row, so the first row is enough.
    const Decimal minimo = decimalDaVenda(linhas.value(QStringLiteral("QTD_ATACADO")));
    const Decimal atacado = decimalDaVenda(linhas.value(QStringLiteral("PRECO_ATACADO")));
    if (minimo.sign() <= 0 || atacado.sign() <= 0)
        return;
    Decimal soma;
    for (; !linhas.eof(); linhas.next())
        soma += decimalDaVenda(linhas.value(QStringLiteral("QTD")));
    // With a minimum of 10, lines of 6 and 4 reach it and both are repriced, the older one
    // included; lines of 6 and 3 stay as they are.
    if (soma < minimo)
        return;

    Query altera(m_dados.Conexao, QStringLiteral(
        "update vendas_detalhe set PRECO=:PRECO, VALOR_ITEM=:VALOR, TOTAL=:VALOR where CODIGO=:CODIGO"));
    // The summing loop left the cursor at the end, so the rows are walked again from the first.
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        const Decimal valor = (decimalDaVenda(linhas.value(QStringLiteral("QTD"))) * atacado).roundAbnt(2);
        // A line that already has the right price and values is skipped, which avoids a needless
        // write to its row.
        if (decimalDaVenda(linhas.value(QStringLiteral("PRECO"))) == atacado
            && decimalDaVenda(linhas.value(QStringLiteral("VALOR_ITEM"))) == valor
            && decimalDaVenda(linhas.value(QStringLiteral("TOTAL"))) == valor)
            continue;
        altera.setParam(QStringLiteral("PRECO"), atacado);
        altera.setParam(QStringLiteral("VALOR"), valor);
        altera.setParam(QStringLiteral("CODIGO"), FieldValue::toInt(linhas.value(QStringLiteral("CODIGO"))));
        altera.exec();
    }
    m_dados.Conexao.commitRetaining();
}

// Changes the price of the current line after checking it against the product's maximum discount.
// If the product is not found or has no maximum, the discount is not checked.
void VendaPDV::AlteraPrecoItem(const Decimal &preco)
{
    if (!qryItem.isActive() || qryItem.isEmpty())
        return;
    Query produto(m_dados.Conexao, QStringLiteral(
        "select QTD_ATACADO, DESCONTO, PRECO_ATACADO, PR_VENDA from produto where codigo=:codigo"));
    produto.setParam(QStringLiteral("codigo"), qryItem.field(QStringLiteral("ID_PRODUTO")).asInteger());
    produto.open();
    if (!produto.isEmpty()) {
        const Decimal qtdAtacado = decimalDaVenda(produto.value(QStringLiteral("QTD_ATACADO")));
        const Decimal desconto = decimalDaVenda(produto.value(QStringLiteral("DESCONTO")));
        const Decimal qtd = decimalDaVenda(qryItem.field(QStringLiteral("QTD")));
        // The discount is measured from the price that applies to this line's own quantity, not to
        // the sum of the product's lines in the sale.
        const Decimal referencia = qtdAtacado.sign() > 0 && qtd > qtdAtacado
                                       ? decimalDaVenda(produto.value(QStringLiteral("PRECO_ATACADO")))
                                       : decimalDaVenda(produto.value(QStringLiteral("PR_VENDA")));
        // A reference of 80.00 with a maximum of 15 percent allows prices down to 80.00 - 12.00 =
        // 68.00; 67.99 is refused.
        if (desconto.sign() > 0 && preco < referencia - (referencia * desconto).divide(Decimal(100), 10))
            throw ErroVenda(QStringLiteral("Desconto maior que o permitido!"));
    }
    qryItem.edit();
    qryItem.field(QStringLiteral("PRECO")).setValue(preco);
    // The value has to follow the new price here, since no event derives it. Setting it runs the
    // range check of VALOR_ITEM, and the post then copies it to TOTAL and updates the sale's
    // totals.
    qryItem.field(QStringLiteral("VALOR_ITEM")).setValue((preco * decimalDaVenda(qryItem.field(QStringLiteral("QTD")))).roundAbnt(2));
    qryItem.post();
    m_dados.Conexao.commitRetaining();
}

// ---- the entry area

QString VendaPDV::formatoQuantidade()
{
    // This affects only how a quantity is shown: InsereItemVenda still works with three decimals.
    return m_configuracoes.empresa().quantidadeDuasCasas ? QStringLiteral("#,##0.00")
                                                                     : QStringLiteral("#,##0.000");
}

QString VendaPDV::textoQuantidade(const Decimal &qtd) { return NumberFormat::format(formatoQuantidade(), qtd); }

// Prepares the entry area for the next product, with a quantity of 1. The description and the
// quantity label are left alone, so they can go on showing the last item.
void VendaPDV::LimpaEntrada()
{
    entrada.codigo.clear();
    entrada.preco = zeroReais;
    entrada.total = zeroReais;
    entrada.quantidade = textoQuantidade(Decimal(1));
}

// Fills the entry area from the last line when an open sale is taken up, and leaves it unchanged
// if the sale has none. The line's quantity goes to the label only; `entrada.quantidade`, meant
// for the next product, is not touched.
void VendaPDV::MostraUltimoItem()
{
    if (!qryItem.isActive() || qryItem.isEmpty())
        return;
    // The lines are ordered by ITEM, so the last row is the one with the highest item number.
    qryItem.last();
    entrada.quantidadeRotulo = textoQuantidade(decimalDaVenda(qryItem.field(QStringLiteral("QTD"))));
    entrada.preco = NumberFormat::format(formatoValor, decimalDaVenda(qryItem.field(QStringLiteral("PRECO"))));
    entrada.total = NumberFormat::format(formatoValor, decimalDaVenda(qryItem.field(QStringLiteral("VALOR_ITEM"))));
    entrada.descricao = qryItem.field(QStringLiteral("DESCRICAO_SL")).asString();
}

}  // namespace kivo

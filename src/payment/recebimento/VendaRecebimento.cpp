/*
 * Holds the sale row open while a payment is taken, and keeps discount, surcharge, customer and
 * change consistent on it. After abre, the field-exit methods read what was typed into the row,
 * refuse it or derive its counterpart (amount from percentage or the reverse), and hand back a
 * message for the operator. Edits collect in the dataset until posta, when the beforePost hook
 * recomputes TOTAL and the afterPost hook commits. Discount and surcharge exclude each other, so
 * whichever is already nonzero blocks the other.
 */
#include "payment/recebimento/VendaRecebimento.h"

#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

namespace {
const QString kJaAcrescimo = QStringLiteral("VOCÊ JÁ CALCULOU O ACRESCIMO IMPOSSIVEL DAR DESCONTO!");
const QString kJaDesconto = QStringLiteral("VOCÊ JÁ DEU DESCONTO IMPOSSIVEL CALCULAR O ACRESCIMO!");
const QString kDescontoMaior = QStringLiteral("O DESCONTO NÃO PODE SER MAIOR QUE O VALOR DA VENDA!");
const QString kNegativo = QStringLiteral("INFORME UM VALOR POSITIVO!");

// Strips only the listed separators, so "123.456.789-09" becomes "12345678909"; any other
// character, letters included, stays.
QString soDigitos(QString texto)
{
    for (const QChar c : {u' ', u'(', u')', u',', u'-', u'.', u'/'})
        texto.remove(c);
    return texto;
}
}  // namespace

void VendaRecebimento::preparaFormas(Dataset &formas)
{
    formas.setSql(QStringLiteral("SELECT * FROM FORMA_PAGAMENTO WHERE ATIVO ='S' ORDER BY CODIGO"));
}

void VendaRecebimento::preparaClientes(Dataset &clientes)
{
    // The parentheses around the two LIKE tests matter: AND binds tighter than OR, so without them
    // a CNPJ match would bypass the customer and active filters. LIKE gets its wildcards from the
    // parameter values, not from this text.
    clientes.setSql(QStringLiteral(
        "select codigo, cnpj, ie, razao, fantasia, endereco, numero, bairro, cep, uf, municipio, complemento, fone1, "
        "celular1, email1, referencia, limite, CREDITO_USADO from pessoa WHERE (CLI='S' or PARC='S') AND "
        "not(CCF='S') and (ATIVO='S') and ((RAZAO LIKE :RAZAO) or (CNPJ LIKE :CNPJ)) ORDER BY RAZAO"));
}

VendaRecebimento::VendaRecebimento(TDados &dados) : qry_venda(dados.Conexao), m_dados(dados)
{
    // The LEFT JOINs keep the sale row even when it has no matching customer, salesperson or
    // delivery person.
    qry_venda.setSql(QStringLiteral(
        "SELECT VM.*, P.RAZAO AS VIRTUAL_CLIENTE, P.CNPJ AS VIRTUAL_CNPJ, V.NOME AS VIRTUAL_VENDEDOR, "
        "E.NOME AS ENTREGADOR FROM VENDAS_MASTER VM LEFT JOIN PESSOA P ON P.CODIGO = VM.ID_CLIENTE "
        "LEFT JOIN VENDEDORES V ON V.CODIGO = VM.FK_VENDEDOR LEFT JOIN ENTREGADOR E ON E.CODIGO = VM.FK_ENTREGADOR "
        "WHERE VM.CODIGO = :COD"));
    // The row comes from a join, so posts are directed at VENDAS_MASTER alone, keyed by CODIGO.
    qry_venda.setUpdateTable(QStringLiteral("VENDAS_MASTER"), QStringLiteral("CODIGO"));
    qry_venda.beforePost = [this](DatasetBase &ds) {
        // TOTAL is recomputed on every post from the row's own fields: subtotal 100.00, discount
        // 10.00 and no surcharge give 90.00.
        const TotalVenda total = TotalVenda::deValores(valor("SUBTOTAL"), valor("DESCONTO"), valor("ACRESCIMO"));
        ds.field(QStringLiteral("TOTAL")).setValue(total.total().toDecimal());
        const int cliente = ds.field(QStringLiteral("ID_CLIENTE")).asInteger();
        const QString cnpj = ds.field(QStringLiteral("VIRTUAL_CNPJ")).asString().trimmed();
        // For the default customer, or one with a blank CNPJ, CPF_NOTA keeps whatever it already
        // holds.
        if (cliente != clientePadrao() && !cnpj.isEmpty())
            ds.field(QStringLiteral("CPF_NOTA")).setValue(soDigitos(cnpj));
    };
    // Commits right after each post, on the connection shared through TDados, so a posted change
    // can't be taken back by a later cancel here.
    qry_venda.afterPost = [this](DatasetBase &) { m_dados.Conexao.commitRetaining(); };
}

void VendaRecebimento::abre(int idVenda, const TotalVenda &total)
{
    m_idVenda = idVenda;
    m_total = total;
    qry_venda.close();
    qry_venda.setParam(QStringLiteral("COD"), idVenda);
    qry_venda.open();
}

void VendaRecebimento::reabre()
{
    // Pending edits are dropped first, so closing the dataset has nothing unsaved to deal with.
    // The COD parameter and m_total stay as abre set them.
    if (qry_venda.isEditing())
        qry_venda.cancel();
    qry_venda.close();
    qry_venda.open();
}

int VendaRecebimento::clientePadrao()
{
    Query q(m_dados.Conexao, QStringLiteral("SELECT CLIENTE_PADRAO FROM VENDAS_PARAMETROS WHERE EMPRESA = :E"));
    q.setParam(QStringLiteral("E"), m_dados.codigoEmpresa());
    q.open();
    return q.isEmpty() ? 0 : FieldValue::toInt(q.value(QStringLiteral("CLIENTE_PADRAO")));
}

int VendaRecebimento::idCliente() const { return qry_venda.field(QStringLiteral("ID_CLIENTE")).asInteger(); }

bool VendaRecebimento::temClienteReal()
{
    const int cliente = idCliente();
    return cliente > 0 && cliente != clientePadrao();
}

Decimal VendaRecebimento::valor(const char *campo) const
{
    const Field &f = qry_venda.field(QString::fromLatin1(campo));
    // A null amount counts as zero, which lets the rules below compare and multiply without
    // testing for null.
    return f.isNull() ? Decimal() : f.asDecimal();
}

void VendaRecebimento::setValor(const char *campo, const Decimal &v)
{
    editando();
    qry_venda.field(QString::fromLatin1(campo)).setValue(v);
}

void VendaRecebimento::editando()
{
    if (!qry_venda.isEditing())
        qry_venda.edit();
}

// What this screen changes is the discount and the surcharge; the subtotal is the sale's.
TotalVenda VendaRecebimento::total() const
{
    // Starts from the total given to abre but reads discount and surcharge from the row, so edits
    // not yet posted already show in the amount to collect.
    return m_total.comDesconto(Currency::fromDecimal(valor("DESCONTO"))).comAcrescimo(Currency::fromDecimal(valor("ACRESCIMO")));
}

QString VendaRecebimento::recusaNegativo(const char *campo)
{
    if (valor(campo) >= Decimal(0))
        return {};
    // The refused field goes back to zero, so leaving it again does not repeat the message.
    // Callers must return at once when the result is not empty.
    setValor(campo, Decimal(0));
    return kNegativo;
}

// Percentages of a sale without subtotal stay as they are: there is nothing to divide by, and
// a discount never goes beyond the subtotal, so the total never turns negative.
QString VendaRecebimento::saiPercentualDesconto()
{
    if (QString r = recusaNegativo("PERCENTUAL"); !r.isEmpty())
        return r;
    if (!valor("ACRESCIMO").isZero() && !valor("PERCENTUAL").isZero()) {
        setValor("PERCENTUAL", Decimal(0));
        return kJaAcrescimo;
    }
    // Reached with a zero percentage while a surcharge stands: passing through the empty field is
    // no error, and the row is left untouched.
    if (!valor("ACRESCIMO").isZero())
        return {};
    if (valor("PERCENTUAL") > Decimal(100)) {
        setValor("PERCENTUAL", Decimal(0));
        return kDescontoMaior;
    }
    // Multiplies before dividing, so two-decimal rounding happens once, at the end: 7.5 on a
    // subtotal of 80.00 is 600 / 100 = 6.00. The row stays in edit mode; this method does not
    // post.
    setValor("DESCONTO", (valor("PERCENTUAL") * valor("SUBTOTAL")).divide(Decimal(100), 2));
    return {};
}

QString VendaRecebimento::saiDesconto()
{
    if (QString r = recusaNegativo("DESCONTO"); !r.isEmpty())
        return r;
    if (!valor("ACRESCIMO").isZero() && !valor("DESCONTO").isZero()) {
        setValor("DESCONTO", Decimal(0));
        return kJaAcrescimo;
    }
    if (!valor("ACRESCIMO").isZero())
        return {};
    const Decimal subtotal = valor("SUBTOTAL");
    // A discount equal to the subtotal is accepted and brings the sale to zero. A larger one
    // clears the percentage too, so the pair stays in step.
    if (valor("DESCONTO") > subtotal) {
        setValor("DESCONTO", Decimal(0));
        setValor("PERCENTUAL", Decimal(0));
        return kDescontoMaior;
    }
    // The typed amount is kept and the percentage follows it: 25.00 off 200.00 gives 12.50.
    if (!subtotal.isZero())
        setValor("PERCENTUAL", (valor("DESCONTO") * Decimal(100)).divide(subtotal, 2));
    return {};
}

QString VendaRecebimento::saiPercentualAcrescimo()
{
    if (QString r = recusaNegativo("PERCENTUAL_ACRESCIMO"); !r.isEmpty())
        return r;
    if (!valor("DESCONTO").isZero() && !valor("PERCENTUAL_ACRESCIMO").isZero()) {
        setValor("PERCENTUAL_ACRESCIMO", Decimal(0));
        return kJaDesconto;
    }
    if (!valor("DESCONTO").isZero())
        return {};
    // Unlike the discount there is no upper limit: 150 percent on 40.00 gives a surcharge of
    // 60.00.
    setValor("ACRESCIMO", (valor("PERCENTUAL_ACRESCIMO") * valor("SUBTOTAL")).divide(Decimal(100), 2));
    // Posting runs the beforePost hook, so TOTAL includes the surcharge as soon as the field is
    // left.
    posta();
    return {};
}

QString VendaRecebimento::saiAcrescimo()
{
    if (QString r = recusaNegativo("ACRESCIMO"); !r.isEmpty())
        return r;
    if (!valor("DESCONTO").isZero() && !valor("ACRESCIMO").isZero()) {
        setValor("ACRESCIMO", Decimal(0));
        return kJaDesconto;
    }
    if (!valor("DESCONTO").isZero())
        return {};
    const Decimal subtotal = valor("SUBTOTAL");
    if (!subtotal.isZero())
        setValor("PERCENTUAL_ACRESCIMO", (valor("ACRESCIMO") * Decimal(100)).divide(subtotal, 2));
    posta();
    return {};
}

void VendaRecebimento::atribuiCliente(int codigo, const QString &razao, const QString &cnpj)
{
    editando();
    qry_venda.field(QStringLiteral("ID_CLIENTE")).setValue(codigo);
    qry_venda.field(QStringLiteral("NOME")).setValue(razao);
    qry_venda.field(QStringLiteral("CPF_NOTA")).setValue(cnpj);
    // The joined columns follow the new customer, so the post rule reads his CPF/CNPJ.
    qry_venda.field(QStringLiteral("VIRTUAL_CLIENTE")).setValue(razao);
    // Must be set before posta: the hook reads VIRTUAL_CNPJ and replaces the CPF_NOTA written
    // above with its stripped form, unless this is the default customer or the CNPJ is blank.
    qry_venda.field(QStringLiteral("VIRTUAL_CNPJ")).setValue(cnpj);
    posta();
}

void VendaRecebimento::gravaTroco(Currency troco)
{
    // Entering edit mode guarantees that posta really posts, so TOTAL is refreshed along with
    // TROCO.
    editando();
    qry_venda.field(QStringLiteral("TROCO")).setValue(troco);
    posta();
}

void VendaRecebimento::posta()
{
    // Does nothing when no edit is open, so neither the hooks nor the commit run and callers may
    // call it freely.
    if (qry_venda.isEditing())
        qry_venda.post();
}

}  // namespace kivo

/*
 * Checks what was typed for a receivable, works out the due dates of its copies and stores it. The
 * static methods touch no database; the others work through m_dados, held by reference, so it must
 * outlive the object. To change a receivable, the form edits what carrega returns and hands it to
 * grava with the same code. grava runs the checks itself and reads the stored row inside its
 * transaction, because amounts that belong to a sale or to past receipts must not come from the
 * form.
 */
#include "receivables/CadastroContasReceber.h"

#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/data/TransactionGuard.h"
#include "receivables/ErroContasReceber.h"

using namespace Qt::StringLiterals;

namespace kivo {

CadastroContasReceber::CadastroContasReceber(TDados &dados) : m_dados(dados) {}

QDate CadastroContasReceber::vencimentoCopia(int dia, int mes, int ano)
{
    const QDate primeiro(ano, mes, 1);
    // February stops at 28 in leap years too: day 31 gives 28 in February 2024 and 30 in April.
    const int ultimo = mes == 2 ? 28 : primeiro.daysInMonth();
    return QDate(ano, mes, std::min(dia, ultimo));
}

QList<QDate> CadastroContasReceber::vencimentosCopias(const QDate &vencimento, int parcelas)
{
    QList<QDate> datas;
    // Stepping from the first of the month keeps addMonths from shortening the date, and the day
    // comes from the original each time: 31/01/2025 in 4 parcels gives 28/02, 31/03 and 30/04.
    // Stepping from the previous copy would stay on the 28th.
    QDate mes(vencimento.year(), vencimento.month(), 1);
    for (int i = 1; i < parcelas; ++i) {
        mes = mes.addMonths(1);
        datas.append(vencimentoCopia(vencimento.day(), mes.month(), mes.year()));
    }
    return datas;
}

int CadastroContasReceber::parcelasDoTexto(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // Empty text and numbers too large for an int fail the conversion and give 1; the clamp turns
    // 0 into 1 and 5000 into 1000.
    if (!ok)
        return 1;
    return std::clamp(n, 1, 1000);
}

std::optional<CadastroContasReceber::Recusa> CadastroContasReceber::recusa(const LivroCaixa::Receber &r)
{
    // The first failure wins, so this order decides which message and focus the operator gets.
    if (r.cliente <= 0)
        return Recusa{u"Digite o Cliente!"_s, Campo::Cliente};
    if (r.doc.trimmed().isEmpty())
        return Recusa{u"Digite o Documento!"_s, Campo::Documento};
    if (!r.vencimento.isValid())
        return Recusa{u"Digite a data de vencimento!"_s, Campo::Vencimento};
    if (r.valor.sign() <= 0)
        return Recusa{u"Digite o Valor!"_s, Campo::Valor};
    return std::nullopt;
}

std::optional<QString> CadastroContasReceber::valida(const LivroCaixa::Receber &r)
{
    if (const auto erro = recusa(r))
        return erro->mensagem;
    return std::nullopt;
}

int CadastroContasReceber::codigoExibido(int codigo)
{
    return codigo > 0 ? codigo : m_dados.Numerador(u"CRECEBER"_s, u"CODIGO"_s);
}

QString CadastroContasReceber::empresaExibida(int empresa)
{
    Query q(m_dados.Conexao, u"SELECT FANTASIA FROM EMPRESA WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, empresa > 0 ? empresa : m_dados.codigoEmpresa());
    return FieldValue::toString(q.openScalar());
}

QList<ContasReceber::Item> CadastroContasReceber::clientes()
{
    Query q(m_dados.Conexao, u"SELECT CODIGO, RAZAO || ' | ' || COALESCE(CNPJ, '') AS TEXTO FROM PESSOA WHERE CLI = 'S' "
                             "ORDER BY 2"_s);
    q.open();
    QList<ContasReceber::Item> itens;
    for (q.first(); !q.eof(); q.next())
        itens.append({FieldValue::toInt(q.value(u"CODIGO"_s)), FieldValue::toString(q.value(u"TEXTO"_s))});
    return itens;
}

// A code that is not stored gives a default Receber, not an error. TIPO is trimmed because grava
// compares it with "B", and boleto stays unset when NBOLETO is null, which grava tells apart from
// a number.
LivroCaixa::Receber CadastroContasReceber::carrega(int codigo)
{
    Query q(m_dados.Conexao, u"SELECT * FROM CRECEBER WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, codigo);
    q.open();
    LivroCaixa::Receber r;
    if (q.isEmpty())
        return r;
    q.first();
    r.data = FieldValue::toDate(q.value(u"DATA"_s));
    r.cliente = FieldValue::toInt(q.value(u"FKCLIENTE"_s));
    r.doc = FieldValue::toString(q.value(u"DOC"_s));
    r.vencimento = FieldValue::toDate(q.value(u"DTVENCIMENTO"_s));
    r.historico = FieldValue::toString(q.value(u"HISTORICO"_s));
    r.tipo = FieldValue::toString(q.value(u"TIPO"_s)).trimmed();
    r.valor = FieldValue::toDecimal(q.value(u"VALOR"_s));
    r.recebido = FieldValue::toDecimal(q.value(u"VRECEBIDO"_s));
    r.empresa = FieldValue::toInt(q.value(u"FKEMPRESA"_s));
    if (!q.value(u"NBOLETO"_s).isNull())
        r.boleto = FieldValue::toInt(q.value(u"NBOLETO"_s));
    return r;
}

CadastroContasReceber::Origem CadastroContasReceber::origem(int codigo)
{
    Query q(m_dados.Conexao, u"SELECT SITUACAO, FK_VENDA, FK_NFE FROM CRECEBER WHERE CODIGO = :CODIGO"_s);
    q.setParam(u"CODIGO"_s, codigo);
    q.open();
    Origem o;
    // A missing receivable looks like one with no state and no sale, so confereAlteracao lets it
    // pass; grava catches it with its own query.
    if (q.isEmpty())
        return o;
    q.first();
    o.situacao = FieldValue::toString(q.value(u"SITUACAO"_s)).trimmed();
    o.daVenda = FieldValue::toInt(q.value(u"FK_VENDA"_s)) > 0 || FieldValue::toInt(q.value(u"FK_NFE"_s)) > 0;
    return o;
}

void CadastroContasReceber::confereAlteracao(int codigo)
{
    const QString s = origem(codigo).situacao;
    if (s == u"P" || s == u"T")
        throw ErroContasReceber(u"Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"_s);
}

QList<int> CadastroContasReceber::grava(int codigo, LivroCaixa::Receber r, int parcelas)
{
    if (const auto erro = valida(r))
        throw ErroContasReceber(*erro);
    parcelas = std::clamp(parcelas, 1, 1000);
    LivroCaixa livro(m_dados);
    QList<int> codigos;
    TransactionGuard transacao(m_dados.Conexao);
    if (r.empresa == 0)
        r.empresa = m_dados.codigoEmpresa();
    if (codigo > 0) {
        confereAlteracao(codigo);
        Query atual(m_dados.Conexao, u"SELECT FKCLIENTE, VALOR, VRECEBIDO, FK_VENDA, FK_NFE, NBOLETO FROM CRECEBER "
                                     "WHERE CODIGO = :C"_s);
        atual.setParam(u"C"_s, codigo);
        atual.open();
        if (atual.isEmpty())
            throw ErroContasReceber(u"Conta não encontrada!"_s);
        atual.first();
        // With FK_VENDA or FK_NFE set, customer and value are put back from the table, whatever
        // the form sent.
        if (FieldValue::toInt(atual.value(u"FK_VENDA"_s)) > 0 || FieldValue::toInt(atual.value(u"FK_NFE"_s)) > 0) {
            r.cliente = FieldValue::toInt(atual.value(u"FKCLIENTE"_s));
            r.valor = FieldValue::toDecimal(atual.value(u"VALOR"_s));
        }
        // Taken from the stored row, so an edit cannot change what was already received.
        r.recebido = FieldValue::toDecimal(atual.value(u"VRECEBIDO"_s));
        if (!r.boleto && !atual.value(u"NBOLETO"_s).isNull())
            r.boleto = FieldValue::toInt(atual.value(u"NBOLETO"_s));  // a slip keeps its number
        r.reenviarRemessa = r.tipo == u"B";
        livro.alteraReceber(codigo, r);
        codigos.append(codigo);
        // One parcel makes vencimentosCopias return an empty list, so a change creates no copies.
        parcelas = 1;
    } else {
        codigos.append(livro.insereReceber(r));
    }
    // Copies take r with its company filled in, but nothing received and no slip number: a number
    // carried over would be shared by the parcels instead of each slip getting its own below.
    LivroCaixa::Receber copia = r;
    copia.data = Clock::today();
    copia.recebido = Decimal();
    copia.boleto = std::nullopt;
    for (const QDate &vencimento : vencimentosCopias(r.vencimento, parcelas)) {
        copia.vencimento = vencimento;
        codigos.append(livro.insereReceber(copia));
    }
    // A bank slip without a number gets the next one, under the lock of the slip numbers.
    if (r.tipo == u"B")
        for (int c : codigos)
            m_dados.UpdateTipoBoleto(c);
    transacao.commit();
    return codigos;
}

}  // namespace kivo

/*
 * Runs the cash session of a checkout against the database: choosing and opening an account,
 * booking money in and out of the drawer, closing the account and composing the voucher.
 * AbrirCaixa has to succeed first, because it puts Lote, idCaixa and vConta into the shared
 * session, and the balance, the movements, the closing and the voucher read them from there. A
 * booking writes a movement of the drawer and, through LancaCaixaGeral, a counter-entry in the
 * general cash book. Both go through the one LivroCaixa held here, inside a numbering lock or a
 * transaction opened by the calling method.
 */
#include "sale/caixa/CaixaPDV.h"

#include "app/ConfiguracoesLoja.h"
#include "app/ContadorGaveta.h"
#include "app/Numerador.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/money/ConversionError.h"
#include "platform/money/NumberFormat.h"
#include "platform/posprinter/TNexoPosPrinter.h"
#include "sale/impressao/ColunasTexto.h"
#include "sale/impressao/ImpressoraTerminal.h"
#include "sale/venda/ErroVenda.h"
#include "sale/venda/TransacaoUnica.h"

#include <QStringList>

namespace kivo {

CaixaPDV::CaixaPDV(TDados &dados, ConfiguracoesLoja &configuracoes, SessaoCaixa &sessao)
    : m_dados(dados), m_configuracoes(configuracoes), m_sessao(sessao), m_livro(dados)
{
}

// The casts pick out the exception types that carry a ready QString message; anything else falls
// back to what(), read as UTF-8. A new exception type with its own message needs a cast here, or
// the operator sees its what() text.
QString CaixaPDV::MensagemDe(const std::exception &erro)
{
    if (const auto *e = dynamic_cast<const ErroVenda *>(&erro))
        return e->mensagem();
    if (const auto *e = dynamic_cast<const DatabaseError *>(&erro))
        return e->message();
    if (const auto *e = dynamic_cast<const ConversionError *>(&erro))
        return e->message();
    return QString::fromUtf8(erro.what());
}

QList<CaixaPDV::Conta> CaixaPDV::ContasDisponiveis()
{
    // An account never opened has a null SITUACAO and counts as closed. AbrirCaixa repeats this
    // condition in its UPDATE, because another terminal may open the account after this list was
    // read; keep the two conditions alike.
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT * FROM CONTAS WHERE (TIPO='S') AND (NOME_TERMINAL=:TERMINAL) AND ((SITUACAO IS NULL) OR (SITUACAO='F')) "
        "AND (ATIVO='S') ORDER BY DESCRICAO"));
    query.setParam(QStringLiteral("TERMINAL"), m_dados.Getcomputer());
    query.open();
    QList<Conta> contas;
    for (query.first(); !query.eof(); query.next())
        contas.append({FieldValue::toInt(query.value(QStringLiteral("CODIGO"))),
                       FieldValue::toString(query.value(QStringLiteral("DESCRICAO")))});
    return contas;
}

QList<CaixaPDV::Conta> CaixaPDV::Planos()
{
    Query planos(m_dados.Conexao, QStringLiteral("Select * from plano ORDER BY DESCRICAO"));
    planos.open();
    QList<Conta> lista;
    for (planos.first(); !planos.eof(); planos.next())
        lista.append({FieldValue::toInt(planos.value(QStringLiteral("CODIGO"))),
                      FieldValue::toString(planos.value(QStringLiteral("DESCRICAO")))});
    return lista;
}

// Zero and negative codes mean that no plan was chosen and are answered without a query.
bool CaixaPDV::planoExiste(int plano)
{
    if (plano <= 0)
        return false;
    Query query(m_dados.Conexao, QStringLiteral("SELECT COUNT(*) FROM PLANO WHERE CODIGO = :C"));
    query.setParam(QStringLiteral("C"), plano);
    return FieldValue::toInt(query.openScalar()) > 0;
}

// `linha` is taken by value and completed here, so whatever the caller put into the fields set
// below is overwritten. No transaction is opened; the caller must hold one if the row has to land
// together with others.
void CaixaPDV::LancaCaixaGeral(LivroCaixa::Lancamento linha)
{
    const DadosEmpresa e = m_configuracoes.empresaAtual();
    linha.empresa = e.codigo;
    linha.conta = e.caixaGeral;
    linha.tipoMovimento = QStringLiteral("VA");
    linha.venda = 0;
    linha.transferencia = 0;
    linha.fpg = m_dados.buscafpg(QStringLiteral("D"));
    linha.usuario = m_sessao.idUsuario;
    m_livro.lanca(linha);
}

// The choice of account is checked outside the try block, so that refusal reaches the operator
// without the "Erro ao abrir caixa!" prefix that every later failure gets.
void CaixaPDV::AbrirCaixa(int conta, const QString &valorTexto)
{
    if (conta <= 0)
        throw ErroVenda(QStringLiteral("Selecione caixa!"));
    try {
        QString texto = valorTexto.trimmed();
        if (texto.isEmpty())
            texto = QStringLiteral("0");
        // A text that is not a number throws here, before any session number is taken.
        const Decimal valor = NumberFormat::toDecimal(texto);

        Query nome(m_dados.Conexao, QStringLiteral("SELECT DESCRICAO FROM CONTAS WHERE CODIGO = :C"));
        nome.setParam(QStringLiteral("C"), conta);
        const QString descricao = FieldValue::toString(nome.openScalar());

        // The number, the open account, its float and the cash-book row land together under the
        // numbering lock, so two terminals opening at once never take the same session.
        const int lote = m_dados.NumeradorExclusivo(
            QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("LOTE"), {}, {}, QStringLiteral("N"), [&](int numero) {
                Query abre(m_dados.Conexao, QStringLiteral(
                    "UPDATE CONTAS SET DATA_ABERTURA=:HOJE, SITUACAO='A', LOTE=:LOTE, ID_USUARIO=:ID "
                    "WHERE CODIGO=:COD AND ((SITUACAO IS NULL) OR (SITUACAO='F'))"));
                abre.setParam(QStringLiteral("HOJE"), Clock::today());
                abre.setParam(QStringLiteral("LOTE"), numero);
                abre.setParam(QStringLiteral("ID"), m_sessao.idUsuario);
                abre.setParam(QStringLiteral("COD"), conta);
                // The UPDATE is both the test and the claim of the account: its WHERE matches a
                // closed account only, so zero changed rows means that someone else got there
                // first. The exception leaves the callback and the whole opening is abandoned.
                if (abre.exec() == 0)
                    throw ErroVenda(QStringLiteral("CAIXA ESTÁ ABERTO POR OUTRO USUÁRIO."));

                LivroCaixa::Movimento movimento;
                movimento.conta = conta;
                movimento.usuario = m_sessao.idUsuario;
                movimento.historico = QStringLiteral("ABERTURA DE CAIXA ");
                movimento.entrada = valor;
                movimento.lote = numero;
                m_livro.movimenta(movimento);
                // The drawer-opening counter is created under the new session number, the same key
                // by which the summary report later reads GAVETA.
                ContadorGaveta::criaContador(m_dados.Conexao, m_dados.chaves(), numero);

                // Runs inside the callback so that a float without an opening plan refuses the
                // whole opening, not just the cash-book row.
                LancaAberturaCaixa(valor, descricao);
            });
        // The session is filled in only after the numbering call has returned, so a failed opening
        // leaves its previous values in place.
        m_sessao.Lote = lote;
        m_sessao.idCaixa = conta;
        m_sessao.vConta = descricao;
    } catch (const std::exception &e) {
        throw ErroVenda(QStringLiteral("Erro ao abrir caixa!\r") + MensagemDe(e));
    }
}

void CaixaPDV::LancaAberturaCaixa(const Decimal &valor, const QString &descricaoConta)
{
    // A float of zero needs no cash-book row, so an account can be opened without money even where
    // no opening plan is configured.
    if (valor <= Decimal())
        return;
    const DadosEmpresa e = m_configuracoes.empresaAtual();
    if (e.planoAbertura == 0)
        throw ErroVenda(QStringLiteral("Plano de contas não foi encontrado!"));
    TransacaoUnica transacao(m_dados.Conexao);
    LivroCaixa::Lancamento linha;
    linha.doc = QStringLiteral("ABRE");
    linha.historico = QStringLiteral("ABERTURA DE CAIXA -") + descricaoConta;
    // The float leaves the general cash for the drawer: 100.00 is an entry in the account's
    // movement and an exit here.
    linha.saida = valor;
    linha.plano = e.planoAbertura;
    LancaCaixaGeral(linha);
    transacao.commit();
}

// Adds three sums in one query. Rows with FKVENDA=0 give the float, supplies and withdrawals; sale
// rows are left out of that sum and just identify the session's sales, whose cash is taken from
// VENDAS_FPG. With a float of 100, a supply of 50, a withdrawal of 30, a cash receipt of 20 and a
// sale paid with 50 against 12 of change, the result is 100 + 50 - 30 + 20 + 38 = 178.
// RDB$DATABASE is Firebird's one-row table, so exactly one value comes back.
Decimal CaixaPDV::SaldoDinheiro()
{
    // Only what is in the drawer: the float, supplies and withdrawals of the session, receipts
    // paid in cash, and cash sale payments less the change given back.
    Query query(m_dados.Conexao, QStringLiteral(
        "SELECT "
        " (SELECT COALESCE(SUM(COALESCE(M.ENTRADA,0) - COALESCE(M.SAIDA,0)),0) FROM CONTAS_MOVIMENTO M "
        "   WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA=0) "
        "+(SELECT COALESCE(SUM(R.VALOR_RECEBIDO),0) FROM CRRECEBIMENTO R "
        "   JOIN FORMA_PAGAMENTO F ON F.CODIGO=R.FK_FORMA_PGTO "
        "   WHERE R.ID_SUBCAIXA=:LOTE AND R.FKUSUARIO=:USUARIO AND F.TIPO='D') "
        "+(SELECT COALESCE(SUM(P.VALOR - COALESCE(P.TROCO,0)),0) FROM VENDAS_FPG P "
        "   JOIN FORMA_PAGAMENTO F ON F.CODIGO=P.ID_FORMA "
        "   WHERE P.VALOR>0 AND P.SITUACAO='F' AND F.TIPO='D' AND P.VENDAS_MASTER IN "
        "     (SELECT M.FKVENDA FROM CONTAS_MOVIMENTO M WHERE M.LOTE=:LOTE AND M.ID_USUARIO=:USUARIO AND M.FKVENDA>0)) "
        "FROM RDB$DATABASE"));
    query.setParam(QStringLiteral("LOTE"), m_sessao.Lote);
    query.setParam(QStringLiteral("USUARIO"), m_sessao.idUsuario);
    return FieldValue::toDecimal(query.openScalar());
}

// Checks run from the cheapest to those that need the database, and the first failure is the one
// reported. Both withdrawal kinds behave alike except for the side of the general cash they are
// booked on.
int CaixaPDV::LancaMovimento(Movimento tipo, const QString &historico, const Decimal &valor, int plano)
{
    const bool sangria = tipo != Movimento::Suprimento;
    const QString texto = historico.trimmed().toUpper();
    if (texto.isEmpty())
        throw ErroVenda(QStringLiteral("Informe o HISTÓRICO!"));
    if (sangria && plano <= 0)
        throw ErroVenda(QStringLiteral("Selecione Tipo de Conta!"));
    if (valor <= Decimal())
        throw ErroVenda(QStringLiteral("Informe o VALOR!"));
    if (sangria) {
        const Decimal saldo = SaldoDinheiro();
        // Taking out exactly the whole balance is allowed. A supply skips this check because it
        // can only raise the balance.
        if (saldo < valor)
            throw ErroVenda(QStringLiteral("Saldo do caixa insuficiente!\rSaldo:") + NumberFormat::format(u"0.00", saldo));
    }
    // Checked before anything is stored, so a movement never lands without its cash-book row.
    if (!planoExiste(plano))
        throw ErroVenda(QStringLiteral("Plano de contas não foi encontrado!"));

    int codigo = 0;
    // The movement and its cash-book row are written within one locked section; `codigo` is
    // captured by reference and carries the new movement's number out of it.
    Numerador::exclusivo(m_dados.Conexao, m_dados.codigoEmpresa(), [&] {
        LivroCaixa::Movimento movimento;
        movimento.conta = m_sessao.idCaixa;
        movimento.usuario = m_sessao.idUsuario;
        movimento.historico = texto;
        movimento.entrada = sangria ? Decimal() : valor;
        movimento.saida = sangria ? valor : Decimal();
        movimento.lote = m_sessao.Lote;
        codigo = m_livro.movimenta(movimento);

        LivroCaixa::Lancamento linha;
        // The document ties the cash-book row to its movement: movement 15 becomes "RET.15" for
        // either kind of withdrawal and "SUP.15" for a supply.
        linha.doc = (sangria ? QStringLiteral("RET.") : QStringLiteral("SUP.")) + QString::number(codigo);
        linha.historico = texto;
        linha.plano = plano;
        // A withdrawal of 200 to the general cash is an exit from the drawer and an entry there.
        // Cash taken out is an exit on both sides, and a supply is an entry in the drawer and an
        // exit from the general cash.
        if (tipo == Movimento::SangriaCaixaGeral)
            linha.entrada = valor;  // the money goes to the general cash
        else
            linha.saida = valor;
        LancaCaixaGeral(linha);
    });
    return codigo;
}

// The finance of the open sale is reversed while its movement rows still exist; they are deleted
// afterwards. The session object is not changed, so Lote and idCaixa keep their values after the
// account is closed.
void CaixaPDV::EncerraConta(int vendaAberta)
{
    TransacaoUnica transacao(m_dados.Conexao);
    if (vendaAberta > 0)
        m_dados.EstornaFinanceiro(vendaAberta);
    Query fecha(m_dados.Conexao, QStringLiteral(
        "UPDATE CONTAS SET ID_USUARIO=NULL, DATA_ABERTURA=NULL, SITUACAO='F', LOTE=0 WHERE CODIGO=:COD"));
    fecha.setParam(QStringLiteral("COD"), m_sessao.idCaixa);
    fecha.exec();
    if (vendaAberta > 0) {
        Query apaga(m_dados.Conexao, QStringLiteral("delete from CONTAS_MOVIMENTO WHERE fkvenda=:COD"));
        apaga.setParam(QStringLiteral("COD"), vendaAberta);
        apaga.exec();
    }
    transacao.commit();
}

QString CaixaPDV::TextoComprovante(int movimento)
{
    Query mov(m_dados.Conexao, QStringLiteral("SELECT DATA, HISTORICO, ENTRADA, SAIDA FROM CONTAS_MOVIMENTO WHERE CODIGO=:C"));
    mov.setParam(QStringLiteral("C"), movimento);
    mov.open();
    if (mov.isEmpty())
        throw ErroVenda(QStringLiteral("Movimento de caixa não encontrado!"));
    const DadosEmpresa empresa = m_configuracoes.empresaAtual();
    const int colunas = ImpressoraTerminal::ler(m_dados.Conexao, m_dados.Getcomputer()).Colunas;

    const Decimal entrada = FieldValue::toDecimal(mov.value(QStringLiteral("ENTRADA")));
    const Decimal saida = FieldValue::toDecimal(mov.value(QStringLiteral("SAIDA")));
    const QString historico = FieldValue::toString(mov.value(QStringLiteral("HISTORICO")));
    // One side of a movement booked by LancaMovimento is zero, so a positive entry is enough to
    // tell a supply from a withdrawal.
    const QString palavra = entrada > Decimal() ? QStringLiteral("SUPRIMENTO") : QStringLiteral("SANGRIA");
    // The clock is read once, so the hour line and the closing line agree. The date line comes
    // from the stored movement instead, and differs from the closing line when the voucher is
    // composed on a later day.
    const QDateTime agora = Clock::now();

    // What the operator and the database hold is printed as text, never obeyed as a tag.
    const auto t = [](const QString &valor) { return TNexoPosPrinter::TextoLiteral(valor); };
    QStringList l;
    l << QStringLiteral("<n>") + t(empresa.fantasia) + QStringLiteral("</n>");
    l << t(empresa.endereco) + u',' + t(empresa.numero);
    l << t(empresa.bairro.trimmed()) + QStringLiteral(" - ") + t(empresa.cidade.trimmed()) + u'-' + t(empresa.uf.trimmed());
    l << QStringLiteral("Fone: ") + t(empresa.fone.trimmed());
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("<n>") + ColunasTexto::Centraliza(palavra, colunas, u'*') + QStringLiteral("</n>");
    l << QStringLiteral("</linha_simples>");
    l << (QStringLiteral("Data....:") + FieldValue::toDate(mov.value(QStringLiteral("DATA"))).toString(QStringLiteral("dd/MM/yyyy"))).left(33);
    l << QStringLiteral("Hora....:") + agora.time().toString(QStringLiteral("hh:mm:ss"));
    l << QStringLiteral("Usuario.:") + t(m_sessao.vUsuario);
    l << QStringLiteral("Caixa...:") + t(m_sessao.vConta);
    l << QStringLiteral("</linha_simples>");
    // Prints a block for each side above zero, which is one block for a movement from
    // LancaMovimento.
    for (const Decimal &valor : {entrada, saida}) {
        if (valor > Decimal()) {
            // The history is cut before TextoLiteral, so the limit of 36 counts characters of the
            // stored text and cannot split what the conversion produces.
            l << QStringLiteral("<n>Ref.....:") + t(historico.left(36)) + QStringLiteral("</n>");
            l << (QStringLiteral("Valor R$:") + NumberFormat::money(valor)).left(36);
        }
    }
    l << QStringLiteral("</linha_simples>");
    l << QStringLiteral("Declaro ter recebido o valor acima, ");
    l << QStringLiteral("<ce> Assinatura </CE>");
    l << QStringLiteral("</linha_dupla>");
    l << QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    l << QStringLiteral("</corte>");
    return l.join(u'\n') + u'\n';
}

}  // namespace kivo

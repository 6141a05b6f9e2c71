/*
 * Finds, in the CONTAS table, the cash account the logged-in operator has open and whether that
 * operator may sell at a given terminal, and builds the sale window's caption. Each look-up runs
 * fresh queries and keeps nothing between calls. The account text that one of them returns is what
 * the static caption method takes to tell an open register from a closed one.
 */
#include "sale/tela/VerificacaoCaixa.h"

#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"

namespace kivo {

VerificacaoCaixa::VerificacaoCaixa(TDados &dados, const SessaoCaixa &sessao) : m_dados(dados), m_sessao(sessao) {}

VerificacaoCaixa::Situacao VerificacaoCaixa::VerificaCaixa(const QString &terminal)
{
    Situacao s;
    Query proprio(m_dados.Conexao, QStringLiteral(
        "select CODIGO, DATA_ABERTURA, LOTE, SITUACAO, NOME_TERMINAL from contas where id_usuario=:id AND SITUACAO='A'"));
    proprio.setParam(QStringLiteral("id"), m_sessao.idUsuario);
    proprio.open();
    s.aberto = !proprio.isEmpty();
    // Without an open account the number and lot stay 0 and the date null, so callers have to test
    // aberto before using them.
    if (s.aberto) {
        s.idCaixa = FieldValue::toInt(proprio.value(QStringLiteral("CODIGO")));
        s.lote = FieldValue::toInt(proprio.value(QStringLiteral("LOTE")));
        s.dataAbertura = FieldValue::toDate(proprio.value(QStringLiteral("DATA_ABERTURA")));
    }

    // Every account of the terminal is looked at, not only the first one: a terminal with two
    // accounts would otherwise be judged by whichever the database returns first.
    Query terminalContas(m_dados.Conexao, QStringLiteral(
        "SELECT NOME_TERMINAL, ID_USUARIO FROM CONTAS WHERE NOME_TERMINAL =:NOME_TERMINAL AND ID_USUARIO > 0"));
    terminalContas.setParam(QStringLiteral("NOME_TERMINAL"), terminal);
    terminalContas.open();
    bool doOperador = false;
    bool deOutro = false;
    for (const QList<QVariant> &linha : terminalContas.rows()) {
        if (FieldValue::toInt(linha.value(1)) == m_sessao.idUsuario)
            doOperador = true;
        else
            deOutro = true;
    }
    // One account of the operator's own outweighs those of others: for operator 7, rows for 7 and
    // 9 give true, and a row for 9 alone gives false. With no rows, the result is true only when
    // the operator has no open account, since an open one would then belong to another terminal.
    if (doOperador)
        s.usuarioValido = true;
    else if (deOutro)
        s.usuarioValido = false;
    else
        s.usuarioValido = !s.aberto;
    return s;
}

QString VerificacaoCaixa::contaAbertaNoTerminal(const QString &terminal)
{
    Query conta(m_dados.Conexao, QStringLiteral(
        "select DESCRICAO from contas where id_usuario=:id AND NOME_TERMINAL=:TERMINAL AND SITUACAO='A'"));
    conta.setParam(QStringLiteral("id"), m_sessao.idUsuario);
    conta.setParam(QStringLiteral("TERMINAL"), terminal);
    conta.open();
    return conta.isEmpty() ? QString() : FieldValue::toString(conta.rows().first().first());
}

QString VerificacaoCaixa::titulo(const QString &versao, const QString &fantasia, const QString &conta,
                                 const QString &usuario, const QString &fabricante)
{
    const QString inicio = QStringLiteral(" KIVO PDV VERSÃO: ") + versao + QStringLiteral(" | ") + fantasia;
    if (conta.isEmpty())
        return inicio + QStringLiteral(" | CAIXA FECHADO ") + QStringLiteral(" | ") + fabricante;
    return inicio + QStringLiteral(" | GUICHÊ: ") + conta + QStringLiteral(" | OPERADOR: ") + usuario + QStringLiteral(" | ")
           + fabricante;
}

}  // namespace kivo

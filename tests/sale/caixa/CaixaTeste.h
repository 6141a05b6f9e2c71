#pragma once

#include "app/DadosTeste.h"
#include "app/GuiTestApp.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Decimal.h"
#include "sale/caixa/CaixaPDV.h"

#include <QApplication>

namespace kivo::test {

// The demo shop on its cash terminal PDV-DEMO (cash account 2, "CAIXA 01", closed), with user 1
// logged in. Helpers write the rows other parts of the program leave in a session.
class CaixaTest : public DadosTest {
protected:
    CaixaTest()
    {
        ensureGuiApplication();
        dados->computador = QStringLiteral("PDV-DEMO");
        dados->nometerminal = dados->computador;
        sessao.idUsuario = 1;
        sessao.vUsuario = QStringLiteral("OPERADOR");
        sessao.tela = QStringLiteral("PDV");
    }

    static Decimal d(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }
    Decimal decimal(const QString &sql, const QVariantMap &p = {})
    {
        const QVariant v = valor(sql, p);
        return v.isNull() ? Decimal() : FieldValue::toDecimal(v);
    }

    // Opens cash account 2 with the float typed as given.
    void abre(const QString &troco = QStringLiteral("100,00")) { CaixaPDV(*dados, *configuracoes, sessao).AbrirCaixa(2, troco); }

    // A paid sale of the session as the payment screen leaves it: its movement row and one
    // payment row per (form, amount, change).
    struct Pagamento {
        int forma;
        const char *valor;
        const char *troco;
    };
    void venda(int codigo, std::initializer_list<Pagamento> pagamentos, int lote = -1, int usuario = -1)
    {
        executa(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, "
                               "ENTRADA, SAIDA, FKVENDA, LOTE) VALUES ((SELECT COALESCE(MAX(CODIGO),0)+1 FROM CONTAS_MOVIMENTO), "
                               "2, :U, 'REF.VENDA', CURRENT_DATE, CURRENT_TIME, 0, 0, :V, :L)"),
                {{QStringLiteral("U"), usuario < 0 ? sessao.idUsuario : usuario},
                 {QStringLiteral("V"), codigo},
                 {QStringLiteral("L"), lote < 0 ? sessao.Lote : lote}});
        for (const Pagamento &p : pagamentos)
            executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, SITUACAO) VALUES "
                                   "((SELECT COALESCE(MAX(CODIGO),0)+1 FROM VENDAS_FPG), :V, :F, :VALOR, :TROCO, 'F')"),
                    {{QStringLiteral("V"), codigo},
                     {QStringLiteral("F"), p.forma},
                     {QStringLiteral("VALOR"), QString::fromLatin1(p.valor)},
                     {QStringLiteral("TROCO"), QString::fromLatin1(p.troco)}});
    }
    // A receivable settled at this checkout in the session.
    void recebimento(int forma, const char *valor, int cliente = 1)
    {
        executa(QStringLiteral("INSERT INTO CRRECEBIMENTO (CODIGO, FKCLIENTE, FK_FORMA_PGTO, VALOR_RECEBIDO, FKUSUARIO, ID_SUBCAIXA) "
                               "VALUES ((SELECT COALESCE(MAX(CODIGO),0)+1 FROM CRRECEBIMENTO), :C, :F, :V, :U, :L)"),
                {{QStringLiteral("C"), cliente},
                 {QStringLiteral("F"), forma},
                 {QStringLiteral("V"), QString::fromLatin1(valor)},
                 {QStringLiteral("U"), sessao.idUsuario},
                 {QStringLiteral("L"), sessao.Lote}});
    }

    qint64 contaCaixa(const QString &where = QStringLiteral("1=1"))
    {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ") + where);
    }
};

}  // namespace kivo::test

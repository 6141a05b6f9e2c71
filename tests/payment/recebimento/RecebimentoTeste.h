/*
 * Sets up the stage for tests that book a sale's payments: a database with one open sale, a
 * logged-in cash session, a fixed clock and screens that answer from flags. The code under test
 * works through the data module's connection, while the tests write and read through the fixture's
 * own `db`, opened with the same settings. DialogosTeste stands between the two and logs what it
 * was asked, so a test can compare the screens shown with the rows that landed. Its flags and logs
 * last for one test and are cleared by hand when a test books several sales.
 */
#pragma once

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "payment/recebimento/DialogosRecebimento.h"
#include "payment/recebimento/FormaPagamento.h"
#include "payment/recebimento/PagamentosSelecionados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"
#include "sale/venda/TotalVenda.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kivo::test {

// Gives the data module a fixed machine name, so nothing that asks it through Getcomputer depends
// on the host running the tests.
class DadosRecebimento : public TDados {
public:
    QString Getcomputer() const override { return QStringLiteral("PDV-DEMO"); }
};

// The screens a booking opens, answered as the test says. The instalments screen answers a
// plan of `parcelas` instalments of 1,00 each. Each screen notes whether a transaction was
// open on the data module's connection while it was up.
class DialogosTeste : public DialogosRecebimento {
public:
    // Keeps a reference only, so the data module has to outlive this object.
    explicit DialogosTeste(TDados &dados) : m_dados(dados) {}

    bool autorizaSupervisor(const QString &titulo) override
    {
        notaTransacao();
        supervisor.push_back(titulo);
        return autoriza;
    }
    std::optional<PlanoParcelas> parcelasPrazo(const PagamentoPrazo &p) override
    {
        notaTransacao();
        prazos.push_back(p);
        // The request is logged before the cancel is looked at, so `prazos` holds cancelled
        // screens too.
        if (!concluiPrazo)
            return std::nullopt;
        PlanoParcelas plano;
        plano.opcao = p.eOpcao;
        plano.idForma = p.idForma;
        plano.idVenda = p.idVenda;
        plano.idCliente = p.idCliente;
        plano.idVendedor = p.idVendedor;
        // Continues the numbering of the sale: sale 42 with primeiraParcela 4 and 3 instalments
        // gives 42/4, 42/5 and 42/6. Due dates are counted from the fixed clock, so 14/03/2026
        // gives 13/04, 13/05 and 12/06. With 0 instalments the plan stays empty.
        for (int k = 1; k <= p.parcelas; ++k)
            plano.parcelas.append({QStringLiteral("%1/%2").arg(p.idVenda).arg(p.primeiraParcela + k - 1),
                                   Clock::today().addDays(30 * k),
                                   Currency::fromInt(1), std::nullopt});
        return plano;
    }
    RespostaPix pix(int venda, Currency valor) override
    {
        notaTransacao();
        pixes.push_back(valor);
        // Runs before confirmaPix is read, so the callback can still change the answer.
        if (naTelaPix)
            naTelaPix();
        RespostaPix r;
        // The code is filled in even when the payment is not confirmed, which lets a test show
        // that an unconfirmed code is not stored on the sale.
        r.confirmado = confirmaPix;
        r.codigo = QStringLiteral("000201-PIX-%1").arg(venda);
        return r;
    }
    void imprimePedido(int venda, const QList<PagamentoSelecionado> &pagamentos, Currency) override
    {
        // Logged before the callback and the failure, so a printout that fails still appears in
        // `saidas`.
        saidas << QStringLiteral("pedido %1 (%2)").arg(venda).arg(pagamentos.size());
        if (depoisDoPedido)
            depoisDoPedido();
        if (!falhaPedido.isEmpty())
            throw std::runtime_error(falhaPedido.toStdString());
    }
    // Drawer, change, order and fiscal note write to the same list, so a test can check their
    // order as well as their text. None of them calls notaTransacao: telasEmTransacao counts only
    // the supervisor, instalments and PIX screens.
    void abreGaveta(int venda) override { saidas << QStringLiteral("gaveta %1").arg(venda); }
    void mostraTroco(Currency troco) override { saidas << QStringLiteral("troco ") + troco.toDecimal().toString(2); }
    void emiteNFCe(int venda, const QList<PagamentoSelecionado> &pagamentos, Currency total, Currency troco) override
    {
        QStringList p;
        for (const PagamentoSelecionado &pg : pagamentos)
            p << pg.forma.tipo + u' ' + pg.valor.toDecimal().toString(2);
        // Lists what each payment records, not what was typed: 150 typed in cash on a sale of 100
        // reads "nfce 42 (D 100.00) total 100.00 troco 50.00".
        saidas << QStringLiteral("nfce %1 (%2) total %3 troco %4")
                      .arg(venda)
                      .arg(p.join(u", "))
                      .arg(total.toDecimal().toString(2), troco.toDecimal().toString(2));
    }

    // The defaults let a booking through; a test turns one off to make that screen refuse.
    bool autoriza = true;
    bool concluiPrazo = true;
    bool confirmaPix = true;
    QStringList supervisor;
    QList<PagamentoPrazo> prazos;
    QList<Currency> pixes;
    QStringList saidas;
    QString falhaPedido;  // the order printout fails with this text
    std::function<void()> depoisDoPedido;  // what happens once the order printout is done
    std::function<void()> naTelaPix;  // what happens elsewhere while the PIX screen is up
    int telasEmTransacao = 0;  // screens shown while a transaction was open

private:
    void notaTransacao()
    {
        if (m_dados.Conexao.inTransaction())
            ++telasEmTransacao;
    }

    TDados &m_dados;
};

// The demo shop with Dados logged in as user 1 on cash account 2, session 7, the clock on
// 14/03/2026 and sale 42 of 100,00 for the default customer waiting to be paid. `db` is a
// second attachment: it sees only what was committed.
class RecebimentoTeste : public ::testing::Test {
public:
    RecebimentoTeste() : db(TestDatabase::Template::Demo)
    {
        // Set before the data module exists. The explicit time zone makes this the same instant on
        // a host in another zone.
        Clock::setFixed(QDateTime(hoje, QTime(10, 30), QTimeZone("America/Sao_Paulo")));
        dados = std::make_unique<DadosRecebimento>();
        dados->setPastaPrograma(pasta.path());
        dados->Conexao.open(db.settings());
        // Built on the data module, and for that reason released before it in the destructor.
        configuracoes = std::make_unique<ConfiguracoesLoja>(*dados);
        sessao.idUsuario = 1;
        sessao.idCaixa = 2;
        sessao.Lote = 7;
        sessao.TerminalCaixa = true;
        venda(42, QStringLiteral("100"));
    }
    ~RecebimentoTeste() override
    {
        configuracoes.reset();
        dados.reset();
        // The fixed time is static state and would carry over into later tests if it were not
        // released here.
        Clock::reset();
    }

    void venda(int codigo, const QString &total, int cliente = 1)
    {
        // Writes a sale still open (SITUACAO 'X') with seller 2, the state nadaGravado expects to
        // find again after a refusal. The issue date is a literal and has to be changed together
        // with `hoje`.
        executa(QStringLiteral(
                    "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, DATA_EMISSAO, ID_CLIENTE, NOME, "
                    "FK_USUARIO, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, TROCO, PERCENTUAL, "
                    "PERCENTUAL_ACRESCIMO, TOTAL_TROCA) VALUES (:C, 1, 'X', 'V', '2026-03-14', :CLI, "
                    "(SELECT RAZAO FROM PESSOA WHERE CODIGO = :CLI), 1, 2, :T, 0, 0, :T, 0, 0, 0, 0)"),
                {{QStringLiteral("C"), codigo}, {QStringLiteral("CLI"), cliente}, {QStringLiteral("T"), total}});
    }
    void empresa(const QString &coluna, const QVariant &v)
    {
        // A column name cannot be bound as a parameter, so it is spliced into the text; only the
        // value is bound.
        executa(QStringLiteral("UPDATE EMPRESA SET %1 = :V WHERE CODIGO = 1").arg(coluna), {{QStringLiteral("V"), v}});
    }

    FormaPagamento forma(int codigo)
    {
        // Reads the method as stored at the moment of the call. A test that changes
        // FORMA_PAGAMENTO has to do so before it asks for the method. A row with this code must
        // exist.
        Query q(db.connection(), QStringLiteral("SELECT * FROM FORMA_PAGAMENTO WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), codigo);
        q.open();
        FormaPagamento f;
        f.codigo = codigo;
        f.descricao = FieldValue::toString(q.value(QStringLiteral("DESCRICAO")));
        f.tipo = FieldValue::toString(q.value(QStringLiteral("TIPO")));
        f.tecla = FieldValue::toString(q.value(QStringLiteral("TECLA")));
        f.taxa = FieldValue::toDecimal(q.value(QStringLiteral("TAXA")));
        f.dias = FieldValue::toInt(q.value(QStringLiteral("DIAS")));
        f.fkContaDestino = FieldValue::toInt(q.value(QStringLiteral("FKCONTADESTINO")));
        f.parcelas = FieldValue::toInt(q.value(QStringLiteral("PARCELAS")));
        f.intervalo = FieldValue::toInt(q.value(QStringLiteral("INTERVALO")));
        f.geraCR = FieldValue::toString(q.value(QStringLiteral("GERACR")));
        return f;
    }

    int executa(const QString &sql, const QVariantMap &parametros = {}) { return db.exec(sql, parametros); }
    // Every row of a query, each as "A|B|C" with the values as the database gives them.
    QStringList linhas(const QString &sql, const QVariantMap &parametros = {}) { return linhas(db, sql, parametros); }
    // Static and given its database, so it also serves a TestDatabase other than the fixture's.
    static QStringList linhas(TestDatabase &banco, const QString &sql, const QVariantMap &parametros = {})
    {
        Query query(banco.connection(), sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
        QStringList r;
        for (const auto &linha : query.rows()) {
            QStringList campos;
            for (const QVariant &v : linha)
                campos << texto(v);
            r << campos.join(u'|');
        }
        return r;
    }
    // Dates in ISO form and numbers in C-locale, the shortest exact text.
    static QString texto(const QVariant &v)
    {
        // Null has its own word, so it can be told apart from an empty text, which gives an empty
        // field.
        if (!v.isValid() || v.isNull())
            return QStringLiteral("null");
        switch (v.metaType().id()) {
        case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
        case QMetaType::QTime: return v.toTime().toString(Qt::ISODate);
        case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
        case QMetaType::QString: return v.toString();
        // Integers and decimals both end up here, so a count of 2 reads "2" and an amount of
        // 100.00 reads "100", whatever scale the column has.
        default: return FieldValue::toDecimal(v).toString();
        }
    }
    QString valor(const QString &sql, const QVariantMap &parametros = {})
    {
        const QStringList r = linhas(sql, parametros);
        // No row gives an empty string, while a row with a null field gives "null". Rows after the
        // first are dropped.
        return r.isEmpty() ? QString() : r.first();
    }
    qint64 conta(const QString &tabela, const QString &coluna, int venda = 42)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :V").arg(tabela, coluna), {{QStringLiteral("V"), venda}})
            .toLongLong();
    }

    // The text must be a valid amount, because the result of parse is dereferenced without a
    // check.
    static Currency c(const char *texto) { return *Currency::parse(QString::fromLatin1(texto)); }

    const QDate hoje{2026, 3, 14};
    TestDatabase db;
    QTemporaryDir pasta;
    ScriptedDialogService dialogos;
    std::unique_ptr<DadosRecebimento> dados;
    std::unique_ptr<ConfiguracoesLoja> configuracoes;
    SessaoCaixa sessao;
};

}  // namespace kivo::test

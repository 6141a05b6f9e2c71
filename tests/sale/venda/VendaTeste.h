#pragma once

#include "app/ConfiguracoesLoja.h"
#include "app/SessaoCaixa.h"
#include "app/TDados.h"
#include "platform/Clock.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/ScriptedDialogService.h"
#include "platform/money/Decimal.h"
#include "sale/venda/EntradaItem.h"
#include "sale/venda/TDMEstoque.h"
#include "sale/venda/TelaVenda.h"
#include "sale/venda/VendaPDV.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

class DadosVenda : public TDados {
public:
    QString Getcomputer() const override { return QStringLiteral("PDV-DEMO"); }
};

// The sale screen as the tests answer it: variant and serial choices given in advance, and what
// was asked of it.
class TelaTeste : public TelaVenda {
public:
    void focaCodigo() override { ++focosCodigo; }
    void focaQuantidade() override { ++focosQuantidade; }
    void finalizaVenda() override { ++finalizacoes; }
    int escolheGrade(int produto) override
    {
        gradesPedidas.push_back(produto);
        return grade;
    }
    std::optional<QString> informaSerial() override
    {
        ++seriaisPedidos;
        return serial;
    }

    int focosCodigo = 0;
    int focosQuantidade = 0;
    int finalizacoes = 0;
    int grade = 0;
    std::vector<int> gradesPedidas;
    std::optional<QString> serial;
    int seriaisPedidos = 0;
};

// A copy of the demo shop with Dados logged in as user 1 on the cash terminal (cash account 2,
// session 7), the clock fixed on 14/03/2026, the stock module and the sale service over it.
// `db` is a second attachment: what it reads was committed by Dados.
class VendaTest : public ::testing::Test {
public:
    VendaTest() : db(TestDatabase::Template::Demo)
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 30), QTimeZone("America/Sao_Paulo")));
        dados = std::make_unique<DadosVenda>();
        dados->setPastaPrograma(pasta.path());
        dados->Conexao.open(db.settings());
        sessao.idUsuario = 1;
        sessao.FTIpoPDV = QStringLiteral("PDV");
        sessao.tela = QStringLiteral("PDV");
        sessao.TerminalCaixa = true;
        sessao.idCaixa = 2;
        sessao.Lote = 7;
        configuracoes = std::make_unique<ConfiguracoesLoja>(*dados);
        estoque = std::make_unique<TDMEstoque>(dados->Conexao);
        venda = std::make_unique<VendaPDV>(*dados, *configuracoes, sessao, *estoque);
        venda->setTela(&tela);
        entrada = std::make_unique<EntradaItem>(*venda);
        entrada->prepara();
    }
    ~VendaTest() override
    {
        entrada.reset();
        venda.reset();
        estoque.reset();
        configuracoes.reset();
        dados.reset();
        Clock::reset();
    }

    // A company switch as the back office would set it (column names are the test's own).
    void empresa(const QString &coluna, const QVariant &valor)
    {
        executa(QStringLiteral("UPDATE EMPRESA SET %1 = :V WHERE CODIGO = 1").arg(coluna), {{QStringLiteral("V"), valor}});
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
        entrada->prepara();
    }
    void produto(int codigo, const QString &atribuicoes, const QVariantMap &parametros = {})
    {
        QVariantMap p = parametros;
        p.insert(QStringLiteral("CODIGO"), codigo);
        executa(QStringLiteral("UPDATE PRODUTO SET %1 WHERE CODIGO = :CODIGO").arg(atribuicoes), p);
    }

    // The product looked up by code, as the code field's exit would find it, with the code and
    // quantity fields as typed.
    bool busca(const QString &codigo, const QString &quantidade = QStringLiteral("1"))
    {
        venda->entrada.codigo = codigo;
        venda->entrada.quantidade = quantidade;
        return venda->consulta.BuscaProdutoCodigo(1, codigo);
    }
    // Looks the product up and inserts it with the quantity and price given (the price the
    // product has in this sale when none is given).
    bool vende(const QString &codigo, const Decimal &qtd = Decimal(1), std::optional<Decimal> preco = std::nullopt)
    {
        if (!busca(codigo))
            return false;
        const Decimal p = preco ? *preco : venda->consulta.qryPesqProd.field(QStringLiteral("VIRTUAL_PRECO")).asDecimal();
        return venda->InsereItemVenda(codigo, QString(), p, qtd);
    }

    int executa(const QString &sql, const QVariantMap &parametros = {}) { return db.exec(sql, parametros); }
    QVariant valor(const QString &sql, const QVariantMap &parametros = {}) { return db.scalar(sql, parametros); }
    qint64 inteiro(const QString &sql, const QVariantMap &parametros = {})
    {
        return FieldValue::toInt64(valor(sql, parametros));
    }
    Decimal decimal(const QString &sql, const QVariantMap &parametros = {})
    {
        const QVariant v = valor(sql, parametros);
        return v.isValid() ? FieldValue::toDecimal(v) : Decimal();
    }
    Decimal estoqueDe(int produto)
    {
        return decimal(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = :C"), {{QStringLiteral("C"), produto}});
    }
    Decimal estoqueFiscal(int produto)
    {
        return decimal(QStringLiteral("SELECT QTD_FISCAL FROM PRODUTO WHERE CODIGO = :C"), {{QStringLiteral("C"), produto}});
    }
    Decimal estoqueGrade(int grade)
    {
        return decimal(QStringLiteral("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = :C"), {{QStringLiteral("C"), grade}});
    }
    qint64 linhas()
    {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = :V"),
                       {{QStringLiteral("V"), venda->codigoVenda()}});
    }
    Decimal totalVenda()
    {
        return decimal(QStringLiteral("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = :V"), {{QStringLiteral("V"), venda->codigoVenda()}});
    }

    static Decimal d(const char *texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

    TestDatabase db;
    QTemporaryDir pasta;
    ScriptedDialogService dialogos;
    TelaTeste tela;
    std::unique_ptr<DadosVenda> dados;
    std::unique_ptr<ConfiguracoesLoja> configuracoes;
    SessaoCaixa sessao;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<VendaPDV> venda;
    std::unique_ptr<EntradaItem> entrada;
};

}  // namespace kivo::test

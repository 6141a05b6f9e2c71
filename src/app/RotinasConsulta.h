#pragma once

#include "platform/money/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kivo {

class TDados;

// Look-ups and small routines of the data module that the back office's screens share with the
// checkout: names, e-mails and codes of people and products, the NF-e numbering of a series,
// account plans, menu groups, a product's prices after a purchase, denormalised names, the
// program's folders, running another program and the support contacts.
class RotinasConsulta {
public:
    explicit RotinasConsulta(TDados &dados);

    // EMAIL1 of the person; empty when there is no such person.
    QString buscaemailPessoa(int pessoa);
    // DESCRICAO of the product with that code, or that barcode; empty when none.
    QString BuscaDescricaoProduto(int produto);
    QString BuscaDescricaoProdutoBarra(const QString &codBarra);
    // CODIGO of the first person whose column `coluna` (a column of PESSOA) equals `valor`;
    // 0 when none. The column is checked against the table before any SQL is built, and the
    // value is a parameter.
    int buscacodigoPessoa(const QString &coluna, const QVariant &valor);
    // CODIGO of the first product whose column `coluna` (a column of PRODUTO) equals `valor`;
    // "Produto não encontrado!" when none.
    int buscacodigoProduto(const QString &coluna, const QVariant &valor);
    // The largest NUMERO of the company's NF-e of the series (0 when none), read under the
    // company's lock (Numerador): `grava`, when given, stores the note that takes the next
    // number before another terminal may read.
    int GeraNumeroNFe(int empresa, const QString &serie, const std::function<void(int maior)> &grava = {});
    // Whether an account plan with that code exists.
    bool BuscaPlanoConta(int codigo);
    // The menu group of the screen named in the data module's aMenu.
    void UpdateTela(const QString &grupo);
    // The product's prices after a purchase: cost, cost with its percentage (PR_CUSTO2, two
    // places, halves away from zero), sale price (two places), margin over PR_CUSTO2 and the
    // purchase; a changed sale price dates the price today (the shop's day). All in one
    // transaction, run again when another checkout changes the product meanwhile; a failure
    // changes nothing and reaches the caller.
    void AjustaPreco(int produto, int compra, const Decimal &precoVenda, const Decimal &custo);
    // Fills the names left empty on the documents of a screen: "compra", "orcamento", "os" or
    // "nfe" (any other name: nothing).
    void AjustaCamposNovos(const QString &tela);
    // The program's working folders under its folder, those missing created.
    void CriaPastas();
    static const QStringList &pastasPrograma();
    // Runs `programa` with its arguments and waits for its end (see ExecucaoProcesso); its
    // exit code.
    static int ExecuteAndWaitEx(const QString &programa, const QStringList &argumentos = {});
    // The text followed by the support contacts of the CONFIG row, in the plain message box.
    void ChamaContato(const QString &texto);
    // What ChamaContato shows.
    QString textoContato(const QString &texto);

private:
    int codigoPorColuna(const QString &tabela, const QString &coluna, const QVariant &valor);

    TDados &m_dados;
};

}  // namespace kivo

#pragma once

#include "platform/money/Decimal.h"

#include <QString>

namespace kivo {

class VendaPDV;

// The item entry of the sale screen without the window: what happens when the operator enters
// and leaves the code and quantity fields (look-up, scale, variant and serial steps, fast
// checkout or confirm mode), on the entry area of the sale.
class EntradaItem {
public:
    explicit EntradaItem(VendaPDV &venda);

    bool PesquisaProduto = true;  // look-ups on entering the code field run only while true
    QString vPesquisa;            // the code looked up

    // What the screen's creation sets: the product statement and the fast-checkout switch.
    void prepara();

    void edt_codigo_barrasEnter();
    void edt_codigo_barrasExit();
    // False (after the warning) when the quantity field holds anything but digits and ",".
    bool edt_QtdeExit();
    // The confirm step of confirm mode: the line of the product shown, at the price typed in
    // the price field (the shown price when left blank) and the quantity field's quantity.
    bool ConfirmaItem(const QString &precoTexto = {});

    void BuscaProduto(const QString &T, const QString &R);
    void SelecionaProduto(const QString &texto);
    void ProdutoNaoCadastrado();

    // The scale's weight in the quantity field, for a weighed product when the company uses one.
    void LerPesoBalanca();

    bool EscolheGrade();  // false: the variant dialog was left without a choice
    void MostraPrecoGrade(const Decimal &qtd);
    void LeSerial();
    int BuscaSerial(int produto, int venda, const QString &serie, const Decimal &preco);

private:
    bool insereDaEntrada();
    Decimal quantidadeDaEntrada() const;
    QString campoProduto(const QString &coluna) const;

    VendaPDV &m_venda;
};

}  // namespace kivo

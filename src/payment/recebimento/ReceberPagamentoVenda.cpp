#include "payment/recebimento/ReceberPagamentoVenda.h"

#include "app/TDados.h"
#include "payment/recebimento/DialogosRecebimentoTelas.h"
#include "payment/recebimento/TFormReceberPagamento.h"
#include "sale/venda/VendaAPagar.h"

namespace kivo {

bool ReceberPagamentoVenda(QWidget *pai, const VendaAPagar &venda)
{
    TDados *dados = TDados::instancia();
    if (!dados)
        return false;
    DialogosRecebimentoTelas telas(*dados, pai);
    TFormReceberPagamento form(*dados, telas, pai);
    telas.setPai(&form);
    form.iLiberarFecharTela = 0;
    form.FID_Venda = venda.idVenda;
    form.FID_Usuario = venda.idUsuario;
    form.vPessoa = venda.pessoa;
    form.AbreVenda(venda.total);
    form.exec();
    return form.var_Finalizou;
}

}  // namespace kivo

#pragma once

#include "app/Inicializacao.h"
#include "sale/tela/TFormPrincipal.h"

#include <memory>

class QWidget;

namespace kivo {

class AprovacaoSupervisor;
class IdentificadoresCobranca;
class ImpressaoFiscal;
class NotasOffline;
class ReceberPagamentoVenda;
class TDMSat;
class TdmNFe;
struct VendaPagaNFCe;

// The one place that builds the program: the start-up of Inicializacao with this program's
// pieces in it, and the services handed to the screens that use them. The receipt-printer and
// stock modules are made here; the sale screen gets the data module, the shop's settings, the
// cash session, the stock, the receipt printer, the payment screen and the supervisor's approval
// (which checks passwords against the sale screen's own user-access component).
class MontagemPrograma {
public:
    // `opcoes`: the sale screen's own (splash time, access settings, how it ends); what the
    // assembly provides is filled in here.
    explicit MontagemPrograma(TFormPrincipal::Opcoes opcoes = {},
                              Inicializacao::Fabricas fabricas = Inicializacao::Fabricas::padrao());
    ~MontagemPrograma();
    MontagemPrograma(const MontagemPrograma &) = delete;
    MontagemPrograma &operator=(const MontagemPrograma &) = delete;

    Inicializacao &inicio() { return m_inicio; }
    // The sale screen once made; nullptr before or when the start-up stopped.
    TFormPrincipal *principal() const;
    AprovacaoSupervisor *supervisor() const { return m_supervisor.get(); }
    // The bank collection's identifier objects, made among the unit initialisations; they draw
    // keys once the data module is connected.
    IdentificadoresCobranca *identificadores() const { return m_identificadores.get(); }

    // Releases the screens and modules (while the application object still exists).
    void encerra();

private:
    std::unique_ptr<QObject> criaPrincipal();
    void emiteNFCe(QWidget *pai, int venda, const VendaPagaNFCe &paga);
    // The NFC-e backlog of this terminal's series at the closing (said when still open) or leaving.
    void resolvePendenciasNFCe(bool fechamento);
    // The fiscal components, made at their first use, and the road of their printouts.
    TdmNFe &nfe();
    TDMSat &sat();
    ImpressaoFiscal impressaoFiscal();

    // Released last, after everything the start-up made (members go in reverse order).
    std::unique_ptr<IdentificadoresCobranca> m_identificadores;
    TFormPrincipal::Opcoes m_opcoes;
    std::unique_ptr<AprovacaoSupervisor> m_supervisor;
    std::unique_ptr<ReceberPagamentoVenda> m_receber;
    std::unique_ptr<NotasOffline> m_notasOffline;  // the sale screen's look at the offline NFC-e
    // The NF-e component of the fiscal receipts, made at the first F4 or reprint.
    std::unique_ptr<TdmNFe> m_nfe;
    // The SAT component of the CF-e receipts, made at the first F4 or reprint.
    std::unique_ptr<TDMSat> m_sat;
    Inicializacao m_inicio;
};

}  // namespace kivo

#pragma once

#include "fiscal/nfce/RegistroNFCe.h"
#include "fiscal/nfce/TransmissaoNFCe.h"
#include "fiscal/nfce/VendaPagaNFCe.h"

#include <QString>

#include <functional>

namespace kivo {

class Connection;
class DialogService;
class EmissaoCFe;
class GeradorChaves;
class TNexoNFe;

// The emission of a paid sale's NFC-e, as F6 on the emission form runs it: terminal and version
// checks, the component's configuration, the fiscal stock check, the record, the pending offline
// notes of the series, the query of an attempt whose answer was lost, the filling and the sending.
class EmissaoNFCe {
public:
    EmissaoNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, DialogService &dialogos, int lote);

    // Configures the component and the printer before a NFC-e from the terminal's TIPOIMPRESSORA
    // ("1": A4, else the roll); what it throws is shown.
    std::function<void(const QString &tipoImpressora)> configurar;
    // Opens the cash drawer of a terminal with USAGAVETA 'S' (raises when it cannot).
    std::function<void()> abrirGaveta;
    // Items short of fiscal stock: the substitution form on the sale; answers whether a
    // substitution was written. Unset: the shortage only stops the emission.
    std::function<bool(int venda)> mostrarEstoqueFiscal;
    TransmissaoNFCe &transmissao() { return m_transmissao; }
    // The CF-e road of a company on SAT ("S") or MF-e ("M"); without it their F6 only says so.
    void setEmissaoCFe(EmissaoCFe *cfe) { m_cfe = cfe; }

    // Answers whether the emission reached an outcome (the form then closes); false when it stopped
    // with a message and the operator may press F6 again.
    bool Emitir(int venda, const QString &terminal, const VendaPagaNFCe &paga);
    // What F6 says of a record that already reached its outcome; empty when the sale may be issued.
    static QString DesfechoJaRegistrado(CicloNFCe::Estado estado);
    // The sale's items whose product has less fiscal stock than the item's quantity.
    int ContarItensSemEstoqueFiscal(int venda);

private:
    Connection &m_conexao;
    TNexoNFe &m_nexo;
    DialogService &m_dialogos;
    RegistroNFCe m_registro;
    TransmissaoNFCe m_transmissao;
    EmissaoCFe *m_cfe = nullptr;
};

}  // namespace kivo

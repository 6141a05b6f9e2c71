#pragma once

#include "fiscal/cfe/SessoesPendentesCFe.h"
#include "fiscal/nfce/ConsumidorNFCe.h"
#include "fiscal/nfce/RegistroNFCe.h"

#include <QString>

#include <functional>
#include <optional>

namespace kivo {

class Connection;
class GeradorChaves;
class TDMSat;

// The CF-e of a paid sale, issued through the SAT device or the MF-e integrator of TDMSat: the
// fiscal record, the device's status, the CF-e filled from the record, sent, stored and printed.
//
// The accepted CF-e is stored (record 'T' with its key, number, device serial and XML, the sale
// made fiscal) before its receipt is printed, so a printer failure leaves the CF-e stored and
// only the print to repeat; a sale whose record already holds an accepted CF-e is never sent
// again: F6 prints its stored receipt. The session number of a sending is kept on disk until its
// answer is settled; when an answer was lost, or storing an accepted CF-e failed, the next F6
// asks the device for that session and stores the CF-e it issued then. A refusal, bad data or a
// device failure leaves the record in 'O' and nothing printed. What stops the road is thrown as
// ErroEmissaoNFCe with the operator's message.
class EmissaoCFe {
public:
    // `lote`: the cash session the sale's fiscal fields receive; `idCaixa`: the cash register number.
    EmissaoCFe(Connection &conexao, GeradorChaves &chaves, TDMSat &dmSat, int lote, int idCaixa);

    // Configures the SAT component and its receipt from the rows of company `empresa` and terminal
    // `terminal`.
    void ConfiguraSAT(int empresa, const QString &terminal);

    // Issues (or, when already accepted, prints again) the CF-e of sale `venda`. `consumidor`: the
    // consumer identified on the emission form; without one, the sale's customer or CPF_NOTA.
    void Emitir(int venda, const QString &terminal, const std::optional<ConsumidorNFCe> &consumidor = std::nullopt);
    // Told after each receipt printed, with where it went (TDMSat::DestinoImpressao).
    std::function<void(const QString &destino)> aoImprimir;

    // The record written again and the component's CF-e filled from it; returns the record's CODIGO.
    int MontarCFe(int venda, const QString &terminal, const std::optional<ConsumidorNFCe> &consumidor = std::nullopt);
    // Sends the component's CF-e of sale `venda` under a session number kept on disk first; throws
    // when the device cannot be reached (the number stays: the device may have issued it).
    void EnviarCFe(int venda);
    // The accepted CF-e on record `registro`, and the sale made fiscal, in one transaction.
    void GravarRetornoCFe(int venda, int registro);

    const SessoesPendentesCFe &SessoesPendentes() const { return m_sessoes; }

private:
    void imprimeExtrato();
    // A session left pending for the sale: true when the device had issued its CF-e, now stored.
    // Throws while the device cannot tell.
    bool RecuperarSessao(int venda, int registro);
    void preencherDestinatario(int venda, int registro, const std::optional<ConsumidorNFCe> &consumidor);
    void preencherItens(int registro);
    void preencherPagamentos(int venda, int registro);
    // Whether the component's CF-e holds record `registro`'s items, in their order.
    bool cfeDoRegistro(int registro);
    // The stored XML of an accepted CF-e of the sale; empty when there is none.
    QString cfeAceito(int venda);

    Connection &m_conexao;
    TDMSat &m_dmSat;
    RegistroNFCe m_registro;
    SessoesPendentesCFe m_sessoes;
    int m_lote;
    int m_idCaixa;
};

}  // namespace kivo

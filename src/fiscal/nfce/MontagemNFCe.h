#pragma once

#include "fiscal/nfce/ConsumidorNFCe.h"
#include "fiscal/nfce/VendaPagaNFCe.h"

#include <QDateTime>
#include <QString>

namespace kivo {

class Connection;
class NotaFiscal;
struct TDest;
class TNexoNFe;

// Fills the NFC-e of a fiscal record (NFCE_MASTER and its NFCE_DETALHE rows) into the component's
// batch from the company, parameter, terminal and support rows, and generates its XML.
class MontagemNFCe {
public:
    explicit MontagemNFCe(Connection &conexao);

    // Adds the note of record `registro` to the batch of `nexo`, fills it and generates it.
    // `venda`: the payments and the sale's TOTAL and TROCO from the payment screen. Any failure is
    // thrown as ErroEmissaoNFCe "Erro:" + its message.
    NotaFiscal &MontarNFCe(TNexoNFe &nexo, int registro, const VendaPagaNFCe &venda);

    // Turns a filled note into its offline (tpEmis 9) form: entry into contingency and issue at the
    // fiscal moment `entrada`, with the reason, and generates it again (the key changes with the
    // emission form).
    static void TornarContingencia(NotaFiscal &nota, const QDateTime &entrada, const QString &justificativa);

    // The recipient group of the consumer the emission form identified.
    static void preencherDestinatario(TDest &dest, const ConsumidorNFCe &consumidor);

private:
    void preencher(TNexoNFe &nexo, NotaFiscal &nota, int registro, const VendaPagaNFCe &venda);

    Connection &m_conexao;
};

}  // namespace kivo

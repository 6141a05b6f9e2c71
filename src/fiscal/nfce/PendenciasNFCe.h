#pragma once

#include "fiscal/nfce/RegistroNFCe.h"
#include "fiscal/nfce/TransmissaoNFCe.h"

#include <QList>
#include <QString>

namespace kivo {

class Connection;
class DialogService;
class GeradorChaves;
class TNexoNFe;

// The fiscal backlog of a terminal's series settled outside an F6, at the cash closing and when the
// program leaves: the offline notes go out and the numbers given up after a sending without answer
// are settled by the authority's word (TransmissaoNFCe: cancelled when authorised, voided when the
// authority does not know them once their wait is over), waiting at most one time-out. What is still
// open (given-up numbers and offline notes) is written to the log and listed for the closing to say
// once, with its number and key.
class PendenciasNFCe {
public:
    struct Pendente {
        int numero = 0;
        QString chave;
        bool retaguarda = false;    // left for the back office on the authority's refusal (FLAG 'I')
        bool contingencia = false;  // a sale's offline note not yet authorised; else a given-up number
    };

    PendenciasNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, DialogService &dialogos, int lote);

    // The series of a terminal that issues NFC-e and has a backlog (offline notes to send or
    // numbers given up still open); empty when there is nothing to settle, so nothing is asked.
    static QString SerieComPendencias(Connection &conexao, int empresa, const QString &terminal);

    TransmissaoNFCe &transmissao() { return m_transmissao; }

    // Settles what the authority's word settles now; answers what is still open.
    QList<Pendente> Resolver(int empresa, const QString &serie);
    // What the series still has open, by number: the given-up numbers not cancelled nor voided, then
    // the offline notes not yet authorised.
    QList<Pendente> Abertas(int empresa, const QString &serie);
    // What the closing says of them; empty when there is none.
    static QString Aviso(const QList<Pendente> &pendentes);

private:
    Connection &m_conexao;
    RegistroNFCe m_registro;
    TransmissaoNFCe m_transmissao;
};

}  // namespace kivo

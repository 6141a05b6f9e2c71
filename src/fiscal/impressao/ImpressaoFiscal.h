#pragma once

#include "sale/reimpressao/Reimpressao.h"

#include <QString>

namespace kivo {

class Connection;
class TDMSat;
class TdmNFe;

// The one road of every fiscal receipt to this terminal's printer: a record's stored document, an
// NFC-e through the NF-e component's printout of the terminal's layout (TdmNFe::ImprimirNFe), a
// CF-e through the SAT component's receipt. The first print of a note and its reprints take it,
// so both print what the document holds, the same way.
class ImpressaoFiscal {
public:
    // `nfe` may be null where only CF-e are printed; `empresa`, `terminal` and `idCaixa` are those
    // the SAT component is configured for.
    ImpressaoFiscal(Connection &conexao, TdmNFe *nfe, TDMSat &sat, int empresa, const QString &terminal, int idCaixa);

    // Prints a listed record again; returns where it went (ImprimirNFe's and the SAT receipt's
    // errors reach the caller).
    QString reimprime(const Reimpressao::NFCe &registro, const QString &parcelas = {});
    // The first print of the note of key `chave` just authorised or recorded offline: its record's
    // document and taxes, as every reprint of it prints them, and the sale's instalments on term
    // (`parcelas`, TDados::GetParcelas) in its additional information.
    QString imprimeNFCe(const QString &chave, const QString &parcelas = {});

private:
    QString imprimeNFe(const QString &xml, const QString &situacao, const Decimal &federal, const Decimal &municipal,
                       const Decimal &estadual, const QString &parcelas);
    QString imprimeCFe(const QString &xml);

    Connection &m_conexao;
    TdmNFe *m_nfe;
    TDMSat &m_sat;
    int m_empresa;
    QString m_terminal;
    int m_idCaixa;
};

}  // namespace kivo

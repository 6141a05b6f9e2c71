#pragma once

#include <QString>

namespace kivo {

class Connection;
class GeradorChaves;

// The fiscal record of a sale: its NFCE_MASTER row and one NFCE_DETALHE row per item, the sale's
// fiscal fields and the removal of its zero payments.
//
// The record is written whole or not at all: every check (items, NCM, CFOP, IBPT row, the
// consumer's CPF/CNPJ) runs before the first write, and the writes run in one transaction. A new
// record draws its number under the lock of the company row (Numerador), counted per series and
// company, so two checkouts never take the same number. A record written again for the same sale
// keeps its CODIGO, NUMERO and CNF and has its items rebuilt.
class RegistroNFCe {
public:
    RegistroNFCe(Connection &conexao, GeradorChaves &chaves);

    // Writes the record of sale `venda` for terminal `terminal` (VENDAS_TERMINAIS.NOME: its SERIE
    // and NUMERACAO_INICIAL); returns the record's CODIGO. Throws ErroEmissaoNFCe with the
    // operator's message for bad data, DatabaseError for the database.
    int GravarNFCe(int venda, const QString &terminal);

    // The sale becomes fiscal: SITUACAO 'F', TIPO 'V', FLAG_NFCE `flag`, the cash session `lote`
    // and NECF the record's NUMERO.
    void AtualizarVendaFiscal(int venda, const QString &flag, int lote);
    // Zero payments that went through no TEF are dropped.
    void LimparPagamentosZerados(int venda);

private:
    Connection &m_conexao;
    GeradorChaves &m_chaves;
};

}  // namespace kivo

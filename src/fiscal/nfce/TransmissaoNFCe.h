#pragma once

#include <QString>

#include <functional>

namespace kivo {

class Connection;
class DialogService;
class GeradorChaves;
class NotaFiscal;
class RegistroNFCe;
class TDMEstoque;
class TNexoNFe;

// Sends the NFC-e of a fiscal record and turns the authority's answer into the record's state:
// 'T' authorised (printed), 'C' cancelled, 'X' denied, 'D' rejected for good or an unconfirmed
// duplicate, and 'O' for a note issued offline. Each of these ends with the sale's fiscal fields.
//
// Only a failure to reach the authority takes the offline road: the note is rebuilt as an
// offline contingency NFC-e (tpEmis 9, entry time and reason, its own key), signed again with the
// offline QR code, checked by the business rules and stored in 'O' with its signed XML, to be sent
// before the next note of the series (EnviarPendentes). Any refusal (a rejection code, schema,
// business rules, signature) shows its message and leaves the record in 'O' without key or XML
// and the sale untouched, so the next attempt, after the data is fixed, reuses the number.
//
// The key and the signed XML are on the record before the note goes out; a record found with
// them (an attempt whose answer was never stored) is queried before anything is sent again.
class TransmissaoNFCe {
public:
    enum class Resultado {
        Autorizada,    // 'T'
        Cancelada,     // 'C'
        Denegada,      // 'X'
        Rejeitada,     // 'D'
        Contingencia,  // 'O' with the offline note
        Recusada,      // nothing recorded: the operator may fix the data and try again
        Indefinida,    // the component answered neither yes nor no: nothing written
    };

    // `lote`: the cash session the sale's fiscal fields receive.
    TransmissaoNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, RegistroNFCe &registro,
                    DialogService &dialogos, int lote);

    // The fiscal stock is moved after an authorisation when set.
    void setEstoque(TDMEstoque *estoque) { m_estoque = estoque; }
    // Prints a note; by default through the component's printout.
    void setImpressao(std::function<void(NotaFiscal &)> imprime) { m_imprime = std::move(imprime); }
    // Opens the cash drawer (a terminal with USAGAVETA 'S'); it raises when the drawer cannot be
    // opened. Each opening is counted on the session's GAVETA row. Nothing: no drawer.
    void setGaveta(std::function<void()> abre) { m_abreGaveta = std::move(abre); }

    // Sends the first note of the component's batch, generated from record `registro` of sale
    // `venda`, and records the outcome; `imprime`: the terminal's IMPRIME ('S' asks first),
    // `gaveta`: its USAGAVETA.
    Resultado TransmitirNFCe(int venda, int registro, bool perguntaImpressao);

    // Before a record's note is generated again: when the record holds a key and XML from an
    // attempt whose answer was never stored, the authority is asked about that key. Answers
    // whether the record got its outcome (authorised, cancelled, denied); false to go on sending.
    bool RecuperarEnvio(int venda, int registro, bool perguntaImpressao);

    // Sends the offline notes of the series and company still in 'O' with their XML, oldest
    // first, and records each answer. Stops at the first failure to reach the authority. Returns
    // how many were authorised. The component's batch is emptied.
    int EnviarPendentes(int empresa, const QString &serie);

    // Numbers given up when a sending timed out (the note may have reached the authority, so the
    // offline note took a new number): each is asked about once the authority answers, and
    // cancelled when it was authorised, voided (inutilised, 'D' with the voiding's protocol and
    // XML) when the authority never saw it; a refused voiding is reported and marked FLAG 'I' for
    // the back office. Stops at the first failure to reach the authority. The batch is emptied.
    void ResolverAbandonados(int empresa, const QString &serie);

    // True for the texts of a failed connection to the authority (name, time-out, refused).
    static bool FalhaDeConexao(const QString &mensagem);
    // True for a time-out: the request may have reached the authority.
    static bool TempoEsgotado(const QString &mensagem);

private:
    Resultado tratarFalha(int venda, int registro, NotaFiscal &nota, const QString &mensagem, bool perguntaImpressao);
    Resultado duplicidade(int venda, int registro, NotaFiscal &nota, int cStat, const QString &motivo,
                          bool perguntaImpressao);
    Resultado emitirContingencia(int venda, int registro, NotaFiscal &nota, bool novoNumero);
    void abandonarNumero(int venda, int registro, NotaFiscal &nota);
    void inutilizarNumero(int registro, NotaFiscal &nota);
    void finalizarAutorizada(int venda, int registro, NotaFiscal &nota, bool perguntaImpressao);
    void registrar(int venda, int registro, const QString &situacao, NotaFiscal *nota, bool comProtocolo);
    void recusar(int registro, const QString &mensagem);
    void imprimir(NotaFiscal &nota);
    // Opens and counts the drawer when the terminal has one; false when it failed (reported).
    bool abrirGaveta();
    // The fiscal stock of an authorised record's items, when a stock module is set.
    void moverEstoque(int registro);

    Connection &m_conexao;
    GeradorChaves &m_chaves;
    TNexoNFe &m_nexo;
    RegistroNFCe &m_registro;
    DialogService &m_dialogos;
    int m_lote;
    TDMEstoque *m_estoque = nullptr;
    std::function<void(NotaFiscal &)> m_imprime;
    std::function<void()> m_abreGaveta;
};

}  // namespace kivo

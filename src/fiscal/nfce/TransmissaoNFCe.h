#pragma once

#include "fiscal/nfce/CicloNFCe.h"

#include <QString>

#include <functional>
#include <optional>

namespace kivo {

class Connection;
class DialogService;
class GeradorChaves;
class NotaFiscal;
class RegistroNFCe;
class TDMEstoque;
class TNexoNFe;

// Sends the NFC-e of a fiscal record and turns the authority's answer into the record's state, through
// CicloNFCe (which lists the states and writes each move in one transaction).
//
// A note is signed once: its key and signed XML are stored before the first byte goes out, and from
// then on only those bytes are sent again (the authority answers the same note again with 204 and its
// protocol). Every answer that does not settle the note (a time-out, a connection reset or closed
// after sending, an answer that cannot be read) leaves the outcome unknown: the number may be
// authorised, so it is given up with its key and XML (Abandonada) and the sale takes a new number for
// an offline contingency note (tpEmis 9), sent before the next note of the series. Only a failure to
// connect at all on the first sending of a freshly signed note keeps the number for the offline note.
// A refusal (a rejection code, the schema, the business rules) shows its message and leaves the
// record without key, the number kept for the next attempt after the data is fixed.
//
// One F6 waits for the authority at most once: after a request of this object that the authority did
// not answer (a time-out, a connection that failed), nothing more is sent through it. The sale's own
// note goes offline at once, and the backlog (offline notes, given-up numbers) waits for a later
// moment: the next F6, the cash closing, the program's leaving.
//
// Outcomes that need a person (a note authorised with another digest, an offline note the authority
// refused, an abandoned number that cannot be settled) are told once, with the key, and written to the
// log; the record is left for the back office.
class TransmissaoNFCe {
public:
    enum class Resultado {
        Autorizada,    // 'T'
        Cancelada,     // 'C'
        Denegada,      // 'X'
        Rejeitada,     // 'D'
        Contingencia,  // 'O' with the offline note
        Recusada,      // nothing recorded: the operator may fix the data and try again
        Indefinida,    // the authority holds the key but could not be asked which note: F6 again
    };

    // `lote`: the cash session the sale's fiscal fields receive.
    TransmissaoNFCe(Connection &conexao, GeradorChaves &chaves, TNexoNFe &nexo, RegistroNFCe &registro,
                    DialogService &dialogos, int lote);

    // The fiscal stock is moved with an authorisation when set.
    void setEstoque(TDMEstoque *estoque) { m_ciclo.setEstoque(estoque); }
    // Prints a note; by default through the component's printout.
    void setImpressao(std::function<void(NotaFiscal &)> imprime) { m_imprime = std::move(imprime); }
    // Opens the cash drawer (a terminal with USAGAVETA 'S'); it raises when the drawer cannot be
    // opened. Each opening is counted on the session's GAVETA row. Nothing: no drawer.
    void setGaveta(std::function<void()> abre) { m_abreGaveta = std::move(abre); }
    // How long after its last sending an abandoned number the authority does not know is voided.
    void setEsperaInutilizacao(int segundos) { m_esperaInutilizacao = segundos; }

    CicloNFCe &ciclo() { return m_ciclo; }
    // True once the authority failed to answer a request of this object.
    bool semResposta() const { return m_semResposta; }
    // A later moment (another F6, the closing): the authority may be asked again.
    void Recomecar() { m_semResposta = false; }

    // Signs the first note of the component's batch, generated from record `registro` (without a
    // key) of sale `venda`, stores it, sends it and records the outcome; `perguntaImpressao`: the
    // terminal asks before printing.
    Resultado TransmitirNFCe(int venda, int registro, bool perguntaImpressao);

    // A record whose signed note was stored and never settled (the program stopped while it
    // travelled): the authority is asked about its key, and the same XML is sent again when it does
    // not know it. Answers what the sale came to; nothing when the record holds no such note.
    std::optional<Resultado> RecuperarEnvio(int venda, int registro, bool perguntaImpressao);

    // Sends the offline notes of the series and company still pending, oldest first, as they were
    // signed, and records each answer. Stops at the first failure to reach the authority (nothing is
    // sent once the authority failed to answer). Returns how many were authorised. The component's
    // batch is emptied.
    int EnviarPendentes(int empresa, const QString &serie);

    // Numbers given up after a sending without answer, settled by the authority's word: authorised,
    // they are cancelled (and a later query answering 101 records the cancellation); unknown (217)
    // to a query made at least the waiting time after their last sending, they are voided. Stops at
    // the first failure to reach the authority (nothing is asked once the authority failed to
    // answer). The component's batch is emptied.
    void ResolverAbandonados(int empresa, const QString &serie);

    // True for the texts of a failed connection to the authority (name, time-out, refused, reset).
    static bool FalhaDeConexao(const QString &mensagem);
    // True for the failures that leave no doubt the request never reached the authority: the name
    // did not resolve, the connection or its TLS handshake could not be made.
    static bool NaoChegou(const QString &mensagem);

private:
    // What one sending came to.
    struct Envio {
        enum Tipo { Autorizada, Duplicada, Cancelada, Denegada, Rejeitada, Recusada, NaoChegou, Incerta } tipo;
        int cStat = 0;
        QString mensagem;
    };
    Envio enviar(NotaFiscal &nota);
    // Asks the authority about the notes of the batch; the failure's text, empty when it answered.
    QString consultar();
    Resultado desfecho(int venda, int registro, NotaFiscal &nota, const Envio &envio, bool primeiroEnvio,
                       bool perguntaImpressao);
    Resultado confirmarDuplicidade(int venda, int registro, NotaFiscal &nota, const QString &texto,
                                   bool perguntaImpressao);
    Resultado emitirContingencia(int venda, int registro, NotaFiscal &nota, bool novoNumero);
    void finalizarAutorizada(int venda, int registro, NotaFiscal &nota, bool perguntaImpressao);
    void autorizadaComOutroDigest(int venda, int registro, NotaFiscal &nota, const QString &xmlGuardado);
    void resolverAbandonado(int registro, NotaFiscal &nota);
    void inutilizarAbandonado(int registro, NotaFiscal &nota);
    void paraRetaguarda(int registro, const QString &mensagem, const QString &motivo);
    void imprimir(NotaFiscal &nota);
    // Opens and counts the drawer when the terminal has one; false when it failed (reported).
    bool abrirGaveta();
    // Notes a failure to reach the authority (a text of FalhaDeConexao, or no answer at all).
    void anotarFalha(const QString &mensagem);

    Connection &m_conexao;
    TNexoNFe &m_nexo;
    DialogService &m_dialogos;
    int m_lote;
    CicloNFCe m_ciclo;
    int m_esperaInutilizacao;
    std::function<void(NotaFiscal &)> m_imprime;
    std::function<void()> m_abreGaveta;
    bool m_semResposta = false;
};

}  // namespace kivo

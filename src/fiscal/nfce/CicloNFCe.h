#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

class Connection;
class GeradorChaves;
class RegistroNFCe;
class TDMEstoque;

// The life of a fiscal record (an NFCE_MASTER row) from its first writing to its end, and the only
// writer of its state. Every move below is one transaction: the record, the sale's fiscal fields, the
// removal of the sale's zero payments, the fiscal stock and the numbers change together or not at
// all, so a stop between any two statements leaves the record in the state before the move.
//
//  state                      SITUACAO  other columns                          moves out
//  NaoEnviada                 'O'       CHAVE NULL                             Assinar (-> Enviada)
//  Enviada (outcome unknown)  'O'       CHAVE (tpEmis 1) and its signed XML    Autorizar, Cancelar, Denegar, Rejeitar,
//                                                                              Recusar (-> NaoEnviada), Abandonar
//  Autorizada                 'T'       protocol, processed XML                -
//  Denegada / Cancelada       'X'/'C'   protocol                               -
//  Rejeitada                  'D'       (number voided, or duplicate unconfirmed) -
//  ContingenciaPendente       'O'       CHAVE (tpEmis 9) and its signed XML    AutorizarContingencia
//  ContingenciaEnviada        'T'       CHAVE (tpEmis 9), protocol             -
//  Abandonada                 'O'       FK_VENDA NULL, FLAG 'A', CHAVE + XML   CancelarAbandonada, InutilizarAbandonada,
//                                       HORA/DATA_EMISSAO: its last sending    ParaRetaguarda
//  Abandonada cancelada       'C'       FK_VENDA NULL, FLAG 'N'                -
//  Abandonada inutilizada     'D'       FK_VENDA NULL, FLAG 'N', the voiding's protocol and XML
//  Na retaguarda              FLAG 'I'  the back office must settle it (told once to the operator)
//
// Once a key is stored (Enviada, ContingenciaPendente, Abandonada) it may have reached the authority:
// its XML is never signed again, only sent again as it is, and the number leaves the sale only by
// Abandonar, which keeps the key and XML on a row of their own until the authority's word settles it.
class CicloNFCe {
public:
    enum class Estado {
        Inexistente,
        NaoEnviada,
        Enviada,
        Autorizada,
        Cancelada,
        Denegada,
        Rejeitada,
        ContingenciaPendente,
        ContingenciaEnviada,
        Abandonada,
        NaRetaguarda,
    };

    // `lote`: the cash session the sale's fiscal fields receive.
    CicloNFCe(Connection &conexao, GeradorChaves &chaves, RegistroNFCe &registro, int lote);

    // Moves the fiscal stock of an authorised record when set.
    void setEstoque(TDMEstoque *estoque) { m_estoque = estoque; }

    // The state a row's columns name.
    static Estado EstadoDe(const QString &situacao, const QString &flag, const QString &chave, bool temVenda);
    Estado estado(int registro);
    // The record of a sale, 0 when it has none.
    int registroDaVenda(int venda);

    // NaoEnviada -> Enviada: the signed note is stored before its first byte goes out.
    void Assinar(int registro, const QString &chave, const QString &xmlAssinado);
    // Enviada -> NaoEnviada: refused for sure (the authority's rejection, or a check before sending);
    // the number stays with the sale for the next attempt.
    void Recusar(int registro);
    // Enviada -> Autorizada (also a duplicate the query confirmed). `aviso`: the fiscal stock could not
    // be moved (the record is authorised all the same). `conferir`: authorised with content other than
    // the XML stored here, left marked for the back office.
    void Autorizar(int venda, int registro, const QString &chave, const QString &protocolo, const QString &xml,
                   QString *aviso = nullptr, bool conferir = false);
    void Cancelar(int venda, int registro, const QString &chave, const QString &protocolo, const QString &xml);
    void Denegar(int venda, int registro, const QString &chave, const QString &protocolo, const QString &xml);
    void Rejeitar(int venda, int registro);
    // NaoEnviada -> ContingenciaPendente: the offline note is issued.
    void EmitirContingencia(int venda, int registro, const QString &chave, const QString &xmlAssinado);
    // ContingenciaPendente -> ContingenciaEnviada (the sale's fields were set at issue).
    void AutorizarContingencia(int registro, const QString &protocolo, const QString &xml, QString *aviso = nullptr,
                               bool conferir = false);
    // Enviada -> NaoEnviada on a new number: the given-up number keeps its key and XML on a row of its own
    // (Abandonada), to be settled by the authority's word. Returns the new number and its numeric code.
    struct NovoNumero {
        int numero = 0;
        int cnf = 0;
    };
    NovoNumero Abandonar(int venda, int registro);
    void CancelarAbandonada(int registro, const QString &protocolo, const QString &xml);
    void InutilizarAbandonada(int registro, const QString &protocolo, const QString &xml);
    // Left for the back office (FLAG 'I'): an abandoned number or an offline note the authority refused.
    // `motivo` (the authority's status and reason) is added to the record's observations, marked so
    // that the record is known as the authority's refusal (see EntregueARetaguarda).
    void ParaRetaguarda(int registro, const QString &motivo);
    // True for a record the back office must settle because the authority refused it. A record in
    // FLAG 'I' without the mark was handed over by an earlier version on an answer that could not be
    // read: it is still the authority's to settle, and is asked about again.
    static bool EntregueARetaguarda(const QString &flag, const QString &observacoes);
    // The authority's word on a record's note taken up afterwards: the record becomes Autorizada with
    // the key, protocol and processed XML (stock moved and sale closed when it was not Autorizada yet),
    // or, authorised before, Cancelada. A record that holds another key is refused, untouched.
    void Recuperar(int registro, const QString &chave, const QString &protocolo, const QString &xml,
                   QString *aviso = nullptr);
    void CancelarAutorizada(int registro, const QString &chave, const QString &protocolo, const QString &xml);
    // When an abandoned number was last sent (its row's emission date and time, in the program's zone).
    QDateTime UltimoEnvio(int registro);

private:
    void gravarDesfecho(int venda, int registro, const QString &situacao, const QString &flag, bool comDatas,
                        const QString &chave, const QString &protocolo, const QString &xml);
    void fecharVenda(int venda);
    void moverEstoque(int registro, QString *aviso);

    Connection &m_conexao;
    GeradorChaves &m_chaves;
    RegistroNFCe &m_registro;
    int m_lote;
    TDMEstoque *m_estoque = nullptr;
};

}  // namespace kivo

/*
 * Holds the fields of one status answer as plain public data, with static helpers that turn the
 * coded ones into text and back. A new object already reads as connected, fully charged and
 * unblocked, so these defaults do not prove that an answer was received.
 */
#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

// The numeric values of the three enumerations index the text lists of the conversions: a new
// enumerator needs its text at the same position.
enum class TNexoSATStatusLan : quint8 { lanCONECTADO, lanNAO_CONECTADO };
enum class TNexoSATNivelBateria : quint8 { batALTO, batMEDIO, batBAIXO };
enum class TNexoSATEstadoOperacao : quint8 {
    opDESBLOQUEADO,
    opBLOQUEIO_SEFAZ,
    opBLOQUEIO_CONTRIBUINTE,
    opBLOQUEIO_AUTONOMO,
    opBLOQUEIO_DESATIVACAO
};

// The device's operational status, as its status command reports it.
class TNexoSATStatus {
public:
    // Puts every field back to its declared default, not only the texts.
    void Clear();

    QString NSERIE;
    QString LAN_MAC;
    TNexoSATStatusLan STATUS_LAN = TNexoSATStatusLan::lanCONECTADO;
    TNexoSATNivelBateria NIVEL_BATERIA = TNexoSATNivelBateria::batALTO;
    QString MT_TOTAL;
    QString MT_USADA;
    QDateTime DH_ATUAL;
    QString VER_SB;
    QString VER_LAYOUT;
    QString ULTIMO_CFe;
    QString LISTA_INICIAL;
    QString LISTA_FINAL;
    QDateTime DH_CFe;
    QDateTime DH_ULTIMA;
    QDateTime CERT_EMISSAO;
    QDateTime CERT_VENCIMENTO;
    TNexoSATEstadoOperacao ESTADO_OPERACAO = TNexoSATEstadoOperacao::opDESBLOQUEADO;

    static QString StatusLanToStr(TNexoSATStatusLan valor);
    static TNexoSATStatusLan StrToStatusLan(bool &ok, const QString &texto);
    static QString NivelBateriaToStr(TNexoSATNivelBateria valor);
    static TNexoSATNivelBateria StrToNivelBateria(bool &ok, const QString &texto);
    static QString EstadoOperacaoToStr(TNexoSATEstadoOperacao valor);
    static TNexoSATEstadoOperacao StrToEstadoOperacao(bool &ok, const QString &texto);
    // "yyyymmddhhnnss": missing parts count as 0; an impossible date gives a null date-time.
    static QDateTime LerDataHora(const QString &texto);
};

}  // namespace kivo

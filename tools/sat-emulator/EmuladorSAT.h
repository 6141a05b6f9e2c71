#pragma once

#include "VendaSAT.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class AssinadorSAT;

// A SAT device as its library answers: the commands of the device's C interface, each taking the
// session number and texts and giving the '|'-separated answer bytes. Its counters and the answers
// of past sessions live in a state folder, so a library unloaded and loaded again remembers them.
// The settings and the faults to play come from an INI file (see README.md).
class EmuladorSAT {
public:
    static EmuladorSAT &instancia();

    // Reads the INI file (empty: the defaults); the state folder is created when missing.
    void configurar(const QString &arquivoIni);
    // Forgets the state: counters, session history, last sale, faults already played.
    void reiniciar();
    // Counts one more load of the library in the state folder (kept across unloads).
    void registrarCarga();
    int cargas() const;
    // "Name|argument count|arguments..." of the last call (the session number included).
    QByteArray ultimaChamada() const;

    QByteArray AssociarAssinatura(int ses, const QByteArray &cod, const QByteArray &cnpj, const QByteArray &assinatura);
    QByteArray AtivarSAT(int ses, int subComando, const QByteArray &cod, const QByteArray &cnpj, int cUF);
    QByteArray AtualizarSoftwareSAT(int ses, const QByteArray &cod);
    QByteArray BloquearSAT(int ses, const QByteArray &cod);
    QByteArray CancelarUltimaVenda(int ses, const QByteArray &cod, const QByteArray &chave, const QByteArray &dados);
    QByteArray ComunicarCertificadoICPBRASIL(int ses, const QByteArray &cod, const QByteArray &certificado);
    QByteArray ConfigurarInterfaceDeRede(int ses, const QByteArray &cod, const QByteArray &dados);
    QByteArray ConsultarNumeroSessao(int ses, const QByteArray &cod, int consultada);
    QByteArray ConsultarSAT(int ses);
    QByteArray ConsultarStatusOperacional(int ses, const QByteArray &cod);
    QByteArray DesbloquearSAT(int ses, const QByteArray &cod);
    QByteArray EnviarDadosVenda(int ses, const QByteArray &cod, const QByteArray &dados);
    QByteArray ExtrairLogs(int ses, const QByteArray &cod);
    QByteArray TesteFimAFim(int ses, const QByteArray &cod, const QByteArray &dados);
    QByteArray TrocarCodigoDeAtivacao(int ses, const QByteArray &cod, int opcao, const QByteArray &novo,
                                      const QByteArray &confNovo);
    QByteArray ConsultarUltimaSessaoFiscal(int ses, const QByteArray &cod);

private:
    EmuladorSAT();
    ~EmuladorSAT();

    struct Config {
        QString codigoAtivacao = QStringLiteral("12345678");
        QString codigoEmergencia = QStringLiteral("00000000");
        QString cnpjSoftwareHouse = QStringLiteral("16716114000172");
        QString cnpjEmitente = QStringLiteral("11111111111111");
        QString ieEmitente = QStringLiteral("111111111111");
        QString razaoSocial = QStringLiteral("EMPRESA EMULADA LTDA");
        // The rest of the issuer's registration: trade name and address.
        QString nomeFantasia, logradouro, numero, complemento, bairro, municipio, cep;
        QString numeroSerie = QStringLiteral("900004019");
        int cUF = 35;
        QString relogio;  // fixed clock "yyyyMMddhhmmss"; empty = now in the device's clock
        QString fuso;     // the device's UTC offset "±hh:mm"; empty = the legal one of cUF's state
        QString pastaEstado;
        int sessaoErrada = 0;  // the next k answers carry another session
        QStringList recusas;  // "Comando=code" pairs
        int atrasoMs = 0;
        bool cp1252 = false;
        bool status27 = false;
        bool sessaoInexistente = false;  // ConsultarNumeroSessao answers 11003 for every session
    };

    // What the device signs with: its identity, the issuer's registration, the number and time.
    DadosEmissao emissao(int nCFe, const QDateTime &momento) const;
    // Common steps of every command: delay, call record, activation code.
    void chamada(const QByteArray &nome, const QList<QByteArray> &args);
    bool codigoValido(const QByteArray &cod) const;
    QString recusa(const QString &comando) const;
    // Encodes the answer, keeps it in the session history and plays the session fault.
    QByteArray responder(int ses, const QString &texto, bool guardar = true);
    QString agora() const;
    QString arquivoEstado(const QString &nome) const;
    int contador(const QString &nome, int incremento);
    QByteArray lerEstado(const QString &nome) const;
    void gravarEstado(const QString &nome, const QByteArray &dados);
    QString simples(int ses, int codigo, const QString &mensagem);

    // The device's key and certificate, made for its serial number; the certificate is kept in
    // the state folder as certificado.pem for whoever verifies the signatures.
    const AssinadorSAT &assinador();

    mutable QMutex m_mutex;
    std::unique_ptr<AssinadorSAT> m_assinador;
    QString m_serieAssinador;
    Config m_config;
    QByteArray m_ultimaChamada;
    int m_sessaoErradaFeitas = 0;
};

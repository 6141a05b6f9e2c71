#pragma once

#include "platform/money/Decimal.h"
#include "receivables/boleto/CobrancaBancaria.h"

#include <QDir>
#include <QObject>
#include <QString>

namespace kivo {

class SmtpMail;
class TDados;

// The bank-collection module: the slip machinery configured from the company's collection
// settings (CBR_CONFIG) and its row of EMPRESA, and the mailing of the slips as a PDF.
class TdtmCBR : public QObject {
public:
    explicit TdtmCBR(TDados &dados, QObject *parent = nullptr);

    // What the callers read after ConfigurarBoleta to fill the titles (qryCBR_CONFIG).
    struct Configuracao {
        QString especieDoc;
        QString cobMoeda;
        QString carteira;
        Decimal percentualJuros;
        Decimal percentualMulta;
        QString localPagto;
        QString instrucao1;
        QString cnab;
    };

    // Reads the settings again and configures the slips. Throws ErroContasReceber:
    // "Configuração da cobrança não foi efetuada, favor corrigir." without a settings row, a
    // collection type that is not supported, and the missing return and remittance folders
    // (in that order).
    void ConfigurarBoleta();
    const Configuracao &qryCBR_CONFIG() const { return m_config; }
    CobrancaBancaria NexoBoleto1;

    // Mails the slips of NexoBoleto1 as one PDF to `email` (several addresses separated by ';'
    // or ','), or to the company's address when `email` is empty; subject "Boleto -" + Cliente.
    // Throws when there is nobody to send to, when the account would send its password without
    // TLS, and when the server refused the message after three tries.
    void EnviarEmal(const QString &email, const QString &Cliente);
    // The PDF the mail carries (and the printout of the slips): single slip or booklet by count,
    // kept in the program's folder "Boletos" (for this user only).
    QString gerarPdf();
    // The slips of NexoBoleto1 shown in the report's preview, printed from it; the caption names
    // the PDF they were kept in.
    void ImprimirBoletos(const QString &arquivoPdf, QWidget *pai);
    CobrancaBancaria::Layout layoutBoletos() const;

    // The mail account to use in place of the company's (tests point it at a local server).
    void setContaEmail(SmtpMail *conta) { m_conta = conta; }

    // "CNAB 400" (exactly): 400 columns and own numbers of up to 11; anything else 240 and 7.
    static void aplicaCnab(CobrancaBancaria &cobranca, const QString &cnab);
    // A registration of exactly 14 characters with its mask (a CPF) is a natural person; bare
    // digits count by their number (11 a CPF, 14 a CNPJ); anything else a legal person.
    static Cedente::Pessoa tipoInscricao(const QString &cnpjCpf);

private:
    TDados &m_dados;
    Configuracao m_config;
    SmtpMail *m_conta = nullptr;
};

}  // namespace kivo

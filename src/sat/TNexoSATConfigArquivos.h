#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

class TNexoSAT;

// Which documents the driver saves as files, in which folders and with which folder separations.
class TNexoSATConfigArquivos {
public:
    // Throws ENexoSATErro without a driver.
    explicit TNexoSATConfigArquivos(TNexoSAT *dono);

    bool SalvarCFe = false;
    bool SalvarCFeCanc = false;
    bool SalvarEnvio = false;
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QString PrefixoArqCFe = QStringLiteral("AD");
    QString PrefixoArqCFeCanc = QStringLiteral("ADC");

    bool SepararPorMes() const { return m_separarPorMes; }
    void setSepararPorMes(bool valor);  // off also turns the day off
    bool SepararPorDia() const { return m_separarPorDia; }
    void setSepararPorDia(bool valor);  // on also turns the month on

    // Trimmed, trailing separators removed; empty reads as the program's folder + "Vendas",
    // "Cancelamentos" or "Enviado" (kept from the first reading).
    QString PastaCFeVenda();
    void setPastaCFeVenda(const QString &valor);
    QString PastaCFeCancelamento();
    void setPastaCFeCancelamento(const QString &valor);
    QString PastaEnvio();
    void setPastaEnvio(const QString &valor);

    // The folder of a document (with a trailing separator): the base folder, then the issuer's CNPJ
    // digits, the model, year, month and day folders as switched on; the driver's OnCalcPath may
    // change it.
    QString CalcPath(const QString &APath, const QString &CNPJ, const QDateTime &Data);

private:
    static QString limparPasta(const QString &valor);
    static QString pastaPadrao(QString &pasta, const QString &nome);

    TNexoSAT *m_dono;
    bool m_separarPorMes = false;
    bool m_separarPorDia = false;
    QString m_pastaCFeVenda;
    QString m_pastaCFeCancelamento;
    QString m_pastaEnvio;
};

}  // namespace kivo

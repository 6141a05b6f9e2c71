#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

enum class TSSLTipoCertificado : quint8 { tpcDesconhecido, tpcA1, tpcA3 };

// The data of the loaded certificate. Writing SubjectName derives RazaoSocial and CNPJ; writing
// IssuerName derives Certificadora.
class TDadosCertificado {
public:
    void Clear();

    const QString &SubjectName() const { return m_subjectName; }
    void setSubjectName(const QString &valor);
    const QString &IssuerName() const { return m_issuerName; }
    void setIssuerName(const QString &valor);

    QString NumeroSerie;
    QString ThumbPrint;
    QString RazaoSocial;
    QString CNPJ;  // digits only; the CPF of a person's certificate
    QString Certificadora;
    QDateTime DataVenc;
    QDateTime DataInicioValidade;
    TSSLTipoCertificado Tipo = TSSLTipoCertificado::tpcDesconhecido;
    QString DERBase64;

private:
    QString m_subjectName;
    QString m_issuerName;
};

}  // namespace kivo

#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

// A device answer split into its fields: session, return code, the optional four-digit error
// code, the message and the tax authority's code and message.
class TNexoSATResposta {
public:
    void Clear();

    int numeroSessao() const { return m_numeroSessao; }
    int codigoDeRetorno() const { return m_codigoDeRetorno; }
    int codigoDeErro() const { return m_codigoDeErro; }
    const QString &mensagemRetorno() const { return m_mensagemRetorno; }
    int codigoSEFAZ() const { return m_codigoSEFAZ; }
    const QString &mensagemSEFAZ() const { return m_mensagemSEFAZ; }
    const QStringList &RetornoLst() const { return m_retornoLst; }
    const QString &RetornoStr() const { return m_retornoStr; }
    // Parses the answer; never fails (missing fields leave zeros and empty texts).
    void setRetornoStr(const QString &resposta);

private:
    int m_numeroSessao = 0;
    int m_codigoDeRetorno = 0;
    int m_codigoDeErro = 0;
    QString m_mensagemRetorno;
    int m_codigoSEFAZ = 0;
    QString m_mensagemSEFAZ;
    QStringList m_retornoLst;
    QString m_retornoStr;
};

}  // namespace kivo

#pragma once

#include <QByteArray>
#include <QString>

namespace kivo {

class IniFile;
class LeitorIni;
class TConfiguracoes;

// Certificate settings of a fiscal component, each forwarded to the facade when it changes.
class TCertificadosConf {
public:
    explicit TCertificadosConf(TConfiguracoes *AConfiguracoes);
    virtual ~TCertificadosConf();

    QString URLPFX() const { return m_urlPFX; }
    void setURLPFX(const QString &valor);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &valor);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void setDadosPFX(const QByteArray &valor);
    // Kept without blanks, in upper case.
    QString NumeroSerie() const { return m_numeroSerie; }
    void setNumeroSerie(const QString &valor);
    // Held scrambled in memory with a key of this instance; forwarded in clear, once per new value.
    QString Senha() const;
    void setSenha(const QString &valor);
    bool VerificarValidade = true;

    virtual void Assign(const TCertificadosConf &DeCertificadosConf);
    // The password is never written to nor read from the INI.
    virtual void GravarIni(IniFile &AIni) const;
    virtual void LerIni(const LeitorIni &AIni);

protected:
    TConfiguracoes *fpConfiguracoes;

private:
    QString m_urlPFX, m_arquivoPFX, m_numeroSerie;
    QByteArray m_dadosPFX;
    QByteArray m_senhaEmbaralhada;
    QByteArray m_chave;  // nine digits of the time of day when the password was set
};

}  // namespace kivo

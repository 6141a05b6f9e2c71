#pragma once

#include "dfe/conf/TTimeZoneConf.h"
#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/tabelas/CodigosDocumento.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kivo {

class IniFile;
class LeitorIni;
class TConfiguracoes;

// Web-service settings of a fiscal component: state, environment, proxy, polling, time-out and the
// service-endpoint table (Params).
class TWebServicesConf {
public:
    explicit TWebServicesConf(TConfiguracoes *AConfiguracoes);
    virtual ~TWebServicesConf();

    // Only the 27 state abbreviations (exact case) are taken; anything else is ignored.
    QString UF() const { return m_uf; }
    void setUF(const QString &valor);
    int UFCodigo() const { return m_ufCodigo; }
    TTipoAmbiente Ambiente = TTipoAmbiente::taHomologacao;
    int AmbienteCodigo() const;
    bool Visualizar = false;

    // Forwarded to the facade when the value changes.
    QString ProxyHost() const { return m_proxyHost; }
    void setProxyHost(const QString &valor);
    QString ProxyPort() const { return m_proxyPort; }
    void setProxyPort(const QString &valor);
    QString ProxyUser() const { return m_proxyUser; }
    void setProxyUser(const QString &valor);
    QString ProxyPass() const { return m_proxyPass; }
    void setProxyPass(const QString &valor);

    unsigned AguardarConsultaRet = 0;  // ms
    // Below 1: 5.
    int Tentativas() const { return m_tentativas; }
    void setTentativas(int valor);
    // Below 1000 ms: 1000.
    unsigned IntervaloTentativas() const { return m_intervalo; }
    void setIntervaloTentativas(unsigned valor);
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;  // save every SOAP envelope sent and received

    // The service-endpoint table as INI lines; filled on the first lookup when empty (LerParams).
    QStringList Params;
    // Where Params came from ("" when the program assigned it).
    QString OrigemParams() const { return m_origemParams; }

    int TimeOut() const { return m_timeOut; }
    void setTimeOut(int valor);
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void setTimeOutPorThread(bool valor);
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return m_sslType; }
    void setSSLType(TSSLType valor);
    // The built-in endpoint table (resource ":/dfe/" + ResourceName) and, with ".ini", the default
    // name of the file that replaces it.
    QString ResourceName = QStringLiteral("NexoServicos");

    // Loads the endpoint table into Params: the file named by Arquivos.IniServicos when it exists and
    // is not empty, else the built-in resource. A file is taken only when it is well formed and every
    // web-service address in it is https; otherwise ENexoDFeException names the file and the line.
    void LerParams();

    virtual void Assign(const TWebServicesConf &DeWebServicesConf);
    virtual void GravarIni(IniFile &AIni) const;
    virtual void LerIni(const LeitorIni &AIni);

    // The checks a replacing file must pass (raise ENexoDFeException naming `origem` and the line).
    static void VerificarTabelaServicos(const QString &texto, const QString &origem, bool exigirHttps);

protected:
    // The table file's content, or nothing when there is no such file.
    virtual QByteArray LerParamsDeArquivo(QString &arquivo);
    // The built-in table. Raises ENexoDFeException when the resource is missing.
    virtual QByteArray LerParamsDeRecurso();

    TConfiguracoes *fpConfiguracoes;

private:
    QString m_uf = QStringLiteral("SP");
    int m_ufCodigo = 35;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass;
    int m_tentativas = 5;
    unsigned m_intervalo = 1000;
    int m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    TSSLType m_sslType = TSSLType::LT_TLSv1_2;
    QString m_origemParams;
};

}  // namespace kivo

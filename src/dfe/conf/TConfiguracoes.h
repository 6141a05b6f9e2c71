#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace kivo {

class IniFile;
class TArquivosConf;
class TCertificadosConf;
class TDFeSSLConfiguravel;
class TDonoConfiguracoes;
class TGeralConf;
class TRespTecConf;
class TWebServicesConf;

// The settings tree of a fiscal component: general, web-service, certificate, file and folder, and
// technical-contact settings. Setters keep derived values in step and forward certificate, proxy,
// time-out and provider settings to the component's facade (TNexoDFe::SSL) at once; a tree without
// an owner works but forwards nothing.
//
// The INI form (GravarIni/LerIni) keeps every setting but passwords and security codes: those never
// go into the file and come from where the program keeps its secrets.
class TConfiguracoes : public QObject {
public:
    // Raises ENexoDFeException "Owner de TConfiguracoes deve ser do tipo TNexoDFe" for an owner that
    // is not a fiscal component.
    explicit TConfiguracoes(QObject *AOwner = nullptr);
    // CreateNomearSessao: with the INI section of the family's own settings.
    TConfiguracoes(QObject *AOwner, const QString &aSessaoIni);
    ~TConfiguracoes() override;

    TGeralConf &Geral() const { return *m_geral; }
    TWebServicesConf &WebServices() const { return *m_webServices; }
    TCertificadosConf &Certificados() const { return *m_certificados; }
    TArquivosConf &Arquivos() const { return *m_arquivos; }
    TRespTecConf &RespTec() const { return *m_respTec; }

    QString SessaoIni() const { return m_sessaoIni; }
    // Part of the INI contract; since no password is written to the INI, nothing uses it.
    QByteArray ChaveCryptINI;

    // The fiscal component that owns the tree; nullptr without one.
    TDonoConfiguracoes *Owner() const;
    // The owner's facade; nullptr without owner or facade.
    TDFeSSLConfiguravel *SSL() const;

    virtual void Assign(const TConfiguracoes &DeConfiguracoes);
    virtual void GravarIni(IniFile &AIni) const;
    // Raises ENexoDFeException naming the file and the line of a malformed entry.
    virtual void LerIni(const IniFile &AIni);

protected:
    struct SemPartes {};
    // For family trees: the subclass constructor calls CriarPartes, so its factories apply.
    TConfiguracoes(QObject *AOwner, SemPartes);
    void CriarPartes();

    virtual std::unique_ptr<TGeralConf> CriarGeral();
    virtual std::unique_ptr<TWebServicesConf> CriarWebServices();
    virtual std::unique_ptr<TCertificadosConf> CriarCertificados();
    virtual std::unique_ptr<TArquivosConf> CriarArquivos();
    virtual std::unique_ptr<TRespTecConf> CriarRespTec();

    QString m_sessaoIni;

private:
    std::unique_ptr<TGeralConf> m_geral;
    std::unique_ptr<TWebServicesConf> m_webServices;
    std::unique_ptr<TCertificadosConf> m_certificados;
    std::unique_ptr<TArquivosConf> m_arquivos;
    std::unique_ptr<TRespTecConf> m_respTec;
};

}  // namespace kivo

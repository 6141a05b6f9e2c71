#pragma once

#include "dfe/ssl/DFeSSLTipos.h"
#include "dfe/tabelas/CodigosDocumento.h"

#include <QString>

namespace kivo {

class IniFile;
class LeitorIni;
class TConfiguracoes;

// General settings of a fiscal component.
class TGeralConf {
public:
    static const QString FormatoAlertaPadrao;

    explicit TGeralConf(TConfiguracoes *AConfiguracoes);
    virtual ~TGeralConf();

    // Setting the preset sets the three providers (libCustom leaves them); setting a provider forwards
    // it and makes the preset the one whose three values match, or libCustom.
    TSSLLib SSLLib() const { return m_sslLib; }
    void setSSLLib(TSSLLib valor);
    TSSLCryptLib SSLCryptLib() const { return m_cryptLib; }
    void setSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return m_httpLib; }
    void setSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_xmlSignLib; }
    void setSSLXmlSignLib(TSSLXmlSignLib valor);

    TTipoEmissao FormaEmissao = TTipoEmissao::teNormal;
    // The tpEmis code of FormaEmissao.
    int FormaEmissaoCodigo() const;
    bool Salvar = true;  // save each request and each answer's result as files
    bool ExibirErroSchema = true;
    // The stored template when it holds one of %TAGNIVEL%, %TAG%, %ID%, %MSG%, %DESCRICAO%;
    // otherwise the default template.
    QString FormatoAlerta() const;
    void setFormatoAlerta(const QString &valor) { m_formatoAlerta = valor; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

    virtual void Assign(const TGeralConf &DeGeralConf);
    virtual void GravarIni(IniFile &AIni) const;
    virtual void LerIni(const LeitorIni &AIni);

protected:
    TConfiguracoes *fpConfiguracoes;

private:
    void recalcularSSLLib();

    TSSLLib m_sslLib = TSSLLib::libNone;
    TSSLCryptLib m_cryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib m_httpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib m_xmlSignLib = TSSLXmlSignLib::xsNone;
    bool m_aplicandoPreset = false;
    QString m_formatoAlerta = FormatoAlertaPadrao;
};

}  // namespace kivo

/*
 * Builds the five parts of a settings tree and runs copying, writing and reading over them in one
 * fixed order. Parts come from virtual factories, so a family can substitute its own types, and
 * each part gets a pointer back to the tree. Through that pointer parts find the INI section, the
 * owner and the owner's facade. The parts must exist before any accessor is used.
 */
#include "dfe/conf/TConfiguracoes.h"

#include "dfe/ENexoDFeException.h"
#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TArquivosConf.h"
#include "dfe/conf/TCertificadosConf.h"
#include "dfe/conf/TDonoConfiguracoes.h"
#include "dfe/conf/TGeralConf.h"
#include "dfe/conf/TRespTecConf.h"
#include "dfe/conf/TWebServicesConf.h"
#include "platform/ini/IniFile.h"

using namespace Qt::StringLiterals;

namespace kivo {

TConfiguracoes::TConfiguracoes(QObject *AOwner, SemPartes) : QObject(AOwner)
{
    // A null owner is accepted; the cast rejects only an object that does not implement the owner
    // interface.
    if (AOwner != nullptr && dynamic_cast<TDonoConfiguracoes *>(AOwner) == nullptr)
        throw ENexoDFeException(u"Owner de TConfiguracoes deve ser do tipo TNexoDFe"_s);
}

// While this constructor runs, virtual calls resolve to this class, so CriarPartes uses the
// factories below and not a subclass's. A family therefore starts from the SemPartes constructor.
TConfiguracoes::TConfiguracoes(QObject *AOwner) : TConfiguracoes(AOwner, SemPartes{}) { CriarPartes(); }

TConfiguracoes::TConfiguracoes(QObject *AOwner, const QString &aSessaoIni) : TConfiguracoes(AOwner)
{
    // Set after the parts are built, so a part's constructor would still see an empty section;
    // parts ask for it when reading or writing.
    m_sessaoIni = aSessaoIni;
}

// Defined here because the unique_ptr members need the complete part types, which the header only
// forward-declares.
TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::CriarPartes()
{
    m_geral = CriarGeral();
    m_webServices = CriarWebServices();
    m_certificados = CriarCertificados();
    m_arquivos = CriarArquivos();
    m_respTec = CriarRespTec();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeral() { return std::make_unique<TGeralConf>(this); }

std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServices() { return std::make_unique<TWebServicesConf>(this); }

std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificados()
{
    return std::make_unique<TCertificadosConf>(this);
}

std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivos() { return std::make_unique<TArquivosConf>(this); }

std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTec() { return std::make_unique<TRespTecConf>(this); }

// Looked up from the QObject parent on each call, so it follows a change of parent.
TDonoConfiguracoes *TConfiguracoes::Owner() const { return dynamic_cast<TDonoConfiguracoes *>(parent()); }

TDFeSSLConfiguravel *TConfiguracoes::SSL() const
{
    TDonoConfiguracoes *dono = Owner();
    return dono == nullptr ? nullptr : dono->SSL();
}

// The section name and ChaveCryptINI are not copied: the target keeps its own.
void TConfiguracoes::Assign(const TConfiguracoes &DeConfiguracoes)
{
    m_geral->Assign(DeConfiguracoes.Geral());
    m_webServices->Assign(DeConfiguracoes.WebServices());
    m_certificados->Assign(DeConfiguracoes.Certificados());
    m_arquivos->Assign(DeConfiguracoes.Arquivos());
    m_respTec->Assign(DeConfiguracoes.RespTec());
}

void TConfiguracoes::GravarIni(IniFile &AIni) const
{
    m_geral->GravarIni(AIni);
    m_webServices->GravarIni(AIni);
    m_certificados->GravarIni(AIni);
    m_arquivos->GravarIni(AIni);
    m_respTec->GravarIni(AIni);
}

void TConfiguracoes::LerIni(const IniFile &AIni)
{
    // One reader serves all parts. If a part raises, those before it already hold their new
    // values.
    const LeitorIni leitor(AIni);
    m_geral->LerIni(leitor);
    m_webServices->LerIni(leitor);
    m_certificados->LerIni(leitor);
    m_arquivos->LerIni(leitor);
    m_respTec->LerIni(leitor);
}

}  // namespace kivo

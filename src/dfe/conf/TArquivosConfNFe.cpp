/*
 * Settles the folders and switches of the NF-e and NFC-e component on top of the common file
 * settings. The three folder methods choose a base path, a literal and, for documents, a model
 * word, then leave building and creating the folder to the inherited GetPath. Copying, writing and
 * reading run the base class step first and then handle the fields added here, in the section
 * named by the tree's SessaoIni. Paths are stored as given; an empty one is only resolved when
 * GetPath is called.
 */
#include "dfe/conf/TArquivosConfNFe.h"

#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TConfiguracoes.h"
#include "dfe/conf/TDonoConfiguracoes.h"
#include "platform/ini/IniFile.h"

using namespace Qt::StringLiterals;

namespace kivo {

TArquivosConfNFe::TArquivosConfNFe(TConfiguracoes *AConfiguracoes) : TArquivosConf(AConfiguracoes) {}

// The same word goes to GetPath twice, as literal and as model part, so the two cannot disagree.
// EmissaoPathNFe is not consulted here: the caller picks which date to pass in Data.
QString TArquivosConfNFe::GetPathNFe(const QDateTime &Data, const QString &CNPJ, const QString &IE, int Modelo)
{
    QString nome;
    switch (Modelo) {
    case 0:
        // A tree without an owner has no component to ask, so it falls back to "NFe".
        nome = fpConfiguracoes->Owner() != nullptr ? fpConfiguracoes->Owner()->GetNomeModeloDFe() : u"NFe"_s;
        break;
    case 55: nome = u"NFe"_s; break;
    case 65: nome = u"NFCe"_s; break;
    // Any other model leaves nome empty, so GetPath receives neither a literal nor a model word.
    default: break;
    }
    return GetPath(PathNFe, nome, CNPJ, IE, Data, nome);
}

QString TArquivosConfNFe::GetPathEvento(TTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                        const QDateTime &Data)
{
    QString pasta = GetPath(PathEvento, u"Evento"_s, CNPJ, IE, Data);
    // The event's name becomes one more level below the folder GetPath returned; with the switch
    // off, events of different types share that folder.
    if (AdicionarLiteral) {
        pasta = comSubpasta(pasta, TpEventoParaNome(tipoEvento));
        criarPasta(pasta);
    }
    return pasta;
}

QString TArquivosConfNFe::GetPathInu(const QString &CNPJ, const QString &IE)
{
    // No date is passed, so date parts come from the current time, and no model word either.
    return GetPath(PathInu, u"Inu"_s, CNPJ, IE);
}

void TArquivosConfNFe::Assign(const TArquivosConf &DeArquivosConf)
{
    TArquivosConf::Assign(DeArquivosConf);
    // The pointer form of the cast yields nullptr for a source of another family, which then
    // contributes just the common settings copied above.
    const auto *nfe = dynamic_cast<const TArquivosConfNFe *>(&DeArquivosConf);
    if (nfe == nullptr)
        return;
    EmissaoPathNFe = nfe->EmissaoPathNFe;
    SalvarEvento = nfe->SalvarEvento;
    SalvarApenasNFeProcessadas = nfe->SalvarApenasNFeProcessadas;
    NormatizarMunicipios = nfe->NormatizarMunicipios;
    PathNFe = nfe->PathNFe;
    PathInu = nfe->PathInu;
    PathEvento = nfe->PathEvento;
    PathArquivoMunicipios = nfe->PathArquivoMunicipios;
}

void TArquivosConfNFe::GravarIni(IniFile &AIni) const
{
    TArquivosConf::GravarIni(AIni);
    // The key names below must stay equal to those in LerIni, or a saved setting would not be
    // found again.
    const QString secao = fpConfiguracoes->SessaoIni();
    AIni.writeBool(secao, u"SalvarEvento"_s, SalvarEvento);
    AIni.writeBool(secao, u"SalvarApenasNFeProcessadas"_s, SalvarApenasNFeProcessadas);
    AIni.writeBool(secao, u"EmissaoPathNFe"_s, EmissaoPathNFe);
    AIni.writeBool(secao, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    AIni.writeString(secao, u"PathNFe"_s, PathNFe);
    AIni.writeString(secao, u"PathInu"_s, PathInu);
    AIni.writeString(secao, u"PathEvento"_s, PathEvento);
    AIni.writeString(secao, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const LeitorIni &AIni)
{
    TArquivosConf::LerIni(AIni);
    const QString secao = fpConfiguracoes->SessaoIni();
    // Each field's present value is handed over as the fallback for its own key.
    SalvarEvento = AIni.logico(secao, u"SalvarEvento"_s, SalvarEvento);
    SalvarApenasNFeProcessadas = AIni.logico(secao, u"SalvarApenasNFeProcessadas"_s, SalvarApenasNFeProcessadas);
    EmissaoPathNFe = AIni.logico(secao, u"EmissaoPathNFe"_s, EmissaoPathNFe);
    NormatizarMunicipios = AIni.logico(secao, u"NormatizarMunicipios"_s, NormatizarMunicipios);
    PathNFe = AIni.texto(secao, u"PathNFe"_s, PathNFe);
    PathInu = AIni.texto(secao, u"PathInu"_s, PathInu);
    PathEvento = AIni.texto(secao, u"PathEvento"_s, PathEvento);
    PathArquivoMunicipios = AIni.texto(secao, u"PathArquivoMunicipios"_s, PathArquivoMunicipios);
}

}  // namespace kivo

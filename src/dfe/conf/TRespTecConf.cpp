/*
 * Copies and persists the technical contact's settings; Assign carries the code along with its
 * identifier, while the INI methods handle the identifier alone.
 */
#include "dfe/conf/TRespTecConf.h"

#include "dfe/conf/LeitorIni.h"
#include "dfe/conf/TConfiguracoes.h"
#include "platform/ini/IniFile.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TRespTecConf::Assign(const TRespTecConf &DeRespTecConf)
{
    IdCSRT = DeRespTecConf.IdCSRT;
    CSRT = DeRespTecConf.CSRT;
}

void TRespTecConf::GravarIni(IniFile &AIni) const
{
    const QString secao = fpConfiguracoes->SessaoIni();
    // Without a section name nothing is saved, and LerIni likewise leaves IdCSRT as it is.
    if (!secao.isEmpty())
        AIni.writeInteger(secao, u"IdCSRT"_s, IdCSRT);
}

void TRespTecConf::LerIni(const LeitorIni &AIni)
{
    const QString secao = fpConfiguracoes->SessaoIni();
    if (!secao.isEmpty())
        IdCSRT = AIni.inteiro(secao, u"IdCSRT"_s, IdCSRT);
}

}  // namespace kivo

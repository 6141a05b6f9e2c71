/*
 * Builds the service-status request, whose element name ends in the tag suffix given at
 * construction, and names its file from the current time, to the second.
 */
#include "nfe/transmission/TConsStatServ.h"

#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace kivo {

TConsStatServ::TConsStatServ(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                             bool AGerarcUF)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FGerarcUF(AGerarcUF)
{
}

QString TConsStatServ::GerarXML() const
{
    QString xml = u"<consStatServ"_s + FtagGrupoMsg + u' ' + FNameSpace + u" versao=\""_s + FVersao + u"\">"_s
                  + u"<tpAmb>"_s + TipoAmbienteParaTexto(tpAmb) + u"</tpAmb>"_s;
    // The state code is left out altogether, not sent as 0, when the constructor flag is false.
    if (FGerarcUF)
        xml += u"<cUF>"_s + QString::number(cUF) + u"</cUF>"_s;
    return xml + u"<xServ>STATUS</xServ></consStatServ"_s + FtagGrupoMsg + u'>';
}

QString TConsStatServ::ObterNomeArquivo() { return Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-ped-sta.xml"_s; }

}  // namespace kivo

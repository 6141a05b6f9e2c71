/*
 * Builds the receipt query and its file name, both from the digits of nRec alone.
 */
#include "nfe/transmission/TConsReciDFe.h"

#include "dfe/validacao/Validacoes.h"

using namespace Qt::StringLiterals;

namespace kivo {

TConsReciDFe::TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg)
{
}

QString TConsReciDFe::GerarXML() const
{
    // The tag suffix names both the opening and closing element, so the default NFe gives
    // consReciNFe; FNameSpace is inserted as a whole attribute.
    const QString grupo = u"consReci"_s + FtagGrupoMsg;
    return u'<' + grupo + u' ' + FNameSpace + u" versao=\""_s + FVersao + u"\"><tpAmb>"_s + TipoAmbienteParaTexto(tpAmb)
           + u"</tpAmb><nRec>"_s + SomenteNumeros(nRec) + u"</nRec></"_s + grupo + u'>';
}

QString TConsReciDFe::ObterNomeArquivo() const { return SomenteNumeros(nRec) + u"-ped-rec.xml"_s; }

}  // namespace kivo

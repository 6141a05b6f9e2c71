/*
 * Builds the consSitNFe query for one access key, inserting key and version as they are given.
 */
#include "nfe/transmission/TConsSitNFe.h"

#include "dfe/validacao/Validacoes.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TConsSitNFe::GerarXML() const
{
    return u"<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + Versao + u"\"><tpAmb>"_s
           + TipoAmbienteParaTexto(tpAmb) + u"</tpAmb><xServ>CONSULTAR</xServ><chNFe>"_s + chNFe
           + u"</chNFe></consSitNFe>"_s;
}

// Unlike the request, the name keeps only the digits of the key.
QString TConsSitNFe::ObterNomeArquivo() const { return SomenteNumeros(chNFe) + u"-ped-sit.xml"_s; }

}  // namespace kivo

/*
 * Builds the ConsCad registry query as text, escaping the values it inserts.
 */
#include "nfe/transmission/TConsCad.h"

#include "nfe/model/TNFeWComum.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TConsCad::GerarXML() const
{
    QString identificador;
    // Exactly one identifier is written: with IE and CNPJ both filled only the IE goes out, and
    // the CPF is the untested last choice.
    if (!IE.isEmpty())
        identificador = u"<IE>"_s + EscaparXml(IE) + u"</IE>"_s;
    else if (!CNPJ.isEmpty())
        identificador = u"<CNPJ>"_s + EscaparXml(CNPJ) + u"</CNPJ>"_s;
    else
        identificador = u"<CPF>"_s + EscaparXml(CPF) + u"</CPF>"_s;
    return u"<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + EscaparXml(Versao)
           + u"\"><infCons><xServ>CONS-CAD</xServ><UF>"_s + EscaparXml(UF) + u"</UF>"_s + identificador
           + u"</infCons></ConsCad>"_s;
}

}  // namespace kivo

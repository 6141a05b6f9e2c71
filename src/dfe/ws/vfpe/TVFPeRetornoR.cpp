/*
 * Tells plain text from XML by looking for two marker words in any case. For plain text the
 * integrator object is left untouched, with whatever it held before.
 */
#include "dfe/ws/vfpe/TVFPeRetornoR.h"

#include "dfe/texto/TLeitor.h"

using namespace Qt::StringLiterals;

namespace kivo {

void TVFPeRetornoR::Ler(const QString &xml, QString &valor, TIntegradorResposta &integrador)
{
    if (!xml.contains(u"retorno"_s, Qt::CaseInsensitive) && !xml.contains(u"Integrador"_s, Qt::CaseInsensitive)) {
        valor = xml;
        return;
    }
    TLeitor l;
    l.Arquivo = xml;
    l.Grupo = xml;
    valor = l.rCampo(TTipoCampo::tcStr, u"retorno"_s).toString();
    integrador.LerResposta(xml);
}

}  // namespace kivo

/*
 * Builds the admCscNFCe request text by joining the escaped fields, and names its file from the
 * clock, so two requests within the same second get the same name.
 */
#include "nfe/transmission/TAdmCSCNFCe.h"

#include "nfe/model/TNFeWComum.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace kivo {

QString TAdmCSCNFCe::GerarXML() const
{
    QString xml = u"<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\""_s + EscaparXml(Versao)
                  + u"\"><tpAmb>"_s + TipoAmbienteParaTexto(tpAmb) + u"</tpAmb><indOp>"_s
                  + IndOperacaoParaTexto(indOP) + u"</indOp><raizCNPJ>"_s + EscaparXml(raizCNPJ) + u"</raizCNPJ>"_s;
    // Only a revocation carries dadosCsc; the id is padded to six digits, so idCsc 1 goes out as
    // 000001.
    if (indOP == TIndOperacao::ioRevogaCSC)
        xml += u"<dadosCsc><idCsc>"_s + QString::number(idCsc).rightJustified(6, u'0') + u"</idCsc><codigoCsc>"_s
               + EscaparXml(codigoCsc) + u"</codigoCsc></dadosCsc>"_s;
    return xml + u"</admCscNFCe>"_s;
}

QString TAdmCSCNFCe::ObterNomeArquivo() const
{
    return Clock::now().toString(u"yyyyMMddHHmmss"_s) + u"-ped-csc.xml"_s;
}

}  // namespace kivo

#include "nfe/printouts/TinutNFe.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace kivo {

bool TinutNFe::LerXML(const QString &xml)
{
    *this = TinutNFe();
    QXmlStreamReader r(xml);
    bool resposta = false, achou = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QString nome = r.name().toString();
        if (nome == u"retInutNFe"_s) {
            resposta = true;
            continue;
        }
        if (nome == u"infInut"_s) {
            achou = true;
            if (!resposta)
                ID = r.attributes().value(u"Id"_s).toString();
            continue;
        }
        if (!achou)
            continue;
        const QString texto = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (!resposta) {
            if (nome == u"xJust"_s)
                xJust = texto;
            continue;
        }
        TRetInutNFe &ret = RetInutNFe;
        if (nome == u"tpAmb"_s)
            ret.tpAmb = texto == u"2"_s ? TTipoAmbiente::taHomologacao : TTipoAmbiente::taProducao;
        else if (nome == u"cStat"_s)
            ret.cStat = texto.toInt();
        else if (nome == u"xMotivo"_s)
            ret.xMotivo = texto;
        else if (nome == u"cUF"_s)
            ret.cUF = texto.toInt();
        else if (nome == u"ano"_s)
            ret.ano = texto.toInt();
        else if (nome == u"CNPJ"_s || nome == u"CPF"_s)
            ret.CNPJ = texto;
        else if (nome == u"mod"_s)
            ret.modelo = texto.toInt();
        else if (nome == u"serie"_s)
            ret.serie = texto.toInt();
        else if (nome == u"nNFIni"_s)
            ret.nNFIni = texto.toInt();
        else if (nome == u"nNFFin"_s)
            ret.nNFFin = texto.toInt();
        else if (nome == u"dhRecbto"_s)
            ret.dhRecbto = QDateTime::fromString(texto.left(19), Qt::ISODate);
        else if (nome == u"nProt"_s)
            ret.nProt = texto;
    }
    return achou && !r.hasError();
}

}  // namespace kivo

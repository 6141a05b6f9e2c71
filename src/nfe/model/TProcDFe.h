#pragma once

#include "dfe/xml/RotinasXml.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The processed form of any fiscal document (<tag>Proc holding the document and its prot<tag>),
// built from texts, from a receipt answer, a situation answer or the fields. Problems raise
// ENexoDFeException; a protocol that cannot be found gives the empty text.
class TProcDFe {
public:
    // AVersao goes into the versao attributes; ANameSpace is a whole attribute (xmlns="...");
    // AtagGrupo is the document's element (NFe).
    TProcDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupo);

    QString PathDFe;
    QString PathRetConsReciDFe;
    QString PathRetConsSitDFe;
    QString Id;
    TNexoTipoAmbiente tpAmb = TNexoTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XML_DFe;
    QString XML_prot;

    void Assign(const TProcDFe &Source);
    QString GerarXML();

private:
    QString ProtocoloDosCampos() const;
    QString ProtocoloDoRecibo(const QString &texto) const;

    QString m_versao;
    QString m_namespace;
    QString m_tag;
};

// The characters after the first A up to the first B after it; empty when either is missing.
QString TextoEntre(const QString &texto, const QString &a, const QString &b);
// The element <tag>...</tag> as it stands in the text; empty when the text lacks it.
QString ElementoDoTexto(const QString &tag, const QString &texto);
// The fields of a protocol prot<tag>: dhRecbto and tpAmb as they are written; the texts are escaped
// on writing.
struct TCamposProtocolo {
    QString tag;
    QString versao;
    QString id;
    QString tpAmb;
    QString verAplic;
    QString chave;
    QString dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
};
// The protocol prot<tag> of the fields; cMsg is written with a message or its code, xMsg only when set.
QString TextoProtocolo(const TCamposProtocolo &campos);
// The protocol prot<tag> rebuilt from a situation-query answer: infCanc for a cancelled note (status
// 101, 151 or 155), else infProt. Elements the answer lacks are left out.
QString ProtocoloDaRespostaSituacao(const QString &texto, const QString &versao, const QString &tag);

}  // namespace kivo

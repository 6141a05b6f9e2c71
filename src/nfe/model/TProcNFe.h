#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/texto/TGerador.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The authorisation protocol of a document (protNFe) and the builder of the processed document
// (nfeProc) from the signed document and its protocol. The writer wraps the document in nfeProc
// when nProt is set. Copies take every field but the generator.
class TProcNFe {
public:
    TProcNFe() = default;
    TProcNFe(const TProcNFe &outro) { Assign(outro); }
    TProcNFe &operator=(const TProcNFe &outro)
    {
        Assign(outro);
        return *this;
    }

    TGerador Gerador;
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;
    QString Id;  // the Id attribute of infProt, as the authority wrote it
    TTipoAmbiente tpAmb = TTipoAmbiente::taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_prot;

    void Assign(const TProcNFe &Source);

    // Builds nfeProc into Gerador.ArquivoFormatoXML from XML_NFe and XML_prot, or, when both are
    // empty, from PathNFe and the protocol of a receipt answer, a situation answer or the fields.
    // True only when the document was written; otherwise the reasons are in Gerador.ListaDeAlertas
    // and ArquivoFormatoXML keeps what it held. A protocol is taken only for the document's key.
    bool GerarXML();

private:
    QString ProtocoloDosCampos() const;
    QString ProtocoloDaSituacao(const QString &texto) const;
    QString ProtocoloDoRecibo(const QString &texto);
};

}  // namespace kivo

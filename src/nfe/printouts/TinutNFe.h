#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The authority's answer to a number-range cancellation.
struct TRetInutNFe {
    TTipoAmbiente tpAmb = TTipoAmbiente::taProducao;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;
};

// A number-range cancellation (inutilização) as the printouts read it: the request's identifier
// and justification and the authority's answer, from the processed XML (procInutNFe).
class TinutNFe {
public:
    QString ID;  // "ID" + 41 digits
    QString xJust;
    TRetInutNFe RetInutNFe;

    // False when the text is not a processed number-range cancellation.
    bool LerXML(const QString &xml);
};

}  // namespace kivo

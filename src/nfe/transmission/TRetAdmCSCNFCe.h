#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/ConversaoNFe.h"

#include <QList>
#include <QString>

namespace kivo {

// One code of a CSC administration answer. The code is a secret: it is handed to the caller only.
struct TRetdadosCscCollectionItem {
    int idCsc = 0;
    QString codigoCsc;
};

// The answer of a CSC administration (any root name): the status and the codes listed or created.
class TRetAdmCSCNFCe {
public:
    QString XmlRetorno;
    QString versao;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    TIndOperacao indOP = TIndOperacao::ioConsultaCSC;
    int cStat = 0;
    QString xMotivo;
    QList<TRetdadosCscCollectionItem> dadosCsc;

    // False for an empty text or one that cannot be read (what was read before the error stays).
    bool LerXml();
};

}  // namespace kivo

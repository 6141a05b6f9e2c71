#pragma once

#include "dfe/xml/RotinasXml.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// The service-status answer (retConsStatServ), read from its root whatever the root's name.
class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString &AtagGrupoMsg = QString());

    QString XmlRetorno;
    QString versao;
    TNexoTipoAmbiente tpAmb = TNexoTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;

    // False for an empty text or one that cannot be read; never raises.
    bool LerXml();

private:
    QString FtagGrupoMsg;
};

}  // namespace kivo

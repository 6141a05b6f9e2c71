#pragma once

#include <QString>

namespace kivo {

class IniFile;
class LeitorIni;
class TConfiguracoes;

// The technical contact's security code (CSRT) and its identifier.
class TRespTecConf {
public:
    explicit TRespTecConf(TConfiguracoes *AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}
    virtual ~TRespTecConf() = default;

    int IdCSRT = 0;
    QString CSRT;

    virtual void Assign(const TRespTecConf &DeRespTecConf);
    // The identifier only: the code is a secret shared with the authority and stays out of the file.
    virtual void GravarIni(IniFile &AIni) const;
    virtual void LerIni(const LeitorIni &AIni);

protected:
    TConfiguracoes *fpConfiguracoes;
};

}  // namespace kivo

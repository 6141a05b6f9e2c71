#pragma once

#include <QString>

namespace kivo {

class TDFeSSLConfiguravel;

// What the settings tree asks of the fiscal component that owns it (TNexoDFe): the facade its
// certificate, proxy and provider settings are forwarded into, and the document model's name that
// the file settings put into folder and file names. The tree knows its owner only through this.
class TDonoConfiguracoes {
public:
    virtual ~TDonoConfiguracoes() = default;

    // The facade; nullptr when the component has none.
    virtual TDFeSSLConfiguravel *SSL() = 0;
    virtual QString GetNomeModeloDFe() = 0;
};

}  // namespace kivo

#pragma once

#include "dfe/ssl/TDFeSSLHttpClass.h"

#include <atomic>

namespace kivo {

// The one HTTP transport here, over libcurl; every HTTP library value of the settings maps to it.
// The client certificate comes from the facade's loaded certificate, in memory.
class TDFeHttpCurl : public TDFeSSLHttpClass {
public:
    using TDFeSSLHttpClass::TDFeSSLHttpClass;

    QString LastErrorDesc() const override { return m_ultimoErro; }
    void Execute() override;
    void Abortar() override { m_abortado = true; }

private:
    QString m_ultimoErro;
    std::atomic<bool> m_abortado = false;
};

}  // namespace kivo

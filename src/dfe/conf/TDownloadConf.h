#pragma once

#include <QString>

namespace kivo {

// Folders of the documents downloaded from the national distribution service.
class TDownloadConf {
public:
    QString PathDownload;  // empty: PathSalvar, filled on first use
    bool SepararPorNome = false;  // a folder named after the issuer

    void Assign(const TDownloadConf &DeDownloadConf)
    {
        PathDownload = DeDownloadConf.PathDownload;
        SepararPorNome = DeDownloadConf.SepararPorNome;
    }
};

}  // namespace kivo

#pragma once

#include "dfe/conf/TArquivosConf.h"

namespace kivo {

// Files and folders of the NF-e and NFC-e component: documents, events and number voidings.
class TArquivosConfNFe : public TArquivosConf {
public:
    explicit TArquivosConfNFe(TConfiguracoes *AConfiguracoes);

    bool EmissaoPathNFe = false;  // the date part of a document's folder is its emission date
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    QString PathNFe;  // empty: PathSalvar
    QString PathInu;
    QString PathEvento;
    QString PathArquivoMunicipios;

    // The folder of a document of the model (55 "NFe", 65 "NFCe", 0 the component's model), the model
    // word serving as literal and as model part.
    QString GetPathNFe(const QDateTime &Data = QDateTime(), const QString &CNPJ = QString(),
                       const QString &IE = QString(), int Modelo = 0);
    QString GetPathEvento(TTpEvento tipoEvento, const QString &CNPJ = QString(), const QString &IE = QString(),
                          const QDateTime &Data = QDateTime());
    QString GetPathInu(const QString &CNPJ = QString(), const QString &IE = QString());

    void Assign(const TArquivosConf &DeArquivosConf) override;
    void GravarIni(IniFile &AIni) const override;
    void LerIni(const LeitorIni &AIni) override;
};

}  // namespace kivo

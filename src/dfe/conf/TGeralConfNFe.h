#pragma once

#include "dfe/conf/TGeralConf.h"
#include "dfe/conf/TiposConfiguracaoNFe.h"

namespace kivo {

// General settings of the NF-e and NFC-e component.
class TGeralConfNFe : public TGeralConf {
public:
    explicit TGeralConfNFe(TConfiguracoes *AConfiguracoes);

    TModeloDF ModeloDF() const { return m_modelo; }
    void setModeloDF(TModeloDF valor);
    // 55 or 65, in step with ModeloDF.
    int ModeloDFCodigo() const { return m_modelo == TModeloDF::moNFCe ? 65 : 55; }
    TVersaoDF VersaoDF = TVersaoDF::ve400;
    bool AtualizarXMLCancelado = false;
    // Stored as six digits: "12" reads "000012"; a text that is no whole number "000000".
    QString IdCSC() const { return m_idCSC; }
    void setIdCSC(const QString &valor);
    // Stored trimmed.
    QString CSC() const { return m_csc; }
    void setCSC(const QString &valor);
    TVersaoQrCode VersaoQRCode = TVersaoQrCode::veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;

    void Assign(const TGeralConf &DeGeralConf) override;
    // The CSC is a secret shared with the authority and stays out of the file.
    void GravarIni(IniFile &AIni) const override;
    void LerIni(const LeitorIni &AIni) override;

private:
    TModeloDF m_modelo = TModeloDF::moNFe;
    QString m_idCSC;
    QString m_csc;
};

}  // namespace kivo

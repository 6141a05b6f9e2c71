#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TNFeWebService.h"

#include <QDateTime>
#include <QString>

namespace kivo {

// Declares a range of NF-e or NFC-e numbers of one series void (inutNFe, signed). True on 102; a 563
// answer still keeps the processed document (ProcInutNFe) but answers False.
class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TNFeInutilizacao"); }
    void Clear() override;

    QString CNPJ;
    int Ano = 0;
    int Modelo = 0;
    int Serie = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    const QString &Justificativa() const { return m_justificativa; }
    // Trimmed; an empty or shorter than 15 characters text is refused.
    void setJustificativa(const QString &valor);

    QString ID;
    QString Protocolo;
    QString versao;
    TTipoAmbiente TpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString XML_ProcInutNFe;
    QString NomeArquivo;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void PrepararIntegrador() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString PrefixoBase() override;

private:
    QString m_justificativa;
};

}  // namespace kivo

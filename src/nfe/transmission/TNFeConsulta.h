#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TRetConsSitNFe.h"
#include "nfe/transmission/TRetEventoNFe.h"

#include <QList>

#include <QDateTime>
#include <QString>

namespace kivo {

class TNotasFiscais;

// The situation of one access key at the authoriser of the key's state and model (consSitNFe).
// True when the note is processed or cancelled; a note of the batch with that key takes the
// protocol, and an authorised one becomes its nfeProc.
class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais);

    QString NomeClasse() const override { return QStringLiteral("TNFeConsulta"); }
    void Clear() override;

    QString NFeChave() const { return m_chave; }
    // Keeps the digits; raises ENexoNFeException "Chave "<text>" inválida." for a key that does not
    // check.
    void setNFeChave(const QString &valor);
    bool ExtrairEventos = false;

    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    QString versao;
    TTipoAmbiente TpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    const TRetConsSitNFe &Retorno() const { return m_retorno; }
    // The note and its events in one document (NFeDFe), when the answer listed events.
    QString RetNFeDFe;
    // The events of the answer, each read whole.
    QList<TRetEventoNFe> procEventoNFe;

protected:
    void PrepararIntegrador() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString TagCUF() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString PrefixoBase() override { return m_chave; }

private:
    bool lerEventos();
    void montarNFeDFe(const QString &xmlNota);
    void gravarEventos();

    TNotasFiscais &m_notas;
    QString m_chave;
    TRetConsSitNFe m_retorno;
};

}  // namespace kivo

#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TProtDFeCollectionItem.h"

#include <QDateTime>
#include <QString>

namespace kivo {

class TNotasFiscais;

// Sends the signed batch to the authoriser (enviNFe), plain or zipped. A synchronous answer carries
// the note's protocol, merged into the note (its text becomes the nfeProc); an asynchronous one a
// receipt number for TNFeRetRecepcao. An NFC-e batch is always synchronous and holds one note.
class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TNexoNFe *AOwner, TNotasFiscais &ANotasFiscais);

    QString NomeClasse() const override { return QStringLiteral("TNFeRecepcao"); }
    void Clear() override;

    // The largest message sent, in bytes of UTF-8 text (the Base64 text when zipped).
    static constexpr qsizetype TamanhoMaximo = 512000;

    QString Recibo;
    QString versao;
    TTipoAmbiente TpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    QDateTime dhRecbto;
    int TMed = 0;
    QString Protocolo;
    QString Lote;
    bool Sincrono = false;
    bool Zipado = false;
    // The protocol of a synchronous answer.
    TProtDFeCollectionItem ProtNFe;

protected:
    void PrepararIntegrador() override;
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString PrefixoBase() override;

private:
    bool respostaAssincrona() const;

    TNotasFiscais &m_notas;
    TVersaoDF m_versaoDF = TVersaoDF::ve400;
};

}  // namespace kivo

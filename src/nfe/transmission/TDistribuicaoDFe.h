#pragma once

#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TRetDistDFeInt.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kivo {

// Fetches from the national environment the documents and events that concern a CNPJ or CPF: after
// the last NSU received, one NSU, or one access key. Each document is unpacked, read and, when the
// settings ask, saved in the download folders under a name made of its validated access key; the
// saved paths are in ListaArqs. True on 137 (nothing found) and 138 (documents found).
class TDistribuicaoDFe : public TNFeWebService {
public:
    explicit TDistribuicaoDFe(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TDistribuicaoDFe"); }
    void Clear() override;

    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chNFe;
    QString NomeArq;
    QStringList ListaArqs;
    TRetDistDFeInt &retDistDFeInt() { return *m_retDistDFeInt; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString TextoDoRetorno() override;
    QString TextoDoErro(const std::exception &E) override;

private:
    // The file name of a document, made of its validated key or event id; empty when it has none.
    QString nomeDoArquivo(TdocZipCollectionItem &item) const;
    QString pastaDoDocumento(const TdocZipCollectionItem &item);

    std::unique_ptr<TRetDistDFeInt> m_retDistDFeInt;
};

}  // namespace kivo

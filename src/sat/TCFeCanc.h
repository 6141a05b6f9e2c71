#pragma once

#include "dfe/assinatura/TSignature.h"
#include "sat/CFeGrupos.h"

#include <QList>
#include <QString>

// The groups of a cancellation CF-e: a smaller set of the CF-e's fields.
namespace kivo::cfecanc {

struct TInfCFe : DataHoraCFe {
    double versao = 0;
    QString ID;      // the cancellation's key without the "CFe" prefix
    QString chCanc;  // "CFe" + the key of the cancelled sale, as sent to the device
};

struct Tide : DataHoraCFe {
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    QString CNPJ;
    QString signAC;
    QString assinaturaQRCODE;
    int numeroCaixa = 0;
};

struct TEmit {
    QString CNPJ, xNome, xFant;
    cfe::TenderEmit EnderEmit;
    QString IE, IM;
};

struct TDest {
    QString CNPJCPF;
};

struct TTotal {
    Currency vCFe;
};

struct TInfAdic {
    QList<cfe::TobsFiscoCollectionItem> obsFisco;
};

}  // namespace kivo::cfecanc

namespace kivo {

// The cancellation of the last sale accepted by a SAT device: the request the application sends
// and the signed cancellation the device answers.
class TCFeCanc {
public:
    TCFeCanc();

    QString NomeArquivo;
    cfecanc::TInfCFe infCFe;
    cfecanc::Tide ide;
    cfecanc::TEmit Emit;
    cfecanc::TDest Dest;
    cfecanc::TTotal Total;
    cfecanc::TInfAdic InfAdic;
    TSignature signature;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;

    const QString &XMLOriginal() const { return m_xmlOriginal; }

    void Clear();
    void ClearSessao();
    // The document's XML (with its declaration); also kept as XMLOriginal.
    QString GerarXML(bool ApenasTagsAplicacao = false);
    QString GetAsXMLString() { return m_xmlOriginal.isEmpty() ? GerarXML(false) : m_xmlOriginal; }
    QString AsXMLString() { return GetAsXMLString(); }
    void SetXMLString(const QString &xml);
    // Raise ENexoSATErro when the file cannot be read or written.
    bool LoadFromFile(const QString &AFileName);
    bool SaveToFile(const QString &AFileName);

private:
    QString m_xmlOriginal;
};

using TLoteCFeCancCollection = QList<TCFeCanc>;

}  // namespace kivo

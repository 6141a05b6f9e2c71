#pragma once

#include "dfe/assinatura/TSignature.h"
#include "sat/CFeGrupos.h"

#include <QList>
#include <QString>

namespace kivo {

// One CF-e (the SAT's electronic tax coupon, model 59) in memory. The driver fills it for a sale
// and sends its application-mode XML to the device, then replaces it with the signed CF-e the
// device answers; the receipts and the sale's record read it.
class TCFe {
public:
    TCFe();

    QString NomeArquivo;
    cfe::TInfCFe infCFe;
    cfe::Tide ide;
    cfe::TEmit Emit;
    cfe::TDest Dest;
    cfe::TEntrega Entrega;
    QList<cfe::TDetCollectionItem> Det;
    cfe::TTotal Total;
    cfe::TMPCollection Pagto;
    cfe::TInfAdic InfAdic;
    QList<cfe::TobsFiscoCollectionItem> obsFisco;  // layouts from 0.08
    TSignature signature;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    bool AjustarTagNro = true;

    // The XML text last read or generated.
    const QString &XMLOriginal() const { return m_xmlOriginal; }

    void Clear();
    // The per-sale reset: keeps infCFe, the device and application fields of ide, and Emit.
    void ClearSessao();
    cfe::TDetCollectionItem &NovoItem() { return Det.emplaceBack(); }

    // The document's XML with its UTF-8 declaration; also kept as XMLOriginal.
    QString GerarXML(bool ApenasTagsAplicacao = false);
    // XMLOriginal, or a full document when there is none.
    QString GetAsXMLString();
    QString AsXMLString() { return GetAsXMLString(); }
    // Reads a CF-e text (a signed CF-e replaces everything, an application-mode text is merged in)
    // and keeps the text as XMLOriginal.
    void SetXMLString(const QString &xml);
    // Raises ENexoSATErro when the file cannot be read or written.
    bool LoadFromFile(const QString &AFileName);
    bool SaveToFile(const QString &AFileName);
    // INI text or the name of an INI file; on any failure the document is cleared and the result
    // is false.
    bool LoadFromIni(const QString &IniArquivoOuString);

private:
    QString m_xmlOriginal;
};

using TLoteCFeCollection = QList<TCFe>;

}  // namespace kivo

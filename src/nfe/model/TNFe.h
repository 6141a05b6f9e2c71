#pragma once

#include "dfe/assinatura/TSignature.h"
#include "nfe/model/TCobr.h"
#include "nfe/model/TDetCollectionItem.h"
#include "nfe/model/TEmit.h"
#include "nfe/model/TIde.h"
#include "nfe/model/TInfAdic.h"
#include "nfe/model/TProcNFe.h"
#include "nfe/model/TTotal.h"
#include "nfe/model/TTransp.h"
#include "nfe/model/TpagCollection.h"

#include <QByteArray>
#include <QString>

namespace kivo {

// Attributes of the infNFe element.
struct TInfNFe {
    QString ID;         // "NFe" + the 44-digit access key; set by the writer
    double Versao = 0;  // layout version: 2.00, 3.00, 3.10 or 4.00
};

// The intermediary (marketplace).
struct TinfIntermed {
    QString CNPJ;
    QString idCadIntTran;
};

// Supplementary NFC-e data, filled when the note is signed; absent while qrCode is empty.
struct TinfNFeSupl {
    QString qrCode;
    QString urlChave;
};

// Technical contact of the issuing software. The writer computes its own hashCSRT from the writer's
// CSRT; without one it writes back idCSRT and hashCSRT here, which are what a read file held.
struct TinfRespTec {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

// One NF-e (model 55) or NFC-e (model 65) in memory. It holds values only: codes are enumeration
// members, converted by the writer. Copies are deep: no group or item is shared between two documents.
class TNFe {
public:
    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;

    void Assign(const TNFe &Source)
    {
        if (&Source != this)
            *this = Source;
    }

    // Reads an XML text into this document, as the XML reader does (what the text lacks keeps its
    // value). The bytes are UTF-8, or Windows-1252 when they are not UTF-8. The reader's errors (a
    // missing Id or versao, a malformed date, an item left open) pass to the caller.
    void SetXMLString(const QByteArray &AValue);
};

}  // namespace kivo

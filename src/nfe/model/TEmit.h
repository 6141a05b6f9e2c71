#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TNFeLista.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QString>

namespace kivo {

// Address of the issuer or the recipient.
struct TEnder {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 1058;  // Brazil
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
};
using TenderEmit = TEnder;
using TenderDest = TEnder;

struct TEmit {
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;  // or "ISENTO"
    QString IEST;
    QString IM;
    QString CNAE;
    TCRT CRT = TCRT::crtRegimeNormal;
};

// Issue by a tax office for an issuer without registration; absent while CNPJ is empty.
struct TAvulsa {
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDate dEmi;
    Currency vDAR;
    QString repEmi;
    QDate dPag;
};

struct TDest {
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest EnderDest;
    TindIEDest indIEDest = TindIEDest::inContribuinte;
    QString IE;  // or "ISENTO"
    QString ISUF;
    QString IM;
    QString Email;
};

// Pick-up or delivery place; absent while xLgr is blank.
struct TLocal {
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;
};
using TRetirada = TLocal;
using TEntrega = TLocal;

// A party allowed to download the XML.
struct TautXMLCollectionItem {
    QString CNPJCPF;
};
using TautXMLCollection = TNFeLista<TautXMLCollectionItem>;

}  // namespace kivo

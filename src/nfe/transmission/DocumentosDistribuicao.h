#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/Conversao.h"
#include "dfe/tabelas/TpEvento.h"
#include "platform/money/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace kivo {

// What the distribution service tells of the documents and events it hands out: a note's summary
// (resNFe) or its processed form (nfeProc), an event's summary (resEvento) or its processed form
// (procEventoNFe). Plain records, filled by TRetDistDFeInt.

struct TresDFe {
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TSituacaoDFe cSitDFe = TSituacaoDFe::snAutorizado;
};

struct TresEvento {
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    TTpEvento tpEvento = TTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

struct TDetEventoCTe {
    QString chCTe;
    TpcteModal modal = TpcteModal::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

struct TDetEventoEmit {
    QString CNPJ;
    QString IE;
    QString xNome;
};

struct TitensAverbadosCollectionItem {
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    int qItem = 0;
    int motAlteracao = 0;
};

struct TprocEvento_DetEvento {
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit Emit;  // "emit" is a Qt keyword
    QList<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento_RetInfEvento {
    QString Id;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TTpEvento tpEvento = TTpEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
};

struct TprocEvento {
    QString Id;
    int cOrgao = 0;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento;
    TTpEvento tpEvento = TTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

// One document of the answer. Erro tells why it could not be read (bad NSU, unknown schema, damaged
// or oversized data, unknown content); such a document has no XML and no file.
struct TdocZipCollectionItem {
    QString NSU;
    TSchemaDFe schema = TSchemaDFe::schresNFe;
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;
    QString NomeArq;
    QString Erro;
};

}  // namespace kivo

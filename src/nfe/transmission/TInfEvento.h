#pragma once

#include "dfe/assinatura/TSignature.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "dfe/tabelas/TpEvento.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"
#include "nfe/model/ConversaoNFe.h"

#include <QList>
#include <QStringList>

#include <QDateTime>
#include <QString>

namespace kivo {

// The recipient named in an EPEC.
struct TDestEvento {
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

// An item of an extension request: its number in the note and the quantity asked for.
struct TItemPedido {
    int numItem = 0;
    Decimal qtdeItem;
};

// A payment stated in a financial reconciliation.
struct TDetPagEvento {
    TIndicadorPagamento indPag = TIndicadorPagamento::ipVista;
    TFormaPagamento tPag = TFormaPagamento::fpDinheiro;
    QString xPag;
    Currency vPag;
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJIF;
    TBandeiraCartao tBand = TBandeiraCartao::bcVisa;
    QString cAut;
    QString CNPJReceb;
    QString UFReceb;
};

// The type-specific details of an event.
struct TDetEvento {
    QString versao;
    QString descEvento;
    QString xCorrecao;
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    QString verAplic;
    QString chNFeRef;
    QString IE;
    QString nProtEvento;

    // EPEC
    TTipoAutor tpAutor = TTipoAutor::taEmpresaEmitente;
    QDateTime dhEmi;
    TTipoNFe tpNF = TTipoNFe::tnSaida;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TDestEvento dest;

    // Extension requests and their cancellation
    QList<TItemPedido> itemPedido;
    QString idPedidoCancelado;

    // Proof of delivery and failed delivery
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    Decimal latGPS;
    Decimal longGPS;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QDateTime dhTentativaEntrega;
    int nTentativa = 1;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    QDateTime dhHashTentativaEntrega;
    QString UF;

    // Interested party: who may download the note's XML
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;
    QStringList autXML;

    // Financial reconciliation
    QList<TDetPagEvento> detPag;

    // The conditions of use of a correction letter: assigning an empty text stores the legal text.
    QString xCondUso() const { return m_xCondUso; }
    void setxCondUso(const QString &valor);
    bool xCondUsoInformado() const { return m_xCondUsoInformado; }

private:
    QString m_xCondUso;
    bool m_xCondUsoInformado = false;
};

// The authority's answer for one event.
struct TRetInfEvento {
    QString Id;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TTpEvento tpEvento = TTpEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    // Keys of notes still waiting for this event, as the authority lists them.
    QStringList chNFePend;
    // The processed event (procEventoNFe) of a registered event, and the file it was saved in.
    QString XML;
    QString NomeArquivo;
};

// One event: a signed statement about an authorised NF-e or NFC-e.
class TInfEvento {
public:
    static const QString TextoCondicaoUso;

    QString id;
    TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString chNFe;
    QDateTime dhEvento;
    TTpEvento tpEvento = TTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // The stored authority, or the state of the key's first two digits when it is 0.
    int cOrgao() const;
    void setcOrgao(int valor) { m_cOrgao = valor; }
    // The plain description of the type ("Cancelamento"); empty for types without one.
    QString DescEvento() const;
    // The six-digit code of the type; empty when it has none.
    QString TipoEvento() const;
    static QString DescricaoTipoEvento(TTpEvento tipo);

private:
    int m_cOrgao = 0;
};

// An event of a batch with its signature, its answer and the text it was read from.
struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};

}  // namespace kivo

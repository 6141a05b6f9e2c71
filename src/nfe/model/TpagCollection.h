#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TNFeLista.h"
#include "platform/money/Currency.h"

#include <QDate>
#include <QString>

namespace kivo {

// One payment (detPag). A new entry informs neither the indicator nor the card brand.
struct TpagCollectionItem {
    TIndicadorPagamento indPag = TIndicadorPagamento::ipNenhum;
    TFormaPagamento tPag = TFormaPagamento::fpDinheiro;
    QString xPag;
    Currency vPag;
    TtpIntegra tpIntegra = TtpIntegra::tiNaoInformado;
    QString CNPJ;
    TBandeiraCartao tBand = NaoInformado<TBandeiraCartao>();
    QString cAut;
    QDate dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJReceb;
    QString idTermPag;
};

// The payments of the document and the change given back; copies take vTroco with the items.
class TpagCollection : public TNFeLista<TpagCollectionItem> {
public:
    Currency vTroco;

    void Assign(const TpagCollection &Source)
    {
        vTroco = Source.vTroco;
        TNFeLista<TpagCollectionItem>::Assign(Source);
    }
};

}  // namespace kivo

#pragma once

#include "nfe/model/TImposto.h"
#include "nfe/model/TNFeLista.h"
#include "nfe/model/TProd.h"

namespace kivo {

// An observation of the item: the field's name and its content.
struct TobsItem {
    QString xCampo;
    QString xTexto;
};

// One line of the invoice.
struct TDetCollectionItem {
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;  // above 0: the impostoDevol group is written
    Currency vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
};
using TDetCollection = TNFeLista<TDetCollectionItem>;

}  // namespace kivo

#pragma once

#include "dfe/conf/TTimeZoneConf.h"
#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/TNFe.h"

#include <QDateTime>
#include <QStringList>

namespace kivo::teste {

// The model tests' NFC-e and NF-e as the checkout would hand them to the rules: written once (the
// writer puts the access key and "SEM GTIN" into the document), with what the checkout fills that
// those fixtures leave out: a valid registration of the issuer, an NFC-e without recipient is for a non-contributor, and an interstate
// NF-e carries no vehicle.
void NFCeValida(TNFe &nfe);
void NFeValida(TNFe &nfe);

// Builds the access key again from the note's fields, after a change to one of them.
void Rechavear(TNFe &nfe);

// The component's settings and the machine's clock the rules run with; by default those that make
// the valid notes pass, one minute after their emission.
struct AmbienteRegras {
    TTipoAmbiente ambiente = TTipoAmbiente::taHomologacao;
    int ufCodigo = 35;
    TTipoEmissao formaEmissao = TTipoEmissao::teNormal;
    QDateTime agora;
    QStringList ufsSemEntrega;

    explicit AmbienteRegras(const TNFe &nfe);
};

// The failed rules' lines (without the heading line), or {"<sem erros>"} when the note passes with an
// empty text. Checks the heading and the line ends on the way.
QStringList Falhas(const TNFe &nfe, const AmbienteRegras &ambiente);

}  // namespace kivo::teste

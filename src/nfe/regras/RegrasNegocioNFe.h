#pragma once

#include "dfe/tabelas/CodigosDocumento.h"
#include "nfe/model/TNFe.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

// The rejection rules of the national NF-e validation manual, checked on the checkout before a note
// is sent, so that a note the authority would refuse is stopped here with the same code. A run never
// stops at the first failure: every rule that applies to the model, the layout and the purpose runs,
// and each failure adds one line, in the order the rules ran. The note is only read.
class RegrasNegocioNFe {
public:
    // The machine's "now", compared as an instant with the note's date-times.
    using Relogio = std::function<QDateTime()>;

    // `ambiente`, `ufCodigo` and `formaEmissao` are the component's web-service environment, its
    // authorising state and its emission form. The note must outlive this object.
    RegrasNegocioNFe(const TNFe &nfe, TTipoAmbiente ambiente, int ufCodigo, TTipoEmissao formaEmissao,
                     Relogio relogio = &Clock::now);

    // True when no rule failed. Sets ErroRegrasdeNegocios: empty on success, otherwise the note's
    // number on a first line and one line per failure, each ended by CR LF. A validator that raises
    // leaves the former text.
    bool ValidarRegrasdeNegocios();
    QString ErroRegrasdeNegocios() const { return m_erro; }

    // The access key (infNFe.ID) holds the note's state, year and month of emission, issuer,
    // model, series, number, emission type and numeric code. The check digit is not compared.
    bool ChaveConfereComCampos() const;

    // States that refuse NFC-e home delivery (rejection 785). None is known, so the list starts
    // empty and the rule fires only for a state set here.
    QStringList UFsSemEntregaDomicilio() const { return m_ufsSemEntrega; }
    void setUFsSemEntregaDomicilio(const QStringList &ufs) { m_ufsSemEntrega = ufs; }

private:
    const TNFe &m_nfe;
    TTipoAmbiente m_ambiente;
    int m_ufCodigo;
    TTipoEmissao m_formaEmissao;
    Relogio m_relogio;
    QStringList m_ufsSemEntrega;
    QString m_erro;
};

}  // namespace kivo

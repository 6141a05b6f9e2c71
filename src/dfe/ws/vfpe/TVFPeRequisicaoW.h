#pragma once

#include "dfe/texto/TGerador.h"

#include <QString>
#include <QVariant>

namespace kivo {

// The frame every payment-validator request goes in: the integrator's request with the component
// "VFP-e", the validator key in a Construtor block, then the method's parameters in order. Each
// value is one field of 1 to 99 characters; other lengths only add alerts.
class TVFPeRequisicaoW {
public:
    virtual ~TVFPeRequisicaoW() = default;

    TGerador Gerador;

    // True when the writer recorded no alert; the XML is in Gerador either way.
    bool GerarXml();
    QString XML() const { return Gerador.ArquivoFormatoXML; }

protected:
    TVFPeRequisicaoW(const QString &metodo, int identificador, const QString &chaveAcessoValidador);
    virtual void GerarParametros() = 0;

    void Parametro(const QString &nome, TTipoCampo tipo, const QVariant &valor);

private:
    QString m_metodo;
    int m_identificador;
    QString m_chaveAcessoValidador;
};

}  // namespace kivo

#pragma once

#include <QString>

namespace kivo {

// A card payment request to the integrator's payment validator.
class TEnviarPagamento {
public:
    TEnviarPagamento() { Clear(); }

    int Identificador = 0;
    QString ChaveAcessoValidador;
    QString ChaveRequisicao;
    QString Estabelecimento;
    QString SerialPOS;
    QString CNPJ;
    double IcmsBase = 0;
    double ValorTotalVenda = 0;
    bool HabilitarMultiplosPagamentos = false;
    bool HabilitarControleAntiFraude = false;
    QString CodigoMoeda;
    bool EmitirCupomNFCE = false;
    QString OrigemPagamento;

    // The validator key of the integrator's test kit (a setting): a request under that key carries
    // ValorTotalVenda as the test kit reads it, "10,5". Empty: no key is the test kit's.
    QString ChaveAcessoValidadorTeste;

    // The identifier, the texts from ChaveAcessoValidador to CNPJ and the amounts; the flags, the
    // currency and the origin stay.
    void Clear();
    bool EhChaveDeTeste() const;

    QString AsXMLString() const;
    // Reads a request given with one element per field (identifier, keys, establishment, CNPJ,
    // POS serial and the amounts); the rest is left as Clear leaves it.
    void setAsXMLString(const QString &xml);
};

}  // namespace kivo

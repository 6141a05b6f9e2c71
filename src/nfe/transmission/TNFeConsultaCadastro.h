#pragma once

#include "nfe/transmission/TNFeWebService.h"
#include "nfe/transmission/TRetConsCad.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace kivo {

// Asks the authority of a state for a taxpayer's registration (ConsCad) by IE, CNPJ or CPF: one
// record per establishment in RetConsCad. True on 111 (one) and 112 (several); any other status is
// False with the authority's text in Msg.
class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TNexoNFe *AOwner);

    QString NomeClasse() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void Clear() override;

    // The state queried; the configured one when left empty.
    QString UF;
    // Setting one identifier to a non-empty value empties the other two.
    const QString &IE() const { return m_ie; }
    const QString &CNPJ() const { return m_cnpj; }
    const QString &CPF() const { return m_cpf; }
    void setIE(const QString &valor);
    void setCNPJ(const QString &valor);
    void setCPF(const QString &valor);

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime DhCons;
    int cUF = 0;
    TRetConsCad &RetConsCad() { return *m_retConsCad; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void PrepararIntegrador() override;
    bool TratarResposta() override;
    void FinalizarServico() override;
    QString TextoDoRetorno() override;
    QString TagCUF() override;

private:
    bool corpoMT() const;

    QString m_ie;
    QString m_cnpj;
    QString m_cpf;
    QString FOldBodyElement;
    std::unique_ptr<TRetConsCad> m_retConsCad;
};

}  // namespace kivo

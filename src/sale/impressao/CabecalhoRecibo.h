#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

class TDados;

// The company heading of the roll printouts: name, address, phone and the title centred
// between asterisks, each part closed by a rule.
class CabecalhoRecibo {
public:
    // Reads the company row of TDados (opened when closed); no row gives empty texts.
    static CabecalhoRecibo daEmpresa(TDados &dados);

    QStringList linhas(const QString &titulo, int colunas) const;

private:
    QString m_fantasia, m_endereco, m_numero, m_bairro, m_cidade, m_uf, m_fone;
};

}  // namespace kivo

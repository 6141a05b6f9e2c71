#pragma once

#include <QString>

namespace kivo {

// The taxpayer registry query (ConsCad): one identifier, the IE before the CNPJ before the CPF.
class TConsCad {
public:
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;

    // The request on one line; the values escaped.
    QString GerarXML() const;
};

}  // namespace kivo

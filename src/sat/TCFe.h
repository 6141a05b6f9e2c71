#pragma once

#include "dfe/tabelas/CodigosDocumento.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace kivo {

// The part of a CF-e the driver itself reads and fills: identification, issuer and buyer, and the
// document text as the device signed it. Items, taxes and payments are not modelled here.
class TCFe {
public:
    struct InfCFe {
        QString ID;  // the 44 digits of the key, without the "CFe" prefix
        double versao = 0;
        double versaoDadosEnt = 0;
        QString versaoSB;
    };
    struct Ide {
        int cUF = 0;
        int cNF = 0;
        int modelo = 59;
        int nserieSAT = 0;
        int nCFe = 0;
        QDate dEmi;
        QTime hEmi;
        int cDV = 0;
        TTipoAmbiente tpAmb = TTipoAmbiente::taHomologacao;
        QString CNPJ;
        QString signAC;
        QString assinaturaQRCODE;
        int numeroCaixa = 0;
    };
    struct Emit {
        QString CNPJ;
        QString IE;
        QString IM;
        TRegTrib cRegTrib = TRegTrib::RTSimplesNacional;
        TRegTribISSQN cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
        TindRatISSQN indRatISSQN = TindRatISSQN::irSim;
    };
    struct Dest {
        QString CNPJCPF;
    };

    InfCFe infCFe;
    Ide ide;
    Emit Emit;
    Dest Dest;
    QString vCFe;
    QString XMLOriginal;  // the text last loaded

    void Clear();
    // Loads a signed CF-e; throws ENexoSATErro when the text holds no CFe/infCFe.
    void SetXMLString(const QString &xml);
    // Writes the loaded text as UTF-8 (an existing file is replaced).
    void SaveToFile(const QString &arquivo) const;
};

}  // namespace kivo

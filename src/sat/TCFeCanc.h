#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace kivo {

// The part of a cancellation CF-e the driver reads and fills, and the application's request for it.
class TCFeCanc {
public:
    struct InfCFe {
        QString ID;
        QString chCanc;  // "CFe" + the key of the cancelled sale
        double versao = 0;
        QDate dEmi;
        QTime hEmi;
    };
    struct Ide {
        QString CNPJ;
        QString signAC;
        int numeroCaixa = 0;
        QDate dEmi;
        QTime hEmi;
    };
    struct Emit {
        QString CNPJ;
    };
    struct Dest {
        QString CNPJCPF;
    };

    InfCFe infCFe;
    Ide ide;
    Emit Emit;
    Dest Dest;
    QString XMLOriginal;

    void Clear();
    // The request with only the application's tags (what the device expects to cancel a sale).
    QString GerarXMLAplicacao() const;
    void SetXMLString(const QString &xml);
    void SaveToFile(const QString &arquivo) const;
};

}  // namespace kivo

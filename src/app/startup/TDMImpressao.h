#pragma once

#include <QObject>

namespace kivo {

// The receipt-printer data module of the program's non-fiscal receipts. Created at start-up;
// its printer comes with the sale-screen subsystem.
class TDMImpressao : public QObject {
public:
    explicit TDMImpressao(QObject *parent = nullptr);
};

}  // namespace kivo

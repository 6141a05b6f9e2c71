#pragma once

#include <QObject>

namespace kivo {

// The NF-e/NFC-e data module that configures the fiscal component. Created at start-up;
// it grows with the payment and fiscal issuing subsystem.
class TdmNFe : public QObject {
public:
    explicit TdmNFe(QObject *parent = nullptr);
};

}  // namespace kivo

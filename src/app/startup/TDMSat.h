#pragma once

#include <QObject>

namespace kivo {

// The SAT/MF-e data module. Created at start-up; it grows with the payment and fiscal
// issuing subsystem.
class TDMSat : public QObject {
public:
    explicit TDMSat(QObject *parent = nullptr);
};

}  // namespace kivo

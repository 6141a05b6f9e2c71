#pragma once

#include <QObject>

namespace kivo {

// The bank-collection data module. Created third at start-up; creating it has no effect
// beyond making it available. The bank-slip machinery comes with the receivables subsystem.
class TdtmCBR : public QObject {
public:
    explicit TdtmCBR(QObject *parent = nullptr);
};

}  // namespace kivo

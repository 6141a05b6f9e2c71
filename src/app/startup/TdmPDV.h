#pragma once

#include <QObject>

namespace kivo {

// A data module of queries that no code refers to; created at start-up because the start-up
// order holds it.
class TdmPDV : public QObject {
public:
    explicit TdmPDV(QObject *parent = nullptr);
};

}  // namespace kivo

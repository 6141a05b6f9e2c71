#pragma once

#include <QObject>

namespace kivo {

// The one place that moves product stock. Created last among the data modules at start-up;
// its routines come with the sale-screen subsystem.
class TDMEstoque : public QObject {
public:
    explicit TDMEstoque(QObject *parent = nullptr);
};

}  // namespace kivo

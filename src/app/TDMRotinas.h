#pragma once

#include <QObject>

namespace kivo {

// The data module of routines (the company look-up by CNPJ). Created second at start-up;
// its look-up grows with its own issue.
class TDMRotinas : public QObject {
public:
    explicit TDMRotinas(QObject *parent = nullptr);
};

}  // namespace kivo

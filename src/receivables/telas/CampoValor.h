#pragma once

#include "platform/money/Decimal.h"

#include <QLineEdit>

namespace kivo {

// A money or percentage field as the settlement forms show it: "1.234,56", typed in pt-BR;
// what is not a number reads as 0.
class CampoValor : public QLineEdit {
public:
    explicit CampoValor(const QString &nome, QWidget *parent = nullptr);
    Decimal valor() const;
    void setValor(const Decimal &valor);
};

}  // namespace kivo

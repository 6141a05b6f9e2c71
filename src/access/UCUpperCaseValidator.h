#pragma once

#include <QValidator>

namespace kivo {

// Turns every typed letter to upper case (the password boxes' letter case).
class UCUpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

}  // namespace kivo

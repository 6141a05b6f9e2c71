/*
 * Rewrites the text in place in upper case and accepts any input, the empty text included.
 */
#include "access/UCUpperCaseValidator.h"

namespace kivo {

QValidator::State UCUpperCaseValidator::validate(QString &input, int &) const
{
    input = input.toUpper();
    return Acceptable;
}

}  // namespace kivo

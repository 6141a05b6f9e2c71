/*
 * Corrects typing instead of refusing it: validate() rewrites the input in place and always
 * accepts it, and aplica() does the same for text outside a box.
 */
#include "access/UCLetterCase.h"

namespace kivo {

UCLetterCase::UCLetterCase(TEditCharCase caso, QObject *parent)
    : QValidator(parent)
    , m_caso(caso)
{
}

QValidator::State UCLetterCase::validate(QString &input, int &) const
{
    input = aplica(input, m_caso);
    return Acceptable;
}

QString UCLetterCase::aplica(const QString &texto, TEditCharCase caso)
{
    switch (caso) {
    case TEditCharCase::ecUpperCase:
        return texto.toUpper();
    case TEditCharCase::ecLowerCase:
        return texto.toLower();
    default:
        return texto;
    }
}

}  // namespace kivo

/*
 * Keeps the extra-rights items in the order they were added and finds those of a form by going
 * through the whole list.
 */
#include "access/TUCExtraRights.h"

namespace kivo {

TUCExtraRightsItem &TUCExtraRights::Add(const QString &formName, const QString &compName, const QString &caption,
                                        const QString &groupName)
{
    m_itens.append(TUCExtraRightsItem{formName, compName, caption, groupName});
    // The reference points into m_itens, so use it before the next Add or Clear.
    return m_itens.last();
}

QStringList TUCExtraRights::NomesDoFormulario(const QString &formName) const
{
    QStringList nomes;
    for (const TUCExtraRightsItem &item : m_itens)
        if (item.FormName.compare(formName, Qt::CaseInsensitive) == 0)
            nomes << item.CompName;
    return nomes;
}

}  // namespace kivo

#pragma once

#include "access/TUCExtraRightsItem.h"

#include <QList>
#include <QStringList>

namespace kivo {

// The component's own list of extra rights: items are added to it; another list cannot be
// assigned over it.
class TUCExtraRights {
public:
    TUCExtraRights() = default;
    TUCExtraRights(const TUCExtraRights &) = delete;
    TUCExtraRights &operator=(const TUCExtraRights &) = delete;

    TUCExtraRightsItem &Add(const QString &formName, const QString &compName, const QString &caption = {},
                            const QString &groupName = {});
    int Count() const { return int(m_itens.size()); }
    const TUCExtraRightsItem &Items(int i) const { return m_itens.at(i); }
    void Clear() { m_itens.clear(); }
    // The component names of the items of one form (its name compared without letter case).
    QStringList NomesDoFormulario(const QString &formName) const;

private:
    QList<TUCExtraRightsItem> m_itens;
};

}  // namespace kivo

/*
 * Supplies the dataset's load step with columns taken from its declared Data fields and with no
 * rows.
 */
#include "platform/data/MemTable.h"

namespace kivo {

void MemTable::fetch(QList<QueryColumn> &columns, QList<QList<QVariant>> &rows)
{
    rows.clear();
    for (const auto &f : fields()) {
        if (f->kind() != Field::Kind::Data)
            continue;
        QueryColumn column;
        column.name = f->name();
        column.type = f->type();
        column.scale = f->scale();
        column.size = f->size();
        columns.append(column);
    }
}

void MemTable::emptyTable()
{
    // Opening a closed table already yields no rows, so only an open one needs the reload.
    if (!isActive()) {
        open();
        return;
    }
    reload(false);
}

void MemTable::refresh()
{
    if (isActive())
        notify(DatasetListener::Change::Refreshed);
}

}  // namespace kivo

#pragma once

#include "platform/data/DatasetBase.h"

namespace kivo {

// A dataset kept in memory only, over the fields declared with addField(): the program's
// in-memory tables. Opening gives an empty table; posts and deletes change only the memory.
class MemTable : public DatasetBase {
public:
    MemTable() = default;

    // Drops every record and stays open.
    void emptyTable();
    void refresh() override;  // nothing to read again

protected:
    void fetch(QList<QueryColumn> &columns, QList<QList<QVariant>> &rows) override;
    void applyInsert(QList<QVariant> &) override {}
    void applyUpdate(const QList<QVariant> &, const QList<QVariant> &, const QSet<int> &) override {}
    void applyDelete(const QList<QVariant> &) override {}
};

}  // namespace kivo

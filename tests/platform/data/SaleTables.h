#pragma once

namespace kivo {
class Connection;
}

namespace kivo::test {

// Small tables shaped like the suite's sale tables, created in a fresh test database:
//   TST_VENDA   key assigned by an identity column; text, dates, money, a CHAR flag, a text blob
//   TST_ITEM    detail of TST_VENDA, key from generator GEN_TST_ITEM_ID through a trigger when NULL;
//           quantities (18,3), prices (18,4), values (18,2)
//   TST_CIDADE  a plain table for joins and lookups, with two rows
class SaleTables {
public:
    static void create(Connection &connection);
};

}  // namespace kivo::test

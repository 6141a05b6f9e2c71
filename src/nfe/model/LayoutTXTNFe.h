#pragma once

#include <QString>

namespace kivo {

// The pipe-separated TXT layouts of the NF-e, one per layout version ("1.10", "2.00", "3.10" or "4.00",
// compared exactly): the text the XML writer's engine fills while it writes the XML, when asked to.
// Each line is a group ID in angle brackets followed by a record: its name and, for each field, "|",
// the field's name and the end mark "¨". Lines are upper-cased (ASCII letters only) and each ends
// with LF CR. Any other version gives the empty text.
QString ObterLayoutTXT(const QString &versao);

}  // namespace kivo

/*
 * Builds the exception text with a prefix and keeps the bare description for description().
 */
#include "platform/dialogs/UnexpectedDialog.h"

namespace kivo {

UnexpectedDialog::UnexpectedDialog(const QString &description)
    : std::logic_error(("Unexpected dialog: " + description).toStdString()), m_description(description)
{
}

}  // namespace kivo

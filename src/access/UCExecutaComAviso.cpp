/*
 * Runs the work and turns an exception into a dialog and a false result. Steps the work finished
 * before it threw are not undone here.
 */
#include "access/UCExecutaComAviso.h"

#include "access/EUserControl.h"
#include "platform/dialogs/DialogService.h"

#include <exception>

namespace kivo {

bool UCExecutaComAviso(const std::function<void()> &trabalho)
{
    try {
        trabalho();
        return true;
    } catch (const EUserControl &e) {
        DialogService::instance().warning(DialogService::programTitle(), e.message());
    } catch (const std::exception &e) {
        DialogService::instance().error(DialogService::programTitle(), QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace kivo

/*
 * Holds one process-wide pointer to the dialog service in use and falls back to a QtDialogService
 * when none is set.
 */
#include "platform/dialogs/DialogService.h"

#include "platform/dialogs/QtDialogService.h"

#include <memory>

namespace kivo {

namespace {
// Not owned: nothing here deletes it, so whoever sets a service must keep it alive while it is
// current.
DialogService *current = nullptr;
}  // namespace

DialogService::~DialogService() = default;

DialogService &DialogService::instance()
{
    if (current)
        return *current;
    static const auto fallback = std::make_unique<QtDialogService>();
    return *fallback;
}

DialogService *DialogService::setInstance(DialogService *service)
{
    DialogService *previous = current;
    current = service;
    return previous;
}

QString DialogService::programTitle() { return QStringLiteral("KIVO PDV"); }

QString DialogService::mensagemCaption(const QString &title) { return title + QStringLiteral(" - ") + programTitle(); }

bool DialogService::isOneButtonType(const QString &type)
{
    return type == u"OK" || type == u"AVISO" || type == u"ERRO";
}

}  // namespace kivo

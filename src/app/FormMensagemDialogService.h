#pragma once

#include "platform/dialogs/QtDialogService.h"

namespace kivo {

// The dialogs of the running program: the program's own message form for criarMensagem and
// Qt's standard boxes for the rest.
class FormMensagemDialogService : public QtDialogService {
public:
    bool criarMensagem(const QString &title, const QString &text, const QString &iconFile,
                       const QString &type) override;
};

}  // namespace kivo

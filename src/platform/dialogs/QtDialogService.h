#pragma once

#include "platform/dialogs/DialogService.h"

namespace kivo {

// The dialogs on screen, with Qt's standard boxes; each is modal to the active window.
class QtDialogService : public DialogService {
public:
    bool criarMensagem(const QString &title, const QString &text, const QString &iconFile,
                       const QString &type) override;
    void showMessage(const QString &text) override;
    void information(const QString &caption, const QString &text) override;
    void warning(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    using DialogService::question;
    bool question(const QString &caption, const QString &text, bool noIsDefault) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &defaultText) override;
};

}  // namespace kivo

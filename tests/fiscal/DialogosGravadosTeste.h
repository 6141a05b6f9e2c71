/*
 * Stands in for the dialogs during a test: no window opens, the texts pile up in one list in the
 * order shown, and yes-or-no questions get a preset answer at once. Titles and dialog kinds are
 * not kept, so a warning and an error with the same text look alike.
 */
#pragma once

#include "platform/dialogs/DialogService.h"

#include <QStringList>

namespace kivo::teste {

// Keeps every text the emission shows and answers its questions with `sim`.
class DialogosGravados : public DialogService {
public:
    QStringList mensagens;
    // Read at the moment of each question, so a test can change it between two steps.
    bool sim = true;
    bool criarMensagem(const QString &, const QString &text, const QString &, const QString &) override
    {
        mensagens << text;
        return sim;
    }
    void showMessage(const QString &text) override { mensagens << text; }
    void information(const QString &, const QString &text) override { mensagens << text; }
    void warning(const QString &, const QString &text) override { mensagens << text; }
    void error(const QString &, const QString &text) override { mensagens << text; }
    bool question(const QString &, const QString &text, bool) override
    {
        mensagens << text;
        return sim;
    }
    // Returns no value, and the prompt is not recorded in mensagens.
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
};

}  // namespace kivo::teste

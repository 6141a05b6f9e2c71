#pragma once

#include "platform/dialogs/DialogService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

// The dialogs of a test. The test scripts the answers in the order the dialogs will appear;
// every dialog shown is recorded. A dialog with no answer left, or with an answer of the wrong
// kind, throws UnexpectedDialog and is recorded as a problem, so that it is seen even when the
// code under test swallows the exception: a test ends with EXPECT_TRUE(problems().isEmpty()).
//
// While it exists the service is the one DialogService::instance() gives; the one before it
// comes back when it is destroyed.
class ScriptedDialogService : public DialogService {
public:
    enum class Kind { Mensagem, Message, Information, Warning, Error, Question, Input };

    struct Shown {
        Kind kind;
        QString title;  // as passed (the caption for all but Mensagem)
        QString caption;  // as the window would show it
        QString text;  // the message, or the prompt of an input box
        QString iconFile;  // Mensagem only
        QString type;  // Mensagem only: "OK", "AVISO", "ERRO", ...
        QString defaultText;  // Input only
    };

    ScriptedDialogService();
    ~ScriptedDialogService() override;
    ScriptedDialogService(const ScriptedDialogService &) = delete;
    ScriptedDialogService &operator=(const ScriptedDialogService &) = delete;

    // Answers for messages and questions: yes / OK (Enter) or no (Esc).
    ScriptedDialogService &answerYes();
    ScriptedDialogService &answerOk() { return answerYes(); }
    ScriptedDialogService &answerNo();
    // Answers for input boxes.
    ScriptedDialogService &answerText(const QString &text);
    ScriptedDialogService &answerCancel();

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;  // the text of every dialog shown, in order
    int pendingAnswers() const { return int(m_answers.size()); }
    // Unexpected dialogs and answers left unused; empty when the script was followed exactly.
    QStringList problems() const;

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

    static QString kindName(Kind kind);

private:
    struct Answer {
        bool isText = false;
        bool yes = false;
        std::optional<QString> text;
    };

    Answer take(const Shown &dialog);

    QList<Answer> m_answers;
    QList<Shown> m_shown;
    QStringList m_unexpected;
    DialogService *m_previous = nullptr;
};

}  // namespace kivo

/*
 * Answers dialogs from a queue instead of showing them. The answer methods append to m_answers;
 * every dialog method packs its arguments into a Shown and passes it to take(), which records it,
 * checks it against the first answer and either returns that answer or throws. texts() and
 * problems() read what was recorded. The answers have to be queued before the code that opens the
 * dialogs runs.
 */
#include "platform/dialogs/ScriptedDialogService.h"

#include "platform/dialogs/UnexpectedDialog.h"

namespace kivo {

// setInstance() hands back the service it replaces, which is kept for the destructor.
ScriptedDialogService::ScriptedDialogService() : m_previous(DialogService::setInstance(this)) {}

ScriptedDialogService::~ScriptedDialogService()
{
    // Only when this service is still the current one; if another has been set since, that one
    // stays in place.
    if (&DialogService::instance() == this)
        DialogService::setInstance(m_previous);
}

ScriptedDialogService &ScriptedDialogService::answerYes()
{
    m_answers.append(Answer{false, true, {}});
    return *this;
}

ScriptedDialogService &ScriptedDialogService::answerNo()
{
    m_answers.append(Answer{false, false, {}});
    return *this;
}

ScriptedDialogService &ScriptedDialogService::answerText(const QString &text)
{
    m_answers.append(Answer{true, false, text});
    return *this;
}

ScriptedDialogService &ScriptedDialogService::answerCancel()
{
    // No text in a text answer means cancelled: inputText() then returns nullopt, while an empty
    // string given to answerText() comes back as an empty string.
    m_answers.append(Answer{true, false, std::nullopt});
    return *this;
}

QStringList ScriptedDialogService::texts() const
{
    QStringList list;
    for (const Shown &s : m_shown)
        list.append(s.text);
    return list;
}

QStringList ScriptedDialogService::problems() const
{
    QStringList list = m_unexpected;
    if (!m_answers.isEmpty())
        list.append(QStringLiteral("%1 scripted answer(s) never used").arg(m_answers.size()));
    return list;
}

QString ScriptedDialogService::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Mensagem: return QStringLiteral("CriarMensagem");
    case Kind::Message: return QStringLiteral("message");
    case Kind::Information: return QStringLiteral("information");
    case Kind::Warning: return QStringLiteral("warning");
    case Kind::Error: return QStringLiteral("error");
    case Kind::Question: return QStringLiteral("question");
    case Kind::Input: return QStringLiteral("input");
    }
    return {};
}

ScriptedDialogService::Answer ScriptedDialogService::take(const Shown &dialog)
{
    // Recorded before the checks, so a dialog that throws still shows up in shown() and texts().
    m_shown.append(dialog);
    const QString description = QStringLiteral("%1 \"%2\": \"%3\"").arg(kindName(dialog.kind), dialog.caption, dialog.text);
    if (m_answers.isEmpty()) {
        m_unexpected.append(description + QStringLiteral(" (no answer scripted)"));
        throw UnexpectedDialog(description);
    }
    const bool wantsText = dialog.kind == Kind::Input;
    // An answer of the wrong kind is not taken off the queue. With only answerYes() queued and an
    // input box opened, problems() lists two entries: the unexpected input box and 1 answer never
    // used.
    if (m_answers.first().isText != wantsText) {
        m_unexpected.append(description + QStringLiteral(" (the next answer is for ")
                            + (wantsText ? QStringLiteral("a message or question)") : QStringLiteral("an input box)")));
        throw UnexpectedDialog(description);
    }
    return m_answers.takeFirst();
}

bool ScriptedDialogService::criarMensagem(const QString &title, const QString &text, const QString &iconFile,
                                          const QString &type)
{
    return take(Shown{Kind::Mensagem, title, mensagemCaption(title), text, iconFile, type, {}}).yes;
}

void ScriptedDialogService::showMessage(const QString &text)
{
    // A plain message uses up an answer too, although its value is dropped, so the script needs an
    // answerOk() for it.
    take(Shown{Kind::Message, programTitle(), programTitle(), text, {}, {}, {}});
}

void ScriptedDialogService::information(const QString &caption, const QString &text)
{
    take(Shown{Kind::Information, caption, caption, text, {}, {}, {}});
}

void ScriptedDialogService::warning(const QString &caption, const QString &text)
{
    take(Shown{Kind::Warning, caption, caption, text, {}, {}, {}});
}

void ScriptedDialogService::error(const QString &caption, const QString &text)
{
    take(Shown{Kind::Error, caption, caption, text, {}, {}, {}});
}

bool ScriptedDialogService::question(const QString &caption, const QString &text, bool)
{
    // The default button is left out of the record, as the script names the answer outright.
    return take(Shown{Kind::Question, caption, caption, text, {}, {}, {}}).yes;
}

std::optional<QString> ScriptedDialogService::inputText(const QString &caption, const QString &prompt,
                                                        const QString &defaultText)
{
    return take(Shown{Kind::Input, caption, caption, prompt, {}, {}, defaultText}).text;
}

}  // namespace kivo

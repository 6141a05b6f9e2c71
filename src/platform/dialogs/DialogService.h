#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The message boxes, questions and prompts of the program behind one interface, so that code
// deep in the services can ask the operator and tests can answer in its place.
class DialogService {
public:
    virtual ~DialogService();

    // The program's own message box (`CriarMensagem`): caption title + " - KIVO PDV", the text,
    // the image file as its icon. Types "OK", "AVISO" and "ERRO" show one button "OK [ENTER]";
    // any other type asks yes/no. Enter (yes, OK) answers true; Esc (no) answers false, also on
    // a one-button message.
    virtual bool criarMensagem(const QString &title, const QString &text, const QString &iconFile,
                               const QString &type) = 0;

    // The plain message box, captioned with the program's title.
    virtual void showMessage(const QString &text) = 0;
    // Message boxes with a caption and an information, warning or error icon.
    virtual void information(const QString &caption, const QString &text) = 0;
    virtual void warning(const QString &caption, const QString &text) = 0;
    virtual void error(const QString &caption, const QString &text) = 0;
    // The Yes/No question box (question icon); true for Yes.
    virtual bool question(const QString &caption, const QString &text, bool noIsDefault) = 0;
    bool question(const QString &caption, const QString &text) { return question(caption, text, false); }
    // A one-line text prompt (InputBox): the typed text, or std::nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &defaultText) = 0;

    // The service in use. Until one is set, a QtDialogService created on first use.
    static DialogService &instance();
    // Replaces the service in use (nullptr goes back to the default); returns the previous one.
    static DialogService *setInstance(DialogService *service);

    static QString programTitle();  // "KIVO PDV"
    static QString mensagemCaption(const QString &title);  // title + " - KIVO PDV"
    static bool isOneButtonType(const QString &type);  // "OK", "AVISO", "ERRO"
};

}  // namespace kivo

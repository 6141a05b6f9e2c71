/*
 * Shows messages, questions and text prompts in modal Qt boxes and turns the operator's choice
 * into a return value. Each call builds its box on the stack with parentWindow() as parent, sets
 * the button texts, blocks in exec() until the operator answers and then reads the result. The
 * plain notices share box(); the dialogs that return an answer build their own.
 */
#include "platform/dialogs/QtDialogService.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <stdexcept>

namespace kivo {

namespace {

// Without a GUI application a widget would abort the process; say what is missing instead.
QWidget *parentWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("QtDialogService: a dialog was asked for without a QApplication");
    // Null when no window of the program is active; the box then opens without a parent.
    return QApplication::activeWindow();
}

// The counter speaks Portuguese whatever the system's language: every box gets its buttons'
// texts here, not from Qt's translations.
void box(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox message(icon, caption, text, QMessageBox::Ok, parentWindow());
    message.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    message.exec();
}

}  // namespace

bool QtDialogService::criarMensagem(const QString &title, const QString &text, const QString &iconFile,
                                    const QString &type)
{
    QMessageBox message(parentWindow());
    message.setWindowTitle(mensagemCaption(title));
    message.setText(text);
    // A missing icon file does not keep the operator from reading the message.
    const QPixmap icon(iconFile);
    // Fitted into 64 by 64 with its proportions kept: a 128x32 image becomes 64x16.
    if (!icon.isNull())
        message.setIconPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Both buttons are made even for a one-button type, because the escape button set below must
    // belong to the box.
    QPushButton *no = message.addButton(QStringLiteral("NÃO | ESC"), QMessageBox::NoRole);
    QPushButton *yes = message.addButton(QStringLiteral("SIM | ENTER"), QMessageBox::YesRole);
    if (isOneButtonType(type)) {
        yes->setText(QStringLiteral("OK [ENTER]"));
        no->hide();  // still the Esc button: Esc answers false
    }
    message.setDefaultButton(yes);
    message.setEscapeButton(no);
    message.exec();
    // Compared by pointer, since buttons added with a text of their own have no StandardButton
    // value for exec() to return. Closing the box by its title bar counts as the escape button, so
    // it gives false.
    return message.clickedButton() == yes;
}

void QtDialogService::showMessage(const QString &text) { box(QMessageBox::NoIcon, programTitle(), text); }

void QtDialogService::information(const QString &caption, const QString &text)
{
    box(QMessageBox::Information, caption, text);
}

void QtDialogService::warning(const QString &caption, const QString &text) { box(QMessageBox::Warning, caption, text); }

void QtDialogService::error(const QString &caption, const QString &text) { box(QMessageBox::Critical, caption, text); }

bool QtDialogService::question(const QString &caption, const QString &text, bool noIsDefault)
{
    QMessageBox message(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        parentWindow());
    message.button(QMessageBox::Yes)->setText(QStringLiteral("SIM"));
    message.button(QMessageBox::No)->setText(QStringLiteral("NÃO"));
    // Enter takes the default button, so with noIsDefault an Enter pressed by habit answers No;
    // Esc answers No either way.
    message.setDefaultButton(noIsDefault ? QMessageBox::No : QMessageBox::Yes);
    message.setEscapeButton(QMessageBox::No);
    return message.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogService::inputText(const QString &caption, const QString &prompt,
                                                  const QString &defaultText)
{
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("CANCELAR"));
    // Cancelling gives nullopt, which a caller can tell apart from an empty text confirmed with
    // OK.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

}  // namespace kivo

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
    return QApplication::activeWindow();
}

void box(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox message(icon, caption, text, QMessageBox::Ok, parentWindow());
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
    if (!icon.isNull())
        message.setIconPixmap(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPushButton *no = message.addButton(QStringLiteral("NÃO | ESC"), QMessageBox::NoRole);
    QPushButton *yes = message.addButton(QStringLiteral("SIM | ENTER"), QMessageBox::YesRole);
    if (isOneButtonType(type)) {
        yes->setText(QStringLiteral("OK [ENTER]"));
        no->hide();  // still the Esc button: Esc answers false
    }
    message.setDefaultButton(yes);
    message.setEscapeButton(no);
    message.exec();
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
    message.setDefaultButton(noIsDefault ? QMessageBox::No : QMessageBox::Yes);
    message.setEscapeButton(QMessageBox::No);
    return message.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogService::inputText(const QString &caption, const QString &prompt,
                                                  const QString &defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

}  // namespace kivo

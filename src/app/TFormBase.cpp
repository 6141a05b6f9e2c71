/*
 * Gives derived dialogs their common behaviour: keys seen first by the form, centring, messages
 * and a required-field check. The constructor asks the registered function for the shared look-up
 * once, so setObtemSistema must run before the first form is made; a later registration doesn't
 * reach existing forms. Most other methods pass their work on to shared helpers.
 */
#include "app/TFormBase.h"

#include "app/FuncoesForm.h"
#include "app/FuncoesTexto.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/KeyPreview.h"
#include "platform/ini/IniFile.h"
#include "platform/system/SystemInfo.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace kivo {

namespace {

// A local static is built on first use, so registering during another unit's static initialisation
// works in whatever order the units start.
std::function<TSistema *()> &obtemSistemaDaBase()
{
    static std::function<TSistema *()> obtem;
    return obtem;
}

}  // namespace

void TFormBase::setObtemSistema(std::function<TSistema *()> obtem) { obtemSistemaDaBase() = std::move(obtem); }

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    if (const auto &obtem = obtemSistemaDaBase())
        FSistema = obtem();
    setObjectName(QStringLiteral("FormBase"));
    setWindowTitle(QStringLiteral("TELA BASE"));
    // Esc goes through the virtual reject(), so a derived form's override runs here too.
    KeyPreview::install(this, [this](QWidget *target, QKeyEvent *event) {
        if (event->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return KeyPreview::enterAsTab(this, target, event);
    });
}

void TFormBase::showEvent(QShowEvent *event)
{
    // Only the first show centres; a form hidden and shown again keeps the place the user gave it.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *s = screen()) {
            QRect frame = frameGeometry();
            // With an available area of 1920x1040 at the origin, a 600x400 frame lands at (660,
            // 320).
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

bool TFormBase::CriarMensagem(const QString &titulo, const QString &mensagem, const QString &tipo,
                              const QString &caminhoIcone)
{
    // The service takes the icon before the type; both are QString, so the compiler wouldn't
    // notice a swap.
    return DialogService::instance().criarMensagem(titulo, mensagem, caminhoIcone, tipo);
}

bool TFormBase::ValidarCamposObrigatorios()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        // isHidden() is true only for a control hidden itself, so fields on a tab page not in
        // front are still checked.
        if (w->property("Tag").toInt() != 5 || w->toolTip().isEmpty() || w->isHidden())
            continue;
        QString text;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            text = edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            text = combo->currentText();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))  // date edits and number edits
            text = spin->text();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            text = memo->toPlainText();
        else if (auto *rich = qobject_cast<QTextEdit *>(w))
            text = rich->toPlainText();
        else
            continue;
        // A text left blank once RemoveCaracteres has stripped it counts as missing.
        if (!FuncoesTexto::RemoveCaracteres(text).trimmed().isEmpty())
            continue;
        CriarMensagem(QStringLiteral("ATENÇÃO"), QStringLiteral("FALTA PREENCHER O CAMPO ") + w->toolTip(),
                      QStringLiteral("AVISO"), FuncoesForm::CaminhoIcone(QStringLiteral("aviso.png")));
        if (w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
        // Stops at the first missing field, giving one message per attempt.
        return false;
    }
    return true;
}

QString TFormBase::RemoveCaracteres(const QString &text) { return FuncoesTexto::RemoveCaracteres(text); }

void TFormBase::OcultarTabs(QTabWidget *pages) { FuncoesForm::OcultarTabs(pages); }

void TFormBase::GetEnderecoApi()
{
    const IniFile ini(SystemInfo::executableDir() + QStringLiteral("/Config.fsh"));
    sCaminhoApi = ini.readString(QStringLiteral("Geral"), QStringLiteral("Api"), QString());
}

}  // namespace kivo

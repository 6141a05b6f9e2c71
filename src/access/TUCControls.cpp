/*
 * Enables or locks named parts of one form according to the rights rows in the database.
 * ApplyRights takes the governed names from ExtraRights, judges them by the user's rows and then
 * the profile's, and calls Libera or Bloqueia, which resolve a name through conforme to a field,
 * an action or a widget. The group must be linked to a TUserControl first; until then ApplyRights
 * and LockControls change nothing.
 */
#include "access/TUCControls.h"

#include "access/TUCDataConnector.h"
#include "access/TUserControl.h"
#include "platform/data/Field.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace kivo {

TUCControls::TUCControls(QWidget *formulario, QObject *parent)
    : QObject(parent), m_formulario(formulario)
{
}

TUCControls::~TUCControls()
{
    if (m_userControl)
        m_userControl->RemoveControles(this);
}

QStringList TUCControls::nomes() const
{
    return m_userControl ? m_userControl->ExtraRights.NomesDoFormulario(NomeFormulario()) : QStringList();
}

void TUCControls::ApplyRights()
{
    TUserControl *uc = m_userControl;
    if (uc == nullptr || (uc->LoginMode != TUCLoginMode::lmPassive && uc->CurrentUser.UserID == 0))
        return;
    const QStringList governados = nomes();
    // Without a usable connection the rights cannot be read, so the governed names are locked
    // rather than left as they were.
    if (uc->DataConnector == nullptr || !uc->DataConnector->UCFindDataConnection()) {
        LockControls();
        return;
    }
    const UCDataset usuario = uc->LeDireitosControles(uc->CurrentUser.UserID, NomeFormulario());
    // A row counts only if it was found and DireitoConfere accepts it; a missing row and a refused
    // one both mean no right.
    auto chaveCerta = [uc](const UCDataset &d, int linha) {
        return linha >= 0 && uc->DireitoConfere(d, linha, d.texto(linha, u"ObjName"_s));
    };
    for (const QString &nome : governados) {
        Libera(nome);
        if (!chaveCerta(usuario, usuario.localiza(u"ObjName"_s, nome)))
            Bloqueia(nome);
    }
    // The profile can only add rights: a name blocked above for lack of a user row is released
    // here when the profile has a valid one.
    if (uc->CurrentUser.Profile > 0) {
        const UCDataset perfil = uc->LeDireitosControles(uc->CurrentUser.Profile, NomeFormulario());
        for (const QString &nome : governados)
            if (chaveCerta(perfil, perfil.localiza(u"ObjName"_s, nome)))
                Libera(nome);
    }
}

void TUCControls::LockControls()
{
    for (const QString &nome : nomes())
        Bloqueia(nome);
}

namespace {

// What a name of the form is: a field it registered, a control, or an action or menu item.
template <class Widget, class Acao, class Campo>
void conforme(QWidget *formulario, const QHash<QString, Field *> &campos, const QString &nome, Widget w, Acao a,
              Campo c)
{
    // Registered fields win over children of the form with the same name, and actions over
    // widgets; a name found nowhere is ignored.
    if (Field *campo = campos.value(nome)) {
        c(*campo);
        return;
    }
    if (formulario == nullptr)
        return;
    if (auto *acao = formulario->findChild<QAction *>(nome)) {
        a(acao);
        return;
    }
    if (auto *controle = formulario->findChild<QWidget *>(nome))
        w(controle);
}

void avisaAcao(TUserControl *uc, QAction *acao)
{
    if (uc == nullptr)
        return;
    // The first associated object decides: an action added to a menu and then to a toolbar counts
    // as a menu item, and one attached to nothing counts as a plain action.
    const bool itemMenu = !acao->associatedObjects().isEmpty()
                          && qobject_cast<QMenu *>(acao->associatedObjects().first()) != nullptr;
    if (itemMenu && uc->OnApplyRightsMenuIt)
        uc->OnApplyRightsMenuIt(acao);
    else if (!itemMenu && uc->OnApplyRightsActionIt)
        uc->OnApplyRightsActionIt(acao);
}

}  // namespace

void TUCControls::Bloqueia(const QString &nome)
{
    conforme(
        m_formulario, m_campos, nome,
        [this](QWidget *w) {
            w->setEnabled(false);
            w->setVisible(NotAllowedVisible);
        },
        [this](QAction *a) {
            a->setEnabled(false);
            a->setVisible(NotAllowedVisible);
            avisaAcao(m_userControl, a);
        },
        [this](Field &f) {
            // A field is made read-only instead of disabled, and HideField takes over its display
            // text.
            f.readOnly = true;
            f.visible = NotAllowedVisible;
            f.onGetText = &TUserControl::HideField;
        });
}

// Sets fixed states and remembers none from before Bloqueia, so a name that was never locked is
// also enabled and shown.
void TUCControls::Libera(const QString &nome)
{
    conforme(
        m_formulario, m_campos, nome,
        [](QWidget *w) {
            w->setEnabled(true);
            w->setVisible(true);
        },
        [this](QAction *a) {
            a->setEnabled(true);
            a->setVisible(true);
            avisaAcao(m_userControl, a);
        },
        [](Field &f) {
            f.readOnly = false;
            f.visible = true;
            f.onGetText = nullptr;
        });
}

}  // namespace kivo

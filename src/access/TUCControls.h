#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kivo {

class Field;
class TUserControl;

// A control group: the controls of one form that the extra rights (ExtraRights items of that
// form) govern. The form registers the group with the component (TUserControl::
// RegistraControles); after each login the component applies the logged-in user's and its
// profile's rows of the EX table to them, and at logoff locks them all.
class TUCControls : public QObject {
    Q_OBJECT
public:
    explicit TUCControls(QWidget *formulario, QObject *parent = nullptr);
    ~TUCControls() override;

    QWidget *Formulario() const { return m_formulario; }
    QString NomeFormulario() const { return m_formulario ? m_formulario->objectName() : QString(); }
    TUserControl *UserControl() const { return m_userControl; }
    // Whether a denied control stays visible (disabled) or is hidden.
    bool NotAllowedVisible = true;

    // Fields of the form's datasets, by the name their extra rights use: a field is no object
    // of the form, so the form names it here.
    void RegistraCampo(const QString &nome, Field *campo) { m_campos.insert(nome, campo); }

    // After a login: only when linked, and a user is logged in or the login mode is passive.
    void ApplyRights();
    // At logoff, and when the connection is unusable: every name locked.
    void LockControls();

    void Bloqueia(const QString &nome);
    void Libera(const QString &nome);

private:
    friend class TUserControl;
    QStringList nomes() const;

    QPointer<QWidget> m_formulario;
    QPointer<TUserControl> m_userControl;
    QHash<QString, Field *> m_campos;
};

}  // namespace kivo

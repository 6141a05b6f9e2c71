#pragma once

#include <QString>

class QWidget;

namespace kivo {

class TDados;
class TUserControl;
struct SessaoCaixa;

// The supervisor's approval the sale and payment screens ask for: the supervisor dialog over
// the caller, its answer kept in the session (vAutorizar). The passwords are checked by the
// user-access component of the sale screen, known once its login ran; until then every
// request is refused without a dialog.
class AprovacaoSupervisor {
public:
    AprovacaoSupervisor(TDados *dados, SessaoCaixa *sessao);

    void setControleUsuarios(TUserControl *controle) { m_controle = controle; }
    TUserControl *controleUsuarios() const { return m_controle; }

    // Shows the dialog modally over `pai` (title replaced when given); true when a supervisor approved.
    bool autoriza(QWidget *pai, const QString &titulo = {});

private:
    TDados *m_dados;
    SessaoCaixa *m_sessao;
    TUserControl *m_controle = nullptr;
};

}  // namespace kivo

/*
 * Refuses at once while no user control is set, clearing the session's answer; otherwise runs the
 * supervisor dialog and returns the answer it holds.
 */
#include "payment/supervisor/AprovacaoSupervisor.h"

#include "app/SessaoCaixa.h"
#include "payment/supervisor/TFormSupervisor.h"
#include "platform/dialogs/DialogService.h"

namespace kivo {

AprovacaoSupervisor::AprovacaoSupervisor(TDados *dados, SessaoCaixa *sessao) : m_dados(dados), m_sessao(sessao) {}

bool AprovacaoSupervisor::autoriza(QWidget *pai, const QString &titulo)
{
    if (!m_controle) {
        if (m_sessao)
            m_sessao->vAutorizar = false;
        return false;
    }
    // Built anew for each request, so the count of refused passwords starts afresh.
    TFormSupervisor tela(*m_controle, m_dados, m_sessao, DialogService::instance(), pai);
    if (!titulo.isEmpty())
        tela.setTitulo(titulo);
    tela.exec();
    return tela.vAutorizar();
}

}  // namespace kivo

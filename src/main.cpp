#include "access/TfrmLoginWindow.h"
#include "app/FormMensagemDialogService.h"
#include "app/Inicializacao.h"
#include "app/TDados.h"
#include "payment/recebimento/ReceberPagamentoVenda.h"
#include "payment/supervisor/TFormSupervisor.h"
#include "platform/dialogs/DialogService.h"
#include "sale/impressao/TDMImpressao.h"
#include "sale/tela/TFormPrincipal.h"
#include "sale/venda/TDMEstoque.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// KIVO_MEDE_INICIO=1: the start-up is timed up to the login window, which ends the process
// as soon as it shows (the splash does not wait). For the start-up benchmark only.
class MedeInicio : public QObject {
public:
    MedeInicio() { m_relogio.start(); }
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && qobject_cast<kivo::TfrmLoginWindow *>(objeto)) {
            std::fprintf(stderr, "kivo-pdv: login window after %lld ms\n", static_cast<long long>(m_relogio.elapsed()));
            std::fflush(stderr);
            std::_Exit(0);
        }
        return false;
    }

private:
    QElapsedTimer m_relogio;
};

}  // namespace

int main(int argc, char *argv[])
{
    const bool medeInicio = qEnvironmentVariableIntValue("KIVO_MEDE_INICIO") == 1;
    kivo::Inicializacao *inicioEmCurso = nullptr;
    kivo::Inicializacao::Fabricas fabricas = kivo::Inicializacao::Fabricas::padrao();
    fabricas.DMImpressao = [] { return std::make_unique<kivo::TDMImpressao>(*kivo::TDados::instancia()); };
    fabricas.DMEstoque = [] { return std::make_unique<kivo::TDMEstoque>(kivo::TDados::instancia()->Conexao); };
    // The sale screen; its creation runs the splash and the login.
    fabricas.FormPrincipal = [&inicioEmCurso, medeInicio]() -> std::unique_ptr<QObject> {
        auto *estoque = dynamic_cast<kivo::TDMEstoque *>(inicioEmCurso->objeto(QStringLiteral("DMEstoque")));
        kivo::TFormPrincipal::Opcoes opcoes;
        if (medeInicio)
            opcoes.esperaSplash = 0;
        auto principal = std::make_unique<kivo::TFormPrincipal>(*kivo::TDados::instancia(), *estoque, opcoes);
        // The supervisor's approval checks passwords against the screen's user control.
        kivo::TFormSupervisor::setControleUsuarios(&principal->userControl());
        return principal;
    };
    // F5 hands the sale to the payment screen; the supervisor gate asks for a supervisor.
    kivo::TFormPrincipal::setReceberPagamento(&kivo::ReceberPagamentoVenda);
    kivo::TFormPrincipal::setSupervisor([](QWidget *pai) { return kivo::AutorizaSupervisor(pai); });
    kivo::Inicializacao inicio(std::move(fabricas));
    inicioEmCurso = &inicio;
    inicio.inicializaUnidades();
    QApplication app(argc, argv);
    MedeInicio medidor;
    if (medeInicio)
        app.installEventFilter(&medidor);
    // The program's messages use its own message form.
    kivo::FormMensagemDialogService mensagens;
    kivo::DialogService::setInstance(&mensagens);

    const auto status = inicio.executa();
    int codigo = kivo::Inicializacao::codigoSaida(status);
    if (status == kivo::Inicializacao::Status::Pronto) {
        auto *principal = dynamic_cast<kivo::TFormPrincipal *>(inicio.objeto(QStringLiteral("FormPrincipal")));
        // A cancelled login ends the program here: nothing is let in without one.
        if (principal && principal->liberado() && !principal->encerrado()) {
            principal->show();
            codigo = app.exec();
        }
    } else if (!inicio.mensagem().isEmpty()) {
        std::fprintf(stderr, "kivo-pdv: %s\n", inicio.mensagem().toLocal8Bit().constData());
    }
    // Modules and forms go while the application object still exists.
    inicio.encerra();
    return codigo;
}

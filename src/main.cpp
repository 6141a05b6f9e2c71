#include "access/TfrmLoginWindow.h"
#include "app/EncerramentoPorSinal.h"
#include "app/FormMensagemDialogService.h"
#include "app/Inicializacao.h"
#include "payment/MontagemPrograma.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/FecharComAltF4.h"
#include "platform/dialogs/FocoAposJanela.h"
#include "platform/dialogs/TraducaoQt.h"
#include "sale/tela/TFormPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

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
    kivo::TFormPrincipal::Opcoes opcoes;
    if (medeInicio)
        opcoes.esperaSplash = 0;
    kivo::MontagemPrograma programa(opcoes);
    kivo::Inicializacao &inicio = programa.inicio();
    inicio.inicializaUnidades();
    QApplication app(argc, argv);
    // The print and save dialogs a clerk meets speak Portuguese too.
    kivo::TraducaoQt::instala(app);
    kivo::EncerramentoPorSinal sinais;
    kivo::FocoAposJanela foco;
    app.installEventFilter(&foco);
    // Before the main window: its own Alt+F4 (the TEF call) comes first.
    kivo::FecharComAltF4 fecharComAltF4;
    app.installEventFilter(&fecharComAltF4);
    MedeInicio medidor;
    if (medeInicio)
        app.installEventFilter(&medidor);
    // The program's messages use its own message form.
    kivo::FormMensagemDialogService mensagens;
    kivo::DialogService::setInstance(&mensagens);

    const auto status = inicio.executa();
    int codigo = kivo::Inicializacao::codigoSaida(status);
    if (kivo::EncerramentoPorSinal::sinalRecebido() != 0) {
        // Asked to end while starting: no window opens after that.
    } else if (status == kivo::Inicializacao::Status::Pronto) {
        kivo::TFormPrincipal *principal = programa.principal();
        // A cancelled login ends the program here: nothing is let in without one.
        if (principal && principal->liberado() && !principal->encerrado()) {
            principal->show();
            codigo = app.exec();
        }
    } else if (!inicio.mensagem().isEmpty()) {
        std::fprintf(stderr, "kivo-pdv: %s\n", inicio.mensagem().toLocal8Bit().constData());
    }
    // Modules and forms go while the application object still exists.
    programa.encerra();
    return kivo::EncerramentoPorSinal::sinalRecebido() != 0 ? kivo::EncerramentoPorSinal::codigoSaida() : codigo;
}

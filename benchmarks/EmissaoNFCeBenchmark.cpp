// F6 of a paid sale to its record in 'T', against the local tax-authority server on loopback: the
// record, the filling, the business rules, the signature, the schema and the sending, sale after
// sale on the demo shop. Besides the time per sale, the counters split it into the time the
// component spent in a web-service step (mostly waiting for the server) and the program's own.

#include "ComponenteFiscalTeste.h"
#include "LojaFiscalTeste.h"
#include "ServidorSefazTeste.h"

#include "fiscal/nfce/EmissaoNFCe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "platform/dialogs/DialogService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace kivo;
using namespace kivo::teste;

class SemDialogos : public DialogService {
public:
    bool criarMensagem(const QString &, const QString &, const QString &, const QString &) override { return true; }
    void showMessage(const QString &) override {}
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    bool question(const QString &, const QString &, bool) override { return false; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
};

void EmissaoAteAutorizada(benchmark::State &state)
{
    static ServidorSefazTeste servidor;
    if (!servidor.Pronto()) {
        state.SkipWithError(servidor.Falha().toStdString().c_str());
        return;
    }
    LojaFiscal loja;
    loja.empresaDoCertificado();
    QTemporaryDir pasta;
    auto nexo = ComponenteFiscal(servidor, pasta.path());
    QElapsedTimer relogio;
    qint64 inicioServico = -1;
    qint64 esperaNs = 0;
    nexo->OnStatusChange = [&] {
        if (nexo->Status() != TStatusNexoNFe::stIdle && inicioServico < 0)
            inicioServico = relogio.nsecsElapsed();
        else if (nexo->Status() == TStatusNexoNFe::stIdle && inicioServico >= 0) {
            esperaNs += relogio.nsecsElapsed() - inicioServico;
            inicioServico = -1;
        }
    };
    SemDialogos dialogos;
    EmissaoNFCe emissao(loja.db.connection(), loja.chaves, *nexo, dialogos, 1);
    emissao.transmissao().setImpressao([](NotaFiscal &) {});
    const VendaPagaNFCe paga{{{QStringLiteral("D"), moeda("29.88")}}, moeda("29.88"), moeda("0.12")};
    qint64 totalNs = 0;
    int autorizadas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int venda = loja.venda({{1, QStringLiteral("1"), QStringLiteral("18.90")},
                                      {2, QStringLiteral("2"), QStringLiteral("5.49")}},
                                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.12"));
        state.ResumeTiming();
        relogio.start();
        autorizadas += emissao.Emitir(venda, LojaFiscal::terminal, paga);
        totalNs += relogio.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["autorizadas"] = autorizadas;
    state.counters["ms_por_venda"] = double(totalNs) / n / 1e6;
    state.counters["ms_servidor"] = double(esperaNs) / n / 1e6;
    state.counters["ms_programa"] = double(totalNs - esperaNs) / n / 1e6;
}
BENCHMARK(EmissaoAteAutorizada)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

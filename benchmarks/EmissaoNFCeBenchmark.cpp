// F6 of a paid sale to its record in 'T', against the local tax-authority server on loopback: the
// record, the filling, the business rules, the signature, the schema and the sending, sale after
// sale on the demo shop. Besides the time per sale, the counters split it into the time the
// component spent in a web-service step (mostly waiting for the server) and the program's own,
// each the median over the sales, and give the time of one `xmlsec1 --sign` of the same note (the
// median of a few runs) as the yardstick of the program's own share.

#include "ComponenteFiscalTeste.h"
#include "LojaFiscalTeste.h"
#include "ServidorSefazTeste.h"

#include "fiscal/nfce/EmissaoNFCe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "platform/dialogs/DialogService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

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

double mediana(std::vector<double> valores)
{
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    const size_t meio = valores.size() / 2;
    return valores.size() % 2 ? valores[meio] : (valores[meio - 1] + valores[meio]) / 2;
}

// Milliseconds of one `xmlsec1 --sign` of the signed note (its signature emptied to a template,
// the same certificate), the median of five runs; 0 when xmlsec1 is not installed or fails.
double xmlsec1Sign(const ServidorSefazTeste &servidor, const QString &nfeProc, const QString &pasta)
{
    const QString xmlsec = QStandardPaths::findExecutable(QStringLiteral("xmlsec1"));
    const qsizetype inicio = nfeProc.indexOf(QStringLiteral("<NFe"));
    const qsizetype fim = nfeProc.indexOf(QStringLiteral("</NFe>"));
    if (xmlsec.isEmpty() || inicio < 0 || fim < 0)
        return 0;
    QString modelo = nfeProc.mid(inicio, fim + 6 - inicio);
    for (const char *elemento : {"DigestValue", "SignatureValue", "X509Certificate"})
        modelo.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(elemento))),
                       QStringLiteral("<%1></%1>").arg(QLatin1String(elemento)));
    const QString arquivo = pasta + QStringLiteral("/modelo.xml");
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + modelo.toUtf8());
    f.close();
    std::vector<double> tempos;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(xmlsec, {QStringLiteral("--sign"), QStringLiteral("--pkcs12"), servidor.Arquivo(QStringLiteral("cliente.pfx")),
                         QStringLiteral("--pwd"), ServidorSefazTeste::Senha(), QStringLiteral("--id-attr:Id"),
                         QStringLiteral("infNFe"), QStringLiteral("--output"), pasta + QStringLiteral("/assinado.xml"),
                         arquivo});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return 0;
        tempos.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return mediana(tempos);
}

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
    std::vector<double> totais, servidorMs, programaMs;
    int autorizadas = 0;
    int ultima = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int venda = loja.venda({{1, QStringLiteral("1"), QStringLiteral("18.90")},
                                      {2, QStringLiteral("2"), QStringLiteral("5.49")}},
                                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.12"));
        state.ResumeTiming();
        esperaNs = 0;
        relogio.start();
        autorizadas += emissao.Emitir(venda, LojaFiscal::terminal, paga);
        const qint64 totalNs = relogio.nsecsElapsed();
        totais.push_back(double(totalNs) / 1e6);
        servidorMs.push_back(double(esperaNs) / 1e6);
        programaMs.push_back(double(totalNs - esperaNs) / 1e6);
        ultima = venda;
    }
    state.counters["autorizadas"] = autorizadas;
    state.counters["ms_mediana_por_venda"] = mediana(totais);
    state.counters["ms_mediana_servidor"] = mediana(servidorMs);
    state.counters["ms_mediana_programa"] = mediana(programaMs);
    const double total = mediana(totais);
    state.counters["parte_programa_pct"] = total > 0 ? 100.0 * mediana(programaMs) / total : 0;
    const QString xml =
        loja.valor(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = :V"), {{QStringLiteral("V"), ultima}});
    state.counters["ms_xmlsec1_sign"] = xmlsec1Sign(servidor, xml, pasta.path());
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

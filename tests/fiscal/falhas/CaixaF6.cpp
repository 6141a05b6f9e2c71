// The checkout at F6, for the fault test of the NFC-e emission (EmissaoSobFalhasTest): on the
// database named by the Config.ini of the folder given (as the checkout reads it), F6 on every paid
// sale without its fiscal outcome, as an operator presses it, with the NF-e component configured
// from the company's parameter row and the folder's Config.ini [NFe]. Every message the emission
// shows is answered at once and written to the folder's caixa.log.
//
//   caixa_f6 FOLDER [--parar-em N] [--espera-inutilizacao S] [--terminal NAME]
//
// With --parar-em N the program dies by SIGKILL, as kill -9 does, at its N-th stop point: each commit
// of the database (an explicit one, or a changing statement committed on its own) and right before
// and right after each request to the authority. It ends printing "pontos: N", the stop points it
// passed.
#include "app/ConfiguracoesLoja.h"
#include "app/TDados.h"
#include "dfe/validacao/ChaveAcesso.h"
#include "fiscal/config/TdmNFe.h"
#include "fiscal/nfce/EmissaoNFCe.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNexoNFe.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Query.h"
#include "platform/dialogs/DialogService.h"
#include "sale/venda/TDMEstoque.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <csignal>
#include <cstdio>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

QFile registro;
int vendaAtual = 0;

void anota(const QString &linha)
{
    const QString texto = u"[%1 %2] %3\n"_s.arg(QDateTime::currentDateTime().toString(u"HH:mm:ss.zzz"_s))
                              .arg(QCoreApplication::applicationPid())
                              .arg(linha);
    registro.write(texto.toUtf8());
    // Written through at once: a SIGKILL must not take the last lines with it.
    registro.flush();
}

// Every stop point is counted; the N-th one kills the program.
class PontosDeParada {
public:
    explicit PontosDeParada(int pararEm) : m_pararEm(pararEm) {}
    void passa(const QString &onde)
    {
        ++m_passados;
        anota(u"ponto %1: %2 (venda %3)"_s.arg(m_passados).arg(onde).arg(vendaAtual));
        if (m_passados == m_pararEm) {
            anota(u"SIGKILL no ponto %1"_s.arg(m_passados));
            std::raise(SIGKILL);
        }
    }
    int passados() const { return m_passados; }

private:
    int m_pararEm;
    int m_passados = 0;
};

// The operator: reads every message and answers yes.
class OperadorAutomatico : public DialogService {
public:
    bool criarMensagem(const QString &, const QString &text, const QString &, const QString &) override
    {
        anota(u"mensagem: "_s + text);
        return true;
    }
    void showMessage(const QString &text) override { anota(u"mensagem: "_s + text); }
    void information(const QString &, const QString &text) override { anota(u"informação: "_s + text); }
    void warning(const QString &, const QString &text) override { anota(u"aviso: "_s + text); }
    void error(const QString &, const QString &text) override { anota(u"erro: "_s + text); }
    bool question(const QString &, const QString &text, bool) override
    {
        anota(u"pergunta (sim): "_s + text);
        return true;
    }
    std::optional<QString> inputText(const QString &, const QString &prompt, const QString &) override
    {
        anota(u"entrada (cancelada): "_s + prompt);
        return std::nullopt;
    }
};

class DadosCaixa : public TDados {
public:
    QString terminal;
    QString Getcomputer() const override { return terminal; }
};

// The wait before an abandoned number found unknown is voided, on a transmission that has one.
template <typename T>
auto esperaInutilizacao(T *transmissao, int segundos) -> decltype(transmissao->setEsperaInutilizacao(segundos), void())
{
    transmissao->setEsperaInutilizacao(segundos);
}
void esperaInutilizacao(const void *, int) {}

QString servicoDe(const QString &url)
{
    const QString arquivo = QUrl(url).fileName();
    return arquivo.isEmpty() ? url : arquivo.section(u'.', 0, 0);
}

VendaPagaNFCe pagaDe(Connection &conexao, int venda)
{
    VendaPagaNFCe paga;
    Query fpg(conexao, u"SELECT TIPO, VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = :V ORDER BY CODIGO"_s);
    fpg.setParam(u"V"_s, venda);
    fpg.open();
    for (fpg.first(); !fpg.eof(); fpg.next())
        paga.pagamentos.append({FieldValue::toString(fpg.value(u"TIPO"_s)), FieldValue::toCurrency(fpg.value(u"VALOR"_s))});
    Query v(conexao, u"SELECT TOTAL, TROCO FROM VENDAS_MASTER WHERE CODIGO = :V"_s);
    v.setParam(u"V"_s, venda);
    v.open();
    paga.total = FieldValue::toCurrency(v.value(u"TOTAL"_s));
    paga.troco = FieldValue::toCurrency(v.value(u"TROCO"_s));
    return paga;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: caixa_f6 PASTA [--parar-em N] [--espera-inutilizacao S] [--terminal NOME]\n");
        return 2;
    }
    const QString pasta = QDir(args.takeFirst()).absolutePath();
    int pararEm = 0;
    int espera = -1;
    QString terminal = u"PDV-FISCAL"_s;
    while (args.size() >= 2) {
        const QString opcao = args.takeFirst();
        const QString valor = args.takeFirst();
        if (opcao == u"--parar-em")
            pararEm = valor.toInt();
        else if (opcao == u"--espera-inutilizacao")
            espera = valor.toInt();
        else if (opcao == u"--terminal")
            terminal = valor;
    }
    registro.setFileName(pasta + u"/caixa.log"_s);
    if (!registro.open(QIODevice::Append | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "caixa_f6: não foi possível abrir %s\n", qPrintable(registro.fileName()));
        return 2;
    }
    anota(u"início: parar no ponto %1"_s.arg(pararEm));

    OperadorAutomatico operador;
    DialogService::setInstance(&operador);
    DadosCaixa dados;
    dados.terminal = terminal;
    dados.setPastaPrograma(pasta);
    if (!dados.DataModuleCreate()) {
        anota(u"sem banco de dados"_s);
        return 3;
    }
    ConfiguracoesLoja configuracoes(dados);
    TdmNFe nfe(dados, configuracoes);
    nfe.OnStatus = [](bool, const QString &) {};
    TDMEstoque estoque(dados.Conexao);

    EmissaoNFCe emissao(dados.Conexao, dados.chaves(), nfe.NexoNFe(), operador, 1);
    emissao.configurar = [&nfe](const QString &) { nfe.ConfiguraNFe(u"NFCe"_s); };
    emissao.transmissao().setEstoque(&estoque);
    emissao.transmissao().setImpressao([](NotaFiscal &nota) {
        anota(u"impressa: "_s + CaracteresDaChave(nota.NFe().infNFe.ID));
    });
    if (espera >= 0)
        esperaInutilizacao(&emissao.transmissao(), espera);

    // The sales still without their fiscal outcome, read before the first stop point.
    Query pendentes(dados.Conexao, u"SELECT V.CODIGO FROM VENDAS_MASTER V WHERE V.SITUACAO = 'F' AND "
                                   "COALESCE(V.FLAG_NFCE, 'N') <> 'S' AND EXISTS (SELECT 1 FROM VENDAS_FPG F WHERE "
                                   "F.VENDAS_MASTER = V.CODIGO) ORDER BY V.CODIGO"_s);
    pendentes.open();
    QList<int> vendas;
    for (pendentes.first(); !pendentes.eof(); pendentes.next())
        vendas << FieldValue::toInt(pendentes.value(u"CODIGO"_s));

    PontosDeParada pontos(pararEm);
    Connection::setCommitObserver([&pontos] { pontos.passa(u"commit"_s); });
    nfe.NexoNFe().OnTransmissao = [&pontos](const QString &url, bool terminada) {
        pontos.passa((terminada ? u"depois de "_s : u"antes de "_s) + servicoDe(url));
    };

    for (const int venda : std::as_const(vendas)) {
        vendaAtual = venda;
        // Pressed once more when the emission stopped with a message, as an operator would.
        for (int vez = 1; vez <= 2; ++vez) {
            anota(u"F6 venda %1 (vez %2)"_s.arg(venda).arg(vez));
            const bool concluida = emissao.Emitir(venda, terminal, pagaDe(dados.Conexao, venda));
            anota(u"F6 venda %1: %2"_s.arg(venda).arg(concluida ? u"concluída"_s : u"parada"_s));
            if (concluida)
                break;
        }
    }
    vendaAtual = 0;
    Connection::setCommitObserver({});
    anota(u"fim: %1 pontos"_s.arg(pontos.passados()));
    std::printf("pontos: %d\n", pontos.passados());
    return 0;
}

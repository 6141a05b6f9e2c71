// One NFC-e of ten items through the whole in-process road, the certificate's key loaded once: fill
// the document, write its XML, sign it, add the QR group, validate it against the schema. Beside it,
// the xmlsec1 command signing the same document with the same key (the whole process).
#include "AmbienteNFe.h"
#include "CertificadosTeste.h"

#include "dfe/assinatura/UtilDFe.h"
#include "dfe/ssl/TDFeSSL.h"
#include "nfe/model/TNFe.h"
#include "nfe/transmission/NotaFiscal.h"
#include "nfe/transmission/TNotasFiscais.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

struct Ambiente {
    QTemporaryDir pasta;
    teste::ComponenteNFe nexo{pasta.path()};

    Ambiente()
    {
        nexo.usarA1();
        nexo.Configuracoes().Arquivos().Salvar = false;
        dynamic_cast<TDFeSSL &>(*nexo.SSL()).CarregarCertificado();
    }
};

Ambiente &ambiente()
{
    static Ambiente *a = new Ambiente;
    return *a;
}

void BM_NFCeCaminhoCompleto(benchmark::State &state)
{
    TNexoNFe &nexo = ambiente().nexo;
    for (auto _ : state) {
        nexo.NotasFiscais().Clear();
        NotaFiscal &nota = nexo.NotasFiscais().Add();
        teste::NFCeDemoComItens(nota.NFe(), 10);
        nexo.NotasFiscais().Assinar();
        nexo.NotasFiscais().Validar();
        benchmark::DoNotOptimize(nota.XMLOriginal());
    }
}
BENCHMARK(BM_NFCeCaminhoCompleto)->Unit(benchmark::kMillisecond);

// The whole xmlsec1 command (process start included), on the same document and key.
void BM_Xmlsec1Sign(benchmark::State &state)
{
    const QString xmlsec = QStandardPaths::findExecutable(u"xmlsec1"_s);
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (xmlsec.isEmpty() || openssl.isEmpty())
        return state.SkipWithError("xmlsec1 or openssl missing");
    TNexoNFe &nexo = ambiente().nexo;
    nexo.NotasFiscais().Clear();
    NotaFiscal &nota = nexo.NotasFiscais().Add();
    teste::NFCeDemoComItens(nota.NFe(), 10);
    QString modelo = nota.GerarXML();
    modelo.replace(u"</NFe>"_s, MontarModeloAssinatura(nota.NFe().infNFe.ID, true) + u"</NFe>"_s);

    const auto a1 = teste::certificado(teste::Certificado::A1);
    QTemporaryDir pasta;
    QProcess exporta;
    exporta.start(openssl, {u"pkcs12"_s, u"-in"_s, a1.arquivo, u"-passin"_s, u"pass:"_s + a1.senha, u"-nodes"_s,
                            u"-out"_s, pasta.filePath(u"chave.pem"_s)});
    exporta.waitForFinished();
    QFile f(pasta.filePath(u"modelo.xml"_s));
    f.open(QIODevice::WriteOnly);
    f.write(modelo.toUtf8());
    f.close();
    const QStringList args = {u"--sign"_s, u"--privkey-pem"_s, pasta.filePath(u"chave.pem"_s), u"--id-attr:Id"_s,
                              u"infNFe"_s, u"--output"_s, pasta.filePath(u"assinado.xml"_s), pasta.filePath(u"modelo.xml"_s)};
    for (auto _ : state) {
        QProcess p;
        p.start(xmlsec, args);
        p.waitForFinished();
        if (p.exitCode() != 0)
            return state.SkipWithError("xmlsec1 --sign failed");
    }
}
BENCHMARK(BM_Xmlsec1Sign)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Runs a Python tax-authority server as a child process for the tests and talks to it over mutual
 * TLS. The constructor makes the certificates in a temporary folder and then starts the server; a
 * missing tool or a failed script leaves no process and a text for Falha(). Iniciar() hands over
 * the folder's files as arguments and learns the port from the first line of output, from which
 * Url() builds the addresses. The script, reset and record methods go through controle(), which
 * exchanges JSON under paths that start with an underscore.
 */
#include "ServidorSefazTeste.h"

#include "dfe/ssl/TDFeOpenSSL.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TNexoCurlReqResp.h"
#include "platform/system/SystemInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::teste {

namespace {

QString pastaFerramenta() { return QStringLiteral(KIVO_SOURCE_DIR) + u"/tools/sefaz-server/"_s; }

QString pastaSchemas() { return SystemInfo::schemasNFeDir(); }

}  // namespace

ServidorSefazTeste::ServidorSefazTeste(bool clienteOpcional) : ServidorSefazTeste(Opcoes{clienteOpcional, false, {}})
{
}

ServidorSefazTeste::ServidorSefazTeste(const Opcoes &opcoes) : m_opcoes(opcoes), m_pasta(new QTemporaryDir)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty() || QStandardPaths::findExecutable(u"openssl"_s).isEmpty()) {
        m_falha = u"python3 or openssl missing"_s;
        return;
    }
    QProcess certificados;
    certificados.start(python, {pastaFerramenta() + u"certificados.py"_s, m_pasta->path(), Senha()});
    if (!certificados.waitForFinished(120000) || certificados.exitCode() != 0) {
        m_falha = u"certificados.py failed: "_s + QString::fromLocal8Bit(certificados.readAllStandardError());
        return;
    }
    Iniciar();
}

ServidorSefazTeste::~ServidorSefazTeste()
{
    // The server goes before the folder, because its log, certificates and state file lie in
    // there.
    Parar();
    delete m_pasta;
}

void ServidorSefazTeste::Parar()
{
    if (m_processo) {
        m_processo->kill();
        m_processo->waitForFinished();
    }
    delete m_processo;
    m_processo = nullptr;
}

bool ServidorSefazTeste::Iniciar(int porta) { return Iniciar(m_opcoes, porta); }

bool ServidorSefazTeste::Iniciar(const Opcoes &opcoes, int porta)
{
    // A running server is replaced. Parar() leaves m_porta alone, so it is zeroed here and a
    // failed start cannot keep the old port.
    Parar();
    m_opcoes = opcoes;
    m_porta = 0;
    QStringList args{pastaFerramenta() + u"sefaz_server.py"_s, u"--cert"_s, Arquivo(u"servidor.pem"_s), u"--key"_s,
                     Arquivo(u"servidor.key"_s), u"--ca"_s, Arquivo(u"ca.pem"_s)};
    args << u"--schemas"_s << pastaSchemas();
    if (opcoes.clienteOpcional)
        args << u"--cliente-opcional"_s;
    if (opcoes.guardarEstado)
        args << u"--estado"_s << ArquivoEstado();
    if (porta != 0)
        args << u"--porta"_s << QString::number(porta);
    m_processo = new QProcess;
    if (!opcoes.fuso.isEmpty()) {
        // setProcessEnvironment() replaces the whole environment, so TZ is added to a copy of the
        // test's own.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"TZ"_s, opcoes.fuso);
        m_processo->setProcessEnvironment(ambiente);
    }
    // The server ends with the test process however that ends (a crash, a time-out of the test
    // run), not only through Parar().
    m_processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Its messages go to a file: a pipe nobody reads could fill and stop the server.
    m_processo->setStandardErrorFile(Arquivo(u"servidor.log"_s), QIODevice::Append);
    m_processo->start(QStandardPaths::findExecutable(u"python3"_s), args);
    // The first line on standard output is the port, awaited for 30 seconds at most. Silence, or
    // text that is no number, leaves 0, which counts as a failed start.
    if (m_processo->waitForReadyRead(30000))
        m_porta = m_processo->readLine().trimmed().toInt();
    if (m_porta == 0) {
        QFile log(Arquivo(u"servidor.log"_s));
        log.open(QIODevice::ReadOnly);
        m_falha = u"the server did not start: "_s + QString::fromLocal8Bit(log.readAll());
        Parar();
        return false;
    }
    m_falha.clear();
    return true;
}

QString ServidorSefazTeste::ArquivoEstado() const { return Arquivo(u"estado.json"_s); }

QString ServidorSefazTeste::Url(const QString &caminho) const
{
    // The path is filled in last, so a percent sign followed by a digit in it is not taken for a
    // place marker.
    return u"https://127.0.0.1:%1/%2"_s.arg(m_porta).arg(caminho);
}

QString ServidorSefazTeste::Arquivo(const QString &nome) const { return m_pasta->filePath(nome); }

QByteArray ServidorSefazTeste::controle(const QString &metodo, const QString &caminho, const QByteArray &corpo,
                                        int *status)
{
    // Control requests load cliente.pfx into a TDFeSSL of their own. A test that gives its
    // component an expired or unknown certificate can therefore still ask the server what it saw.
    TDFeSSL ssl;
    ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.setArquivoPFX(Arquivo(u"cliente.pfx"_s));
    ssl.setSenha(Senha());
    ssl.CarregarCertificado();
    auto &provedor = dynamic_cast<TDFeOpenSSL &>(ssl.SSLCryptClass());
    TNexoCurlReqResp req;
    req.Url = Url(caminho);
    req.Method = metodo;
    req.MimeType = u"application/json"_s;
    req.Data = corpo;
    req.ArquivoCA = Arquivo(u"ca.pem"_s);
    req.Certificado = provedor.Certificado();
    req.ChavePrivada = provedor.ChavePrivada();
    const QByteArray resposta = req.Execute();
    if (status)
        *status = req.HttpResultCode;
    return resposta;
}

void ServidorSefazTeste::Roteiro(const QString &servico, const QString &passosJson)
{
    // Both texts are pasted in unescaped, so passosJson must be a JSON list: NFeStatusServico4
    // with [{"falha": "http500"}] becomes {"servico": "NFeStatusServico4", "passos": [{"falha":
    // "http500"}]}.
    controle(u"POST"_s, u"_roteiro"_s,
             (u"{\"servico\": \""_s + servico + u"\", \"passos\": "_s + passosJson + u'}').toUtf8());
}

void ServidorSefazTeste::Limpar() { controle(u"POST"_s, u"_limpar"_s, "{}"); }

void ServidorSefazTeste::Documentos(const QString &documentosJson)
{
    controle(u"POST"_s, u"_documentos"_s, (u"{\"documentos\": "_s + documentosJson + u'}').toUtf8());
}

QJsonArray ServidorSefazTeste::Pedidos()
{
    // A reply that does not parse as a JSON list gives an empty array.
    return QJsonDocument::fromJson(controle(u"GET"_s, u"_pedidos"_s, QByteArray())).array();
}

bool ServidorSefazTeste::Falhas(const QString &configuracaoJson)
{
    int status = 0;
    controle(u"POST"_s, u"_falhas"_s, configuracaoJson.toUtf8(), &status);
    return status == 200;
}

QJsonObject ServidorSefazTeste::Notas()
{
    return QJsonDocument::fromJson(controle(u"GET"_s, u"_notas"_s, QByteArray())).object();
}

}  // namespace kivo::teste

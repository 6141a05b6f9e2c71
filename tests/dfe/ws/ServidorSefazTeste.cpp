#include "ServidorSefazTeste.h"

#include "dfe/ssl/TDFeOpenSSL.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/ssl/TNexoCurlReqResp.h"
#include "platform/system/SystemInfo.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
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

ServidorSefazTeste::ServidorSefazTeste(bool clienteOpcional, const QString &estado)
    : m_pasta(new QTemporaryDir), m_clienteOpcional(clienteOpcional), m_estado(estado)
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
    iniciar();
}

bool ServidorSefazTeste::iniciar()
{
    QStringList args{pastaFerramenta() + u"sefaz_server.py"_s, u"--cert"_s, Arquivo(u"servidor.pem"_s), u"--key"_s,
                     Arquivo(u"servidor.key"_s), u"--ca"_s, Arquivo(u"ca.pem"_s)};
    args << u"--schemas"_s << pastaSchemas();
    if (m_clienteOpcional)
        args << u"--cliente-opcional"_s;
    if (!m_estado.isEmpty())
        args << u"--estado"_s << m_estado;
    // Started again, it takes the port it had: the program keeps its addresses.
    if (m_porta != 0)
        args << u"--porta"_s << QString::number(m_porta);
    m_processo = new QProcess;
    // The server ends with the test process however that ends (a crash, a time-out of the test
    // run), not only through the destructor below.
    m_processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Its messages go to a file: a pipe nobody reads could fill and stop the server.
    m_processo->setStandardErrorFile(Arquivo(u"servidor.log"_s), QIODevice::Append);
    m_processo->start(QStandardPaths::findExecutable(u"python3"_s), args);
    int porta = 0;
    if (m_processo->waitForReadyRead(30000))
        porta = m_processo->readLine().trimmed().toInt();
    if (porta == 0) {
        QFile log(Arquivo(u"servidor.log"_s));
        log.open(QIODevice::ReadOnly);
        m_falha = u"the server did not start: "_s + QString::fromLocal8Bit(log.readAll());
        Parar();
        return false;
    }
    m_porta = porta;
    return true;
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

bool ServidorSefazTeste::Iniciar()
{
    Parar();
    return iniciar();
}

bool ServidorSefazTeste::Rodando() const { return m_processo && m_processo->state() == QProcess::Running; }

ServidorSefazTeste::~ServidorSefazTeste()
{
    Parar();
    delete m_pasta;
}

QString ServidorSefazTeste::Url(const QString &caminho) const
{
    return u"https://127.0.0.1:%1/%2"_s.arg(m_porta).arg(caminho);
}

QString ServidorSefazTeste::Arquivo(const QString &nome) const { return m_pasta->filePath(nome); }

QByteArray ServidorSefazTeste::controle(const QString &metodo, const QString &caminho, const QByteArray &corpo)
{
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
    return req.Execute();
}

void ServidorSefazTeste::Roteiro(const QString &servico, const QString &passosJson)
{
    controle(u"POST"_s, u"_roteiro"_s,
             (u"{\"servico\": \""_s + servico + u"\", \"passos\": "_s + passosJson + u'}').toUtf8());
}

void ServidorSefazTeste::Falhas(const QString &configJson) { controle(u"POST"_s, u"_falhas"_s, configJson.toUtf8()); }

QJsonObject ServidorSefazTeste::Notas()
{
    return QJsonDocument::fromJson(controle(u"GET"_s, u"_notas"_s, QByteArray())).object();
}

void ServidorSefazTeste::Limpar() { controle(u"POST"_s, u"_limpar"_s, "{}"); }

void ServidorSefazTeste::Documentos(const QString &documentosJson)
{
    controle(u"POST"_s, u"_documentos"_s, (u"{\"documentos\": "_s + documentosJson + u'}').toUtf8());
}

QJsonArray ServidorSefazTeste::Pedidos()
{
    return QJsonDocument::fromJson(controle(u"GET"_s, u"_pedidos"_s, QByteArray())).array();
}

}  // namespace kivo::teste

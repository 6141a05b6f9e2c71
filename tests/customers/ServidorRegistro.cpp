/*
 * Runs the Python registry server as a child process of the tests and talks to it over HTTPS. The
 * constructor starts it and reads its port, or leaves the reason in falha; base() and
 * configuracao() turn that port into the addresses the look-ups use. responde(), reinicia() and
 * pedidos() work through the server's own underscore paths. A suite shares one instance, held by
 * servidorDaSuite().
 */
#include "ServidorRegistro.h"

#include "platform/http/HttpClient.h"

#include <QStandardPaths>

#include <memory>

using namespace Qt::StringLiterals;

namespace kivo::test {

ServidorRegistro::ServidorRegistro()
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty() || QStandardPaths::findExecutable(u"openssl"_s).isEmpty()) {
        falha = u"python3 and openssl are needed for the registry server"_s;
        return;
    }
    m_processo.setStandardErrorFile(m_dir.filePath(u"servidor.log"_s));
    m_processo.start(python, {QStringLiteral(KIVO_SOURCE_DIR) + u"/tools/registro-server/registro_server.py"_s,
                              u"--pasta"_s, m_dir.path()});
    // All that follows the first space of the server's first line must be the port: "x 8443" gives
    // 8443. A timeout or other text leaves 0, reported below as a failed start.
    if (m_processo.waitForReadyRead(20000))
        porta = QString::fromUtf8(m_processo.readLine()).trimmed().section(u' ', 1).toInt();
    if (porta == 0)
        falha = u"the registry server did not start"_s;
}

ServidorRegistro::~ServidorRegistro()
{
    m_processo.closeWriteChannel();
    if (!m_processo.waitForFinished(5000))
        m_processo.kill();
    m_processo.waitForFinished(5000);
}

QString ServidorRegistro::base() const { return u"https://127.0.0.1:%1/"_s.arg(porta); }

ConfiguracaoConsultas ServidorRegistro::configuracao() const
{
    ConfiguracaoConsultas c;
    c.baseEscritorio = base();
    c.baseEmpresas = base();
    c.baseCep = base() + u"web_cep.php"_s;
    c.chaveApi = u"CHAVE-TESTE"_s;
    c.chaveCep = u"CEP-TESTE"_s;
    c.arquivoCA = ca();
    c.tempoLimiteMs = 5000;
    return c;
}

void ServidorRegistro::responde(const QString &chave, int status, const QJsonValue &corpo)
{
    HttpClient http;
    http.setCaFile(ca());
    const QJsonObject pedido{{chave, QJsonObject{{u"status"_s, status}, {u"body"_s, corpo}}}};
    http.post(base() + u"_respostas"_s, {{"Content-Type", "application/json"}},
              QJsonDocument(pedido).toJson(QJsonDocument::Compact))
        .requireSuccess(u"_respostas"_s);
}

namespace {
std::unique_ptr<ServidorRegistro> &servidorDaSuite()
{
    // A pointer rather than a plain static object, so encerra() can stop the server before the
    // program ends and compartilhado() can start another.
    static std::unique_ptr<ServidorRegistro> servidor;
    return servidor;
}
}  // namespace

ServidorRegistro &ServidorRegistro::compartilhado()
{
    auto &s = servidorDaSuite();
    if (!s)
        s = std::make_unique<ServidorRegistro>();
    return *s;
}

// References got from compartilhado() must not be used after this.
void ServidorRegistro::encerra() { servidorDaSuite().reset(); }

void ServidorRegistro::reinicia()
{
    HttpClient http;
    http.setCaFile(ca());
    http.post(base() + u"_reinicia"_s, {}, {}).requireSuccess(u"_reinicia"_s);
}

QJsonArray ServidorRegistro::pedidos() const
{
    HttpClient http;
    http.setCaFile(ca());
    return QJsonDocument::fromJson(http.get(base() + u"_pedidos"_s).body).array();
}

}  // namespace kivo::test

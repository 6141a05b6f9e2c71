/*
 * Looks for a newer version of the program on a server, fetches its signed package and hands it
 * over for installation. SearchUpdate only compares the version numbers and announces a find
 * through OnFound. Upgrade tests the connection on the owner's thread, copies the settings into a
 * Tarefa and starts DoUpdate on a worker thread. The worker uses that copy alone and reports back
 * through noDono, which queues each step on the owner's thread. Its order matters: version
 * numbers, download, signature, the version inside the package, and installation last.
 */
#include "settings/atualizacao/TXPAdAutoUpdate.h"

#include "platform/dialogs/DialogService.h"
#include "platform/ftp/FtpClient.h"
#include "platform/ftp/FtpError.h"
#include "platform/http/HttpClient.h"
#include "platform/ini/IniFile.h"
#include "settings/atualizacao/InstalacaoAtualizacao.h"
#include "settings/atualizacao/PacoteAtualizacao.h"
#include "settings/atualizacao/TUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kivo {

// What one run needs, copied when Upgrade starts the worker, so the owner can change the public
// settings during a run without affecting it.
struct TXPAdAutoUpdate::Tarefa {
    TXPAdConf conf;
    TMethodDownload metodo;
    TMethodVersion versao;
    qint64 local, remota;
    bool mensagens, erros, backup;
    QString pasta, backupDir, nome;
    QByteArray chave;
};

namespace {

// This name serves twice: the installed version file in the program folder and the entry DoUpdate
// reads inside the package.
const QString arquivoLocal = u"versionLocal.ini"_s;
const QString arquivoRemoto = u"versionFTP.ini"_s;

// The file transfers of one update, by FTP(S) or HTTPS as the settings say.
class Transporte {
public:
    Transporte(const TXPAdConf &conf, TMethodDownload metodo) : m_conf(conf), m_metodo(metodo)
    {
        FtpClient::Settings s;
        s.host = conf.FTP.Server;
        s.port = conf.FTP.Port;
        s.user = conf.FTP.User;
        s.password = conf.FTP.Password;
        s.timeoutMs = conf.FTP.Timeout;
        s.passive = conf.FTP.PassiveMode;
        s.binary = conf.FTP.BinaryMode;
        // TLS is left off only for a loopback server; no setting turns it off for another host.
        s.tls = !FtpClient::isLoopback(conf.FTP.Server);
        s.caFile = conf.CaFile;
        m_ftp.setSettings(s);
    }

    // With HTTP nothing is contacted here, so an unreachable server shows up only at the first
    // baixa().
    void conecta() const
    {
        if (m_metodo == TMethodDownload::mdFTP)
            m_ftp.connect();
    }

    // HTTP gives 0 without asking the server, and OnFound then reports a size of 0.
    qint64 tamanho(const QString &nome) const
    {
        return m_metodo == TMethodDownload::mdFTP ? m_ftp.size(remoto(nome)) : 0;
    }

    // Throws on failure. Over HTTP the whole body is held in memory before it is written, and
    // progress is reported once, at the end.
    void baixa(const QString &nome, const QString &destino, const FtpClient::Progress &progresso = {}) const
    {
        if (m_metodo == TMethodDownload::mdFTP) {
            m_ftp.download(remoto(nome), destino, progresso);
            return;
        }
        const TXPAdConfHTTP &http = m_conf.HTTP;
        // Checked before any request is built, so nothing leaves for another host in clear.
        if (!http.SSL() && !FtpClient::isLoopback(http.Server))
            throw std::runtime_error("HTTP sem SSL só é aceito neste computador: ligue o SSL");
        QUrl url;
        url.setScheme(http.SSL() ? u"https"_s : u"http"_s);
        url.setHost(http.Server);
        url.setPort(http.Port);
        url.setPath(u"/"_s + remoto(nome));
        HttpClient cliente;
        cliente.setCaFile(m_conf.CaFile);
        // The HTTP group has no timeout of its own; the one in the FTP group holds for both
        // methods.
        cliente.setTimeoutMs(m_conf.FTP.Timeout);
        const QString endereco = url.toString();
        const HttpResponse resposta = cliente.get(endereco);
        resposta.requireSuccess(endereco);
        // QSaveFile writes to a temporary file and replaces the destination only in commit(), so a
        // short write never leaves a truncated file under the final name.
        QSaveFile arquivo(destino);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(resposta.body) != resposta.body.size()
            || !arquivo.commit())
            throw std::runtime_error(u"%1: %2"_s.arg(destino, arquivo.errorString()).toStdString());
        if (progresso)
            progresso(resposta.body.size(), resposta.body.size());
    }

private:
    // Adds the slash only where it is missing: "pub" and "update.zip" give "pub/update.zip", while
    // an empty folder gives the bare name.
    QString remoto(const QString &nome) const
    {
        QString dir = m_metodo == TMethodDownload::mdFTP ? m_conf.FTP.Dir : m_conf.HTTP.Dir;
        if (!dir.isEmpty() && !dir.endsWith(u'/'))
            dir += u'/';
        return dir + nome;
    }

    TXPAdConf m_conf;
    TMethodDownload m_metodo;
    FtpClient m_ftp;
};

qint64 leVersao(const QString &arquivo, QString &texto)
{
    texto = IniFile(arquivo).readString(u"version"_s, u"number"_s, QString());
    return TUtils::numeroVersao(texto);
}

QString mensagemDe(const std::exception &e)
{
    if (const auto *ftp = dynamic_cast<const FtpError *>(&e))
        return ftp->message();
    return QString::fromStdString(e.what());
}

}  // namespace

TXPAdAutoUpdate::TXPAdAutoUpdate(QObject *parent) : QObject(parent), m_chave(chaveEmbutida())
{
    // applicationDirPath() needs an application object; without one the current folder stands in
    // until setPastaPrograma is called.
    m_pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TXPAdAutoUpdate::SearchUpdate);
}

TXPAdAutoUpdate::~TXPAdAutoUpdate()
{
    // The worker posts to this object: it must end first.
    if (m_worker)
        m_worker->wait();
}

// TimeSearch is read at this moment, so a later change to it takes effect only when this is called
// again.
void TXPAdAutoUpdate::setAutoSearchUpdate(bool ligado)
{
    m_autoSearch = ligado;
    m_timer->setInterval(TimeSearch);
    ligado ? m_timer->start() : m_timer->stop();
}

// A worker already running is not interrupted; it goes on to its end.
void TXPAdAutoUpdate::Cancel() { m_timer->stop(); }

// The pointer is null before the first Upgrade and stays set after a worker ends, hence both
// tests.
bool TXPAdAutoUpdate::emAndamento() const { return m_worker && !m_worker->isFinished(); }

TXPAdAutoUpdate::Tarefa TXPAdAutoUpdate::tarefa() const
{
    // Filled by position: the order must match the members of Tarefa. Swapping two neighbouring
    // bools or strings would still compile.
    return Tarefa{Config, MethodDownload, MethodVersion, LocalVersion, RemoteVersion, ShowMsgs, ShowErrors,
                  Backup, m_pasta, DirBackupFile, sNomeSistema, m_chave};
}

void TXPAdAutoUpdate::ShowMsg(int tipo, const QString &texto)
{
    DialogService &d = DialogService::instance();
    if (tipo == 0)
        d.information(u"Informação"_s, texto);
    else if (tipo == 1)
        d.warning(u"Atenção"_s, texto);
    else
        d.error(u"Erro"_s, texto);
}

bool TXPAdAutoUpdate::CheckApp()
{
    if (m_pasta.trimmed().isEmpty()) {
        ShowMsg(1, u"Diretorio do Executavel não informado!"_s);
        return false;
    }
    if (sNomeSistema.trimmed().isEmpty()) {
        ShowMsg(1, u"Nome da aplicação não informada!"_s);
        return false;
    }
    return true;
}

// Only a test: the temporary Transporte is gone at the end of the statement, and later transfers
// each set up their own. A failure leaves as a runtime_error with the prefix already in its text,
// so callers can show what() directly.
void TXPAdAutoUpdate::ConnectFTP()
{
    try {
        Transporte(Config, MethodDownload).conecta();
    } catch (const std::exception &e) {
        throw std::runtime_error((u"Servidor não encontrado."_s + mensagemDe(e)).toStdString());
    }
    m_timer->stop();
}

qint64 TXPAdAutoUpdate::getLocalVersion()
{
    if (MethodVersion == TMethodVersion::mvManually)
        return LocalVersion;
    if (MethodVersion == TMethodVersion::mvAPI)
        return 0;
    return leVersao(QDir(m_pasta).filePath(arquivoLocal), nVersaoLocal);
}

qint64 TXPAdAutoUpdate::getRemoteVersion()
{
    if (MethodVersion == TMethodVersion::mvManually)
        return RemoteVersion;
    // Both version getters give 0 for this method, so the comparison never finds a newer version.
    if (MethodVersion == TMethodVersion::mvAPI)
        return 0;
    const QString arquivo = QDir(m_pasta).filePath(arquivoRemoto);
    // The previous copy goes first, so a failed download does not leave an old server number in
    // the folder.
    QFile::remove(arquivo);
    Transporte(Config, MethodDownload).baixa(arquivoRemoto, arquivo);
    return leVersao(arquivo, nVersaoFtp);
}

// Runs on the owner's thread, network calls included, and is also the timer's slot. Exceptions are
// therefore turned into a message here instead of escaping into the event loop.
void TXPAdAutoUpdate::SearchUpdate()
{
    try {
        if (!CheckApp())
            return;
        ConnectFTP();
        const qint64 remota = getRemoteVersion();
        if (remota > getLocalVersion()) {
            const qint64 tamanho = Transporte(Config, MethodDownload).tamanho(Config.FTP.zipFileName());
            m_timer->stop();
            emit OnFound(remota, tamanho);
        }
    } catch (const std::exception &e) {
        // If the connection failed, the timer is still running; without this the same error box
        // would come back at every interval.
        m_timer->stop();
        ShowMsg(2, u"Falha ao buscar atualização."_s + mensagemDe(e));
    }
}

bool TXPAdAutoUpdate::Upgrade()
{
    if (emAndamento() || !CheckApp())
        return false;
    // Emitted before the connection test, so it may be followed by a failure with no worker.
    // Directly connected slots can still adjust the settings, since the copy is taken further
    // down.
    emit OnBeforeUpdate();
    try {
        ConnectFTP();
    } catch (const std::exception &e) {
        ShowMsg(2, QString::fromStdString(e.what()));
        return false;
    }
    // The QThread of the previous run is kept until here. Destroying a QThread that is still
    // running aborts the program, hence the wait before the delete.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
    const Tarefa t = tarefa();
    // `t` is captured by value because the local one is gone as soon as Upgrade returns.
    m_worker = QThread::create([this, t] { DoUpdate(this, t); });
    m_worker->start();
    return true;
}

void TXPAdAutoUpdate::mostra(int tipo, const QString &texto)
{
    // Runs from the event loop, where an exception has nowhere to go.
    try {
        ShowMsg(tipo, texto);
    } catch (...) {
    }
}

// Queued steps run in the order they were posted, and only while the owner's thread runs its event
// loop. The worker does not wait for them, and Qt drops those still pending when this object is
// destroyed.
void TXPAdAutoUpdate::noDono(std::function<void()> passo)
{
    QMetaObject::invokeMethod(this, std::move(passo), Qt::QueuedConnection);
}

// On the worker: touches nothing of the component but through noDono().
void TXPAdAutoUpdate::DoUpdate(TXPAdAutoUpdate *dono, const Tarefa &t)
{
    const QDir pasta(t.pasta);
    const QString zip = pasta.filePath(t.conf.FTP.zipFileName());
    const QString assinatura = zip + u".sig"_s;
    auto mensagem = [dono, &t](const QString &texto) {
        if (t.mensagens)
            dono->noDono([dono, texto] { dono->mostra(0, texto); });
    };
    // Single exit of a run: finished() is emitted after OnAfterUpdate, which is left out when the
    // run failed.
    auto termina = [dono](const QString &erro, bool depois) {
        dono->noDono([dono, erro, depois] {
            if (depois)
                emit dono->OnAfterUpdate();
            emit dono->finished(erro);
        });
    };
    try {
        const Transporte transporte(t.conf, t.metodo);
        // Receives version texts nobody reads here; the component's own nVersaoLocal and
        // nVersaoFtp belong to the owner's thread.
        QString texto;
        qint64 local = t.local, remota = t.remota;
        if (t.versao == TMethodVersion::mvINI) {
            local = leVersao(pasta.filePath(arquivoLocal), texto);
            QFile::remove(pasta.filePath(arquivoRemoto));
            transporte.baixa(arquivoRemoto, pasta.filePath(arquivoRemoto));
            remota = leVersao(pasta.filePath(arquivoRemoto), texto);
        } else if (t.versao == TMethodVersion::mvAPI) {
            local = remota = 0;
        }
        // Equal counts as up to date: 1027 against 1027 ends here with an empty error text, while
        // 1028 against 1027 goes on to the download.
        if (remota <= local) {
            mensagem(u"O sistema está na ultima versão!"_s);
            termina(QString(), true);
            return;
        }
        dono->noDono([dono, local, remota] { emit dono->OnBeforeDownload(local, remota); });

        // Leftovers of an earlier run go first, so an old package can never be paired with a new
        // signature.
        QFile::remove(zip);
        QFile::remove(assinatura);
        const QString nomeZip = t.conf.FTP.zipFileName();
        // A refused or half-fetched package is not left beside the program.
        try {
            transporte.tamanho(nomeZip);
            transporte.baixa(nomeZip, zip, [dono](qint64 recebido, qint64 total) {
                dono->noDono([dono, recebido, total] { emit dono->OnWork(recebido, total); });
                return true;
            });
            transporte.baixa(nomeZip + u".sig"_s, assinatura);
            dono->noDono([dono] { emit dono->OnAfterDownload(true); });

            // Nothing is unpacked before the package proves where it comes from and what it is.
            const PacoteAtualizacao pacote(zip, assinatura);
            pacote.verificaAssinatura(t.chave);
            pacote.arquivos();
            // The version comes from inside the signed package: an old signed package offered again
            // under a newer version file is not taken.
            const IniFile versaoPacote = IniFile::fromBytes(pacote.conteudo(arquivoLocal));
            const qint64 versao = TUtils::numeroVersao(versaoPacote.readString(u"version"_s, u"number"_s, QString()));
            // With 1027 installed, a package that says 1026 or 1027 is refused even if its
            // signature is valid.
            if (versao <= local)
                throw std::runtime_error(
                    u"O pacote de atualização é da versão %1, que não é mais nova que a instalada (%2)"_s.arg(versao).arg(local)
                        .toStdString());
            // Only the INI method has a number announced by the server; otherwise being newer than
            // the installed version is enough.
            if (t.versao == TMethodVersion::mvINI && versao != remota)
                throw std::runtime_error(
                    u"O pacote de atualização é da versão %1, e o servidor anuncia a %2"_s.arg(versao).arg(remota).toStdString());

            const InstalacaoAtualizacao instalacao(t.pasta, t.nome, t.backupDir, t.backup);
            instalacao.instala(
                pacote, [dono](int n) { dono->noDono([dono, n] { emit dono->OnBeforeDecompress(n); }); },
                [dono, nomeZip](int n) { dono->noDono([dono, n, nomeZip] { emit dono->OnAfterDecompress(n, nomeZip); }); });
        } catch (...) {
            QFile::remove(zip);
            QFile::remove(assinatura);
            // The bare rethrow keeps the exception's type, which mensagemDe needs to recognise an
            // FtpError.
            throw;
        }
        mensagem(u"Sistema atualizado com sucesso!"_s);
        termina(QString(), true);
    } catch (const std::exception &e) {
        const QString erro = u"Falha na atualização do aplicativo."_s + mensagemDe(e);
        if (t.erros)
            dono->noDono([dono, erro] { dono->mostra(2, erro); });
        termina(erro, false);
    }
}

}  // namespace kivo

#pragma once

#include "settings/atualizacao/TXPAdConf.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QThread;
class QTimer;

namespace kivo {

enum class TMethodDownload { mdFTP, mdHTTP };
enum class TMethodVersion { mvManually, mvINI, mvAPI };

// The automatic update: compares the installed version with the server's, downloads the
// package (FTP, or HTTPS) on a worker thread, checks it (signature with the program's public
// key, entry names, a version above the installed one) and only then puts it in place over the
// program folder (see InstalacaoAtualizacao). The periodic search runs on the owner's thread.
//
// Everything the worker has to say (messages, events, the end) is posted to the thread that
// owns this object and happens there, so slots may show windows. Signals are the events;
// finished() comes last after each Upgrade, with an empty text on success or when there was
// nothing to update.
//
// FTP goes in clear only to a loopback address; elsewhere it is FTPS. HTTP likewise needs SSL.
class TXPAdAutoUpdate : public QObject {
    Q_OBJECT
public:
    explicit TXPAdAutoUpdate(QObject *parent = nullptr);
    ~TXPAdAutoUpdate() override;

    TXPAdConf Config;
    TMethodDownload MethodDownload = TMethodDownload::mdFTP;
    TMethodVersion MethodVersion = TMethodVersion::mvManually;
    qint64 LocalVersion = 0;
    qint64 RemoteVersion = 0;
    bool ShowMsgs = true;
    bool ShowErrors = true;  // failures of the worker are shown (else only finished() tells)
    bool Backup = true;
    QString DirBackupFile;
    QString DirDownload;
    int TimeSearch = 0;  // ms
    QString sNomeSistema;  // the executable's name without extension
    QString nVersaoLocal, nVersaoFtp;

    // The program folder (the executable's, unless set) and the key packages must be signed with
    // (the one built in, unless set).
    QString pastaPrograma() const { return m_pasta; }
    void setPastaPrograma(const QString &pasta) { m_pasta = pasta; }
    void setChavePublica(const QByteArray &pem) { m_chave = pem; }
    static QByteArray chaveEmbutida();

    bool AutoSearchUpdate() const { return m_autoSearch; }
    void setAutoSearchUpdate(bool ligado);

    // Checks, connects (failure: "Servidor não encontrado." + why, no worker) and starts the
    // worker. Returns false when nothing was started.
    bool Upgrade();
    void Cancel();  // stops the periodic search
    bool emAndamento() const;

    qint64 getLocalVersion();
    qint64 getRemoteVersion();
    void SearchUpdate();

signals:
    void OnFound(qint64 Version, qint64 Size);
    void OnBeforeUpdate();
    void OnBeforeDownload(qint64 VesionLocal, qint64 VersionFTP);
    void OnAfterDownload(bool Downloaded);
    void OnBeforeDecompress(int Files);
    void OnAfterDecompress(int Files, const QString &FileName);
    void OnWork(qint64 AWorkCount, qint64 total);
    void OnAfterUpdate();
    void finished(const QString &erro);

private:
    struct Tarefa;
    bool CheckApp();
    void ConnectFTP();
    void ShowMsg(int tipo, const QString &texto);
    void mostra(int tipo, const QString &texto);
    Tarefa tarefa() const;
    static void DoUpdate(TXPAdAutoUpdate *dono, const Tarefa &t);
    void noDono(std::function<void()> passo);

    QString m_pasta;
    QByteArray m_chave;
    bool m_autoSearch = false;
    QTimer *m_timer = nullptr;
    QThread *m_worker = nullptr;
};

}  // namespace kivo

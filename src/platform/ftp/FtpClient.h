#pragma once

#include <QString>

#include <functional>

namespace kivo {

// An FTP client over libcurl for fetching files (the automatic update). Transfers go over TLS
// (explicit FTPS, the server's certificate and name verified) unless the host is a loopback
// address: a login and the program's files are never sent in clear across a network.
//
// Failures throw FtpError.
class FtpClient {
public:
    struct Settings {
        QString host = QStringLiteral("localhost");
        int port = 21;
        QString user;
        QString password;
        int timeoutMs = 0;  // the whole transfer; 0 = no limit
        int connectTimeoutMs = 10000;
        bool passive = true;
        bool binary = true;   // else ASCII transfers
        bool tls = true;      // plain FTP is taken only towards a loopback address
        QString caFile;       // PEM of the authorities to trust in place of the system's
    };

    // Bytes received so far and the expected total (0 when unknown); false cancels.
    using Progress = std::function<bool(qint64 recebido, qint64 total)>;

    FtpClient();
    explicit FtpClient(const Settings &settings);

    const Settings &settings() const { return m_settings; }
    void setSettings(const Settings &settings) { m_settings = settings; }

    // Logs in and lists nothing: proves the server answers and takes the login.
    void connect() const;
    // Size of a remote file in bytes (SIZE).
    qint64 size(const QString &remotePath) const;
    // Fetches a remote file into `localFile`, replacing it only once the whole file arrived.
    void download(const QString &remotePath, const QString &localFile, const Progress &progress = {}) const;

    static bool isLoopback(const QString &host);

private:
    QByteArray url(const QString &remotePath) const;

    Settings m_settings;
};

}  // namespace kivo

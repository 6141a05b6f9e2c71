#pragma once

#include <QString>

namespace kivo {

// The settings of the automatic update, in three groups. Copying a group copies every setting
// (the Assign of each group); the HTTP port follows SSL.
struct TXPAdConfFTP {
    QString Server = QStringLiteral("localhost");
    int Port = 21;
    QString User;
    QString Password;  // supplied by the owner; never written to a log
    int Timeout = 0;   // ms, the whole transfer; 0 = no limit
    QString Dir = QStringLiteral("/");
    bool BinaryMode = true;
    bool PassiveMode = true;
    QString ZipFileName;  // empty: "update.zip"

    QString zipFileName() const { return ZipFileName.isEmpty() ? QStringLiteral("update.zip") : ZipFileName; }
};

struct TXPAdConfHTTP {
    QString Server = QStringLiteral("localhost");
    int Port = 80;
    QString Dir;
    bool SSL() const { return m_ssl; }
    void setSSL(bool ssl)
    {
        m_ssl = ssl;
        Port = ssl ? 443 : 80;
    }

private:
    bool m_ssl = false;
};

struct TXPAdConfProxy {
    QString Server = QStringLiteral("localhost");
    int Port = 3128;
    QString User;
    QString Password;
    bool Active = false;
};

struct TXPAdConf {
    TXPAdConfFTP FTP;
    TXPAdConfHTTP HTTP;
    TXPAdConfProxy Proxy;
    // PEM of the authorities trusted for FTPS and HTTPS in place of the system's (empty: the
    // system's).
    QString CaFile;
};

}  // namespace kivo

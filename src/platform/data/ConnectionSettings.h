#pragma once

#include <QString>

namespace kivo {

// Where and as whom the program connects. Local opens the database file with the embedded
// engine; TCPIP goes through the server at server/port.
struct ConnectionSettings {
    enum class Protocol { Local, TCPIP };

    Protocol protocol = Protocol::Local;
    QString server;
    int port = 3050;
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

}  // namespace kivo

#pragma once

#include <QString>

namespace kivo {

// Facts about this workstation, standing in for what the Windows program asked of Windows.
class SystemInfo {
public:
    // The computer's name: the host name up to its first '.', at most 15 characters like a
    // Windows computer name. The key of this terminal.
    static QString computerName();
    // The first IPv4 address of an interface that is up and not the loopback; empty when none.
    static QString localIpv4();
    // Stands in for the serial number of the program's volume: the first 8 hexadecimal digits
    // of the machine id, in upper case; empty when the file cannot be read or holds no id.
    static QString volumeSerial(const QString &machineIdFile = QStringLiteral("/etc/machine-id"));
    // The running program's file, its folder and its name without extension ("kivo-pdv").
    static QString executableFilePath();
    static QString executableDir();
    static QString executableBaseName();
    // A folder this user can write to for the program's own files, created when missing.
    // Throws std::runtime_error when it cannot be created.
    static QString dataDir();
    // The national NF-e/NFC-e schema pack that scripts/install-schemas installs: the first of
    // <user data>/kivo-pdv/schemas/nfe, /usr/local/share/... and /usr/share/... that exists, else
    // the system folder (a validation then names the folder it found empty).
    static QString schemasNFeDir();
};

}  // namespace kivo

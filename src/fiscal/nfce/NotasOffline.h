#pragma once

#include <QList>
#include <QString>

namespace kivo {

class Connection;

// The offline (contingency) NFC-e of a terminal's series still waiting to reach the authority:
// what the sale screen tells the operator while the terminal issues offline, and which of the
// notes pending at its last look the authority has since authorised.
class NotasOffline {
public:
    struct Situacao {
        int pendentes = 0;  // offline notes issued and not yet authorised
        int enviadas = 0;   // of those pending at the last look, the ones authorised since
    };

    NotasOffline(Connection &conexao, int empresa, QString terminal);

    // Looks again and remembers what is pending for the next look. A note the authority refused
    // is neither pending nor sent: the emission told the operator and left it to the back office.
    Situacao olha();

    // The records of the company and of the terminal's series holding an offline note not yet
    // authorised.
    static QList<int> pendentes(Connection &conexao, int empresa, const QString &terminal);
    // How many of `registros` hold an offline note the authority authorised.
    static int autorizadas(Connection &conexao, const QList<int> &registros);

private:
    Connection &m_conexao;
    int m_empresa;
    QString m_terminal;
    QList<int> m_vistas;
};

}  // namespace kivo

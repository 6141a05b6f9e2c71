#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace kivo::teste {

// The public test PFX files of the shared folder (KIVO_SHARED_DIR or ../shared); empty when missing.
QString arquivoCertificado(const QString &nome);

// Runs a command-line tool (openssl, softhsm2-util) in pasta; true when it ended with status 0.
bool rodar(const QString &programa, const QStringList &args, const QString &pasta);

// Starts the HTTPS test peer (tests/dfe/ssl/servidor_tls.py) with args in processo: the port it
// serves, 0 when python3 is missing or the peer did not start.
int iniciarServidorTls(QProcess &processo, const QStringList &args);

// The message of the ENexoDFeException the action throws, or "(sem falha)".
QString mensagemDe(const std::function<void()> &acao);

}  // namespace kivo::teste

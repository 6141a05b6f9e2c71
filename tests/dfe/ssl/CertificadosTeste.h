#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kivo::teste {

// The public test PFX files of the shared folder (KIVO_SHARED_DIR or ../shared); empty when missing.
QString arquivoCertificado(const QString &nome);

// Runs a command-line tool (openssl, softhsm2-util) in pasta; true when it ended with status 0.
bool rodar(const QString &programa, const QStringList &args, const QString &pasta);

// The message of the ENexoDFeException the action throws, or "(sem falha)".
QString mensagemDe(const std::function<void()> &acao);

}  // namespace kivo::teste

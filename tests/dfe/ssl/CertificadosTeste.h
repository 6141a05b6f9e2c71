#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace kivo::teste {

// The A1 certificates of the tests, made with openssl by certificados_teste.py: once per test run
// into the build folder (a CTest fixture), or by the first test that finds them missing.
enum class Certificado {
    A1,        // today's PFX form
    A1Legado,  // RC2-40, as older back offices export
    Cnpj,      // CNPJ 06157250000116 in the ICP-Brasil other name
    Cpf,       // CPF 90483926086 in the ICP-Brasil other name
    Vencido,   // valid from 2009 to the end of 2010
};
struct ArquivoCertificado {
    QString arquivo;
    QString senha;
};
// Fails the calling test (throws) when openssl could not make them.
ArquivoCertificado certificado(Certificado qual);

// Runs a command-line tool (openssl, softhsm2-util) in pasta; true when it ended with status 0.
bool rodar(const QString &programa, const QStringList &args, const QString &pasta);

// Starts the HTTPS test peer (tests/dfe/ssl/servidor_tls.py) with args in processo: the port it
// serves, 0 when python3 is missing or the peer did not start.
int iniciarServidorTls(QProcess &processo, const QStringList &args);

// The message of the ENexoDFeException the action throws, or "(sem falha)".
QString mensagemDe(const std::function<void()> &acao);

}  // namespace kivo::teste

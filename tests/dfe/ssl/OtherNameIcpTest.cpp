/*
 * Checks that the holder's CNPJ or CPF is read from the ICP-Brasil other names of a certificate
 * whose subject carries no number. The helper has openssl make a self-signed certificate with the
 * wanted names and pack it as a PFX; the test hands those bytes to TDFeSSL and compares what it
 * reads.
 */
#include "CertificadosTeste.h"

#include "dfe/ssl/TDFeSSL.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

// A self-signed PFX made with the openssl command, with ICP-Brasil other names in its SAN.
QByteArray pfxComOtherNames(const QTemporaryDir &pasta, const QString &otherNames)
{
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    // An empty result means openssl is missing or failed, and the test turns it into a skip.
    if (openssl.isEmpty())
        return {};
    QFile cnf(pasta.filePath(u"san.cnf"_s));
    cnf.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The CN has no colon and number after the name, so a number that is found can only come from
    // the other names.
    cnf.write(("[req]\ndistinguished_name=dn\nprompt=no\nx509_extensions=ext\n[dn]\nCN=EMPRESA SEM DOIS PONTOS\n"
               "[ext]\nsubjectAltName=@san\n[san]\n" + otherNames + u"\n"_s).toUtf8());
    // Closed before openssl runs, so that the buffered text is on disk when it reads the file.
    cnf.close();
    auto rodar = [&](const QStringList &args) { return teste::rodar(openssl, args, pasta.path()); };
    // File names are relative because the commands run inside pasta; -nodes leaves the key without
    // a password, so the export has nothing to ask for.
    if (!rodar({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"k.pem"_s, u"-out"_s,
                u"c.pem"_s, u"-days"_s, u"30"_s, u"-config"_s, u"san.cnf"_s})
        || !rodar({u"pkcs12"_s, u"-export"_s, u"-in"_s, u"c.pem"_s, u"-inkey"_s, u"k.pem"_s, u"-out"_s, u"c.pfx"_s,
                   u"-passout"_s, u"pass:x"_s}))
        return {};
    QFile pfx(pasta.filePath(u"c.pfx"_s));
    pfx.open(QIODevice::ReadOnly);
    return pfx.readAll();
}

TEST(OtherNameIcpTest, CnpjAndCpfFromTheOtherNames)
{
    struct Caso {
        QString otherNames;
        QString esperado;
    };
    // The first certificate carries both names and must answer with the CNPJ. In the second,
    // 01011980 is the birth date, 12345678909 the CPF, and the trailing 000 must be left out.
    const Caso casos[] = {
        {u"otherName.1=2.16.76.1.3.3;FORMAT:ASCII,OCT:11222333000181\n"
         "otherName.2=2.16.76.1.3.1;FORMAT:ASCII,OCT:0101198012345678909"_s, u"11222333000181"_s},
        // A person's certificate: the CPF is the 11 characters after the birth date.
        {u"otherName.1=2.16.76.1.3.1;FORMAT:ASCII,OCT:0101198012345678909000"_s, u"12345678909"_s},
    };
    for (const Caso &caso : casos) {
        QTemporaryDir pasta;
        const QByteArray pfx = pfxComOtherNames(pasta, caso.otherNames);
        if (pfx.isEmpty())
            GTEST_SKIP() << "openssl command missing or failed";
        TDFeSSL ssl;
        ssl.setSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.setDadosPFX(pfx);
        ssl.setSenha(u"x"_s);
        // No load is asked for: reading the name loads the certificate from the bytes and password
        // set above.
        EXPECT_EQ(ssl.CertRazaoSocial(), u"EMPRESA SEM DOIS PONTOS"_s);
        EXPECT_EQ(ssl.CertCNPJ(), caso.esperado);
    }
}

}  // namespace
}  // namespace kivo

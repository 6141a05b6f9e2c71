/*
 * Makes and checks salted password hashes. gera() writes the iteration count and salt beside the
 * digest, and confere() derives again with those stored values, so changing the configured count
 * leaves older hashes valid. A failing OpenSSL call throws; a malformed stored value is just a
 * mismatch.
 */
#include "access/UCPasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace kivo {

namespace {

const QString kPrefixo = QStringLiteral("pbkdf2-sha256");
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoDigest = 32;

QByteArray deriva(const QString &senha, const QByteArray &sal, int iteracoes)
{
    const QByteArray utf8 = senha.toUtf8();
    QByteArray out(kTamanhoDigest, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char *>(sal.constData()), int(sal.size()),
                          iteracoes, EVP_sha256(), kTamanhoDigest,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 falhou");
    return out;
}

}  // namespace

QString UCPasswordHash::gera(const QString &senha, int iteracoes)
{
    if (iteracoes < 1)
        iteracoes = IteracoesPadrao;
    // The salt must be random: with a fixed one, equal passwords would give equal hashes.
    QByteArray sal(kTamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(sal.data()), kTamanhoSal) != 1)
        throw std::runtime_error("Sem fonte de números aleatórios");
    const QByteArray digest = deriva(senha, sal, iteracoes);
    // Base64 has no "$", so the text splits back into exactly four parts. 16 and 32 bytes take 24
    // and 44 characters, which makes 90 in all with 600000 iterations.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefixo)
        .arg(iteracoes)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool UCPasswordHash::ehHash(const QString &armazenado)
{
    return armazenado.startsWith(kPrefixo + QLatin1Char('$'));
}

bool UCPasswordHash::confere(const QString &senha, const QString &armazenado)
{
    const QStringList partes = armazenado.trimmed().split(QLatin1Char('$'));
    if (partes.size() != 4 || partes[0] != kPrefixo)
        return false;
    bool ok = false;
    const int iteracoes = partes[1].toInt(&ok);
    if (!ok || iteracoes < 1)
        return false;
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[3].toLatin1());
    // The size test must come before the compare below, which reads 32 bytes from both buffers.
    if (sal.isEmpty() || esperado.size() != kTamanhoDigest)
        return false;
    const QByteArray calculado = deriva(senha, sal, iteracoes);
    // Takes the same time wherever the first difference lies, so timing does not tell how much of
    // the digest matched.
    return CRYPTO_memcmp(calculado.constData(), esperado.constData(), kTamanhoDigest) == 0;
}

}  // namespace kivo

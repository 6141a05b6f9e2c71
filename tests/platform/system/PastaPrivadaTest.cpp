/*
 * Checks that private folders end up with mode 0700 and files written in them with 0600, and that
 * a link or another owner's folder is not accepted as the folder. Each test builds its tree in a
 * temporary folder, calls garante or grava, then inspects modes and contents through helpers that
 * do not rely on PastaPrivada.
 */
#include "platform/system/PastaPrivada.h"

#include "../money/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using kivo::PastaPrivada;

namespace {

// lstat describes a link itself and not its target. A failed call gives 0, which none of the
// expected modes equals.
mode_t modo(const QString &caminho)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(caminho).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// ASSERT_TRUE returns only from this helper, so the caller goes on after a failed open.
void escreve(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PastaPrivadaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(raiz.isValid()); }
    QString caminho(const QString &nome) const { return raiz.filePath(nome); }
    QTemporaryDir raiz;
};

TEST_F(PastaPrivadaTest, ANewFolderAndAnOpenOneEndOwnerOnly)
{
    // The parent folder programa does not exist either, so garante has to make both levels.
    const QString nova = caminho(QStringLiteral("programa/Temp"));
    EXPECT_EQ(PastaPrivada::garante(nova), nova);
    EXPECT_TRUE(QFileInfo(nova).isDir());
    EXPECT_EQ(modo(nova), 0700u);

    const QString aberta = caminho(QStringLiteral("aberta"));
    ASSERT_TRUE(QDir().mkpath(aberta));
    // Set explicitly, because the mode mkpath gives depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(aberta).constData(), 0777), 0);
    PastaPrivada::garante(aberta);
    EXPECT_EQ(modo(aberta), 0700u);
}

// A link planted as the folder, or a folder of another user: refused with the folder's name,
// and nothing is made or changed where the link points.
TEST_F(PastaPrivadaTest, ALinkOrAnotherUsersFolderIsRefused)
{
    const QString alvo = caminho(QStringLiteral("alvo"));
    ASSERT_TRUE(QDir().mkpath(alvo));
    // 0755 differs from the 0700 that garante sets, so a change made through the link would show.
    ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0755), 0);
    const QString link = caminho(QStringLiteral("Temp"));
    ASSERT_TRUE(QFile::link(alvo, link));
    try {
        PastaPrivada::garante(link);
        ADD_FAILURE() << "a link was taken as the folder";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(link)) << e.what();
    }
    EXPECT_THROW(PastaPrivada::grava(link + QStringLiteral("/lista.pdf"), "PDF"), std::runtime_error);
    EXPECT_FALSE(QFile::exists(alvo + QStringLiteral("/lista.pdf")));
    EXPECT_EQ(modo(alvo), 0755u);

    // The link checks come first so that they run for every user; the skip ends the test here.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    const QString alheia = caminho(QStringLiteral("alheia"));
    ASSERT_TRUE(QDir().mkpath(alheia));
    ASSERT_EQ(::chown(QFile::encodeName(alheia).constData(), 65534, 65534), 0);
    // Root could write here anyway and the bits allow everybody, so only the ownership can cause
    // the refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(alheia).constData(), 0777), 0);
    EXPECT_THROW(PastaPrivada::garante(alheia), std::runtime_error);
    EXPECT_THROW(PastaPrivada::grava(alheia + QStringLiteral("/lista.pdf"), "PDF"), std::runtime_error);
    EXPECT_FALSE(QFile::exists(alheia + QStringLiteral("/lista.pdf")));
    EXPECT_EQ(modo(alheia), 0777u);
}

// A link planted under the file's name is replaced by the file; what it pointed to is untouched.
TEST_F(PastaPrivadaTest, AFileIsWrittenInPlaceOfAPlantedLinkNotThroughIt)
{
    const QString pasta = PastaPrivada::garante(caminho(QStringLiteral("Temp")));
    const QString vitima = caminho(QStringLiteral("outro.conf"));
    escreve(vitima, "conteudo de outro");
    const QString arquivo = pasta + QStringLiteral("/lista.txt");
    // An ordinary open for writing would follow this link and overwrite outro.conf.
    ASSERT_TRUE(QFile::link(vitima, arquivo));

    PastaPrivada::grava(arquivo, "QkFTRTY0");
    EXPECT_EQ(conteudo(vitima), QByteArray("conteudo de outro"));
    EXPECT_FALSE(QFileInfo(arquivo).isSymLink());
    EXPECT_EQ(conteudo(arquivo), QByteArray("QkFTRTY0"));
    EXPECT_EQ(modo(arquivo), 0600u);
}

}  // namespace

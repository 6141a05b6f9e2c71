#include "settings/atualizacao/TUtils.h"

#include "app/GuiTestApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// A file with a fixed version record (signature, layout, file version high and low words)
// somewhere inside, as a program's version resource holds it.
QByteArray comRegistro(quint16 a, quint16 b, quint16 c, quint16 d)
{
    QByteArray bytes(64, 'x');
    char palavra[4];
    for (quint32 v : {0xFEEF04BDu, 0x00010000u, quint32(a) << 16 | b, quint32(c) << 16 | d, 0u, 0u}) {
        qToLittleEndian(v, palavra);
        bytes.append(palavra, 4);
    }
    return bytes + QByteArray(32, 'y');
}

}  // namespace

TEST(TUtilsVersao, GetVersionReadsTheRecordOfProgramsAndLibrariesOnly)
{
    kivo::test::ensureGuiApplication();
    QTemporaryDir dir;
    auto grava = [&dir](const QString &nome, const QByteArray &bytes) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const struct {
        QString nome;
        QByteArray conteudo;
        const char *versao;
    } casos[] = {
        {u"loja.exe"_s, comRegistro(1, 12, 0, 3), "1.2.0.3"},  // each number from its sum with 100's third digit on
        {u"LOJA.DLL"_s, comRegistro(2, 105, 99, 7), "2.5.9.7"},
        {u"sem.exe"_s, QByteArray(200, 'z'), "0.0.0.0"},
        {u"loja.txt"_s, comRegistro(1, 2, 3, 4), "0.0.0.0"},
        {u"elf"_s, QByteArray("\x7f" "ELF", 4) + comRegistro(3, 0, 1, 0), "3.0.1.0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_EQ(TUtils::getVersion(grava(c.nome, c.conteudo)), QString::fromLatin1(c.versao));
    }
    EXPECT_EQ(TUtils::getVersion(dir.filePath(u"falta.exe"_s)), u"0.0.0.0"_s);
    EXPECT_EQ(TUtils::getVersion(dir.path()), u"0.0.0.0"_s);
    // This program carries the build's version.
    EXPECT_EQ(TUtils::getVersion(QCoreApplication::applicationFilePath()), u"1.0.0.0"_s);
}

TEST(TUtilsVersao, RestartAndCloseStartTheProgramAgainWithoutAShellAndEndTheApplication)
{
    kivo::test::ensureGuiApplication();
    QTemporaryDir dir;
    // A program whose name a shell would take apart: it must be started as it is.
    const QString programa = dir.filePath(u"de novo; touch quebrado"_s);
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$0\" >> \"$(dirname \"$0\")/iniciado\"\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    for (auto rotina : {&TUtils::RestartApp, &TUtils::CloseApp}) {
        ASSERT_TRUE(rotina(programa));
        // The application is told to end: its loop returns at once.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(9); });
        guarda.start(5000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(u"iniciado"_s)), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(QFile(dir.filePath(u"iniciado"_s)).size(), qint64(2 * (programa.toUtf8().size() + 1)), 5000);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"quebrado"_s)));
    EXPECT_FALSE(TUtils::RestartApp(dir.filePath(u"nao-existe"_s)));
}

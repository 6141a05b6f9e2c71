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

// A little-endian ELF file (64 or 32 bits) whose section named `nomeSecao` holds `conteudo`,
// preceded in the file by `antes` (bytes outside any section) and with a string table of names.
QByteArray elfComSecao(bool elf64, const QByteArray &antes, const QByteArray &nomeSecao, const QByteArray &conteudo)
{
    const int cabecalho = elf64 ? 64 : 52, entrada = elf64 ? 64 : 40;
    const QByteArray nomes = QByteArray(1, '\0') + nomeSecao + '\0' + ".shstrtab" + '\0';
    QByteArray f(cabecalho, '\0');
    f += antes;
    const qsizetype posConteudo = f.size();
    f += conteudo;
    const qsizetype posNomes = f.size();
    f += nomes;
    const qsizetype posSecoes = f.size();
    auto poe = [&f](qsizetype pos, quint64 v, int largura) {
        for (int i = 0; i < largura; ++i)
            f[pos + i] = char(v >> (8 * i));
    };
    f.append(QByteArray(3 * entrada, '\0'));  // null section, the record's, the names'
    poe(0, 0x464C457F, 4);
    f[4] = elf64 ? 2 : 1;
    f[5] = 1;
    f[6] = 1;
    poe(elf64 ? 0x28 : 0x20, quint64(posSecoes), elf64 ? 8 : 4);
    poe(elf64 ? 0x3A : 0x2E, quint64(entrada), 2);
    poe(elf64 ? 0x3C : 0x30, 3, 2);
    poe(elf64 ? 0x3E : 0x32, 2, 2);
    const struct { quint64 nome, pos, tam; } secoes[] = {
        {1, quint64(posConteudo), quint64(conteudo.size())},
        {quint64(nomeSecao.size()) + 2, quint64(posNomes), quint64(nomes.size())},
    };
    for (int k = 0; k < 2; ++k) {
        const qsizetype cab = posSecoes + (k + 1) * entrada;
        poe(cab, secoes[k].nome, 4);
        poe(cab + (elf64 ? 0x18 : 0x10), secoes[k].pos, elf64 ? 8 : 4);
        poe(cab + (elf64 ? 0x20 : 0x14), secoes[k].tam, elf64 ? 8 : 4);
    }
    return f;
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
        // A program of ours: the record of its version section counts, not a copy of the record's
        // signature the compiler left among its constants before it.
        {u"programa64"_s, elfComSecao(true, comRegistro(0, 0, 58, 0), ".kivo_versao", comRegistro(4, 3, 2, 1).mid(64, 24)),
         "4.3.2.1"},
        {u"programa32"_s, elfComSecao(false, comRegistro(0, 0, 58, 0), ".kivo_versao", comRegistro(1, 0, 7, 0).mid(64, 24)),
         "1.0.7.0"},
        // Another section's name that only begins like it is not the record's.
        {u"outra_secao"_s, elfComSecao(true, comRegistro(5, 0, 0, 0), ".kivo_versao_antiga", comRegistro(6, 0, 0, 0).mid(64, 24)),
         "5.0.0.0"},
        // A version section that holds no record says so rather than reading what follows.
        {u"secao_vazia"_s, elfComSecao(true, comRegistro(5, 0, 0, 0), ".kivo_versao", QByteArray(24, '\0')), "0.0.0.0"},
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

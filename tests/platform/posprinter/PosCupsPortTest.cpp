/*
 * Exercises printing to a "cups:" port on a machine without a print system. The fixture puts a
 * script named lp first on PATH, the printer runs it, and the script leaves its arguments and its
 * standard input in files that the tests read back.
 */
#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The print system's "lp" as this machine has none: a script that keeps its arguments and the job,
// and fails like lp for the queue "Parada".
class FilaCupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile lp(pasta.filePath(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        // The script compares its second argument because the queue name follows -d. The refusal
        // comes before the two writes, so a refused job leaves no files behind.
        lp.write(QStringLiteral("#!/bin/sh\n"
                                "[ \"$2\" = Parada ] && { echo 'lp: The printer or class does not exist.' >&2; exit 1; }\n"
                                "printf '%s\\n' \"$@\" > '%1/argumentos'\n"
                                "cat > '%1/trabalho'\n")
                     .arg(pasta.path())
                     .toUtf8());
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        caminhoAnterior = qgetenv("PATH");
        // The old PATH stays behind the folder because the script itself needs cat.
        qputenv("PATH", pasta.path().toUtf8() + ':' + caminhoAnterior);
    }
    // The environment belongs to the whole process, so the tests that run later need the old value
    // back.
    void TearDown() override { qputenv("PATH", caminhoAnterior); }

    QTemporaryDir pasta;
    QByteArray caminhoAnterior;
};

TEST_F(FilaCupsTest, AJobGoesRawToTheQueueNamedWithItsCase)
{
    TNexoPosPrinter impressora;
    impressora.setModelo(ppTexto);
    impressora.setPorta(QStringLiteral("cups:Caixa_01.Epson-TM"));
    impressora.Imprimir(QStringLiteral("CUPOM"));
    // One argument per line. The closing "-" makes lp read the job from standard input, which the
    // script copies to trabalho.
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("argumentos"))), QByteArray("-d\nCaixa_01.Epson-TM\n-o\nraw\n-\n"));
    EXPECT_TRUE(ler(pasta.filePath(QStringLiteral("trabalho"))).contains("CUPOM"));
}

TEST_F(FilaCupsTest, QueueThatRefusesAndNamesThatAreNoQueue)
{
    TNexoPosPrinter impressora;
    impressora.setModelo(ppTexto);
    impressora.setPorta(QStringLiteral("cups:Parada"));
    try {
        impressora.Imprimir(QStringLiteral("CUPOM"));
        ADD_FAILURE() << "printed";
    } catch (const ENexoPosPrinterException &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("does not exist"))) << e.what();
    }
    // A name that is no plain queue name never reaches the command.
    for (const char *nome : {"-d", "a b", "../fila", "", ".oculta", "fila;rm"}) {
        impressora.setPorta(QStringLiteral("cups:") + QString::fromLatin1(nome));
        EXPECT_THROW(impressora.Imprimir(QStringLiteral("CUPOM")), ENexoPosPrinterException) << nome;
    }
    // Holds for both halves of the test: "Parada" exits before the script writes, and the bad
    // names never start it.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("argumentos"))));
}

}  // namespace

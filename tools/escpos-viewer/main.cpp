// escpos-viewer: shows a receipt printer's captured byte stream as text and as a PNG.
#include "EscPosImagem.h"
#include "EscPosInterpretador.h"
#include "EscPosTexto.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

using namespace kivo;

// Checks the arguments, interprets the whole capture once, then writes the text and the PNG from
// the same bands. The checks made here return 2 for a bad argument and 1 for a file that cannot be
// read or written.
int main(int argc, char *argv[])
{
    // Drawing text needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the environment variable has to
    // be set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("escpos-viewer"));

    QCommandLineParser linha;
    linha.setApplicationDescription(QStringLiteral(
        "Mostra um arquivo capturado de impressora de cupom (ESC/POS) como texto e como imagem PNG."));
    linha.addHelpOption();
    linha.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("bytes capturados da impressora"));
    QCommandLineOption texto(QStringLiteral("texto"), QStringLiteral("grava o texto do cupom (\"-\" na saída padrão)"),
                             QStringLiteral("arquivo"));
    QCommandLineOption png(QStringLiteral("png"), QStringLiteral("grava a imagem do cupom"), QStringLiteral("arquivo"));
    QCommandLineOption colunas(QStringLiteral("colunas"),
                               QStringLiteral("colunas da fonte normal (largura de 12 pontos por coluna; padrão 48)"),
                               QStringLiteral("n"), QStringLiteral("48"));
    QCommandLineOption pagina(QStringLiteral("pagina"),
                              QStringLiteral("tabela de caracteres antes de qualquer ESC t: 437, 850, 852, 860, 1252 ou "
                                             "utf8 (padrão)"),
                              QStringLiteral("tabela"), QStringLiteral("utf8"));
    linha.addOptions({texto, png, colunas, pagina});
    // Handles --help and unknown options itself by printing a message and ending the process, so
    // the code below sees only options that parsed.
    linha.process(app);

    QTextStream erro(stderr);
    if (linha.positionalArguments().size() != 1) {
        erro << "Informe um arquivo capturado.\n";
        return 2;
    }
    QFile entrada(linha.positionalArguments().first());
    if (!entrada.open(QIODevice::ReadOnly)) {
        erro << "Não foi possível ler " << entrada.fileName() << ": " << entrada.errorString() << "\n";
        return 1;
    }

    EscPosInterpretador::Opcoes opcoes;
    bool ok = false;
    // Columns become dots of font A: the default 48 gives 576. The same width later goes to the
    // text and the image, so both are laid out on the paper the interpreter assumed. Text that is
    // not a number clears ok, and zero or a negative count is refused by the second test.
    opcoes.larguraPontos = linha.value(colunas).toInt(&ok) * 12;
    if (!ok || opcoes.larguraPontos <= 0) {
        erro << "Número de colunas inválido: " << linha.value(colunas) << "\n";
        return 2;
    }
    // Lower-cased so that UTF8 and utf8 both match the table names below.
    const QString tabela = linha.value(pagina).toLower();
    const QList<std::pair<QString, TNexoPosPaginaCodigo>> tabelas = {
        {"437", pc437}, {"850", pc850}, {"852", pc852}, {"860", pc860}, {"1252", pc1252}, {"utf8", pcUTF8}};
    // Tracks the match separately, since paginaInicial already holds a valid default and could not
    // show that the name was unknown.
    bool achou = false;
    for (const auto &[nome, codigo] : tabelas)
        if (nome == tabela) {
            opcoes.paginaInicial = codigo;
            achou = true;
        }
    if (!achou) {
        erro << "Tabela de caracteres desconhecida: " << tabela << "\n";
        return 2;
    }

    const auto faixas = EscPosInterpretador(opcoes).interpretar(entrada.readAll());
    // With no output option the text goes to standard output; with --png alone no text is written.
    const bool querTexto = linha.isSet(texto) || !linha.isSet(png);
    if (querTexto) {
        const QByteArray t = EscPosTexto::gerar(faixas, opcoes.larguraPontos).toUtf8();
        const QString destino = linha.isSet(texto) ? linha.value(texto) : QStringLiteral("-");
        QFile saida;
        // The comma expression sets the file name first and yields the result of open, so both
        // branches give a bool. A dash writes to the stdout the process already has.
        const bool aberto = destino == QLatin1String("-") ? saida.open(stdout, QIODevice::WriteOnly)
                                                           : (saida.setFileName(destino), saida.open(QIODevice::WriteOnly));
        // A short write counts as a failure, just like a file that did not open.
        if (!aberto || saida.write(t) != t.size()) {
            erro << "Não foi possível gravar " << destino << "\n";
            return 1;
        }
    }
    // The image is drawn only when --png was given, as the first operand stops the evaluation. The
    // text is written before this, so it stays on disk if saving the PNG fails.
    if (linha.isSet(png) && !EscPosImagem::gerar(faixas, opcoes.larguraPontos).save(linha.value(png), "PNG")) {
        erro << "Não foi possível gravar " << linha.value(png) << "\n";
        return 1;
    }
    return 0;
}

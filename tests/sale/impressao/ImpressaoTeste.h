#pragma once

#include "app/DadosTeste.h"
#include "platform/posprinter/EscPosDump.h"

#include <QFile>
#include <QImage>

namespace kivo::test {

inline QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::string legivel(const QByteArray &bytes) { return EscPosDump::legivel(bytes).toStdString(); }

// The demo shop with this workstation's terminal row; the roll printer writes to a file of
// the test's folder.
class ImpressaoTest : public DadosTest {
protected:
    ImpressaoTest() { dados->nometerminal = dados->computador; }

    QString porta() const { return QStringLiteral("file:") + saida(); }
    QString saida() const { return pasta.filePath(QStringLiteral("Impressora.bin")); }
    QByteArray impresso() const { return lerArquivo(saida()); }

    // The terminal row: an Epson roll printer on the test's file unless the columns say otherwise.
    void terminal(const QVariantMap &colunas = {})
    {
        QVariantMap v{{QStringLiteral("NOME"), dados->computador},
                      {QStringLiteral("TIPOIMPRESSORA"), QStringLiteral("2")},
                      {QStringLiteral("MODELO"), QStringLiteral("EPSON")},
                      {QStringLiteral("PORTA"), porta()},
                      {QStringLiteral("COLUNAS"), 40}};
        for (auto it = colunas.begin(); it != colunas.end(); ++it)
            v.insert(it.key(), it.value());
        QStringList nomes = v.keys();
        QStringList parametros;
        for (const QString &n : nomes)
            parametros << u':' + n;
        executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (%1) VALUES (%2)").arg(nomes.join(u','), parametros.join(u',')),
                v);
    }

    // A 48 x 16 logo (a black frame and bar) as the parameter row's logo file.
    QString logo()
    {
        QImage img(48, 16, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (x < 2 || y < 2 || x >= img.width() - 2 || y >= img.height() - 2 || (y >= 7 && y <= 8))
                    img.setPixel(x, y, qRgb(0, 0, 0));
        const QString arquivo = pasta.filePath(QStringLiteral("Logo Loja.png"));
        EXPECT_TRUE(img.save(arquivo, "PNG"));
        executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET LOGOMARCA = :L WHERE EMPRESA = 1"),
                {{QStringLiteral("L"), arquivo}});
        return arquivo;
    }
};

}  // namespace kivo::test

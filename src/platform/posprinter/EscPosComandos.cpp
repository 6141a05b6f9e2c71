/*
 * Builds printer commands as byte arrays and returns them; nothing is sent or remembered here, so
 * the caller joins them in the order the printer needs. Fixed bytes go through seq, one-byte
 * parameters through byte and two-byte ones through le16, which clamp values to their field. A QR
 * code's model, module size and correction must precede its data, because the data command also
 * prints. Page mode is entered first, then regions and their content are set, and imprimirPagina
 * prints the result.
 */
#include "platform/posprinter/EscPosComandos.h"

#include <QImage>

#include <algorithm>

namespace kivo {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;

// Clamps instead of wrapping, so 300 is sent as 255 and not as 44.
char byte(int v) { return static_cast<char>(std::clamp(v, 0, 255)); }

// Takes a list of ints rather than a C string, because many commands contain zero bytes.
QByteArray seq(std::initializer_list<int> bytes)
{
    QByteArray s;
    for (int b : bytes)
        s += static_cast<char>(b & 0xFF);
    return s;
}

// Low byte first: 384 goes out as 80 01 in hexadecimal.
void le16(QByteArray &s, int v)
{
    v = std::clamp(v, 0, 0xFFFF);
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

QByteArray EscPosComandos::inicializar() { return seq({ESC, '@'}); }

QByteArray EscPosComandos::tabelaCaracteres(int n) { return seq({ESC, 't'}) + byte(n); }

QByteArray EscPosComandos::espacoEntreLinhas(int pontos) { return seq({ESC, '3'}) + byte(pontos); }

QByteArray EscPosComandos::modoImpressao(int n) { return seq({ESC, '!'}) + byte(n); }

// The printer counts multipliers from zero, width in the high four bits: width 2 and height 3 give
// 0x12.
QByteArray EscPosComandos::tamanho(int largura, int altura)
{
    const int w = std::clamp(largura, 1, 8) - 1;
    const int h = std::clamp(altura, 1, 8) - 1;
    return seq({GS, '!'}) + byte(w << 4 | h);
}

QByteArray EscPosComandos::negrito(bool ligado) { return seq({ESC, 'E', ligado ? 1 : 0}); }

QByteArray EscPosComandos::fonteCondensada(bool ligada) { return seq({ESC, 'M', ligada ? 1 : 0}); }

QByteArray EscPosComandos::alinhamento(int a) { return seq({ESC, 'a'}) + byte(std::clamp(a, 0, 2)); }

QByteArray EscPosComandos::avancarLinhas(int linhas) { return seq({ESC, 'd'}) + byte(linhas); }

QByteArray EscPosComandos::corte(bool parcial) { return seq({GS, 'V', parcial ? 1 : 0}); }

// With the default times the bytes are 50 and 250; from 510 ms up the byte stays at 255.
QByteArray EscPosComandos::gaveta(int pino, int ligadoMs, int desligadoMs)
{
    // The pulse times go in units of 2 ms.
    return seq({ESC, 'p', pino <= 1 ? 0 : 1}) + byte(ligadoMs / 2) + byte(desligadoMs / 2);
}

QByteArray EscPosComandos::logoGuardado(int kc1, int kc2, int fx, int fy)
{
    // The 6, 0 pair is the length of what follows: 48, 69 and the four parameters. It must change
    // if a parameter is added.
    return seq({GS, '(', 'L', 6, 0, 48, 69}) + byte(kc1) + byte(kc2) + byte(std::clamp(fx, 1, 2))
        + byte(std::clamp(fy, 1, 2));
}

QByteArray EscPosComandos::imagemRaster(const QImage &imagem)
{
    const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
    // Rows are padded to whole bytes, so 10 dots take 2 bytes. The header gives the width in bytes
    // but the height in dots.
    const int larguraBytes = (cinza.width() + 7) / 8;
    QByteArray s = seq({GS, 'v', '0', 0});
    le16(s, larguraBytes);
    le16(s, cinza.height());
    QByteArray dados(larguraBytes * cinza.height(), '\0');
    for (int y = 0; y < cinza.height(); ++y) {
        const uchar *linha = cinza.constScanLine(y);
        for (int x = 0; x < cinza.width(); ++x) {
            // Alpha is read from the original image, since the grayscale copy has none. Mostly
            // transparent dots stay unprinted whatever their colour.
            const bool transparente = imagem.hasAlphaChannel() && qAlpha(imagem.pixel(x, y)) < 128;
            // The leftmost dot is the highest bit: x = 10 sets 0x20 in the row's second byte.
            if (!transparente && linha[x] < 128)
                dados[y * larguraBytes + x / 8] = static_cast<char>(dados[y * larguraBytes + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return s + dados;
}

QByteArray EscPosComandos::qrModelo(int modelo) { return seq({GS, '(', 'k', 4, 0, 49, 65}) + byte(48 + modelo) + '\0'; }

QByteArray EscPosComandos::qrModulo(int pontos) { return seq({GS, '(', 'k', 3, 0, 49, 67}) + byte(pontos); }

QByteArray EscPosComandos::qrCorrecao(int nivel) { return seq({GS, '(', 'k', 3, 0, 49, 69}) + byte(48 + nivel); }

QByteArray EscPosComandos::qrDadosEImprimir(const QByteArray &dados)
{
    QByteArray s = seq({GS, '(', 'k'});
    // The length also counts the three bytes 49, 80, 48 before the data, so 100 bytes of data
    // announce 103.
    le16(s, dados.size() + 3);
    s += seq({49, 80, 48});
    s += dados;
    s += seq({GS, '(', 'k', 3, 0, 49, 81, 48});
    return s;
}

QByteArray EscPosComandos::barrasConfiguracao(bool mostrarCodigo, int altura, int largura)
{
    return seq({GS, 'H', mostrarCodigo ? 2 : 0}) + seq({GS, 'h'}) + byte(std::clamp(altura, 1, 255)) + seq({GS, 'w'})
        + byte(std::clamp(largura, 1, 6));
}

QByteArray EscPosComandos::code128(const QByteArray &dadosComSubconjunto)
{
    // The one-byte count includes the code set prefix: "{B123" has length 5. The data must
    // therefore fit in 255 bytes.
    return seq({GS, 'k', 73}) + byte(dadosComSubconjunto.size()) + dadosComSubconjunto;
}

QByteArray EscPosComandos::modoPagina() { return seq({ESC, 'L'}); }

// The area command takes the width before the height, the reverse of this parameter list. Both
// print positions are then set to zero, so content starts at the region's origin.
QByteArray EscPosComandos::regiaoPagina(int esquerda, int topo, int altura, int largura, int direcao, int espacoLinha)
{
    QByteArray s = seq({ESC, 'W'});
    le16(s, esquerda);
    le16(s, topo);
    le16(s, largura);
    le16(s, altura);
    s += seq({ESC, 'T'}) + byte(std::clamp(direcao, 0, 3));
    s += seq({GS, '$', 0, 0});
    s += seq({ESC, '$', 0, 0});
    s += espacoEntreLinhas(espacoLinha);
    return s;
}

QByteArray EscPosComandos::imprimirPagina() { return seq({0x0C}); }

}  // namespace kivo

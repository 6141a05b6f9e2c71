#pragma once

#include <QByteArray>

class QImage;

namespace kivo {

// The Epson ESC/POS byte sequences the receipt printer sends; every other part of the
// printer layer takes its bytes from here.
class EscPosComandos {
public:
    static QByteArray inicializar();                         // ESC @
    static QByteArray tabelaCaracteres(int n);               // ESC t n
    static QByteArray espacoEntreLinhas(int pontos);         // ESC 3 n
    static QByteArray modoImpressao(int n);                  // ESC ! n
    static QByteArray tamanho(int largura, int altura);      // GS ! n (1 to 8 each)
    static QByteArray negrito(bool ligado);                  // ESC E n
    static QByteArray fonteCondensada(bool ligada);          // ESC M n (font B)
    static QByteArray alinhamento(int a);                    // ESC a n: 0 left, 1 centre, 2 right
    static QByteArray avancarLinhas(int linhas);             // ESC d n
    static QByteArray corte(bool parcial);                   // GS V 0 / GS V 1
    static QByteArray gaveta(int pino, int ligadoMs = 100, int desligadoMs = 500);  // ESC p m t1 t2
    static QByteArray logoGuardado(int kc1, int kc2, int fx, int fy);  // GS ( L fn 69
    static QByteArray imagemRaster(const QImage &imagem);   // GS v 0, 1 bit per dot, black below 50% luminance

    static QByteArray qrModelo(int modelo);                  // GS ( k fn 65
    static QByteArray qrModulo(int pontos);                  // GS ( k fn 67
    static QByteArray qrCorrecao(int nivel);                 // GS ( k fn 69 (0 L .. 3 H)
    static QByteArray qrDadosEImprimir(const QByteArray &dados);  // GS ( k fn 80, then fn 81

    static QByteArray barrasConfiguracao(bool mostrarCodigo, int altura, int largura);  // GS H, GS h, GS w
    // GS k 73 with the data already prefixed by its code set ("{B", "{C" ...).
    static QByteArray code128(const QByteArray &dadosComSubconjunto);

    static QByteArray modoPagina();                          // ESC L
    static QByteArray regiaoPagina(int esquerda, int topo, int altura, int largura, int direcao,
                                   int espacoLinha);         // ESC W, ESC T, GS $, ESC $, ESC 3
    static QByteArray imprimirPagina();                      // FF
};

}  // namespace kivo

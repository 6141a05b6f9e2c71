#pragma once

#include "EscPosRecibo.h"

#include "platform/posprinter/PosPrinterTipos.h"

#include <QByteArray>

namespace kivo {

// Reads an ESC/POS byte stream the way an Epson roll printer would and gives the bands
// it would print. Commands it does not draw are skipped by their length.
class EscPosInterpretador {
public:
    struct Opcoes {
        int larguraPontos = 576;                    // printable width of the paper
        TNexoPosPaginaCodigo paginaInicial = pcUTF8; // table in use before any ESC t
    };

    explicit EscPosInterpretador(const Opcoes &opcoes);
    std::vector<EscPosFaixa> interpretar(const QByteArray &bytes);

private:
    void reiniciar();
    void caractere(const QString &c);
    void byteDeTexto(unsigned char b);
    void terminarLinha(bool mesmoVazia);
    void acrescentar(EscPosFaixa faixa);
    void figura(const QImage &imagem, const QString &descricao);
    void avancar(int pontos, int linhas);
    void terminarPagina(bool imprimir);
    int larguraArea() const;
    int larguraCaractere() const { return (m_fonteB ? 9 : 12) * m_largura; }
    int alturaCaractere() const { return (m_fonteB ? 17 : 24) * m_altura; }

    void comandoEsc(const QByteArray &b, qsizetype &i);
    void comandoGs(const QByteArray &b, qsizetype &i);
    void qrCode(int fn, const QByteArray &dados);
    void codigoDeBarras(int m, const QByteArray &dados);

    Opcoes m_opcoes;
    std::vector<EscPosFaixa> m_rolo;
    // Page mode: the page being composed and the region text goes into.
    bool m_modoPagina = false;
    EscPosFaixa m_pagina;

    bool m_negrito = false;
    bool m_fonteB = false;
    int m_largura = 1;
    int m_altura = 1;
    int m_alinhamento = 0;
    int m_espaco = 30;
    TNexoPosPaginaCodigo m_pagina_codigo = pcUTF8;
    QByteArray m_utf8Pendente;

    QList<EscPosTrecho> m_linha;
    int m_xLinha = 0;
    int m_alinhamentoLinha = 0;

    int m_qrModulo = 3;
    int m_qrCorrecao = 0;
    QByteArray m_qrDados;
    int m_barrasAltura = 162;
    int m_barrasLargura = 3;
    int m_barrasTexto = 0;
};

}  // namespace kivo

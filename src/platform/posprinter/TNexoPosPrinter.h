#pragma once

#include "platform/posprinter/PosPrinterTipos.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kivo {

class PosPrinterPort;

// The receipt (POS) printer: a buffer of lines in the tag language, turned into the
// bytes of the printer's model and sent to its port (a device or plain file, a serial
// port, or a network printer on TCP).
//
// Ports: "/dev/usb/lp0" or any absolute path (written as a file), "/dev/ttyS0",
// "/dev/ttyUSB0", "/dev/ttyACM0", "/dev/pts/N" or a link to one (serial at Velocidade), "tcp:host:9100" or
// "host:9100" (network), "cups:Queue" (a raw print queue of the system, through "lp"), "file:name" (a
// file, also relative). The name is used as given.
//
// A print on an inactive printer opens the port for that print only and closes it after.
class TNexoPosPrinter : public QObject {
    Q_OBJECT
public:
    explicit TNexoPosPrinter(QObject *parent = nullptr);
    ~TNexoPosPrinter() override;

    TNexoPosPrinterModelo Modelo() const { return m_modelo; }
    void setModelo(TNexoPosPrinterModelo modelo) { m_modelo = modelo; }
    QString Porta() const { return m_porta; }
    void setPorta(const QString &porta) { m_porta = porta; }
    int Velocidade() const { return m_velocidade; }
    void setVelocidade(int baud) { m_velocidade = baud; }
    TNexoPosPaginaCodigo PaginaDeCodigo() const { return m_paginaDeCodigo; }
    void setPaginaDeCodigo(TNexoPosPaginaCodigo pagina) { m_paginaDeCodigo = pagina; }

    int ColunasFonteNormal() const { return m_colunasFonteNormal; }
    void setColunasFonteNormal(int colunas);
    int ColunasFonteCondensada() const { return ColunasCondensadas(m_colunasFonteNormal); }
    // The condensed font's columns on a roll of `colunasNormais` columns in the normal font.
    static int ColunasCondensadas(int colunasNormais) { return colunasNormais * 4 / 3; }
    int ColunasFonteExpandida() const { return m_colunasFonteNormal / 2; }
    int Colunas() const { return m_colunasFonteNormal; }

    // Extra dots between text lines (0: the printer's own spacing in standard mode).
    int EspacoEntreLinhas() const { return m_espacoEntreLinhas; }
    void setEspacoEntreLinhas(int pontos);
    int LinhasEntreCupons() const { return m_linhasEntreCupons; }
    void setLinhasEntreCupons(int linhas);
    bool CortaPapel() const { return m_cortaPapel; }
    void setCortaPapel(bool corta) { m_cortaPapel = corta; }

    TNexoConfigQRCode &ConfigQRCode() { return m_configQRCode; }
    const TNexoConfigQRCode &ConfigQRCode() const { return m_configQRCode; }
    TNexoConfigLogo &ConfigLogo() { return m_configLogo; }
    const TNexoConfigLogo &ConfigLogo() const { return m_configLogo; }
    TNexoConfigBarras &ConfigBarras() { return m_configBarras; }
    const TNexoConfigBarras &ConfigBarras() const { return m_configBarras; }

    // When set, every block of bytes sent is appended to this file in readable form.
    QString ArqLog() const { return m_arqLog; }
    void setArqLog(const QString &arquivo) { m_arqLog = arquivo; }

    bool Ativo() const;
    void setAtivo(bool ativo);
    // Opens the port and resets the printer (ESC @, then the character table and line spacing).
    void Ativar();
    void Desativar();

    QStringList &Buffer() { return m_buffer; }
    const QStringList &Buffer() const { return m_buffer; }

    // Prints the buffer followed by texto, lines joined by LF, copias times, and empties
    // the buffer. Everything is turned into bytes before the port is touched, so a bad tag
    // sends nothing; the buffer is emptied also when the print fails.
    void Imprimir(const QString &texto = {}, bool pulaLinha = false, bool decodificarTags = true,
                  bool codificarPagina = true, int copias = 1);
    QByteArray DecodificarTags(const QString &texto, bool codificarPagina = true) const;
    // A value from outside the printout (the operator, the database, a document, a service) as
    // it goes into a tag-language text: printed as it stands, none of its "<" ever opening a tag.
    // The length is kept, so columns and padding come out the same.
    static QString TextoLiteral(const QString &texto);
    // A tag-language text written as a plain text file: the values' own "<" given back.
    static QString TextoPlano(const QString &texto);
    QStringList TagsNaoSuportadas() const;

    bool ValidaLogoBmp(const QString &arquivo) const;
    int CalcularAlturaTexto(int linhas) const;
    // Height in dots of the QR code of texto in alphanumeric mode, error level M.
    int CalcularAlturaQRCodeAlfaNumM(const QString &texto) const;
    QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura, int direcao = 0) const;

    // A picture printed dot for dot (a page of a report, drawn by the caller at LarguraPontos dots
    // across; a wider one is scaled down to it), in bands the printer's buffer takes, then the
    // lines between receipts and the cut. A text-only printer (ppTexto) cannot print it: throws.
    void ImprimirImagem(const QImage &imagem);

    void ImprimirLogo();
    void ImprimirLogo(int keyCode1, int keyCode2, int fatorX, int fatorY);
    void AbrirGaveta(int gaveta = 1);
    void CortarPapel(bool parcial = false);

    // Dots across the paper in the normal font (12 dots a column).
    int LarguraPontos() const { return m_colunasFonteNormal * 12; }
    // What Ativar and "</reset>" send after ESC @ (empty for ppTexto).
    QByteArray ComandosIniciais() const;

private:
    void enviar(const QByteArray &bytes, const char *operacao);
    void registrar(const QByteArray &bytes, const char *operacao) const;

    TNexoPosPrinterModelo m_modelo = ppTexto;
    QString m_porta;
    int m_velocidade = 9600;
    TNexoPosPaginaCodigo m_paginaDeCodigo = pc860;
    int m_colunasFonteNormal = 48;
    int m_espacoEntreLinhas = 0;
    int m_linhasEntreCupons = 5;
    bool m_cortaPapel = true;
    TNexoConfigQRCode m_configQRCode;
    TNexoConfigLogo m_configLogo;
    TNexoConfigBarras m_configBarras;
    QString m_arqLog;
    QStringList m_buffer;
    std::unique_ptr<PosPrinterPort> m_portaAberta;
};

}  // namespace kivo

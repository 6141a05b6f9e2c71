/*
 * Builds the bytes for text, pictures, logos, the cash drawer and the paper cut, and sends them to
 * the printer's port. Each printing operation finishes its bytes first and then calls enviar,
 * which uses the port Ativar left open or opens one for that single send. Both ways go through
 * registrar, which logs the block before it is sent. The model steers it all: ppTexto gets no
 * setup commands, skips logo, drawer and cut, and refuses pictures, while the other models share
 * the ESC/POS commands.
 */
#include "platform/posprinter/TNexoPosPrinter.h"

#include "platform/Clock.h"
#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/EscPosComandos.h"
#include "platform/posprinter/EscPosDump.h"
#include "platform/posprinter/PosCodePage.h"
#include "platform/posprinter/PosPrinterPort.h"
#include "platform/posprinter/PosTagDecoder.h"

#include <QFile>
#include <QImageReader>

#include <array>

namespace kivo {

namespace {

// Characters a QR code holds in alphanumeric mode at error level M, versions 1 to 40.
constexpr std::array<int, 40> capacidadeAlfaNumM = {
    20,   38,   61,   90,   122,  154,  178,  221,  262,  311,  366,  419,  483,  528,
    600,  656,  734,  816,  909,  970,  1035, 1134, 1248, 1326, 1451, 1542, 1637, 1732,
    1839, 1994, 2113, 2238, 2369, 2506, 2632, 2780, 2894, 3054, 3220, 3391,
};

// Tags that the ESC/POS models other than Epson's do not take in the Epson form:
// page mode and the logo stored in the printer.
const QStringList tagsSoEpson = {
    QStringLiteral("<mp>"),
    QStringLiteral("</mp>"),
    QStringLiteral("<mp_regiao>"),
    QStringLiteral("</logo>"),
};

}  // namespace

TNexoPosPrinter::TNexoPosPrinter(QObject *parent)
    : QObject(parent)
{
}

TNexoPosPrinter::~TNexoPosPrinter() = default;

void TNexoPosPrinter::setColunasFonteNormal(int colunas) { m_colunasFonteNormal = qMax(colunas, 1); }

// The bound is set on the sum: ComandosIniciais sends 24 plus this value, and the spacing command
// carries it in one byte. A request for 300 is held at 231, which makes exactly 255.
void TNexoPosPrinter::setEspacoEntreLinhas(int pontos) { m_espacoEntreLinhas = qBound(0, pontos, 255 - 24); }

void TNexoPosPrinter::setLinhasEntreCupons(int linhas) { m_linhasEntreCupons = qBound(0, linhas, 255); }

// A port object alone is not enough. A port can report itself closed, as PosTcpPort does without a
// descriptor, and enviar then opens a separate one for the print.
bool TNexoPosPrinter::Ativo() const { return m_portaAberta && m_portaAberta->aberta(); }

void TNexoPosPrinter::setAtivo(bool ativo)
{
    if (ativo)
        Ativar();
    else
        Desativar();
}

QByteArray TNexoPosPrinter::ComandosIniciais() const
{
    if (m_modelo == ppTexto)
        return {};
    QByteArray s;
    // A negative number means the code page has no table to select, so the command is left out.
    if (const int tabela = PosCodePage::tabelaEscPos(m_paginaDeCodigo); tabela >= 0)
        s += EscPosComandos::tabelaCaracteres(tabela);
    // With 6 extra dots the command carries 30. Zero sends nothing, because an explicit 24 would
    // replace the spacing the printer has after its reset.
    if (m_espacoEntreLinhas > 0)
        s += EscPosComandos::espacoEntreLinhas(24 + m_espacoEntreLinhas);
    return s;
}

void TNexoPosPrinter::Ativar()
{
    // The old port is released first, since the new one may be the same device or connection.
    Desativar();
    auto porta = PosPrinterPort::criar(m_porta, m_velocidade);
    porta->abrir();
    if (m_modelo != ppTexto) {
        const QByteArray inicio = EscPosComandos::inicializar() + ComandosIniciais();
        registrar(inicio, "Ativar");
        porta->enviar(inicio);
    }
    // The port is kept only once opening and setup have both succeeded. An exception before this
    // line leaves the printer inactive, and the local owner destroys the port.
    m_portaAberta = std::move(porta);
}

void TNexoPosPrinter::Desativar()
{
    if (m_portaAberta)
        m_portaAberta->fechar();
    m_portaAberta.reset();
}

void TNexoPosPrinter::enviar(const QByteArray &bytes, const char *operacao)
{
    // An empty block returns before a port is created, so printing nothing neither opens nor
    // resets the printer.
    if (bytes.isEmpty())
        return;
    // The setup sent by Ativar still holds here and is not sent again, so a spacing or code page
    // set since then is not part of these bytes.
    if (Ativo()) {
        registrar(bytes, operacao);
        m_portaAberta->enviar(bytes);
        return;
    }
    // Not active: the port is opened for this print only, and the printer reset first.
    auto porta = PosPrinterPort::criar(m_porta, m_velocidade);
    porta->abrir();
    QByteArray tudo = bytes;
    // Reset and setup go in front of the content in the same block, so they are logged and sent
    // together with it.
    if (m_modelo != ppTexto)
        tudo.prepend(EscPosComandos::inicializar() + ComandosIniciais());
    registrar(tudo, operacao);
    porta->enviar(tudo);
    porta->fechar();
}

void TNexoPosPrinter::registrar(const QByteArray &bytes, const char *operacao) const
{
    if (m_arqLog.isEmpty())
        return;
    QFile log(m_arqLog);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;  // the log must never stop a print
    const QString cabecalho = QStringLiteral("-- %1 %2 (%3 bytes)\n")
                                  .arg(Clock::now().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")),
                                       QLatin1String(operacao))
                                  .arg(bytes.size());
    log.write(cabecalho.toUtf8());
    log.write(EscPosDump::legivel(bytes).toUtf8());
    log.write("\n");
}

void TNexoPosPrinter::Imprimir(const QString &texto, bool pulaLinha, bool decodificarTags, bool codificarPagina,
                               int copias)
{
    QStringList linhas = m_buffer;
    // Emptied before the decoder runs, since it may throw; lines with a bad tag would otherwise
    // come back in the next print.
    m_buffer.clear();
    if (!texto.isEmpty())
        linhas << texto;
    QString tudo = linhas.join(QLatin1Char('\n'));
    if (pulaLinha)
        tudo += QLatin1Char('\n');
    // The text is decoded once and the bytes repeated, so all copies are identical. A count of
    // zero or less still gives one copy.
    const QByteArray umaVia = PosTagDecoder(*this).decodificar(tudo, decodificarTags, codificarPagina);
    QByteArray vias;
    for (int i = 0; i < qMax(copias, 1); ++i)
        vias += umaVia;
    enviar(vias, "Imprimir");
}

QString TNexoPosPrinter::TextoLiteral(const QString &texto)
{
    QString literal = texto;
    literal.replace(QLatin1Char('<'), PosTagDecoder::MenorLiteral);
    return literal;
}

QString TNexoPosPrinter::TextoPlano(const QString &texto)
{
    QString plano = texto;
    plano.replace(PosTagDecoder::MenorLiteral, QLatin1Char('<'));
    return plano;
}

QByteArray TNexoPosPrinter::DecodificarTags(const QString &texto, bool codificarPagina) const
{
    return PosTagDecoder(*this).decodificar(texto, true, codificarPagina);
}

// ppTexto takes no tags at all and the two Epson models take them all; other models lose only the
// short list above. ImprimirLogo also asks this list whether to send anything.
QStringList TNexoPosPrinter::TagsNaoSuportadas() const
{
    switch (m_modelo) {
    case ppTexto:
        return PosTagDecoder::todasAsTags();
    case ppEscPosEpson:
    case ppEscEpsonP2:
        return {};
    default:
        return tagsSoEpson;
    }
}

bool TNexoPosPrinter::ValidaLogoBmp(const QString &arquivo) const
{
    if (arquivo.trimmed().isEmpty() || !QFile::exists(arquivo.trimmed()))
        return false;
    // The format and size are checked without decoding the whole picture. Any format Qt can read
    // passes, not only BMP; one that cannot tell its size gives -1 by -1 and is refused.
    QImageReader leitor(arquivo.trimmed());
    const QSize tamanho = leitor.size();
    return leitor.canRead() && tamanho.width() > 0 && tamanho.height() > 0;
}

// Ten lines with 6 extra dots take 10 * 30 = 300 dots; a negative line count gives 0.
int TNexoPosPrinter::CalcularAlturaTexto(int linhas) const { return qMax(linhas, 0) * (24 + m_espacoEntreLinhas); }

int TNexoPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString &texto) const
{
    const qsizetype tamanho = texto.size();
    // Takes the smallest version that holds the text. 30 characters exceed the 20 of version 1 but
    // fit the 38 of version 2, whose side is 17 + 4 * 2 = 25 modules; at 4 dots a module that is
    // 100 dots. Only the length is looked at, and no quiet zone is added.
    for (int v = 0; v < int(capacidadeAlfaNumM.size()); ++v)
        if (tamanho <= capacidadeAlfaNumM[v])
            return (17 + 4 * (v + 1)) * qBound(1, m_configQRCode.LarguraModulo, 16);
    throw ENexoPosPrinterException(QStringLiteral("Conteúdo do QRCode com %1 caracteres excede o máximo de %2")
                                       .arg(tamanho)
                                       .arg(capacidadeAlfaNumM.back()));
}

QString TNexoPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura, int direcao) const
{
    return QStringLiteral("<mp_regiao>%1,%2,%3,%4,%5</mp_regiao>").arg(esquerda).arg(topo).arg(altura).arg(largura).arg(direcao);
}

void TNexoPosPrinter::ImprimirImagem(const QImage &imagem)
{
    if (m_modelo == ppTexto)
        throw ENexoPosPrinterException(QStringLiteral("A impressora de texto não imprime figuras: escolha o modelo da impressora "
                                                      "nas configurações do terminal"));
    if (imagem.isNull())
        return;
    QImage figura = imagem;
    // Scaling keeps the proportions, and a narrower picture is not enlarged. At 48 columns the
    // limit is 576 dots.
    if (figura.width() > LarguraPontos())
        figura = figura.scaledToWidth(LarguraPontos(), Qt::SmoothTransformation);
    // Many printers take a raster picture of at most some 2300 dots in height: bands of 240.
    constexpr int faixa = 240;
    QByteArray bytes = EscPosComandos::alinhamento(0);
    // A picture 500 dots high goes out as bands of 240, 240 and 20. The last height is cut to what
    // remains, because copying past the bottom edge would add blank rows.
    for (int y = 0; y < figura.height(); y += faixa)
        bytes += EscPosComandos::imagemRaster(figura.copy(0, y, figura.width(), qMin(faixa, figura.height() - y)));
    bytes += EscPosComandos::avancarLinhas(m_linhasEntreCupons);
    if (m_cortaPapel)
        bytes += EscPosComandos::corte(false);
    // All bands travel in one send: on an inactive printer, separate sends would reset it between
    // bands.
    enviar(bytes, "ImprimirImagem");
}

void TNexoPosPrinter::ImprimirLogo()
{
    // IgnorarLogo counts only in this form, which takes its values from the settings; the overload
    // with explicit key codes does not look at it.
    if (m_modelo == ppTexto || m_configLogo.IgnorarLogo || TagsNaoSuportadas().contains(QStringLiteral("</logo>")))
        return;
    ImprimirLogo(m_configLogo.KeyCode1, m_configLogo.KeyCode2, m_configLogo.FatorX, m_configLogo.FatorY);
}

void TNexoPosPrinter::ImprimirLogo(int keyCode1, int keyCode2, int fatorX, int fatorY)
{
    if (m_modelo == ppTexto || TagsNaoSuportadas().contains(QStringLiteral("</logo>")))
        return;
    enviar(EscPosComandos::logoGuardado(keyCode1, keyCode2, fatorX, fatorY), "ImprimirLogo");
}

void TNexoPosPrinter::AbrirGaveta(int gaveta)
{
    if (m_modelo == ppTexto)
        return;
    enviar(EscPosComandos::gaveta(gaveta), "AbrirGaveta");
}

void TNexoPosPrinter::CortarPapel(bool parcial)
{
    if (m_modelo == ppTexto)
        return;
    // The feed comes before the cut so that the last printed lines are past the cutter when it
    // works.
    enviar(EscPosComandos::avancarLinhas(m_linhasEntreCupons) + EscPosComandos::corte(parcial), "CortarPapel");
}

}  // namespace kivo

/*
 * Reads the bytes sent to an ESC/POS printer and turns them into the bands that EscPosImagem
 * draws. interpretar() sends text to byteDeTexto() and commands to comandoEsc() or comandoGs(),
 * which move the shared index past their own parameters. Characters gather in m_linha until
 * terminarLinha() makes a band of them, and acrescentar() puts bands on the roll or, in page mode,
 * in the last region. A command that adds another kind of band ends the pending line first, or the
 * order on paper would change.
 */
#include "EscPosInterpretador.h"

#include "EscPosCode128.h"

#include "platform/posprinter/PosCodePage.h"

#include <QPainter>

#include <qrencode.h>

namespace kivo {

namespace {

// Past the end it gives 0, so a command cut short can read its parameters without checking the
// size.
int u8(const QByteArray &b, qsizetype i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0; }
// Low byte first: 0x2C 0x01 is 300.
int le16(const QByteArray &b, qsizetype i) { return u8(b, i) | u8(b, i + 1) << 8; }

// preto is asked about modules, not dots; each black module becomes a square of tamanho dots.
QImage imagemDeModulos(int larguraModulos, int alturaModulos, int tamanho, const auto &preto)
{
    QImage img(larguraModulos * tamanho, alturaModulos * tamanho, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < alturaModulos; ++y)
        for (int x = 0; x < larguraModulos; ++x)
            if (preto(x, y))
                p.fillRect(x * tamanho, y * tamanho, tamanho, tamanho, Qt::black);
    return img;
}

}  // namespace

EscPosInterpretador::EscPosInterpretador(const Opcoes &opcoes)
    : m_opcoes(opcoes)
{
    reiniciar();
}

// Drops the text not yet ended and the page being composed, but leaves the roll alone. A caller
// that wants the pending line printed must end it first, as ESC @ does.
void EscPosInterpretador::reiniciar()
{
    m_negrito = m_fonteB = false;
    m_largura = m_altura = 1;
    m_alinhamento = 0;
    m_espaco = 30;
    m_pagina_codigo = m_opcoes.paginaInicial;
    m_utf8Pendente.clear();
    m_linha.clear();
    m_xLinha = 0;
    m_qrModulo = 3;
    m_qrCorrecao = 0;
    m_qrDados.clear();
    m_barrasAltura = 162;
    m_barrasLargura = 3;
    m_barrasTexto = 0;
    if (m_modoPagina)
        terminarPagina(false);
}

// The width at which text wraps: the current region's in page mode, otherwise the paper's. A
// region counts as at least 12 dots, one font A character.
int EscPosInterpretador::larguraArea() const
{
    if (m_modoPagina && !m_pagina.regioes.empty())
        return qMax(m_pagina.regioes.back().area.width(), 12);
    return m_opcoes.larguraPontos;
}

void EscPosInterpretador::acrescentar(EscPosFaixa faixa)
{
    if (m_modoPagina) {
        // Content that comes before a region is set goes into one of the full width. Its height of
        // 0 lets the content decide how tall the page is.
        if (m_pagina.regioes.empty())
            m_pagina.regioes.push_back({QRect(0, 0, m_opcoes.larguraPontos, 0), 0, {}});
        m_pagina.regioes.back().faixas.push_back(std::move(faixa));
    } else {
        m_rolo.push_back(std::move(faixa));
    }
}

// On 576 dots, 48 font A characters fit and the 49th starts a new line. A character wider than the
// area is still placed when the line is empty, so wrapping cannot produce blank lines before it.
void EscPosInterpretador::caractere(const QString &c)
{
    const int w = larguraCaractere();
    if (m_xLinha > 0 && m_xLinha + w > larguraArea())
        terminarLinha(true);  // the printer wraps a line that does not fit
    // The line keeps the alignment in force at its first character.
    if (m_linha.isEmpty())
        m_alinhamentoLinha = m_alinhamento;
    // Characters of the same style share one run; a change of style starts another on the same
    // line.
    const bool mesmo = !m_linha.isEmpty() && m_linha.back().negrito == m_negrito && m_linha.back().fonteB == m_fonteB
        && m_linha.back().largura == m_largura && m_linha.back().altura == m_altura;
    if (!mesmo)
        m_linha.append({QString(), m_negrito, m_fonteB, m_largura, m_altura});
    m_linha.back().texto += c;
    m_xLinha += w;
}

void EscPosInterpretador::byteDeTexto(unsigned char b)
{
    // Here one byte is one character. In UTF-8, or with no page chosen, bytes are held until the
    // character is complete.
    if (m_pagina_codigo != pcUTF8 && m_pagina_codigo != pcNone) {
        caractere(PosCodePage::decodificar(QByteArray(1, char(b)), m_pagina_codigo));
        return;
    }
    m_utf8Pendente += char(b);
    const auto primeiro = static_cast<unsigned char>(m_utf8Pendente[0]);
    // The first byte gives the length: 0xC3 announces 2 bytes, 0xE2 announces 3. A stray
    // continuation byte counts as 1, so it cannot hold back the text after it.
    const int tamanho = primeiro < 0x80 ? 1 : primeiro >= 0xF0 ? 4 : primeiro >= 0xE0 ? 3 : primeiro >= 0xC0 ? 2 : 1;
    if (m_utf8Pendente.size() >= tamanho) {
        caractere(QString::fromUtf8(m_utf8Pendente));
        m_utf8Pendente.clear();
    }
}

// mesmoVazia is true for a line feed, which must print a blank line, and for a wrap. Other callers
// pass false, so they add nothing when no text is pending.
void EscPosInterpretador::terminarLinha(bool mesmoVazia)
{
    if (m_linha.isEmpty() && !mesmoVazia)
        return;
    EscPosFaixa f;
    f.tipo = EscPosFaixa::Linha;
    f.alinhamento = m_linha.isEmpty() ? m_alinhamento : m_alinhamentoLinha;
    f.trechos = m_linha;
    int alta = 0;
    for (const auto &t : m_linha)
        alta = qMax(alta, (t.fonteB ? 17 : 24) * t.altura);
    // The line spacing is a minimum: with 30 dots, double-height font A text still takes 48.
    f.pontos = qMax(m_espaco, alta);
    m_linha.clear();
    m_xLinha = 0;
    acrescentar(std::move(f));
}

void EscPosInterpretador::figura(const QImage &imagem, const QString &descricao)
{
    terminarLinha(false);
    EscPosFaixa f;
    f.tipo = EscPosFaixa::Figura;
    f.alinhamento = m_alinhamento;
    f.imagem = imagem;
    f.descricao = descricao;
    acrescentar(std::move(f));
}

void EscPosInterpretador::avancar(int pontos, int linhas)
{
    terminarLinha(false);
    // A feed of zero dots ends the line but adds no band.
    if (pontos <= 0)
        return;
    EscPosFaixa f;
    f.tipo = EscPosFaixa::Avanco;
    f.pontos = pontos;
    f.linhas = linhas;
    acrescentar(std::move(f));
}

void EscPosInterpretador::terminarPagina(bool imprimir)
{
    m_modoPagina = false;
    // The page is taken out and a blank one left in its place before it is printed or dropped, so
    // no region carries over to the next page.
    EscPosFaixa pagina = std::move(m_pagina);
    m_pagina = EscPosFaixa();
    m_pagina.tipo = EscPosFaixa::Pagina;
    if (imprimir && !pagina.regioes.empty()) {
        pagina.tipo = EscPosFaixa::Pagina;
        m_rolo.push_back(std::move(pagina));
    }
}

std::vector<EscPosFaixa> EscPosInterpretador::interpretar(const QByteArray &b)
{
    // Only the roll starts empty: style, alignment and code page stay as the previous call left
    // them until ESC @.
    m_rolo.clear();
    // The loop does not advance by itself, so each branch must move i. A jump past the end simply
    // finishes it.
    for (qsizetype i = 0; i < b.size();) {
        const int c = u8(b, i);
        switch (c) {
        case 0x0A:
            // An incomplete UTF-8 character is dropped at the line feed, so it cannot join the
            // next line.
            m_utf8Pendente.clear();
            terminarLinha(true);
            ++i;
            break;
        case 0x0C:  // FF: prints the page and goes back to standard mode
            ++i;
            if (m_modoPagina) {
                terminarLinha(false);
                terminarPagina(true);
            }
            break;
        case 0x18:  // CAN: drops the page being composed
            ++i;
            if (m_modoPagina) {
                // Page mode itself stays on, so what follows composes a new page.
                m_linha.clear();
                m_xLinha = 0;
                m_pagina.regioes.clear();
            }
            break;
        case 0x09:
            caractere(QStringLiteral(" "));
            ++i;
            break;
        case 0x10:  // DLE: status requests and real-time commands
            if (u8(b, i + 1) == 0x14)
                i += 5;
            else
                i += 3;
            break;
        case 0x1B:
            comandoEsc(b, i);
            break;
        case 0x1D:
            comandoGs(b, i);
            break;
        case 0x1C: {  // FS: Kanji and stored-image commands, none drawn
            // The bracketed form carries a 16-bit length; the others have fixed sizes. The size
            // must be right, as bytes left over would be read as text.
            const int f = u8(b, i + 1);
            if (f == '(')
                i += 5 + le16(b, i + 3);
            else if (f == 'p')
                i += 4;
            else if (f == '!' || f == '-' || f == 'C' || f == 'S' || f == 'W')
                i += 3;
            else
                i += 2;
            break;
        }
        default:
            // Control bytes without a case of their own, such as a carriage return, are skipped.
            if (c >= 0x20)
                byteDeTexto(static_cast<unsigned char>(c));
            ++i;
        }
    }
    // Data may end without a line feed or form feed; what is pending is still shown.
    terminarLinha(false);
    if (m_modoPagina)
        terminarPagina(true);
    return std::move(m_rolo);
}

void EscPosInterpretador::comandoEsc(const QByteArray &b, qsizetype &i)
{
    const int c = u8(b, i + 1);
    // Read before the command is known. For a command without parameters it is just the next byte,
    // and i is not moved past it.
    const int n = u8(b, i + 2);
    switch (c) {
    case '@':
        // Before the reset, which would discard the pending text.
        terminarLinha(false);
        reiniciar();
        i += 2;
        return;
    case 't':
        m_pagina_codigo = PosCodePage::paginaDaTabela(n);
        i += 3;
        return;
    // Sets the whole style at once, so a clear bit turns its effect off: 0x38 is font A, bold,
    // double height and double width.
    case '!':
        m_fonteB = n & 0x01;
        m_negrito = n & 0x08;
        m_altura = (n & 0x10) ? 2 : 1;
        m_largura = (n & 0x20) ? 2 : 1;
        i += 3;
        return;
    case 'E':
    case 'G':
        // Only the lowest bit counts, so both 1 and '1' (49) turn bold on.
        m_negrito = n & 1;
        i += 3;
        return;
    case 'M':
        m_fonteB = n == 1 || n == '1';
        i += 3;
        return;
    // Takes the number or its digit: 1 and '1' both centre, and larger values are held at 2.
    case 'a':
        // Taken only at the start of a line, as the printer does.
        if (m_linha.isEmpty())
            m_alinhamento = qBound(0, n >= '0' ? n - '0' : n, 2);
        i += 3;
        return;
    case '2':
        m_espaco = 30;
        i += 2;
        return;
    case '3':
        m_espaco = n;
        i += 3;
        return;
    case 'd':
        terminarLinha(false);
        // Three lines at a spacing of 30 are a feed of 90 dots.
        avancar(n * m_espaco, n);
        i += 3;
        return;
    case 'J':
        terminarLinha(false);
        // The spacing can be 0 after ESC 3, hence the lower limit of 1 for the division.
        avancar(n, qRound(double(n) / qMax(m_espaco, 1)));
        i += 3;
        return;
    case 'p':
        terminarLinha(false);
        {
            // The drawer pulse is recorded in its place among the bands, although it prints
            // nothing.
            EscPosFaixa f;
            f.tipo = EscPosFaixa::Gaveta;
            f.pino = (n == 1 || n == '1') ? 2 : 1;
            acrescentar(std::move(f));
        }
        i += 5;
        return;
    case 'L':
        // Ended before the mode changes, so text from standard mode goes to the roll and not into
        // the new page.
        terminarLinha(false);
        m_modoPagina = true;
        m_pagina = EscPosFaixa();
        m_pagina.tipo = EscPosFaixa::Pagina;
        i += 2;
        return;
    case 'W':
        if (m_modoPagina) {
            terminarLinha(false);
            // A region past the paper's edge is cut to the printable width, as the printer does.
            const int x = qMin(le16(b, i + 2), m_opcoes.larguraPontos - 12);
            // On 576 dots, a region at 400 that asks for 300 gets 176.
            const int largura = qMin(le16(b, i + 6), m_opcoes.larguraPontos - x);
            m_pagina.regioes.push_back({QRect(x, le16(b, i + 4), largura, le16(b, i + 8)), 0, {}});
        }
        // Outside page mode the region is ignored, but its eight parameter bytes must still be
        // passed over.
        i += 10;
        return;
    case 'T':
        if (m_modoPagina && !m_pagina.regioes.empty())
            m_pagina.regioes.back().direcao = n & 3;
        i += 3;
        return;
    case 'S':
        if (m_modoPagina) {
            // Cleared before page mode ends, or the dropped page's last text would come out on the
            // roll.
            m_linha.clear();
            m_xLinha = 0;
            terminarPagina(false);
        }
        i += 2;
        return;
    case 0x0C:  // ESC FF: prints the page, staying in page mode
        if (m_modoPagina) {
            terminarLinha(false);
            // Pushed as a copy, so the same page can be added to or printed again.
            m_rolo.push_back(m_pagina);
        }
        i += 2;
        return;
    case '$':
    case '\\':
        i += 4;
        return;
    case '(':
        i += 5 + le16(b, i + 3);
        return;
    case 'c':
        i += 4;
        return;
    case '*': {  // bit image: m nL nH, then columns of 1 or 3 bytes
        const int m = n;
        const int colunas = le16(b, i + 3);
        // Modes 32 and 33 send three bytes a column: 100 columns are 300 bytes after the five of
        // the header.
        i += 5 + colunas * ((m == 32 || m == 33) ? 3 : 1);
        return;
    }
    case '&':
        i = b.size();  // user-defined characters: the rest cannot be read reliably
        return;
    // These take one parameter and change nothing in the drawing.
    case '-': case ' ': case 'R': case 'U': case 'V': case 'r': case '{': case '=': case '%': case '?':
        i += 3;
        return;
    default:
        i += 2;
    }
}

void EscPosInterpretador::comandoGs(const QByteArray &b, qsizetype &i)
{
    const int c = u8(b, i + 1);
    const int n = u8(b, i + 2);
    switch (c) {
    case '!':
        // Width in the high half of the byte and height in the low half, both counted from 0: 0x11
        // is twice each.
        m_largura = (n >> 4) + 1;
        m_altura = (n & 0x0F) + 1;
        i += 3;
        return;
    case 'V':
        terminarLinha(false);
        // These two forms carry one more byte, a feed in dots that comes before the cut.
        if (n == 65 || n == 66) {
            avancar(u8(b, i + 3), 0);
            i += 4;
        } else {
            i += 3;
        }
        {
            EscPosFaixa f;
            f.tipo = EscPosFaixa::Corte;
            f.parcial = n == 1 || n == '1' || n == 66;
            acrescentar(std::move(f));
        }
        return;
    case 'H':
        m_barrasTexto = n >= '0' ? n - '0' : n;
        i += 3;
        return;
    case 'h':
        m_barrasAltura = qMax(n, 1);
        i += 3;
        return;
    case 'w':
        m_barrasLargura = qBound(1, n, 6);
        i += 3;
        return;
    case 'k': {
        const int m = n;
        // Types up to 6 end their data with a zero byte, and without one the rest of the input is
        // taken. Higher types give the length in a byte instead.
        if (m <= 6) {
            const qsizetype fim = b.indexOf('\0', i + 3);
            const qsizetype ate = fim < 0 ? b.size() : fim;
            codigoDeBarras(m, b.mid(i + 3, ate - (i + 3)));
            i = ate + 1;
        } else {
            const int tamanho = u8(b, i + 3);
            codigoDeBarras(m, b.mid(i + 4, tamanho));
            i += 4 + tamanho;
        }
        return;
    }
    case '(': {
        const int funcao = n;
        const int tamanho = le16(b, i + 3);
        const QByteArray corpo = b.mid(i + 5, tamanho);
        // Moved on before the function is looked at, so an unknown one is skipped whole.
        i += 5 + tamanho;
        if (funcao == 'k' && u8(corpo, 0) == 49)
            qrCode(u8(corpo, 1), corpo.mid(2));
        else if (funcao == 'L' && u8(corpo, 1) == 69) {
            // A logo kept in the printer's memory: the viewer cannot know it, it shows its place.
            const int kc1 = u8(corpo, 2), kc2 = u8(corpo, 3);
            QImage img(240, 80, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setPen(QPen(Qt::black, 2, Qt::DashLine));
            p.drawRect(1, 1, 237, 77);
            p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("LOGO %1 %2").arg(kc1).arg(kc2));
            p.end();
            figura(img, QStringLiteral("Logo %1 %2").arg(kc1).arg(kc2));
        }
        return;
    }
    case 'v':
        if (n == '0') {
            // The width comes in bytes, eight dots each: 48 bytes make 384 dots.
            const int bytesLinha = le16(b, i + 4);
            const int linhas = le16(b, i + 6);
            const QByteArray dados = b.mid(i + 8, qsizetype(bytesLinha) * linhas);
            i += 8 + qsizetype(bytesLinha) * linhas;
            QImage img(bytesLinha * 8, linhas, QImage::Format_RGB32);
            img.fill(Qt::white);
            // The highest bit of a byte is its leftmost dot. Data cut short reads as 0 and so
            // leaves white.
            for (int y = 0; y < linhas; ++y)
                for (int x = 0; x < bytesLinha * 8; ++x)
                    if (u8(dados, y * bytesLinha + x / 8) & (0x80 >> (x % 8)))
                        img.setPixel(x, y, qRgb(0, 0, 0));
            figura(img, QStringLiteral("Imagem %1x%2").arg(img.width()).arg(img.height()));
        } else {
            i += 2;
        }
        return;
    case '$':
    case 'L':
    case 'W':
    case 'P':
    case '\\':
        i += 4;
        return;
    case '8':
        i += 7 + (le16(b, i + 3) | (le16(b, i + 5) << 16));
        return;
    case 'B': case 'b': case 'a': case 'r': case 'I': case 'f': case 'E':
        i += 3;
        return;
    default:
        i += 2;
    }
}

// Size, error correction and data arrive in separate calls and are kept until function 81 draws
// the code. The data is not cleared then, so a second 81 draws it again.
void EscPosInterpretador::qrCode(int fn, const QByteArray &dados)
{
    switch (fn) {
    case 67:
        m_qrModulo = qBound(1, u8(dados, 0), 16);
        return;
    case 69:
        // The levels come as the digits '0' to '3' and become indexes into nivel, from L to H.
        m_qrCorrecao = qBound(0, u8(dados, 0) - 48, 3);
        return;
    case 80:
        // The first byte is a parameter, not part of the content.
        m_qrDados = dados.mid(1);
        return;
    case 81: {
        if (m_qrDados.isEmpty())
            return;
        const QRecLevel nivel[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
        // Version 0 lets the library pick the smallest code that holds the data. It returns null
        // when the data does not fit.
        QRcode *qr = QRcode_encodeData(int(m_qrDados.size()), reinterpret_cast<const unsigned char *>(m_qrDados.constData()),
                                       0, nivel[m_qrCorrecao]);
        if (!qr)
            return;
        const int w = qr->width;
        // The lowest bit of each module byte says whether it is black. The image must be built
        // before qr is freed.
        const QImage img = imagemDeModulos(w, w, m_qrModulo, [&](int x, int y) { return qr->data[y * w + x] & 1; });
        QRcode_free(qr);
        figura(img, QStringLiteral("QR Code: ") + QString::fromUtf8(m_qrDados));
        return;
    }
    default:
        return;
    }
}

void EscPosInterpretador::codigoDeBarras(int m, const QByteArray &dados)
{
    QString legivel;
    // Type 73 is the one drawn. Others, and data that modulos() refuses, become a figure without
    // an image, which EscPosImagem shows as its description.
    const QString modulos = m == 73 ? EscPosCode128::modulos(dados, &legivel) : QString();
    if (modulos.isEmpty()) {
        figura(QImage(), QStringLiteral("Código de barras %1 não desenhado: %2").arg(m).arg(QString::fromLatin1(dados)));
        return;
    }
    // Built one dot high and then stretched by a whole factor, which keeps the bars sharp.
    QImage barras = imagemDeModulos(int(modulos.size()), 1, 1, [&](int x, int) { return modulos[x] == QLatin1Char('1'); })
                        .scaled(int(modulos.size()) * m_barrasLargura, m_barrasAltura);
    // 1 writes the text above, 2 below and 3 on both sides. With 3, bars 162 dots high make an
    // image of 210 and start at 24.
    if (m_barrasTexto == 1 || m_barrasTexto == 2 || m_barrasTexto == 3) {
        QImage comTexto(barras.width(), barras.height() + 24 * (m_barrasTexto == 3 ? 2 : 1), QImage::Format_RGB32);
        comTexto.fill(Qt::white);
        QPainter p(&comTexto);
        QFont fonte(QStringLiteral("DejaVu Sans Mono"));
        fonte.setPixelSize(20);
        p.setFont(fonte);
        const int yBarras = m_barrasTexto == 2 ? 0 : 24;
        p.drawImage(0, yBarras, barras);
        if (m_barrasTexto != 2)
            p.drawText(QRect(0, 0, barras.width(), 24), Qt::AlignCenter, legivel);
        if (m_barrasTexto != 1)
            p.drawText(QRect(0, yBarras + barras.height(), barras.width(), 24), Qt::AlignCenter, legivel);
        p.end();
        barras = comTexto;
    }
    figura(barras, QStringLiteral("Code 128: ") + legivel);
}

}  // namespace kivo

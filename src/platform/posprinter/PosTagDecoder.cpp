/*
 * Translates tagged receipt text into printer commands in one pass from left to right. Plain text
 * is gathered until a tag is recognised, then cleaned, encoded and written out before the tag's
 * own bytes, so the output keeps the order of the input. Flags record the font, the centring and
 * the QR settings already sent, because later tags depend on them; each decoding starts with them
 * cleared. Limits and defaults are read from the printer object, and invalid tag values throw, so
 * no partial output is returned.
 */
#include "platform/posprinter/PosTagDecoder.h"

#include "platform/posprinter/ENexoPosPrinterException.h"
#include "platform/posprinter/EscPosComandos.h"
#include "platform/posprinter/PosCodePage.h"
#include "platform/posprinter/TNexoPosPrinter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace kivo {

namespace {

// Tags that stand alone ("<n>", "</corte>") and tags that enclose a content up to their
// closing form ("<qrcode>...</qrcode>").
const QStringList tagsSimples = {
    QStringLiteral("</zera>"), QStringLiteral("</reset>"), QStringLiteral("<ce>"), QStringLiteral("</ce>"),
    QStringLiteral("</ae>"), QStringLiteral("</ad>"), QStringLiteral("<n>"), QStringLiteral("</n>"),
    QStringLiteral("<e>"), QStringLiteral("</e>"), QStringLiteral("<c>"), QStringLiteral("</c>"),
    QStringLiteral("</fn>"), QStringLiteral("</linha_simples>"), QStringLiteral("</linha_dupla>"), QStringLiteral("</lf>"),
    QStringLiteral("</logo>"), QStringLiteral("<mp>"), QStringLiteral("</mp>"), QStringLiteral("</corte>"), QStringLiteral("</pular_linhas>"),
};

// Held without brackets, since both the opening and the closing form are built from the name.
const QStringList tagsComConteudo = {
    QStringLiteral("qrcode_tipo"), QStringLiteral("qrcode_largura"), QStringLiteral("qrcode_error"),
    QStringLiteral("qrcode"), QStringLiteral("code128c"), QStringLiteral("code128"),
    QStringLiteral("bmp"), QStringLiteral("mp_regiao"),
};

// Largest QR content the printer stores (GS ( k fn 80).
constexpr int maximoQRCode = 7089;

// Text sent to the printer carries no control characters of its own: line breaks become
// LF, tabs blanks, anything else "?", so data in a receipt can never act as a command.
QString textoImprimivel(const QString &trecho)
{
    QString s;
    s.reserve(trecho.size());
    for (QChar c : trecho) {
        const char16_t u = c.unicode();
        // The line feed must be tested before the range of control characters below, which
        // includes it. An ESC followed by "@" in a receipt's data comes out as "?@", and the codes
        // 0x80 to 0x9F are replaced in the same way.
        if (u == '\n')
            s += c;
        else if (c == PosTagDecoder::MenorLiteral)
            s += QLatin1Char('<');
        else if (u == '\t')
            s += QLatin1Char(' ');
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            s += QLatin1Char('?');
        else
            s += c;
    }
    return s;
}

}  // namespace

// What reconhecer() found at one position: decodificar() uses the end to move on, and aplicar()
// uses the name and content.
struct PosTagDecoder::Tag {
    QString nome;      // as TagsNaoSuportadas() names it: "<n>", "</corte>", "<qrcode>"
    QString conteudo;  // of a tag with content
    qsizetype fim = 0; // position after the tag (after its closing form)
};

// Only a reference is kept, so the printer object must outlive the decoder; its settings are read
// during each decoding.
PosTagDecoder::PosTagDecoder(const TNexoPosPrinter &impressora)
    : m_impressora(impressora)
{
}

QStringList PosTagDecoder::todasAsTags()
{
    QStringList todas = tagsSimples;
    for (const QString &nome : tagsComConteudo)
        todas << QLatin1Char('<') + nome + QLatin1Char('>');
    return todas;
}

// Tests whether a tag starts exactly at pos. Letter case is ignored in the text, but the name
// returned is the one in the tables: "<CE>" gives "<ce>". The exact comparisons in decodificar()
// and aplicar() rely on that.
bool PosTagDecoder::reconhecer(const QString &texto, qsizetype pos, Tag &tag) const
{
    for (const QString &simples : tagsSimples) {
        if (QStringView(texto).sliced(pos).startsWith(simples, Qt::CaseInsensitive)) {
            tag.nome = simples;
            tag.fim = pos + simples.size();
            return true;
        }
    }
    for (const QString &nome : tagsComConteudo) {
        // The closing bracket is part of the comparison, so "<qrcode>" cannot match the start of
        // "<qrcode_tipo>" and the order of the table does not matter.
        const QString abre = QLatin1Char('<') + nome + QLatin1Char('>');
        if (!QStringView(texto).sliced(pos).startsWith(abre, Qt::CaseInsensitive))
            continue;
        const QString fecha = QStringLiteral("</") + nome + QLatin1Char('>');
        const qsizetype inicio = pos + abre.size();
        // The content runs to the first closing form and is not searched for tags, so a tag inside
        // it is just part of the value.
        const qsizetype f = texto.indexOf(fecha, inicio, Qt::CaseInsensitive);
        if (f < 0)
            return false;  // an opening without its closing form is plain text
        tag.nome = abre;
        tag.conteudo = texto.mid(inicio, f - inicio);
        tag.fim = f + fecha.size();
        return true;
    }
    return false;
}

QByteArray PosTagDecoder::decodificar(const QString &entrada, bool decodificarTags, bool codificarPagina)
{
    m_codificarPagina = codificarPagina;
    // Cleared at the start so that fonts, centring or QR settings from an earlier text do not
    // affect this one.
    m_condensado = m_expandido = m_centroAberto = false;
    m_qrModeloEnviado = m_qrModuloEnviado = m_qrCorrecaoEnviada = false;

    QString fonte = entrada;
    // The pair is replaced before the lone CR; the other way round, each CR LF would become two
    // line breaks.
    fonte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!decodificarTags)
        return texto(fonte);

    const QStringList naoSuportadas = m_impressora.TagsNaoSuportadas();
    QByteArray saida;
    QString pendente;
    qsizetype i = 0;
    while (i < fonte.size()) {
        Tag tag;
        // A "<" that opens no known tag joins the plain text like any other character, and the
        // scan moves on by one.
        if (fonte.at(i) != QLatin1Char('<') || !reconhecer(fonte, i, tag)) {
            pendente += fonte.at(i++);
            continue;
        }
        // Text before the tag must go out first, so that it prints with the settings in force
        // before the tag.
        saida += texto(pendente);
        pendente.clear();
        i = tag.fim;
        // Skipped before aplicar(), so an unsupported tag changes no flag and the line break after
        // it still prints.
        if (naoSuportadas.contains(tag.nome))
            continue;
        // With "</linha_simples>", a line break and "A", the rule already ends its line; taking
        // the break avoids a blank line before "A".
        bool terminouLinha = false;
        saida += aplicar(tag, terminouLinha);
        // A tag that ends its own line takes the line break that follows it.
        if (terminouLinha && i < fonte.size() && fonte.at(i) == QLatin1Char('\n'))
            ++i;
    }
    saida += texto(pendente);
    return saida;
}

// Cleaning comes before encoding because it works on characters, not on the bytes of a code page.
QByteArray PosTagDecoder::texto(const QString &trecho) const
{
    const QString limpo = textoImprimivel(trecho);
    return PosCodePage::codificar(limpo, m_codificarPagina ? m_impressora.PaginaDeCodigo() : pcNone);
}

// Columns that fit on a line in the current font. Double width halves them, so 48 become 24, and
// the result is at least 1 so that a rule is never empty.
int PosTagDecoder::colunasAtuais() const
{
    int colunas = m_condensado ? m_impressora.ColunasFonteCondensada() : m_impressora.ColunasFonteNormal();
    if (m_expandido)
        colunas /= 2;
    return qMax(colunas, 1);
}

// Spaces around the number are accepted, but a value that is no integer or lies outside the limits
// throws instead of being adjusted.
int PosTagDecoder::numeroDaTag(const Tag &tag, int minimo, int maximo) const
{
    bool ok = false;
    const int n = tag.conteudo.trimmed().toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        throw ENexoPosPrinterException(QStringLiteral("Valor inválido na tag %1: \"%2\" (de %3 a %4)")
                                           .arg(tag.nome, tag.conteudo)
                                           .arg(minimo)
                                           .arg(maximo));
    return n;
}

// Returns the bytes for one tag and updates the flags that later tags read. It sets terminouLinha
// when the tag's output ends the line, which tells decodificar() to take the following line break.
QByteArray PosTagDecoder::aplicar(const Tag &tag, bool &terminouLinha)
{
    const QString &t = tag.nome;
    // Puts styles and alignment back but keeps the centring and QR flags, unlike "</reset>" below.
    if (t == QLatin1String("</zera>")) {
        m_condensado = m_expandido = false;
        return EscPosComandos::modoImpressao(0) + EscPosComandos::tamanho(1, 1) + EscPosComandos::negrito(false)
            + EscPosComandos::fonteCondensada(false) + EscPosComandos::alinhamento(0);
    }
    if (t == QLatin1String("</reset>")) {
        m_condensado = m_expandido = m_centroAberto = false;
        m_qrModeloEnviado = m_qrModuloEnviado = m_qrCorrecaoEnviada = false;
        // The printer's initial commands follow the initialisation, and the QR flags are cleared
        // so that the next code sends its settings again.
        return EscPosComandos::inicializar() + m_impressora.ComandosIniciais();
    }
    if (t == QLatin1String("<ce>")) {
        m_centroAberto = true;
        return EscPosComandos::alinhamento(1);
    }
    // This tag has two meanings: without an open "<ce>" it turns centring on, and after one it
    // ends it.
    if (t == QLatin1String("</ce>")) {
        if (!m_centroAberto)
            return EscPosComandos::alinhamento(1);
        // Closing "<ce>text</ce>": the line ends before the alignment goes back to the
        // left, since the printer takes the alignment only at the start of a line.
        m_centroAberto = false;
        terminouLinha = true;
        return QByteArray("\n") + EscPosComandos::alinhamento(0);
    }
    if (t == QLatin1String("</ae>"))
        return EscPosComandos::alinhamento(0);
    if (t == QLatin1String("</ad>"))
        return EscPosComandos::alinhamento(2);
    if (t == QLatin1String("<n>") || t == QLatin1String("</n>"))
        return EscPosComandos::negrito(t == QLatin1String("<n>"));
    if (t == QLatin1String("<e>") || t == QLatin1String("</e>")) {
        m_expandido = t == QLatin1String("<e>");
        return EscPosComandos::tamanho(m_expandido ? 2 : 1, 1);
    }
    if (t == QLatin1String("<c>") || t == QLatin1String("</c>")) {
        m_condensado = t == QLatin1String("<c>");
        return EscPosComandos::fonteCondensada(m_condensado);
    }
    // Resets the font as "</zera>" does, but sends no alignment command, so centred text stays
    // centred.
    if (t == QLatin1String("</fn>")) {
        m_condensado = m_expandido = false;
        return EscPosComandos::modoImpressao(0) + EscPosComandos::tamanho(1, 1) + EscPosComandos::fonteCondensada(false);
    }
    if (t == QLatin1String("</linha_simples>") || t == QLatin1String("</linha_dupla>")) {
        terminouLinha = true;
        // The rule's length follows the current font: after "<e>" on a 48-column font it has 24
        // characters.
        return QByteArray(colunasAtuais(), t == QLatin1String("</linha_dupla>") ? '=' : '-') + '\n';
    }
    if (t == QLatin1String("</lf>"))
        return QByteArray("\n");
    if (t == QLatin1String("</logo>")) {
        const TNexoConfigLogo &logo = m_impressora.ConfigLogo();
        if (logo.IgnorarLogo)
            return {};
        return EscPosComandos::logoGuardado(logo.KeyCode1, logo.KeyCode2, logo.FatorX, logo.FatorY);
    }
    if (t == QLatin1String("<mp>"))
        return EscPosComandos::modoPagina();
    if (t == QLatin1String("</mp>")) {
        terminouLinha = true;  // the page is printed as a whole; no blank line after it
        return EscPosComandos::imprimirPagina();
    }
    if (t == QLatin1String("</corte>")) {
        terminouLinha = true;
        // The feed comes before the cut so that the last printed lines have moved on first.
        return EscPosComandos::avancarLinhas(m_impressora.LinhasEntreCupons()) + EscPosComandos::corte(true);
    }
    if (t == QLatin1String("</pular_linhas>")) {
        terminouLinha = true;  // ESC d prints the line and feeds: no blank line after it
        return EscPosComandos::avancarLinhas(m_impressora.LinhasEntreCupons());
    }
    // Each of the three QR setting tags marks its setting as sent, so the next "<qrcode>" does not
    // replace it with the configured value.
    if (t == QLatin1String("<qrcode_tipo>")) {
        m_qrModeloEnviado = true;
        return EscPosComandos::qrModelo(numeroDaTag(tag, 1, 2));
    }
    if (t == QLatin1String("<qrcode_largura>")) {
        m_qrModuloEnviado = true;
        return EscPosComandos::qrModulo(numeroDaTag(tag, 1, 16));
    }
    if (t == QLatin1String("<qrcode_error>")) {
        m_qrCorrecaoEnviada = true;
        return EscPosComandos::qrCorrecao(numeroDaTag(tag, 0, 3));
    }
    if (t == QLatin1String("<qrcode>"))
        return qrCode(tag.conteudo);
    if (t == QLatin1String("<code128c>") || t == QLatin1String("<code128>"))
        return barras(tag.conteudo, t == QLatin1String("<code128c>"));
    if (t == QLatin1String("<bmp>"))
        return imagem(tag.conteudo);
    if (t == QLatin1String("<mp_regiao>"))
        return regiao(tag.conteudo);
    // Every tag in the two tables has a branch above; a tag added to a table without one would
    // print nothing.
    return {};
}

QByteArray PosTagDecoder::qrCode(const QString &conteudo)
{
    // Measured after conversion to UTF-8, so the limit counts bytes: an "é" takes two.
    const QByteArray dados = textoImprimivel(conteudo).toUtf8();
    if (dados.isEmpty())
        return {};
    if (dados.size() > maximoQRCode)
        throw ENexoPosPrinterException(
            QStringLiteral("Conteúdo do QRCode com %1 bytes excede o máximo de %2 da impressora")
                .arg(dados.size())
                .arg(maximoQRCode));
    // Settings the text did not give come from ConfigQRCode, so the printed size is the
    // one the height calculations assume.
    const TNexoConfigQRCode &cfg = m_impressora.ConfigQRCode();
    QByteArray s;
    // Configured values are brought into range, whereas values in tags are rejected: a configured
    // module width of 20 is sent as 16.
    if (!m_qrModeloEnviado)
        s += EscPosComandos::qrModelo(qBound(1, cfg.Tipo, 2));
    if (!m_qrModuloEnviado)
        s += EscPosComandos::qrModulo(qBound(1, cfg.LarguraModulo, 16));
    if (!m_qrCorrecaoEnviada)
        s += EscPosComandos::qrCorrecao(qBound(0, cfg.ErrorLevel, 3));
    // Later codes in the same text reuse these settings until a "</reset>" clears the flags.
    m_qrModeloEnviado = m_qrModuloEnviado = m_qrCorrecaoEnviada = true;
    return s + EscPosComandos::qrDadosEImprimir(dados);
}

QByteArray PosTagDecoder::barras(const QString &conteudo, bool subconjuntoC) const
{
    const QString valor = conteudo.trimmed();
    if (valor.isEmpty())
        return {};
    bool soDigitos = true;
    for (QChar c : valor)
        soDigitos = soDigitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');

    QByteArray dados;
    // Content with anything but digits falls back to subset B, even when subset C was asked for.
    if (subconjuntoC && soDigitos) {
        // One byte per pair of digits; an odd last digit goes in subset B.
        dados = "{C";
        // "12345" becomes "{C", the bytes 12 and 34, then "{B" and "5": 7 bytes in all.
        const qsizetype pares = valor.size() / 2;
        for (qsizetype p = 0; p < pares; ++p)
            dados += static_cast<char>(valor.mid(p * 2, 2).toInt());
        if (valor.size() % 2)
            dados += QByteArray("{B") + valor.back().toLatin1();
    } else {
        // "A{1" becomes "{BA{{1", 6 bytes; characters outside printable ASCII are sent as "?".
        dados = "{B";
        for (QChar c : valor) {
            const char16_t u = c.unicode();
            const char b = (u >= 0x20 && u < 0x7F) ? static_cast<char>(u) : '?';
            dados += b;
            if (b == '{')
                dados += '{';  // a brace in the data is sent doubled
        }
    }
    // The limit covers the encoded data with its prefixes and doubled braces, so subset B holds at
    // most 253 characters and subset C 506 digits.
    if (dados.size() > 255)
        throw ENexoPosPrinterException(
            QStringLiteral("Código de barras longo demais para a impressora: %1 caracteres").arg(valor.size()));
    const TNexoConfigBarras &cfg = m_impressora.ConfigBarras();
    return EscPosComandos::barrasConfiguracao(cfg.MostrarCodigo, cfg.Altura, cfg.LarguraLinha)
        + EscPosComandos::code128(dados);
}

// The tag's content is the path of an image file, and a file that cannot be read stops the whole
// decoding.
QByteArray PosTagDecoder::imagem(const QString &arquivo) const
{
    const QString caminho = arquivo.trimmed();
    QImageReader leitor(caminho);
    QImage img = leitor.read();
    if (img.isNull())
        throw ENexoPosPrinterException(
            QStringLiteral("Não foi possível ler a imagem \"%1\": %2").arg(caminho, leitor.errorString()));
    // Wider than the paper: scaled down, the printer would drop what does not fit.
    if (img.width() > m_impressora.LarguraPontos())
        img = img.scaledToWidth(m_impressora.LarguraPontos(), Qt::SmoothTransformation);
    return EscPosComandos::imagemRaster(img);
}

QByteArray PosTagDecoder::regiao(const QString &parametros) const
{
    const QStringList partes = parametros.split(QLatin1Char(','));
    QList<int> v;
    for (const QString &p : partes) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        // Stopping here leaves the list short, which the check on its size below then rejects.
        if (!ok || n < 0 || n > 0xFFFF)
            break;
        v << n;
    }
    // Both sizes are needed: in "0,0,400,576,0,x" five values are read, but there are six parts.
    // They also come before v[4], which exists only when five values were read.
    if (partes.size() != 5 || v.size() != 5 || v[4] > 3)
        throw ENexoPosPrinterException(
            QStringLiteral("Região do modo página inválida: \"%1\" (esquerda,topo,altura,largura,direção)").arg(parametros));
    return EscPosComandos::regiaoPagina(v[0], v[1], v[2], v[3], v[4], 24 + m_impressora.EspacoEntreLinhas());
}

}  // namespace kivo

/*
 * Picks single values out of CF-e XML by pattern, without parsing the whole document, and converts
 * dates, times, keys and file bytes. The functions keep no state between calls. Elemento and
 * Atributo find the raw text and use desescapar to decode it.
 */
#include "sat/LeituraCFe.h"

#include "sat/ENexoSATErro.h"

#include "platform/text/Windows1252.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QSaveFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Wrapping the text in a throwaway element lets the XML reader resolve entities: "A &amp; B"
// becomes "A & B". Text that is not well formed comes back unchanged.
QString desescapar(const QString &s)
{
    // The element text as an XML reader gives it.
    QXmlStreamReader r(u"<x>"_s + s + u"</x>"_s);
    r.readNextStartElement();
    const QString t = r.readElementText(QXmlStreamReader::IncludeChildElements);
    return r.hasError() ? s : t;
}

}  // namespace

QString LeituraCFe::Elemento(const QString &xml, const QString &tag)
{
    // Attributes must follow a space, so asking for "CFe" does not match "<CFeCanc>". The lazy
    // group ends at the first closing tag of that name, and may span lines.
    const QRegularExpression re(u"<"_s + QRegularExpression::escape(tag) + u"(?:\\s[^>]*)?>(.*?)</"_s
                                + QRegularExpression::escape(tag) + u">"_s,
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(xml);
    if (!m.hasMatch())
        return {};
    // A group keeps its inner elements; a value is read as text.
    const QString conteudo = m.captured(1);
    // A group is returned with its entities still encoded, so Elemento can be applied to it again
    // without decoding twice. CDATA also contains "<" but is a value, so it goes through the
    // reader.
    return (conteudo.contains(u'<') && !conteudo.trimmed().startsWith(u"<![CDATA["_s) ? conteudo : desescapar(conteudo)).trimmed();
}

QString LeituraCFe::Atributo(const QString &xml, const QString &tag, const QString &atributo)
{
    const QRegularExpression re(u"<"_s + QRegularExpression::escape(tag) + u"\\s[^>]*\\b"_s
                                + QRegularExpression::escape(atributo) + u"\\s*=\\s*[\"']([^\"']*)[\"']"_s);
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? desescapar(m.captured(1)) : QString();
}

// An impossible date such as "20240231" gives a null QDate, not an error.
QDate LeituraCFe::Data(const QString &yyyymmdd) { return QDate::fromString(yyyymmdd, u"yyyyMMdd"_s); }

QTime LeituraCFe::Hora(const QString &hhmmss) { return QTime::fromString(hhmmss, u"hhmmss"_s); }

QString LeituraCFe::Chave(const QString &id) { return id.startsWith(u"CFe"_s) ? id.mid(3) : id; }

QString LeituraCFe::Texto(const QByteArray &bytes)
{
    QByteArray dados = bytes;
    if (dados.startsWith("\xEF\xBB\xBF"))
        dados.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error. A lone byte E9, "é" in
    // Windows-1252, thus leads to the fallback below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8.decode(dados);
    return utf8.hasError() ? Windows1252::decode(dados) : texto;
}

void LeituraCFe::Gravar(const QString &arquivo, const QByteArray &bytes, bool soDoDono)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file intact.
    QSaveFile f(arquivo);
    const bool aberto = f.open(QIODevice::WriteOnly);
    // Set before writing, so the contents are not exposed under wider permissions meanwhile.
    if (aberto && soDoDono)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!aberto || f.write(bytes) != bytes.size() || !f.commit())
        throw ENexoSATErro(u"Erro ao gravar o arquivo: "_s + arquivo);
}

}  // namespace kivo

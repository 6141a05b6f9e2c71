#include "sat/LeituraCFe.h"

#include "sat/ENexoSATErro.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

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
    const QRegularExpression re(u"<"_s + QRegularExpression::escape(tag) + u"(?:\\s[^>]*)?>(.*?)</"_s
                                + QRegularExpression::escape(tag) + u">"_s,
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(xml);
    if (!m.hasMatch())
        return {};
    // A group keeps its inner elements; a value is read as text.
    const QString conteudo = m.captured(1);
    return (conteudo.contains(u'<') && !conteudo.trimmed().startsWith(u"<![CDATA["_s) ? conteudo : desescapar(conteudo)).trimmed();
}

QString LeituraCFe::Atributo(const QString &xml, const QString &tag, const QString &atributo)
{
    const QRegularExpression re(u"<"_s + QRegularExpression::escape(tag) + u"\\s[^>]*\\b"_s
                                + QRegularExpression::escape(atributo) + u"\\s*=\\s*[\"']([^\"']*)[\"']"_s);
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? desescapar(m.captured(1)) : QString();
}

QDate LeituraCFe::Data(const QString &yyyymmdd) { return QDate::fromString(yyyymmdd, u"yyyyMMdd"_s); }

QTime LeituraCFe::Hora(const QString &hhmmss) { return QTime::fromString(hhmmss, u"hhmmss"_s); }

QString LeituraCFe::Chave(const QString &id) { return id.startsWith(u"CFe"_s) ? id.mid(3) : id; }

void LeituraCFe::Gravar(const QString &arquivo, const QByteArray &bytes)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ENexoSATErro(u"Erro ao gravar o arquivo: "_s + arquivo);
}

}  // namespace kivo

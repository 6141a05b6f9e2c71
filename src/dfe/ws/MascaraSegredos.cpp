/*
 * Hides secrets in XML by regular expression rather than by a parser, so text that is not
 * well-formed is handled too; the input is not changed, a masked copy is returned.
 */
#include "dfe/ws/MascaraSegredos.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

QString MascaraSegredos::Mascara() { return u"********"_s; }

QString MascaraSegredos::Elementos(const QString &xml, const QStringList &nomes)
{
    QString r = xml;
    for (const QString &nome : nomes) {
        // The name is matched literally and the lazy body stops at the first closing tag, so two
        // elements of one name are masked separately: "abc" and "de" both become eight asterisks.
        const QRegularExpression re(u"(<"_s + QRegularExpression::escape(nome) + u"(?:\\s[^>]*)?>)(.*?)(</"_s
                                        + QRegularExpression::escape(nome) + u">)"_s,
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        r.replace(re, u"\\1"_s + Mascara() + u"\\3"_s);
    }
    return r;
}

QString MascaraSegredos::Parametros(const QString &xml, const QStringList &nomes)
{
    QString r = xml;
    for (const QString &nome : nomes) {
        // Valor must follow its Nome directly, with only white space between them.
        const QRegularExpression re(u"(<Parametro>\\s*<Nome>\\s*"_s + QRegularExpression::escape(nome)
                                        + u"\\s*</Nome>\\s*<Valor>)(.*?)(</Valor>)"_s,
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        r.replace(re, u"\\1"_s + Mascara() + u"\\3"_s);
    }
    return r;
}

}  // namespace kivo

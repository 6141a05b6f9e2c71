/*
 * Supplies the alert texts and the character-level helpers that the NF-e writer files share:
 * replacing unsupported characters, escaping XML content and checking one agency code, each
 * working only on its arguments.
 */
#include "nfe/model/TNFeWComum.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace kivo {

// A const at namespace scope has internal linkage by default; the extern declarations in the
// included header are what let the other writer files link to these texts.
const QString msgNenhumValor = u"Nenhum valor informado"_s;
const QString msgInvalido = u"Conteúdo inválido"_s;
const QString msgMaior = u"Tamanho maior que o máximo permitido"_s;
const QString msgLimite = u"Número de ocorrências maior que o máximo permitido - Máximo "_s;
const QString msgCaracteres = u"Caracteres não suportados substituídos por espaço"_s;
const QString msgNegativo = u"Valor negativo não permitido"_s;

QString SomenteLatin1(const QString &texto, bool &trocados)
{
    trocados = false;
    QString resultado;
    resultado.reserve(texto.size());
    // Works on whole code points, so a character stored as a surrogate pair, such as an emoji,
    // turns into one blank instead of two. A tab also becomes a blank; only CR and LF survive
    // below 0x20.
    for (char32_t c : texto.toUcs4()) {
        const bool quebra = c == u'\r' || c == u'\n';
        if ((c < 0x20 && !quebra) || (c >= 0x7F && c < 0xA0) || c > 0xFF) {
            resultado.append(u' ');
            trocados = true;
        } else {
            resultado.append(QChar(char16_t(c)));
        }
    }
    return resultado;
}

QString EscaparXml(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    // A single pass over the input, so the ampersand of an entity just appended is never escaped
    // again.
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'&': resultado += u"&amp;"_s; break;
        case u'<': resultado += u"&lt;"_s; break;
        case u'>': resultado += u"&gt;"_s; break;
        case u'"': resultado += u"&quot;"_s; break;
        case u'\'': resultado += u"&#39;"_s; break;
        default: resultado += c;
        }
    }
    return resultado;
}

bool CodigoANVISAValido(const QString &codigo)
{
    if (codigo == u"ISENTO"_s)
        return true;
    if (codigo.size() != 13)
        return false;
    for (QChar c : codigo) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

}  // namespace kivo

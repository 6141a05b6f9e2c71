#pragma once

#include <QString>

namespace kivo {

// Text clean-up, padding and document masks shared by the forms and the data modules.
class FuncoesTexto {
public:
    // The text without any of the 28 punctuation characters of RemoveCaracteresSet().
    static QString RemoveCaracteres(const QString &text);
    static QString RemoveCaracteresSet();
    // The text as it comes back from the US-ASCII code page: accented letters become their
    // plain letters, any other character outside ASCII becomes '?'.
    static QString RemoveAcentos(const QString &text);
    // The text cut to the length, or padded on the right with the fill character to it.
    static QString CompletaDireita(const QString &text, QChar fill, int length);
    // With an empty `character`, the digits of the text in order; otherwise the text without
    // every occurrence of `character`.
    static QString SomenteNumeros(const QString &text, const QString &character = {});
    // The digits of the text punctuated by their count: 11 as a CPF, 14 as a CNPJ, 15 as
    // "***.***.***/****-**"; any other count fills 14 places (cut, or padded with blanks).
    static QString MascaraCpfCnpj(const QString &text);
    // 14 characters get the CNPJ punctuation, 11 the CPF one; anything else gives "".
    static QString FormataCPFCNPJ(const QString &text);
    static QString Spaces(int count);
    // Pads with blanks to the width: on the left (right-aligned) when `left` is true.
    static QString Alinha(const QString &text, int width, bool left);
};

}  // namespace kivo

/*
 * Shapes values into text of known width or mask for the printouts: money, padded and spread
 * columns, wrapped paragraphs, and the usual masks of Brazilian documents. The functions keep no
 * state between calls beyond constant tables, and each returns a new string. The document masks
 * first strip the input to its digits and then choose a layout by how many remain. Widths count
 * characters, and only Quebrar leaves printer tags out of the count.
 */
#include "nfe/printouts/TextoImpressao.h"

#include "platform/money/NumberFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo::TextoImpressao {

namespace {

QString soDigitos(const QString &texto)
{
    QString r;
    for (QChar c : texto)
        if (c.isDigit())
            r += c;
    return r;
}

// Columns a text takes on paper: tags print nothing.
int colunas(const QString &texto)
{
    // Matches only lower-case letters and underscores between the brackets: "<n>Total</n>" counts
    // 5 columns, while a tag with a digit in it would count in full.
    static const QRegularExpression tag(u"</?[a-z_]+>"_s);
    return int(QString(texto).remove(tag).size());
}

}  // namespace

// The sign is put in front without looking at the value; a null QChar means none.
QString Moeda(const Currency &valor, QChar sinal)
{
    const QString texto = NumberFormat::money(valor);
    return sinal.isNull() ? texto : QString(sinal) + texto;
}

// Fills but never cuts: 7 with three digits is "007", 1234 with three stays "1234".
QString Zeros(qint64 numero, int digitos) { return u"%1"_s.arg(numero, digitos, 10, QChar(u'0')); }

// The qMax matters because QString::left returns the whole string for a negative length.
QString PadR(const QString &texto, int n) { return texto.left(qMax(0, n)).leftJustified(qMax(0, n), u' '); }

QString PadL(const QString &texto, int n) { return texto.left(qMax(0, n)).rightJustified(qMax(0, n), u' '); }

QString PadC(const QString &texto, int n, QChar preenche)
{
    const QString t = texto.left(qMax(0, n));
    // An odd remainder goes to the right: "ABC" in 10 columns gets 3 fill characters before and 4
    // after.
    const int antes = int((n - t.size()) / 2);
    return (QString(antes, preenche) + t).leftJustified(n, preenche);
}

QString Quebrar(const QString &texto, int n)
{
    if (n <= 0)
        return texto;
    QStringList saida;
    // An empty paragraph still yields one empty line, so blank lines in the text survive.
    for (const QString &paragrafo : QString(texto).replace(u"\r\n"_s, u"\n"_s).split(u'\n')) {
        QString linha;
        for (QString palavra : paragrafo.split(u' ')) {
            // Blanks at the start of a paragraph vanish here, since an empty line simply takes the
            // next word.
            if (linha.isEmpty()) {
                linha = palavra;
            } else if (colunas(linha) + 1 + colunas(palavra) <= n) {
                linha += u' ' + palavra;
            } else {
                saida << linha;
                linha = palavra;
            }
            // Cuts an overlong word, 25 letters at n = 10 becoming 10, 10 and an open line of 5. A
            // line holding tags is left whole, because a cut by characters could split a tag.
            while (colunas(linha) > n && linha.size() == colunas(linha)) {
                saida << linha.left(n);
                linha = linha.mid(n);
            }
        }
        saida << linha;
    }
    return saida.join(u"\r\n"_s);
}

QString Espalhar(const QString &texto, int n)
{
    // Cutting before the split keeps fields plus bars within n, so each gap has at least one
    // blank.
    const QString t = texto.left(qMax(0, n)).trimmed();
    QStringList campos = t.split(u'|');
    if (campos.size() == 1)
        return PadR(t, n);
    int ocupado = 0;
    for (QString &c : campos) {
        c = c.trimmed();
        ocupado += int(c.size());
    }
    const int vaos = int(campos.size()) - 1;
    const int livres = qMax(0, n - ocupado);
    const int cada = livres / vaos;
    const int sobra = livres % vaos;
    QString r = campos.first();
    // For "A|BB|C" in 11 columns, 7 blanks are free for 2 gaps: 3 each and 1 over, so the gaps are
    // 3 and 4.
    for (int i = 1; i <= vaos; ++i)
        r += QString(cada + (i > vaos - sobra ? 1 : 0), u' ') + campos.at(i);
    return r;
}

QString FormatarCNPJCPF(const QString &documento)
{
    const QString d = soDigitos(documento);
    if (d.isEmpty())
        return {};
    if (d.size() == 14)
        return u"%1.%2.%3/%4-%5"_s.arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    // Keeps the last 11 digits and restores lost leading zeros: 1234567890 prints as
    // 012.345.678-90.
    const QString c = d.right(11).rightJustified(11, u'0');
    return u"%1.%2.%3-%4"_s.arg(c.mid(0, 3), c.mid(3, 3), c.mid(6, 3), c.mid(9, 2));
}

QString FormatarCEP(int cep)
{
    // The number type loses a leading zero, so 1310100 is filled to 01310100 and prints as
    // 01310-100.
    const QString d = Zeros(cep, 8);
    return d.left(5) + u'-' + d.mid(5);
}

QString FormatarFone(const QString &fone)
{
    const QString d = soDigitos(fone);
    // Two digits of area code, then 4+4 or 5+4: 1133334444 becomes (11)3333-4444. Other lengths
    // come back as typed, trimmed.
    if (d.size() == 10)
        return u"(%1)%2-%3"_s.arg(d.left(2), d.mid(2, 4), d.mid(6));
    if (d.size() == 11)
        return u"(%1)%2-%3"_s.arg(d.left(2), d.mid(2, 5), d.mid(7));
    return fone.trimmed();
}

QString FormatarIE(const QString &ie, const QString &uf)
{
    // Masks of each state ('0' a digit); a state with two lengths has both.
    static const QHash<QString, QStringList> mascaras = {
        {u"AC"_s, {u"00.000.000/000-00"_s}},     {u"AL"_s, {u"000000000"_s}},
        {u"AP"_s, {u"000000000"_s}},             {u"AM"_s, {u"00.000.000-0"_s}},
        {u"BA"_s, {u"000000-00"_s, u"0000000-00"_s}}, {u"CE"_s, {u"00000000-0"_s}},
        {u"DF"_s, {u"00000000000-00"_s}},        {u"ES"_s, {u"00000000-0"_s}},
        {u"GO"_s, {u"00.000.000-0"_s}},          {u"MA"_s, {u"000000000"_s}},
        {u"MT"_s, {u"0000000000-0"_s}},          {u"MS"_s, {u"000000000"_s}},
        {u"MG"_s, {u"000.000.000/0000"_s}},      {u"PA"_s, {u"00-000000-0"_s}},
        {u"PB"_s, {u"00000000-0"_s}},            {u"PR"_s, {u"00000000-00"_s}},
        {u"PE"_s, {u"0000000-00"_s, u"00.0.000.0000000-0"_s}}, {u"PI"_s, {u"000000000"_s}},
        {u"RJ"_s, {u"00.000.00-0"_s}},           {u"RN"_s, {u"00.000.000-0"_s, u"00.0.000.000-0"_s}},
        {u"RS"_s, {u"000/0000000"_s}},           {u"RO"_s, {u"0000000000000-0"_s}},
        {u"RR"_s, {u"00000000-0"_s}},            {u"SC"_s, {u"000.000.000"_s}},
        {u"SP"_s, {u"000.000.000.000"_s}},       {u"SE"_s, {u"00000000-0"_s}},
        {u"TO"_s, {u"00000000000"_s}},
    };
    const QString texto = ie.trimmed();
    const QString d = soDigitos(texto);
    // Letters ("ISENTO") or anything but digits and mask signs: as given.
    if (d.isEmpty() || d.size() != QString(texto).remove(u'.').remove(u'-').remove(u'/').size())
        return texto;
    // The digit count picks the mask: for BA, 8 digits give 123456-78 and 9 give 1234567-89. The
    // equal count also keeps d.at(i++) within range.
    for (const QString &mascara : mascaras.value(uf.trimmed().toUpper())) {
        if (mascara.count(u'0') != d.size())
            continue;
        QString r;
        int i = 0;
        for (QChar c : mascara)
            r += c == u'0' ? d.at(i++) : c;
        return r;
    }
    return texto;
}

QString EmBlocos(const QString &chave)
{
    const QString d = soDigitos(chave);
    QStringList blocos;
    // A 44-digit key gives 11 groups; with other lengths the last group may be shorter.
    for (int i = 0; i < d.size(); i += 4)
        blocos << d.mid(i, 4);
    return blocos.join(u' ');
}

}  // namespace kivo::TextoImpressao

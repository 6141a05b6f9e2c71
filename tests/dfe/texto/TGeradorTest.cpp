/*
 * Pins down the exact text that TGerador produces, by driving one instance per situation and
 * comparing its public buffers with expected strings. Field calls append to ArquivoFormatoXML and
 * report problems in ListaDeAlertas instead of stopping, so many cases check both. Group calls
 * open an element, or close it when the name starts with a slash; they also move the path quoted
 * in alerts, the indentation level and the current TXT group, so call order decides the result.
 * Options act on the calls made after they are set. For TXT output the layout is assigned before
 * the first group, and gtAjustarRegistros runs after the last one.
 */
#include "dfe/ENexoDFeException.h"
#include "dfe/texto/TGerador.h"
#include "dfe/texto/TextoXML.h"
#include "platform/money/Currency.h"
#include "platform/money/Decimal.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kivo;
using namespace Qt::StringLiterals;
using enum TTipoCampo;

namespace {

// Parses from text so the value is exact and no binary double is involved. The parse result is
// dereferenced at once, so pass only literals that are valid decimals.
QVariant dec(const char *texto) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(texto))); }

// Rebuilds an alert in the default format, so the tests state only the parts that vary. Outside
// any group nivel is empty, which gives for example "TAG: ID:B02/x(Campo) - Nenhum valor
// informado."
QString alerta(const QString &id, const QString &tag, const QString &descricao, const QString &msg,
               const QString &nivel = QString())
{
    return u"TAG:"_s + nivel + u" ID:"_s + id + u'/' + tag + u'(' + descricao + u") - "_s + msg + u'.';
}

struct CasoCampo {
    const char *nome;
    TTipoCampo tipo;
    QVariant valor;
    // For numbers this is a width to pad with zeros; for tcStr a shorter text is kept as it is and
    // raises an alert.
    int min;
    int max;
    // 1 means required, 0 means omitted when empty or zero, and -1 means the field is neither
    // checked nor written.
    int ocorrencias;
    QString xml;
    QString msg;  // the alert message, empty for none
};

}  // namespace

// One table of (type, value, sizes, occurrence) -> element and alert, for every field kind.
TEST(TGerador, wCampoEveryKind)
{
    const QDate data(2024, 5, 7);
    // Hour, minute, second, day and month all have one digit, so a format that forgets a leading
    // zero fails.
    const QDateTime momento(data, QTime(8, 5, 9));
    // Day zero of the OLE date scale. The writer takes it for "no date": an optional field is
    // omitted, a required one becomes an empty element with an alert, just as with a null QDate.
    const QDate zero(1899, 12, 30);
    // An overlong value raises an alert but is written whole, never cut. In decimal kinds the
    // point is not counted: 12345.67 fits a max of 7, and 1.5 with a min of 6 becomes 0001.50.
    // Rounding goes half away from zero, so -2.345 gives -2.35, while the alert quotes the value
    // before rounding. The raw currency 123455 is 12.3455 and gives 12.35. A tcInt that is
    // fractional, not numeric or beyond 32 bits becomes 0 without an alert. Optional zeros are
    // left out even where padding would make them 00000000.
    const CasoCampo casos[] = {
        {"int padded", tcInt, 5, 2, 2, 1, u"<x>05</x>"_s, {}},
        {"int from decimal", tcInt, dec("12.000"), 1, 9, 1, u"<x>12</x>"_s, {}},
        {"int not integral", tcInt, dec("1.5"), 1, 9, 1, u"<x>0</x>"_s, {}},
        {"int text", tcInt, u"42"_s, 1, 9, 1, u"<x>42</x>"_s, {}},
        {"int not a number", tcInt, u"abc"_s, 1, 9, 1, u"<x>0</x>"_s, {}},
        {"int too big for 32 bits", tcInt, qint64(5000000000), 1, 10, 1, u"<x>0</x>"_s, {}},
        {"int optional zero", tcInt, 0, 1, 8, 0, QString(), {}},
        {"int optional zero padded", tcInt, 0, 8, 8, 0, QString(), {}},
        {"int required zero", tcInt, 0, 1, 8, 1, u"<x>0</x>"_s, {}},
        {"int negative", tcInt, -12, 1, 9, 1, u"<x>-12</x>"_s, {}},
        {"int too long", tcInt, 12345, 1, 4, 1, u"<x>12345</x>"_s, u"Tamanho maior que o máximo permitido [12345]"_s},
        {"int64", tcInt64, qint64(9876543210123), 1, 15, 1, u"<x>9876543210123</x>"_s, {}},
        {"de2", tcDe2, dec("10"), 1, 15, 1, u"<x>10.00</x>"_s, {}},
        {"de2 rounds half away", tcDe2, dec("2.345"), 1, 15, 1, u"<x>2.35</x>"_s, {}},
        {"de2 negative rounds away", tcDe2, dec("-2.345"), 1, 15, 1, u"<x>-2.35</x>"_s, {}},
        {"de2 from currency", tcDe2, QVariant::fromValue(Currency::fromRaw(123455)), 1, 15, 1, u"<x>12.35</x>"_s, {}},
        {"de2 from binary double", tcDe2, 0.285, 1, 15, 1, u"<x>0.29</x>"_s, {}},
        {"de2 from int", tcDe2, 7, 1, 15, 1, u"<x>7.00</x>"_s, {}},
        {"de2 optional zero", tcDe2, dec("0"), 1, 15, 0, QString(), {}},
        {"de2 required zero", tcDe2, dec("0"), 1, 15, 1, u"<x>0.00</x>"_s, {}},
        {"de2 not a number", tcDe2, u"abc"_s, 1, 15, 1, u"<x>0.00</x>"_s, {}},
        {"de2 padded to min+1", tcDe2, dec("1.5"), 6, 15, 1, u"<x>0001.50</x>"_s, {}},
        {"de2 too long", tcDe2, dec("1234567.891"), 1, 8, 1, u"<x>1234567.89</x>"_s,
         u"Tamanho maior que o máximo permitido [1234567.891]"_s},
        {"de2 fits with the point", tcDe2, dec("12345.67"), 1, 7, 1, u"<x>12345.67</x>"_s, {}},
        {"de1", tcDe1, dec("0.25"), 1, 15, 1, u"<x>0.3</x>"_s, {}},
        {"de3", tcDe3, dec("1.0005"), 1, 15, 1, u"<x>1.001</x>"_s, {}},
        {"de4", tcDe4, dec("3.14159"), 1, 15, 1, u"<x>3.1416</x>"_s, {}},
        {"de5", tcDe5, dec("1"), 1, 15, 1, u"<x>1.00000</x>"_s, {}},
        {"de6", tcDe6, dec("0.0000005"), 1, 15, 1, u"<x>0.000001</x>"_s, {}},
        {"de7", tcDe7, dec("2"), 1, 15, 1, u"<x>2.0000000</x>"_s, {}},
        {"de8", tcDe8, dec("0.123456789"), 1, 15, 1, u"<x>0.12345679</x>"_s, {}},
        {"de10", tcDe10, dec("12345678901.0123456789"), 1, 30, 1, u"<x>12345678901.0123456789</x>"_s, {}},
        {"str", tcStr, u"  abc  "_s, 1, 60, 1, u"<x>abc</x>"_s, {}},
        {"str required empty", tcStr, QString(), 1, 60, 1, u"<x/>"_s, u"Nenhum valor informado"_s},
        {"str required empty min 0", tcStr, QString(), 0, 60, 1, u"<x/>"_s, {}},
        {"str optional empty", tcStr, u"   "_s, 1, 60, 0, QString(), {}},
        {"str too short", tcStr, u"ab"_s, 3, 60, 1, u"<x>ab</x>"_s, u"Tamanho menor que o mínimo permitido [ab]"_s},
        {"str too long", tcStr, QString(70, u'a'), 1, 60, 1, u"<x>"_s + QString(70, u'a') + u"</x>"_s,
         u"Tamanho maior que o máximo permitido ["_s + QString(70, u'a') + u']'},
        {"str accents count once", tcStr, u"Ação"_s, 4, 4, 1, u"<x>Acao</x>"_s, {}},
        {"str from decimal", tcStr, dec("1.50"), 1, 9, 1, u"<x>1.5</x>"_s, {}},
        {"strorig through the filter", tcStrOrig, u" a "_s, 1, 9, 1, u"<x>a</x>"_s, {}},
        {"esp digits", tcEsp, u"0123"_s, 1, 9, 1, u"<x>0123</x>"_s, {}},
        {"esp letters", tcEsp, u"12a"_s, 1, 9, 1, u"<x>12a</x>"_s, u"Conteúdo inválido"_s},
        {"numstr padded", tcNumStr, u"12"_s, 5, 9, 1, u"<x>00012</x>"_s, {}},
        {"numstr optional empty", tcNumStr, QString(), 5, 9, 0, QString(), {}},
        {"dat", tcDat, data, 10, 10, 1, u"<x>2024-05-07</x>"_s, {}},
        {"dat from date-time", tcDat, momento, 10, 10, 1, u"<x>2024-05-07</x>"_s, {}},
        {"dat zero optional", tcDat, zero, 10, 10, 0, QString(), {}},
        {"dat zero required", tcDat, zero, 10, 10, 1, u"<x/>"_s, u"Nenhum valor informado"_s},
        {"dat null required", tcDat, QDate(), 10, 10, 1, u"<x/>"_s, u"Nenhum valor informado"_s},
        {"datcfe", tcDatCFe, data, 8, 8, 1, u"<x>20240507</x>"_s, {}},
        {"datvcto", tcDatVcto, data, 10, 10, 1, u"<x>07/05/2024</x>"_s, {}},
        {"datbol", tcDatBol, data, 8, 8, 1, u"<x>07052024</x>"_s, {}},
        {"dathor", tcDatHor, momento, 19, 19, 1, u"<x>2024-05-07T08:05:09</x>"_s, {}},
        {"dathor of a date", tcDatHor, data, 19, 19, 1, u"<x>2024-05-07T00:00:00</x>"_s, {}},
        {"dathorcfe", tcDatHorCFe, momento, 14, 14, 1, u"<x>20240507080509</x>"_s, {}},
        {"hor", tcHor, QTime(23, 59, 1), 8, 8, 1, u"<x>23:59:01</x>"_s, {}},
        {"hor of a date-time", tcHor, momento, 8, 8, 1, u"<x>08:05:09</x>"_s, {}},
        {"hor midnight optional", tcHor, QTime(0, 0), 8, 8, 0, QString(), {}},
        {"horcfe", tcHorCFe, QTime(7, 6, 5), 6, 6, 1, u"<x>070605</x>"_s, {}},
        {"boolstr", tcBoolStr, true, 4, 5, 1, u"<x>true</x>"_s, {}},
        {"boolstr false", tcBoolStr, false, 4, 5, 1, u"<x>false</x>"_s, {}},
        {"skipped", tcStr, QString(99, u'a'), 1, 2, -1, QString(), {}},
    };
    for (const CasoCampo &caso : casos) {
        // A new writer per row, because XML and alerts pile up in the instance and would leak into
        // the next case.
        TGerador g;
        g.wCampo(caso.tipo, u"B02"_s, u"x"_s, caso.min, caso.max, caso.ocorrencias, caso.valor, u"Campo"_s);
        EXPECT_EQ(g.ArquivoFormatoXML, caso.xml) << caso.nome;
        // A row without a message expects an empty list, so an alert nobody asked for fails the
        // case too.
        const QStringList esperados = caso.msg.isEmpty() ? QStringList() : QStringList{alerta(u"B02"_s, u"x"_s, u"Campo"_s, caso.msg)};
        EXPECT_EQ(g.ListaDeAlertas, esperados) << caso.nome;
    }
}

TEST(TGerador, wCampoExamplesAndOptions)
{
    TGerador g;
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, 5);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<cUF>05</cUF>"_s);
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty());

    // Each option gets its own writer, since options stay set for all later calls on the instance.
    TGerador suprimir;
    // Drops the decimals only when they are all zero: 10.00 becomes 10, but 10.5 keeps both places
    // as 10.50.
    suprimir.Opcoes.SuprimirDecimais = true;
    suprimir.wCampo(tcDe2, u"W07"_s, u"vProd"_s, 1, 15, 1, dec("10"));
    suprimir.wCampo(tcDe2, u"W07"_s, u"vProd"_s, 1, 15, 1, dec("10.5"));
    // With this option the point counts towards the size. 12.50 has five characters against a max
    // of 4, so this call raises the one alert expected below; the two before it have a max of 15.
    suprimir.wCampo(tcDe2, u"W07"_s, u"vProd"_s, 1, 4, 1, dec("12.5"));  // max not widened
    EXPECT_EQ(suprimir.ArquivoFormatoXML, u"<vProd>10</vProd><vProd>10.50</vProd><vProd>12.50</vProd>"_s);
    EXPECT_EQ(suprimir.ListaDeAlertas.size(), 1);

    TGerador virgula;
    virgula.Opcoes.DecimalChar = u',';
    virgula.wCampo(tcDe2, u"W07"_s, u"vProd"_s, 1, 15, 1, dec("10"));
    EXPECT_EQ(virgula.ArquivoFormatoXML, u"<vProd>10,00</vProd>"_s);

    TGerador longo;
    // With this off, an empty value is written as an opening and closing pair instead of the short
    // form.
    longo.Opcoes.TagVaziaNoFormatoResumido = false;
    longo.Prefixo = u"ds:"_s;
    // Blanks around the tag name and the attributes are trimmed, otherwise they would end up
    // inside the markup. The attribute survives on the empty element here, unlike in the short
    // form.
    longo.wCampo(tcStr, u" X1 "_s, u" v "_s, 0, 9, 1, QString(), QString(), true, u" Id=\"a\" "_s);
    longo.wCampo(tcStr, u"X1"_s, u"v"_s, 0, 9, 1, u"a"_s, QString(), true, u"Id=\"a\""_s);
    EXPECT_EQ(longo.ArquivoFormatoXML, u"<ds:v Id=\"a\"></ds:v><ds:v Id=\"a\">a</ds:v>"_s);

    TGerador validar;
    // The checks still run and fill the alert list, but nothing is appended to the XML.
    validar.Opcoes.SomenteValidar = true;
    validar.wCampo(tcStr, u"X1"_s, u"v"_s, 1, 9, 1, QString());
    EXPECT_EQ(validar.ArquivoFormatoXML, QString());
    EXPECT_EQ(validar.ListaDeAlertas.size(), 1);

    // Without the text filter the value goes as it is.
    TGerador cru;
    cru.wCampo(tcStr, u"X1"_s, u"v"_s, 0, 99, 1, u"<a>&amp;</a>"_s, QString(), false);
    EXPECT_EQ(cru.ArquivoFormatoXML, u"<v><a>&amp;</a></v>"_s);
}

TEST(TGerador, TextFilter)
{
    TGerador g;
    // Accents are removed and markup characters escaped in the same pass, so the value cannot open
    // an element of its own.
    g.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 1, u"Ação & <b>"_s);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<xNome>Acao &amp; &lt;b&gt;</xNome>"_s);

    TGerador comAcento;
    // Keeping accents does not switch off escaping: the quote and the apostrophe still become
    // references.
    comAcento.Opcoes.RetirarAcentos = false;
    comAcento.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 1, u"Ação & <b> \"'"_s);
    EXPECT_EQ(comAcento.ArquivoFormatoXML, u"<xNome>Ação &amp; &lt;b&gt; &quot;&#39;</xNome>"_s);

    // By default a line break is removed without leaving a blank, so the two words run together.
    EXPECT_EQ(PrepararTextoXML(true, u"linha 1\r\nlinha 2"_s), u"linha 1linha 2"_s);
    // The last argument replaces each break. "\r\n" counts as one break and yields a single ";",
    // and a lone "\r" or "\n" yields one as well.
    EXPECT_EQ(PrepararTextoXML(true, u"linha 1\r\nlinha 2\rlinha 3\nfim"_s, true, true, u";"_s),
              u"linha 1;linha 2;linha 3;fim"_s);
    // A replacement that is itself a line break must survive the filter, although breaks in the
    // input do not.
    EXPECT_EQ(PrepararTextoXML(true, u"a\r\nb"_s, true, true, u"\n"_s), u"a\nb"_s);
    EXPECT_EQ(PrepararTextoXML(true, u"  a    b  "_s), u"a b"_s);
    // With false as the first argument, inner runs of blanks are kept; with true, as above, they
    // shrink to one.
    EXPECT_EQ(PrepararTextoXML(false, u"a    b"_s), u"a    b"_s);
    EXPECT_EQ(PrepararTextoXML(true, u"Nº 5, 2ª via, 30° ÀÉÎÕÜ çñ ×÷ Øø ß ÿ"_s), u"N 5, 2 via, 30 AEIOU cn x/ 00 B y"_s);
    EXPECT_EQ(PrepararTextoXML(true, u"\tTab\t"_s), u"Tab"_s);

    // Characters outside Windows-1252 become blanks and the writer says so.
    TGerador fora;
    // The last sign lies outside the basic plane and takes two UTF-16 units. However many blanks
    // the two signs leave, they collapse into the single one before "ok".
    fora.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, u"Caf\u00e9 \u2615 \U0001F600 ok"_s, u"Produto"_s);
    EXPECT_EQ(fora.ArquivoFormatoXML, u"<xProd>Cafe ok</xProd>"_s);
    // ASSERT rather than EXPECT, because first() must not be called on an empty list. The alert
    // quotes the filtered text, not the original.
    ASSERT_EQ(fora.ListaDeAlertas.size(), 1);
    EXPECT_EQ(fora.ListaDeAlertas.first(),
              alerta(u"I04"_s, u"xProd"_s, u"Produto"_s, u"Caracteres não suportados substituídos por espaço [Cafe ok]"_s));
    // Signs of the code page (en dash, euro) are blanked as before, without an alert.
    TGerador dentro;
    dentro.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, u"A \u2013 B \u20AC"_s);
    EXPECT_EQ(dentro.ArquivoFormatoXML, u"<xProd>A B</xProd>"_s);
    EXPECT_TRUE(dentro.ListaDeAlertas.isEmpty());
    // Control characters never reach the XML, accents or not.
    TGerador controle;
    controle.Opcoes.RetirarAcentos = false;
    controle.wCampo(tcStr, u"I04"_s, u"xProd"_s, 1, 120, 1, u"A\u0001B\u0008C"_s);
    EXPECT_EQ(controle.ArquivoFormatoXML, u"<xProd>A B C</xProd>"_s);
    EXPECT_EQ(controle.ListaDeAlertas.size(), 1);
}

TEST(TGerador, GroupsPathAndIndentation)
{
    TGerador g;
    // A list bounded by bars of groups to leave out of the alert path, each given by name and
    // first attribute. That is why the paths expected below start at det and not at NFe.
    g.FIgnorarTagNivel = u"|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"_s;
    g.wGrupo(u"NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""_s);
    g.wGrupo(u"infNFe versao=\"4.00\" Id=\"NFe1\""_s);
    // The attributes stay in the path, so an alert tells which item it belongs to.
    g.wGrupo(u"det nItem=\"1\""_s, u"H01"_s);
    g.wGrupo(u"prod"_s, u"I01"_s);
    g.wCampo(tcStr, u"I02"_s, u"cProd"_s, 1, 60, 1, QString(), u"Código do produto"_s);
    g.wGrupo(u"/prod"_s);
    // Closing prod removed only the last step of the path, so this alert must show det alone.
    g.wCampo(tcStr, u"H02"_s, u"infAdProd"_s, 1, 60, 1, QString());
    // The name starts with "det" on purpose: opening and closing it inside det must not disturb
    // the removal of det from the path. The empty path in the vNF alert proves it.
    g.wGrupo(u"detExport"_s);
    g.wGrupo(u"/detExport"_s);
    g.wGrupo(u"/det"_s);
    g.wCampo(tcStr, u"W01"_s, u"vNF"_s, 1, 60, 1, QString());
    g.wGrupo(u"/infNFe"_s);
    g.wGrupo(u"/NFe"_s);
    EXPECT_EQ(g.ListaDeAlertas,
              (QStringList{alerta(u"I02"_s, u"cProd"_s, u"Código do produto"_s, u"Nenhum valor informado"_s,
                                  u"<det nItem=\"1\"><prod>"_s),
                           alerta(u"H02"_s, u"infAdProd"_s, QString(), u"Nenhum valor informado"_s, u"<det nItem=\"1\">"_s),
                           alerta(u"W01"_s, u"vNF"_s, QString(), u"Nenhum valor informado"_s)}));
    // Every opened group was closed, so both path and level must be back at their start; a
    // leftover would shift whatever is written next.
    EXPECT_EQ(g.FTagNivel, QString());
    EXPECT_EQ(g.Opcoes.FNivelIdentacao, 0);
    EXPECT_TRUE(g.ArquivoFormatoXML.startsWith(u"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao"_s));
    EXPECT_TRUE(g.ArquivoFormatoXML.endsWith(u"</detExport></det><vNF/></infNFe></NFe>"_s));

    TGerador identado;
    // Indentation uses three blanks per level and ends lines with CRLF. An opening group tag goes
    // on its own line, while a field keeps its value on the same line as its tags.
    identado.Opcoes.IdentarXML = true;
    identado.wGrupo(u"a"_s);
    identado.wGrupo(u"b"_s);
    identado.wCampo(tcStr, u"1"_s, u"c"_s, 0, 9, 1, u"v"_s, QString(), true, u"k=\"1\""_s);
    // The short form of an empty element drops the attribute, hence the bare <d/> expected below.
    identado.wCampo(tcStr, u"1"_s, u"d"_s, 0, 9, 1, QString(), QString(), true, u"k=\"1\""_s);
    identado.wGrupo(u"/b"_s);
    identado.wGrupo(u"/a"_s);
    EXPECT_EQ(identado.ArquivoFormatoXML,
              u"<a>\r\n   <b>\r\n      <c k=\"1\">v</c>\r\n      <d/>\r\n   </b>\r\n</a>\r\n"_s);

    TGerador prefixado;
    // The prefix goes on both the opening and the closing tag, and the path must still be cleared
    // when the group closes.
    prefixado.Prefixo = u"ds:"_s;
    prefixado.wGrupo(u"Signature"_s);
    prefixado.wGrupo(u"/Signature"_s);
    EXPECT_EQ(prefixado.ArquivoFormatoXML, u"<ds:Signature></ds:Signature>"_s);
    EXPECT_EQ(prefixado.FTagNivel, QString());
}

TEST(TGerador, AlertTemplateAndText)
{
    TGerador g;
    // %TAG% appears twice to prove that every occurrence is replaced, not just the first.
    g.Opcoes.FormatoAlerta = u"%TAG%|%TAG%|%ID%|%MSG%|%DESCRICAO%|%TAGNIVEL%"_s;
    g.wGrupo(u"emit"_s);
    // The description is trimmed before it goes into the template.
    g.wAlerta(u"C02"_s, u"CNPJ"_s, u"  CNPJ do emitente "_s, u"Conteúdo inválido"_s);
    // A message made only of blanks adds no alert, so the list still holds one entry.
    g.wAlerta(u"C02"_s, u"CNPJ"_s, u"x"_s, u"   "_s);
    EXPECT_EQ(g.ListaDeAlertas, QStringList{u"CNPJ|CNPJ|C02|Conteúdo inválido|CNPJ do emitente|<emit>"_s});

    // The text is appended as given, without escaping, so the caller answers for its being valid
    // markup.
    g.wTexto(u"<?xml version=\"1.0\"?>"_s);
    EXPECT_EQ(g.ArquivoFormatoXML, u"<emit><?xml version=\"1.0\"?>"_s);
}

TEST(TGerador, CNPJAndCPFFields)
{
    struct Caso {
        const char *nome;
        QString doc;
        bool obrigatorio;
        // Whether a short number is filled up with leading zeros before it is written.
        bool zeros;
        QString xml;
        QStringList tagsAlerta;
    };
    // Punctuation is stripped and the digit count picks the element: up to 11 digits appear here
    // as CPF, 13 and 14 as CNPJ. "1.234.567-80" has nine digits, gets two zeros and becomes
    // 00123456780, whose check digits fail, hence the CPF alert. Without padding, a length that is
    // neither 11 nor 14 raises a second alert under CNPJ-CPF. A required but empty document gives
    // <CNPJ/> without any alert.
    const Caso casos[] = {
        {"cpf typed", u"529.982.247-25"_s, true, true, u"<CPF>52998224725</CPF>"_s, {}},
        {"cnpj typed", u"11.222.333/0001-81"_s, true, true, u"<CNPJ>11222333000181</CNPJ>"_s, {}},
        {"cpf padded", u"1.234.567-80"_s, true, true, u"<CPF>00123456780</CPF>"_s, {u"CPF"_s}},
        {"13 digits, no zeros", u"1122233300018"_s, true, false, u"<CNPJ>1122233300018</CNPJ>"_s, {u"CNPJ"_s, u"CNPJ-CPF"_s}},
        {"13 digits padded", u"1222333000181"_s, true, true, u"<CNPJ>01222333000181</CNPJ>"_s, {u"CNPJ"_s}},
        {"invalid cpf", u"52998224724"_s, true, true, u"<CPF>52998224724</CPF>"_s, {u"CPF"_s}},
        {"10 digits, no zeros", u"5299822472"_s, true, false, u"<CPF>5299822472</CPF>"_s, {u"CPF"_s, u"CNPJ-CPF"_s}},
        {"empty optional", QString(), false, true, QString(), {}},
        {"empty required", QString(), true, false, u"<CNPJ/>"_s, {}},
    };
    for (const Caso &caso : casos) {
        TGerador g;
        g.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, caso.doc, caso.obrigatorio, caso.zeros);
        EXPECT_EQ(g.ArquivoFormatoXML, caso.xml) << caso.nome;
        QStringList tags;
        // Cuts the tag out of each alert: the text after the first "/" and up to the next "(", so
        // "ID:C02/CPF(" yields CPF. std::as_const keeps the loop from detaching the shared Qt
        // list.
        for (const QString &linha : std::as_const(g.ListaDeAlertas))
            tags.append(linha.section(u'/', 1).section(u'(', 0, 0));
        EXPECT_EQ(tags, caso.tagsAlerta) << caso.nome;
    }
    TGerador misto;
    misto.wCampoCNPJCPF(u"C02"_s, u"C02a"_s, u"12345"_s, true, false);
    // The combined alert comes last and joins both ids with a hyphen.
    EXPECT_EQ(misto.ListaDeAlertas.last(), alerta(u"C02-C02a"_s, u"CNPJ-CPF"_s, u"CNPJ/CPF"_s, u"Conteúdo inválido"_s));

    TGerador brasil;
    brasil.wCampoCNPJ(u"ZD02"_s, u"11.222.333/0001-81"_s, 1058, true);
    // The last check digit is wrong (82 instead of 81). The number is still written, and only the
    // alert reports it.
    brasil.wCampoCNPJ(u"ZD02"_s, u"11.222.333/0001-82"_s, 1058, true);
    brasil.wCampoCPF(u"E03a"_s, u"529.982.247-25"_s, 1058, true);
    EXPECT_EQ(brasil.ArquivoFormatoXML, u"<CNPJ>11222333000181</CNPJ><CNPJ>11222333000182</CNPJ><CPF>52998224725</CPF>"_s);
    EXPECT_EQ(brasil.ListaDeAlertas, QStringList{alerta(u"ZD02"_s, u"CNPJ"_s, u"CNPJ(MF)"_s, u"Conteúdo inválido"_s)});

    TGerador exterior;
    // For a country other than 1058 the given number is not written: an empty element takes its
    // place, with no alert, whichever value the last argument has.
    exterior.wCampoCNPJ(u"ZD02"_s, u"11222333000181"_s, 249, true);
    exterior.wCampoCPF(u"E03a"_s, u"52998224725"_s, 249, false);
    EXPECT_EQ(exterior.ArquivoFormatoXML, u"<CNPJ/><CPF/>"_s);
    EXPECT_TRUE(exterior.ListaDeAlertas.isEmpty());
}

TEST(TGerador, SalvarArquivo)
{
    QTemporaryDir pasta;
    TGerador g;
    g.wCampo(tcStr, u"1"_s, u"a"_s, 0, 9, 1, u"ã"_s);
    // Switched between two fields on purpose: what is already written stays as it was, so the file
    // holds a plain "a" followed by an accented one.
    g.Opcoes.RetirarAcentos = false;
    g.wCampo(tcStr, u"1"_s, u"a"_s, 0, 9, 1, u"ã"_s);
    g.ArquivoFormatoTXT = u"A|1|"_s;
    const QString xml = pasta.filePath(u"nota.xml"_s);
    EXPECT_TRUE(g.SalvarArquivo(xml));
    QFile lido(xml);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // The bytes are compared raw to fix the encoding: UTF-8 without a byte order mark, and a CRLF
    // added at the end.
    EXPECT_EQ(lido.readAll(), QByteArray("<a>a</a><a>\xC3\xA3</a>\r\n"));
    const QString txt = pasta.filePath(u"nota.txt"_s);
    EXPECT_TRUE(g.SalvarArquivo(txt, TFormatoGravacao::fgTXT));
    QFile lidoTxt(txt);
    ASSERT_TRUE(lidoTxt.open(QIODevice::ReadOnly));
    EXPECT_EQ(lidoTxt.readAll(), QByteArray("A|1|\r\n"));
    // A folder that does not exist must raise the exception, not merely return false.
    EXPECT_THROW(g.SalvarArquivo(pasta.filePath(u"nao/existe/nota.xml"_s)), ENexoDFeException);
}

TEST(TGerador, TxtLayoutMode)
{
    TGerador g;
    // Each entry is a group id in angle brackets followed by a record to copy when that group
    // opens, and one id may own several records. Names ending in ¨ are slots that fields or
    // attributes of the same name fill, whatever their case; ^ID^ receives the argument of
    // gtAjustarRegistros.
    g.LayoutArquivoTXT = QStringList{
        u"<A01>   NOTA FISCAL|1|"_s,
        u"<A01>   A|VERSAO¨|^ID^|"_s,
        u"<B01>   B|CUF¨|CNF¨|NATOP¨|"_s,
        u"<B12A>   B12A|REFNFE¨|"_s,
        u"<B20A>   B20A|CUF¨|"_s,
        u"<C01>   C|XNOME¨|"_s,
    };
    // The versao attribute fills the VERSAO slot, so no separate field call is needed for it.
    g.wGrupo(u"infNFe versao=\"4.00\" Id=\"NFe123\""_s, u"A01"_s);
    g.wGrupo(u"ide"_s, u"B01"_s);
    g.wCampo(tcInt, u"B02"_s, u"cUF"_s, 2, 2, 1, 35);
    // An optional zero writes no value, yet its slot must stay as an empty column: "35||VENDA"
    // keeps natOp in the third place.
    g.wCampo(tcInt, u"B03"_s, u"cNF"_s, 8, 8, 0, 0);
    g.wCampo(tcStr, u"B04"_s, u"natOp"_s, 1, 60, 1, u"VENDA"_s);
    g.wGrupo(u"NFref"_s, u"B12A"_s);
    g.wCampo(tcStr, u"B13"_s, u"refNFe"_s, 44, 44, 1, u"4310"_s);
    g.wGrupo(u"/NFref"_s);
    g.wGrupo(u"refNF"_s, u"B20A"_s);  // opened, nothing written
    g.wGrupo(u"/refNF"_s);
    g.wGrupo(u"/ide"_s);
    EXPECT_EQ(g.IDNivel, u"A01"_s);  // the enclosing group is current again
    // Must come after all groups. In the text checked below no slot marks remain, the B20A record
    // that received nothing is gone, and B12A appears as B12a.
    g.gtAjustarRegistros(u"NFe123"_s);
    EXPECT_EQ(g.ArquivoFormatoTXT, u"NOTA FISCAL|1|\r\nA|4.00|NFe123|\r\nB|35||VENDA|\r\nB12a|4310|\r\n"_s);

    // Without a layout the TXT operations change nothing but the current group.
    TGerador semLayout;
    semLayout.ArquivoFormatoTXT = u"x"_s;
    // The id is given in lower case and must be stored in upper case.
    semLayout.gtNivel(u"b01"_s);
    semLayout.gtCampo(u"cUF"_s, u"35"_s);
    semLayout.gtAjustarRegistros(u"NFe1"_s);
    EXPECT_EQ(semLayout.ArquivoFormatoTXT, u"x"_s);
    EXPECT_EQ(semLayout.IDNivel, u"B01"_s);
}

// Fields written in a group after one of its sub-groups has closed fill the group's records; a field
// fills only what its own group's opening brought in, never what an earlier element of a repeated
// group left unfilled; and a "|" in a value cannot split its record.
TEST(TGerador, TxtRegistrosDoGrupoCertoSemBarraNosValores)
{
    TGerador g;
    g.LayoutArquivoTXT = QStringList{
        u"<C01>C|XNOME¨|IE¨|"_s,
        u"<C05>C05|XLGR¨|"_s,
        u"<I18>I18|NDI¨|VAFRMM¨|"_s,
    };
    g.wGrupo(u"emit"_s, u"C01"_s);
    // The bar would split the record into one column too many, so the TXT gets a blank in its
    // place and an alert quotes the original value.
    g.wCampo(tcStr, u"C03"_s, u"xNome"_s, 1, 60, 1, u"Loja A|B"_s);
    g.wGrupo(u"enderEmit"_s, u"C05"_s);
    g.wCampo(tcStr, u"C06"_s, u"xLgr"_s, 1, 60, 1, u"Rua"_s);
    g.wGrupo(u"/enderEmit"_s);
    // By now the C05 record stands after the C01 one. The value must still reach the IE slot of
    // C01, whose group became current again when enderEmit closed.
    g.wCampo(tcStr, u"C17"_s, u"IE"_s, 1, 14, 1, u"123"_s);
    g.wGrupo(u"/emit"_s);
    g.wGrupo(u"DI"_s, u"I18"_s);
    g.wCampo(tcStr, u"I19"_s, u"nDI"_s, 1, 12, 1, u"1"_s);  // no vAFRMM for this one
    g.wGrupo(u"/DI"_s);
    g.wGrupo(u"DI"_s, u"I18"_s);
    g.wCampo(tcStr, u"I19"_s, u"nDI"_s, 1, 12, 1, u"2"_s);
    // The first DI left its VAFRMM slot open. Filling the first open slot in the text would give
    // "I18|1|9.50|", so the search must begin at the record this DI opened.
    g.wCampo(tcDe2, u"I23a"_s, u"vAFRMM"_s, 1, 15, 1, 9.5);
    g.wGrupo(u"/DI"_s);
    g.gtAjustarRegistros(u"NFe1"_s);
    EXPECT_EQ(g.ArquivoFormatoTXT, u"C|Loja A B|123|\r\nC05|Rua|\r\nI18|1||\r\nI18|2|9.50|\r\n"_s);
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(g.ListaDeAlertas.first().contains(u"TXT"_s));
    EXPECT_TRUE(g.ListaDeAlertas.first().contains(u"Loja A|B"_s));
}

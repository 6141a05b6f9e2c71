/*
 * Checks single fields of a fiscal document and reshapes a few for printing. Checks on
 * registrations and barcodes go to ValidadorDocumento and ValidadorInscricaoEstadual, which answer
 * a reason as text; an empty reason becomes true here. The other checks strip the mask where one
 * is expected, settle the length, and then search a constant list or recompute a check digit with
 * the helpers at the top. Nothing is remembered between calls, but the year checks read the
 * program's clock, so their answer for the same text changes with time.
 */
#include "dfe/validacao/Validacoes.h"

#include "dfe/validacao/ValidadorDocumento.h"
#include "dfe/validacao/ValidadorInscricaoEstadual.h"
#include "platform/Clock.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// A bar stands on both sides of each code, the first and the last included, so a search for
// "|0132|" cannot match across two neighbours. Codes keep their leading zeros, and the search text
// must have four digits too.
const QString tabelaPaises = QStringLiteral(
    "|"
    "9946|0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|"
    "0728|0736|0779|0809|9950|0817|0833|0850|0876|0884|2291|0906|0973|0990|0981|1015|"
    "1058|1082|1112|0310|1155|1198|1279|1457|1414|1490|1511|1546|1376|1538|7889|1589|"
    "1600|1635|5118|7412|1651|1694|1732|1775|8885|1830|1872|1902|1937|1961|1988|1953|"
    "1996|2003|2321|7838|2356|2402|6874|2445|2399|2437|2470|2461|2453|2496|2518|7544|"
    "2534|2550|2593|8702|2674|2712|1619|2755|2810|2852|2895|2917|2933|2976|3018|3050|"
    "3093|3131|3174|1504|3379|3255|3298|3344|3310|3417|3450|3514|3557|3573|3611|3654|"
    "3727|3697|3751|3794|3832|3867|3913|3999|1508|3964|4030|4111|4200|4235|4260|4278|"
    "4316|4340|4383|4405|4421|4456|4472|4499|4502|4525|4553|4588|4618|4642|4677|3595|"
    "4723|4740|4766|4774|4855|4880|4885|4936|0930|4995|4901|5053|4944|4952|4979|4985|"
    "5010|5070|5088|5177|5215|5258|5282|5312|5355|5380|5428|5487|5568|9970|5665|5738|"
    "5754|5780|5800|5452|5762|5860|5894|5932|5991|6033|6114|6076|9903|6238|6254|6289|"
    "6408|6475|6602|6700|6750|6769|6858|6781|6777|6904|6912|6971|7102|7153|6955|6980|"
    "6998|0699|7005|7200|7056|7285|7358|7370|7315|7447|7480|7501|7595|7600|7641|7676|"
    "7706|7722|7765|7803|7919|7820|7951|8001|8109|8052|8150|8206|8230|8249|8273|8281|"
    "8311|8338|8451|8478|5517|8486|8508|8583|8630|8664|8737|8907|6653|8958|");

// These codes carry no leading zero, because the search text comes from QString::number. The bars
// keep 101 from being found inside 1101.
const QString tabelaServicos = QStringLiteral(
    "|"
    "101|102|103|104|105|106|107|108|201|302|303|304|305|401|402|403|404|405|406|407|"
    "408|409|410|411|412|413|414|415|416|417|418|419|420|421|422|423|501|502|503|504|"
    "505|506|507|508|509|601|602|603|604|605|701|702|703|704|705|706|707|708|709|710|"
    "711|712|713|716|717|718|719|720|721|722|801|802|901|902|903|1001|1002|1003|1004|1005|"
    "1006|1007|1008|1009|1010|1101|1102|1103|1104|1201|1202|1203|1204|1205|1206|1207|1208|1209|1210|1211|"
    "1212|1213|1214|1215|1216|1217|1302|1303|1304|1305|1401|1402|1403|1404|1405|1406|1407|1408|1409|1410|"
    "1411|1412|1413|1501|1502|1503|1504|1505|1506|1507|1508|1509|1510|1511|1512|1513|1514|1515|1516|1517|"
    "1518|1601|1701|1702|1703|1704|1705|1706|1708|1709|1710|1711|1712|1713|1714|1715|1716|1717|1718|1719|"
    "1720|1721|1722|1723|1724|1801|1901|2001|2002|2003|2101|2201|2301|2401|2501|2502|2503|2504|2601|2701|"
    "2801|2901|3001|3101|3201|3301|3401|3501|3601|3701|3801|3901|4001|");

// An empty text gives true, so callers test the size themselves. The comparison takes ASCII digits
// only, unlike QChar::isDigit, which accepts digits of other scripts.
bool somenteDigitosValidacao(const QString &texto)
{
    for (QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Needs a position inside the text and a digit there; neither is tested.
int digito(const QString &texto, qsizetype posicao)
{
    return texto.at(posicao).unicode() - u'0';
}

// Two-digit year near the current one (the window is read from the program's clock).
bool anoProximo(int ano, int tolerancia)
{
    // With the clock at 2030 and a tolerance of 1, the years 29, 30 and 31 pass.
    const int atual = Clock::today().year() % 100;
    return ano >= atual - tolerancia && ano <= atual + tolerancia;
}

// Modulo-11 digit with the weights 1, 2, 3 ... from the right.
int digitoPesosCrescentes(const QString &digitos)
{
    // The weights do not wrap, so the leftmost of 19 digits weighs 19. The last digit weighs 1,
    // not 2 as in DigitoModulo11: "12" gives 2*1 + 1*2 = 4 and the digit 7, where DigitoModulo11
    // gives 4.
    int soma = 0;
    int peso = 1;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i)
        soma += digito(digitos, i) * peso++;
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

QString SomenteNumeros(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            resultado.append(c);
    }
    return resultado;
}

QString SemMascara(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (QChar c : texto)
        if (!u" (),-./"_s.contains(c))
            resultado.append(c);
    return resultado;
}

QString SomenteNumerosELetras(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (QChar c : texto) {
        // Accented letters fail both range tests and are dropped like the mask.
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
            resultado.append(c);
        else if (c >= u'a' && c <= u'z')
            resultado.append(c.toUpper());
    }
    return resultado;
}

bool DocumentoECNPJ(const QString &documento)
{
    const QString caracteres = SomenteNumerosELetras(documento);
    // The sizes differ exactly when a letter survived: "12A" has three characters but two digits.
    return caracteres.size() > 11 || SomenteNumeros(caracteres).size() != caracteres.size();
}

int DigitoModulo11(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        // A character that counts 0 still uses up a weight, so a mask left in the text would shift
        // the weights of everything to its left.
        const int valor = ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) ? c.unicode() - u'0' : 0;
        soma += valor * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool CNPJValido(const QString &cnpj) { return ValidadorDocumento::validarCNPJ(cnpj).isEmpty(); }

bool CPFValido(const QString &cpf) { return ValidadorDocumento::validarCPF(cpf).isEmpty(); }

bool CNPJouCPFValido(const QString &doc)
{
    // An 11-character number with a letter in it takes the CNPJ path and is refused there for its
    // length.
    return DocumentoECNPJ(doc) ? CNPJValido(doc) : CPFValido(doc);
}

bool InscricaoEstadualValida(const QString &ie, const QString &uf)
{
    return ValidadorInscricaoEstadual::validar(ie, uf).isEmpty();
}

bool GTINValido(const QString &gtin) { return ValidadorDocumento::validarGTIN(gtin).isEmpty(); }

bool PrefixoGTINValido(const QString &gtin) { return ValidadorDocumento::validarPrefixoGTIN(gtin).isEmpty(); }

bool CodigoUFValido(int codigo)
{
    // The points on both sides keep a one-digit code such as 1 from matching inside ".12.".
    static const QString codigos = u".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91."_s;
    return codigos.contains(u'.' + QString::number(codigo) + u'.');
}

bool SiglaUFValida(const QString &sigla)
{
    // Whole abbreviations only: a text such as "AC.AL" is no state.
    static const QStringList siglas = u"AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX"_s.split(u'.');
    return siglas.contains(sigla);
}

bool AnoMesValido(const QString &aamm)
{
    // The size comes first because the digit test accepts an empty text. The year may be any two
    // digits: "2412" passes and "2413" does not.
    if (aamm.size() != 4 || !somenteDigitosValidacao(aamm))
        return false;
    const int mes = aamm.mid(2).toInt();
    return mes >= 1 && mes <= 12;
}

bool CodigoMunicipioValido(int codigo)
{
    // This has to come before the general rule, which would refuse the code because 99 is no
    // state.
    if (codigo == 9999999)
        return true;
    const QString texto = QString::number(codigo);
    // Cities created after the check-digit rule have codes that do not follow it.
    static const QString excecoes = u"|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|"_s;
    // A listed city is recognised by its first six digits and must then match in full: 2201919
    // passes, while 2201911, which the digit rule would accept, is refused.
    if (excecoes.contains(u'|' + texto.left(6)))
        return excecoes.contains(u'|' + texto + u'|');
    // A negative number of six digits also makes seven characters, so the digit test is needed to
    // refuse its sign.
    if (texto.size() != 7 || !somenteDigitosValidacao(texto))
        return false;
    if (!CodigoUFValido(texto.left(2).toInt()) || texto.mid(2, 4) == u"0000"_s)
        return false;
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
        // Weights 1 and 2 alternate from the left, and a two-digit product counts as the sum of
        // its digits. For 3550308 that is 3 + 1 + 5 + 0 + 3 + 0 = 12, remainder 2, digit 8.
        const int produto = digito(texto, i) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    const int resto = soma % 10;
    return digito(texto, 6) == (resto == 0 ? 0 : 10 - resto);
}

int CodigoPaisValido(int codigo)
{
    if (codigo < 0)
        return -1;
    // Padding gives the form used in the table and guarantees the four positions read below: 132
    // becomes "0132".
    const QString texto = QStringLiteral("%1").arg(codigo, 4, 10, QLatin1Char('0')).right(4);
    if (tabelaPaises.contains(u'|' + texto + u'|'))
        return 1;
    // Only codes absent from the table get here. For 1066 the sum is 4 + 0 + 12 = 16, remainder 5,
    // digit 6, so the answer is 0; 1067 gives -1.
    const int resto = (4 * digito(texto, 0) + 3 * digito(texto, 1) + 2 * digito(texto, 2)) % 11;
    const int esperado = resto < 2 ? 0 : 11 - resto;
    return digito(texto, 3) == esperado ? 0 : -1;
}

bool CodigoListaServicoValido(int item)
{
    return tabelaServicos.contains(u'|' + QString::number(item) + u'|');
}

bool ModeloNFReferenciadaValido(int modelo, double versao)
{
    if (versao < 4.0)
        return modelo == 1;
    return modelo == 1 || modelo == 2;
}

bool CodigoNVEValido(const QString &nve)
{
    // The exact size guards the two at() calls and leaves four characters for the digit test.
    if (nve.size() != 6)
        return false;
    auto letra = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    return letra(nve.at(0)) && letra(nve.at(1)) && somenteDigitosValidacao(nve.mid(2));
}

bool NumeroREValido(const QString &nre)
{
    const QString digitos = SomenteNumeros(nre);
    // The test is on the digits left after stripping, so a text holding only separators counts as
    // not filled in.
    if (digitos.isEmpty() || digitos == u"000000000000"_s)
        return true;
    if (digitos.size() != 12)
        return false;
    // Three digits cannot exceed 999, so in effect only the sequence 000 is refused. The seven
    // digits between year and sequence are not examined.
    const int sequencia = digitos.mid(9, 3).toInt();
    return anoProximo(digitos.left(2).toInt(), 1) && sequencia >= 1 && sequencia <= 999;
}

bool NumeroDrawbackValido(const QString &ndraw)
{
    QString digitos = SomenteNumeros(ndraw);
    // Dropping the prefix first puts the year at the start in both forms.
    if (digitos.size() == 11)
        digitos.remove(0, 2);
    if (digitos.size() != 9)
        return false;
    // The check digit covers the year too. With the clock at 2030, 300000014 passes: 3*9 + 1*2 =
    // 29, remainder 7, digit 4.
    return anoProximo(digitos.left(2).toInt(), 2) && digito(digitos, 8) == DigitoModulo11(digitos.left(8));
}

bool NumeroRECOPIValido(const QString &nrecopi)
{
    const QString digitos = SomenteNumeros(nrecopi);
    if (digitos.size() != 20)
        return false;
    // The second check digit is computed over 19 digits, the first check digit among them.
    return digito(digitos, 18) == digitoPesosCrescentes(digitos.left(18))
        && digito(digitos, 19) == digitoPesosCrescentes(digitos.left(19));
}

bool InscricaoSuframaValida(const QString &isuf)
{
    const QString digitos = SomenteNumeros(isuf);
    // The ninth digit is read below, so shorter numbers must leave here.
    if (digitos.size() <= 8)
        return false;
    int soma = 0;
    // Weights run from 9 down to 2: 100000002 passes, with sum 9 and digit 2.
    for (int i = 0; i < 8; ++i)
        soma += digito(digitos, i) * (9 - i);
    const int resto = soma % 11;
    return digito(digitos, 8) == (resto < 2 ? 0 : 11 - resto);
}

QString NumeroDocumentoComPontos(const QString &numero)
{
    // With truncation on, a longer text keeps its first nine characters: "1234567890" prints as
    // "123.456.789".
    const QString texto = numero.trimmed().rightJustified(9, u'0', true);
    return texto.left(3) + u'.' + texto.mid(3, 3) + u'.' + texto.mid(6, 3);
}

QString InteiroComZeros(qint64 valor, int largura)
{
    if (largura <= 0)
        return {};
    // A number wider than the field loses its leading digits: (123456, 5) gives "23456".
    return (QString(largura, u'0') + QString::number(valor)).right(largura);
}

QString AjustarNumeroLogradouro(bool ajustar, const QString &nro)
{
    const QString texto = nro.trimmed();
    // Texts such as "S/N" or "12A" come back trimmed but otherwise unchanged, and the trimming
    // happens even when `ajustar` is false.
    if (!ajustar || texto.isEmpty() || !somenteDigitosValidacao(texto))
        return texto;
    if (texto.size() == 1)
        return u"00"_s + texto;
    if (texto.size() == 2)
        return u'0' + texto;
    return texto;
}

}  // namespace kivo

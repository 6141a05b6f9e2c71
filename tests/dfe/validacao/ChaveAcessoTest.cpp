/*
 * Exercises the 44-character access key from both ends: keys are built from their fields, checked
 * as a whole, and taken apart again by the field readers. Many cases start from 43 digits and let
 * comDigito add the check digit, so that a refusal comes from the field under test and not from a
 * digit that no longer fits. Fixed keys with known digits pin the arithmetic itself, since
 * comDigito relies on the same calculation. Codes drawn at random are judged by the rules for
 * permitted codes, not by fixed values.
 */
#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"

#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// A key of model 65 of a valid CNPJ, with its check digit, from its 43 digits.
QString comDigito(const QString &chave43)
{
    int digito = -1;
    EXPECT_TRUE(CalcularDigitoChave(digito, chave43));
    return chave43 + QString::number(digito);
}

const QString cnpjValido = u"11222333000181"_s;

}  // namespace

TEST(ChaveAcesso, CheckDigitOfKnownKeys)
{
    struct Caso {
        const char *chave43;
        int digito;
    };
    // Weights run 2 to 9 from the right and start again. The first key sums to 224, remainder 4,
    // digit 11 - 4 = 7. A last digit of 4 instead of 1 adds 3 x 2 for 230, remainder 10, digit 1;
    // a 5 gives 232, remainder 1, and as 11 - 1 = 10 has two digits, 0 is written.
    const Caso casos[] = {
        {"3524050000000000000065001000000123110000001", 7},  // weighted sum 224, remainder 4
        {"3524050000000000000065001000000123110000004", 1},  // remainder 10
        {"3524050000000000000065001000000123110000005", 0},  // remainder 1
        {"4310100001234567890155999999999999199999998", 5},
        {"4310101234567890123455999999999999199999998", 0},
    };
    for (const Caso &caso : casos) {
        int digito = -1;
        EXPECT_TRUE(CalcularDigitoChave(digito, QString::fromLatin1(caso.chave43))) << caso.chave43;
        EXPECT_EQ(digito, caso.digito) << caso.chave43;
    }
    int digito = -1;
    // A wrong length resets the digit to 0 rather than leaving the -1, so only the return value
    // tells a failure from a true digit 0.
    EXPECT_FALSE(CalcularDigitoChave(digito, u"352405000000000000006500100000012311000000"_s));  // 42 digits
    EXPECT_EQ(digito, 0);
    // Prefix and spaces are dropped before counting: 43 digits remain, the same as in the first
    // case.
    EXPECT_TRUE(CalcularDigitoChave(digito, u"NFe 3524 0500 0000 0000 0000 6500 1000 0001 2311 0000 001"_s));
    EXPECT_EQ(digito, 7);
}

TEST(ChaveAcesso, MontarChaveAcesso)
{
    const QDateTime emissao(QDate(2024, 5, 17), QTime(10, 0));
    EXPECT_EQ(MontarChaveAcesso(35, u"00.000.000/0000-00"_s, 1, emissao, 123, 1, 10000001, 65),
              u"35240500000000000000650010000001231100000017"_s);
    // A CPF issuer: three zeros and the CPF at 7-20.
    const QString comCPF = MontarChaveAcesso(43, u"529.982.247-25"_s, 920, emissao, 5, 1, 12345679, 55);
    EXPECT_EQ(comCPF.mid(6, 14), u"00052998224725"_s);
    EXPECT_EQ(comCPF.size(), 44);
    EXPECT_TRUE(ChaveAcessoValida(comCPF));
    // Site form: the site digit and a 7-digit code.
    const QString comSite = MontarChaveAcesso(35, cnpjValido, 1, emissao, 9, 1, 7654321, 65, 3);
    EXPECT_EQ(comSite.mid(35, 8), u"37654321"_s);
    // Numbers wider than their field keep their first digits.
    EXPECT_EQ(MontarChaveAcesso(35, cnpjValido, 12345, emissao, 1, 1, 10000001, 65).mid(22, 3), u"123"_s);
    // A null date still fills its four places, with year 99 and month 12, so the fields after it
    // stay where the readers look for them.
    EXPECT_EQ(MontarChaveAcesso(35, cnpjValido, 1, QDateTime(), 1, 1, 10000001, 65).mid(2, 4), u"9912"_s);
    // A code below -1 becomes 0.
    EXPECT_EQ(CodigoNumericoDaChave(MontarChaveAcesso(35, cnpjValido, 1, emissao, 1, 1, -7, 65)), 0);
}

// An alphanumeric CNPJ goes into the key as it is; its letters weigh their ASCII code less 48.
TEST(ChaveAcesso, AlphanumericCNPJ)
{
    // A, B, C and D weigh 17, 18, 19 and 20. The weighted sum is 707, remainder 3, digit 8.
    const QString chave = u"35260812ABC34D000166650010000001231100000018"_s;
    EXPECT_EQ(MontarChaveAcesso(35, u"12.ABC.34D/0001-66"_s, 1, QDateTime(QDate(2026, 8, 3), QTime(9, 0)), 123, 1,
                                10000001, 65),
              chave);
    int digito = -1;
    EXPECT_TRUE(CalcularDigitoChave(digito, u"NFe"_s + chave.left(43)));
    EXPECT_EQ(digito, 8);
    for (const QString &valida : {chave, u"NFe"_s + chave, u"432608XT9CDVWJ000172650010000000451100000010"_s})
        EXPECT_TRUE(ChaveAcessoValida(valida)) << valida.toStdString();
    QString outroDigito = chave;
    outroDigito[43] = u'9';
    // Index 9 is the B of the CNPJ. As D it weighs 2 more, times 3, so the sum becomes 713,
    // remainder 9, and the digit would have to be 2.
    QString outraLetra = chave;
    outraLetra[9] = u'D';
    for (const QString &invalida : {outroDigito, outraLetra, chave.left(43) + u'X'})
        EXPECT_FALSE(ChaveAcessoValida(invalida)) << invalida.toStdString();
    EXPECT_EQ(DocumentoEmitenteDaChave(u"NFe"_s + chave), u"12ABC34D000166"_s);
    EXPECT_EQ(CodigoUFDaChave(chave), 35);
    EXPECT_EQ(ModeloDaChave(chave), u"65"_s);
    EXPECT_EQ(SerieDaChave(chave), 1);
    EXPECT_EQ(CodigoNumericoDaChave(chave), 10000001);
    EXPECT_EQ(DigitoDaChave(chave), 8);
    EXPECT_EQ(ChaveAcessoEmBlocos(chave), u"3526 0812 ABC3 4D00 0166 6500 1000 0001 2311 0000 0018"_s);
}

TEST(ChaveAcesso, DrawnCodesAreNeverForbiddenNorTheNumber)
{
    const QDateTime emissao(QDate(2024, 5, 17), QTime(10, 0));
    QSet<int> vistos;
    for (int i = 0; i < 300; ++i) {
        // Both 0 and -1 ask for a drawn code, the even rounds with one and the odd with the other.
        // The number 12345678 is a forbidden run as well; 4 is not, so there only the comparison
        // with the number can rule it out.
        const int nNF = i % 2 == 0 ? 12345678 : 4;
        const QString chave = MontarChaveAcesso(35, cnpjValido, 1, emissao, nNF, 1, i % 2 == 0 ? 0 : -1, 65);
        ASSERT_TRUE(ChaveAcessoValida(chave)) << chave.toStdString();
        const int codigo = CodigoNumericoDaChave(chave);
        EXPECT_TRUE(CodigoNumericoPermitido(codigo, nNF, 8)) << codigo;
        EXPECT_NE(codigo, nNF);
        vistos.insert(codigo);
    }
    EXPECT_GT(vistos.size(), 290);  // not a predictable sequence
    for (int i = 0; i < 200; ++i) {
        const int codigo = GerarCodigoAleatorio(0, 7);
        EXPECT_GE(codigo, 1);
        EXPECT_LE(codigo, 9999998);
        EXPECT_TRUE(CodigoNumericoPermitido(codigo, 0, 7));
    }
}

TEST(ChaveAcesso, ForbiddenNumericCodes)
{
    // Codes are judged padded to their width: 1234567 is 01234567, a rising run, and 90123456 is
    // one too because 9 is followed by 0.
    for (int codigo : {0, 11111111, 55555555, 99999999, 12345678, 90123456, 1234567})
        EXPECT_FALSE(CodigoNumericoPermitido(codigo, 1, 8)) << codigo;
    for (int codigo : {0, 1111111, 9999999, 1234567, 9012345, 123456})
        EXPECT_FALSE(CodigoNumericoPermitido(codigo, 1, 7)) << codigo;
    EXPECT_FALSE(CodigoNumericoPermitido(4242, 4242, 8));  // the document number
    EXPECT_TRUE(CodigoNumericoPermitido(12345679, 1, 8));
    EXPECT_TRUE(CodigoNumericoPermitido(12345678, 1, 7));  // a rising run of 8 is fine as a 7-digit code
    // As 00123456 the run is broken by the second zero, though the same number is refused above as
    // the 7-digit 0123456.
    EXPECT_TRUE(CodigoNumericoPermitido(123456, 1, 8));
}

TEST(ChaveAcesso, ChaveAcessoValida)
{
    const QString valida = comDigito(u"352405"_s + cnpjValido + u"65001000000123110000001"_s);
    EXPECT_TRUE(ChaveAcessoValida(valida));
    EXPECT_TRUE(ChaveAcessoValidaAux(valida));
    EXPECT_TRUE(ChaveAcessoValida(u"NFe"_s + valida));
    EXPECT_FALSE(ChaveAcessoValida(valida.left(43)));
    QString digitoErrado = valida;
    digitoErrado[43] = QChar(u'0' + (valida.back().digitValue() + 1) % 10);
    EXPECT_FALSE(ChaveAcessoValida(digitoErrado));
    // comDigito works out the digit anew for each altered key, so the arithmetic holds and only
    // the state, month or CNPJ can be the reason for refusal.
    EXPECT_FALSE(ChaveAcessoValida(comDigito(u"002405"_s + cnpjValido + u"65001000000123110000001"_s)));  // state 00
    EXPECT_FALSE(ChaveAcessoValida(comDigito(u"352413"_s + cnpjValido + u"65001000000123110000001"_s)));  // month 13
    EXPECT_FALSE(ChaveAcessoValida(comDigito(u"35240511222333000182"_s + u"65001000000123110000001"_s)));  // CNPJ
    EXPECT_TRUE(ChaveAcessoValida(comDigito(u"912405"_s + cnpjValido + u"65001000000123110000001"_s)));  // code 91
    // These two keys carry right check digits but issuer CNPJs that fail their own check.
    EXPECT_FALSE(ChaveAcessoValida(u"43101000012345678901559999999999991999999985"_s));
    EXPECT_FALSE(ChaveAcessoValida(u"43101012345678901234559999999999991999999980"_s));
    EXPECT_FALSE(ChaveAcessoValida(QString()));
}

TEST(ChaveAcesso, FieldReaders)
{
    const QString nfce = comDigito(u"352405"_s + cnpjValido + u"65001000000123110000001"_s);
    EXPECT_EQ(CodigoUFDaChave(nfce), 35);
    EXPECT_EQ(ModeloDaChave(nfce), u"65"_s);
    EXPECT_EQ(SerieDaChave(nfce), 1);
    EXPECT_EQ(TipoEmissaoDaChave(nfce), 1);
    EXPECT_EQ(CodigoNumericoDaChave(nfce), 10000001);
    EXPECT_EQ(DigitoDaChave(nfce), nfce.back().digitValue());
    EXPECT_EQ(DocumentoEmitenteDaChave(nfce), cnpjValido);

    // CF-e: the SAT serial at 23-31, a 6-digit code at 38-43, no emission mode.
    const QString cfe = comDigito(u"352405"_s + cnpjValido + u"59"_s + u"900004019"_s + u"000123"_s + u"456789"_s);
    EXPECT_EQ(SerieDaChave(cfe), 900004019);
    EXPECT_EQ(TipoEmissaoDaChave(cfe), 0);
    EXPECT_EQ(CodigoNumericoDaChave(cfe), 456789);

    // Model 62 keeps a site digit, here the 2 before the code, out of the value read.
    const QString modelo62 = comDigito(u"352405"_s + cnpjValido + u"62001000000123121234567"_s);
    EXPECT_EQ(CodigoNumericoDaChave(modelo62), 1234567);

    EXPECT_EQ(CodigoUFDaChave(u"xx"_s), 0);
    EXPECT_EQ(SerieDaChave(QString()), 0);
    EXPECT_EQ(CodigoNumericoDaChave(u"1234"_s), 0);
    EXPECT_EQ(DigitoDaChave(u"12a"_s), 2);
    EXPECT_EQ(DigitoDaChave(QString()), 0);
}

TEST(ChaveAcesso, DocumentoEmitenteByModel)
{
    // The CPF as the key holds it, filled to 14 places; DocumentoEmitenteDaChave gives back these
    // 14 characters when it takes the field for a CNPJ.
    const QString cpf = u"000"_s + u"52998224725"_s;
    struct Caso {
        QString meio;  // model, series, number, emission mode and code: digits 21-43
        bool ehCPF;
    };
    const Caso casos[] = {
        {u"55920000000001112345678"_s, true},    // series 910-969
        {u"55909000000001112345678"_s, false},
        {u"65969000000001112345678"_s, true},
        {u"55001000020001312345678"_s, true},    // mode 3: the digit at 30 is 2
        {u"55920000010001312345678"_s, false},   // mode 3: the series does not count
        {u"57001000000001312345678"_s, true},    // model 57, mode 3
        {u"57920000000001112345678"_s, false},
        {u"58920000000001112345678"_s, true},    // model 58: series 920-969
        {u"58910000000001112345678"_s, false},
        {u"59920000000001112345678"_s, false},   // other models: always the CNPJ
    };
    for (const Caso &caso : casos) {
        const QString chave = comDigito(u"352405"_s + cpf + caso.meio);
        EXPECT_EQ(DocumentoEmitenteDaChave(chave), caso.ehCPF ? u"52998224725"_s : cpf) << caso.meio.toStdString();
    }
}

TEST(ChaveAcesso, EmBlocos)
{
    const QString chave = u"35240500000000000000650010000001231100000017"_s;
    const QString blocos = ChaveAcessoEmBlocos(chave);
    EXPECT_EQ(blocos.size(), 54);
    EXPECT_EQ(blocos, u"3524 0500 0000 0000 0000 6500 1000 0001 2311 0000 0017"_s);
    // A short text is grouped as far as it goes, without its prefix and with no space at the end.
    EXPECT_EQ(ChaveAcessoEmBlocos(u"NFe123456"_s), u"1234 56"_s);
    EXPECT_EQ(ChaveAcessoEmBlocos(QString()), QString());
}

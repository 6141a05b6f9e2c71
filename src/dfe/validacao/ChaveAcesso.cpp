/*
 * Builds, checks and takes apart the 44-character access key. MontarChaveAcesso joins fixed-width
 * fields in this order: state, year and month, issuer, model, series, number, emission mode,
 * numeric code and check digit. The readers fetch them by position, so a changed width would shift
 * whatever follows it. Most readers clean the key first, and where a field's place or meaning
 * depends on the kind of document they look at the model before reading it.
 */
#include "dfe/validacao/ChaveAcesso.h"

#include "dfe/validacao/Validacoes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// Decimal text zero-padded to the width; a longer text keeps its first characters.
QString campo(qint64 valor, int largura)
{
    // The last argument cuts a longer text, so a field cannot push the ones after it out of place:
    // 1234 in three digits is "123".
    return QString::number(valor).rightJustified(largura, u'0', true);
}

// A run of digits of the key as a number; 0 when it is not all digits (or out of the key).
int numeroEm(const QString &digitos, int posicao, int tamanho)
{
    // Positions count from 1, as in a printed layout. Near the end of a short key mid returns
    // fewer characters, and the size test keeps such a piece from passing as a smaller number.
    const QString parte = digitos.mid(posicao - 1, tamanho);
    if (parte.size() != tamanho)
        return 0;
    bool ok = false;
    const int valor = parte.toInt(&ok);
    return ok ? valor : 0;
}

int modeloDosDigitos(const QString &digitos) { return numeroEm(digitos, 21, 2); }

// Codes too easy to guess: one digit repeated, or digits counting upwards. They are compared as
// numbers, so 0 stands for 00000000 and 1234567 for 01234567.
constexpr std::array<int, 20> proibidos8{0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                         77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                         56789012, 67890123, 78901234, 89012345, 90123456, 1234567};
constexpr std::array<int, 20> proibidos7{0,       1111111, 2222222, 3333333, 4444444, 5555555, 6666666,
                                         7777777, 8888888, 9999999, 1234567, 2345678, 3456789, 4567890,
                                         5678901, 6789012, 7890123, 8901234, 9012345, 123456};

}  // namespace

QString CaracteresDaChave(const QString &chave)
{
    const QString caracteres = SomenteNumerosELetras(chave);
    qsizetype inicio = 0;
    qsizetype fim = caracteres.size();
    // Only the ends are cut, which removes a prefix such as "NFe" while a letter between digits
    // stays.
    while (inicio < fim && !caracteres.at(inicio).isDigit())
        ++inicio;
    while (fim > inicio && !caracteres.at(fim - 1).isDigit())
        --fim;
    return caracteres.mid(inicio, fim - inicio);
}

bool CalcularDigitoChave(int &digito, const QString &chave43)
{
    // Set before the length test, so a failed call leaves 0 and not the caller's old value.
    digito = 0;
    const QString digitos = CaracteresDaChave(chave43);
    if (digitos.size() != 43)
        return false;
    digito = DigitoModulo11(digitos);
    return true;
}

int GerarCodigoAleatorio(int numero, int digitos)
{
    // Nine digits is the most that works here: the limit of 10^9 still fits an int, 10^10 would
    // not.
    digitos = qBound(1, digitos, 9);
    int limite = 1;
    for (int i = 0; i < digitos; ++i)
        limite *= 10;
    // Uniform over 0 .. 10^digitos - 2.
    int codigo = 0;
    do {
        // Draws until a code passes the check. With 8 digits the limit is 100000000 and the draw
        // runs from 0 to 99999998.
        codigo = static_cast<int>(QRandomGenerator::system()->bounded(quint32(limite - 1)));
    } while (!CodigoNumericoPermitido(codigo, numero, digitos));
    return codigo;
}

bool CodigoNumericoPermitido(int codigo, int numero, int digitos)
{
    if (codigo == numero)
        return false;
    if (digitos == 8)
        return std::find(proibidos8.begin(), proibidos8.end(), codigo) == proibidos8.end();
    if (digitos == 7)
        return std::find(proibidos7.begin(), proibidos7.end(), codigo) == proibidos7.end();
    return true;
}

QString MontarChaveAcesso(int cUF, const QString &CNPJCPF, int serie, const QDateTime &dEmi, int nNF, int tpEmis,
                          int cNF, int modelo, int site)
{
    // Both -1 and 0 ask for a drawn code, so repeated calls with the same data can give different
    // keys; to get the same key again, pass its cNF. Values below -1 write zeros.
    if (cNF == -1 || cNF == 0)
        cNF = GerarCodigoAleatorio(nNF, 8);
    else if (cNF < -1)
        cNF = 0;

    // A missing date is the zero date (December 1899), so the key keeps its 44 digits.
    const QDate data = dEmi.date().isValid() ? dEmi.date() : QDate(1899, 12, 30);
    // The widths 2 + 4 + 14 + 2 + 3 + 9 + 1 make 35 characters. An 11-digit CPF gets three zeros
    // in front, which DocumentoEmitenteDaChave skips again.
    QString chave = campo(cUF, 2) + data.toString(u"yyMM"_s)
                  + SomenteNumerosELetras(CNPJCPF).rightJustified(14, u'0', true) + campo(modelo, 2) + campo(serie, 3)
                  + campo(nNF, 9) + campo(tpEmis, 1);
    // Either branch adds eight characters, as 8 or as 1 + 7, to reach the 43 that the check digit
    // is computed over.
    if (site == -1)
        chave += campo(cNF, 8);
    else
        chave += campo(site, 1) + campo(cNF, 7);
    return chave + QString::number(DigitoModulo11(chave));
}

bool ChaveAcessoValida(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    if (digitos.size() != 44)
        return false;
    int digito = 0;
    if (!digitos.back().isDigit() || !CalcularDigitoChave(digito, digitos.left(43))
        || digito != digitos.back().unicode() - u'0')
        return false;
    if (!CodigoUFValido(digitos.left(2).toInt()) || !AnoMesValido(digitos.mid(2, 4)))
        return false;
    const QString emitente = DocumentoEmitenteDaChave(digitos);
    // The length of the document, 11 or 14, tells which of the two checks applies.
    return emitente.size() == 11 ? CPFValido(emitente) : CNPJValido(emitente);
}

bool ChaveAcessoValidaAux(const QString &chave) { return ChaveAcessoValida(chave); }

int CodigoUFDaChave(const QString &chave) { return numeroEm(CaracteresDaChave(chave), 1, 2); }

QString ModeloDaChave(const QString &chave) { return chave.mid(20, 2); }

int SerieDaChave(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    // Model 59 has a nine-digit field at 23 where the other models have a three-digit series.
    return modeloDosDigitos(digitos) == 59 ? numeroEm(digitos, 23, 9) : numeroEm(digitos, 23, 3);
}

int TipoEmissaoDaChave(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    return modeloDosDigitos(digitos) == 59 ? 0 : numeroEm(digitos, 35, 1);
}

int CodigoNumericoDaChave(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    switch (modeloDosDigitos(digitos)) {
    case 59: return numeroEm(digitos, 38, 6);
    // These models keep the digit at 36 apart, as MontarChaveAcesso does when it is given a site,
    // so the code starts at 37 with 7 digits.
    case 62: case 66: case 99: return numeroEm(digitos, 37, 7);
    default: return numeroEm(digitos, 36, 8);
    }
}

int DigitoDaChave(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    return digitos.isEmpty() || !digitos.back().isDigit() ? 0 : digitos.back().unicode() - u'0';
}

QString DocumentoEmitenteDaChave(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    // The issuer field covers positions 7 to 20; a CPF fills the last 11 of them, from 10 on.
    // Which reading holds depends on the model, the series and the emission mode.
    const QString cnpj = digitos.mid(6, 14);
    const QString cpf = digitos.mid(9, 11);
    const int serie = SerieDaChave(digitos);
    const int tpEmis = TipoEmissaoDaChave(digitos);
    switch (modeloDosDigitos(digitos)) {
    case 55:
    case 65:
        // Series 910-969 are those of issuers identified by CPF; in emission mode 3 the digit at 30 says.
        if (tpEmis == 3)
            return numeroEm(digitos, 30, 1) == 2 ? cpf : cnpj;
        return (serie >= 910 && serie <= 969) ? cpf : cnpj;
    case 57: return tpEmis == 3 ? cpf : cnpj;
    case 58: return (serie >= 920 && serie <= 969) ? cpf : cnpj;
    default: return cnpj;
    }
}

QString ChaveAcessoEmBlocos(const QString &chave)
{
    const QString digitos = CaracteresDaChave(chave);
    QString blocos;
    // The 44 characters of a full key make eleven blocks; the blank after the last one is trimmed
    // off.
    for (qsizetype i = 0; i < digitos.size(); i += 4)
        blocos += digitos.mid(i, 4) + u' ';
    return blocos.trimmed();
}

}  // namespace kivo

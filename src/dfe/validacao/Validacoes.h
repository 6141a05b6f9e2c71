#pragma once

#include <QString>

namespace kivo {

// Field checks of the fiscal documents. Each answers yes or no and never raises.

// The decimal digits of a text, in order.
QString SomenteNumeros(const QString &texto);
// The digits and the ASCII letters of a text, in order, the letters in upper case: a CNPJ or an access
// key without its mask (both may hold letters since the alphanumeric CNPJ).
QString SomenteNumerosELetras(const QString &texto);
// The text without blanks, "(", ")", ",", "-", "." and "/": what the suite's masks put into
// documents, registrations and phones; anything else (letters of either case) kept.
QString SemMascara(const QString &texto);
// A party's number is a CNPJ when, without its mask, it holds a letter or more than 11 characters.
bool DocumentoECNPJ(const QString &documento);

// Registrations and barcodes (rules in ValidadorDocumento and ValidadorInscricaoEstadual);
// an empty text is never valid.
bool CNPJValido(const QString &cnpj);
bool CPFValido(const QString &cpf);
// The CNPJ check when DocumentoECNPJ, the CPF check otherwise.
bool CNPJouCPFValido(const QString &doc);
bool InscricaoEstadualValida(const QString &ie, const QString &uf);
bool GTINValido(const QString &gtin);
bool PrefixoGTINValido(const QString &gtin);

// The 27 state codes of the IBGE table and the codes 90 and 91.
bool CodigoUFValido(int codigo);
// The 27 state abbreviations and "EX" (abroad), exact upper case.
bool SiglaUFValida(const QString &sigla);
// Four digits whose last two are a month.
bool AnoMesValido(const QString &aamm);
// IBGE city code with its check digit (9999999, abroad, is valid).
bool CodigoMunicipioValido(int codigo);
// 1: in the central bank's country table; 0: not in it but with a right check digit; -1: otherwise.
int CodigoPaisValido(int codigo);
// An item of the municipal service list without its point (101 for 1.01).
bool CodigoListaServicoValido(int item);
// Model of a referenced paper invoice: 1, and from layout 4.00 on also 2.
bool ModeloNFReferenciadaValido(int modelo, double versao);
// Two letters followed by four digits.
bool CodigoNVEValido(const QString &nve);
// Export registration: empty or all zeros, or 12 digits of a year near the current one and a sequence.
bool NumeroREValido(const QString &nre);
// Drawback act: 9 digits (11 with a two-digit prefix) of a year near the current one and a check digit.
bool NumeroDrawbackValido(const QString &ndraw);
// RECOPI: 20 digits, the last two of them check digits.
bool NumeroRECOPIValido(const QString &nrecopi);
// SUFRAMA registration: the ninth digit checks the first eight.
bool InscricaoSuframaValida(const QString &isuf);

// "1234" -> "000.001.234" (printouts).
QString NumeroDocumentoComPontos(const QString &numero);
// The last `largura` characters of the number with zeros in front: (123, 5) -> "00123".
QString InteiroComZeros(qint64 valor, int largura);
// Street number: with `ajustar`, a one- or two-digit number is padded to three ("5" -> "005").
QString AjustarNumeroLogradouro(bool ajustar, const QString &nro);

// Modulo-11 check digit over the characters with weights 2..9 (repeating) from the right, each character
// worth its ASCII code less 48 ('0'-'9' 0-9, 'A' 17 ... 'Z' 42, anything else 0); 0 when the remainder
// is 0 or 1.
int DigitoModulo11(const QString &digitos);

}  // namespace kivo

#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

// The 44-digit access key of an electronic fiscal document: cUF (2), YYMM (4), issuer CNPJ or
// zero-padded CPF (14), model (2), series (3), number (9), emission mode (1), numeric code (8),
// check digit (1). CF-e (model 59) keys carry the 9-digit SAT serial at 23-31 and a 6-digit code.
// An alphanumeric CNPJ goes into the key as it is, so a key is read as its digits and letters
// (CaracteresDaChave), and its check digit weighs each character by DigitoModulo11.

// The digits and letters of a key, without a prefix such as "NFe" or anything after the check digit:
// a key starts with the state code and ends with its check digit, both numeric.
QString CaracteresDaChave(const QString &chave);

// The key with its check digit. A cNF of 0 or -1 is drawn with GerarCodigoAleatorio(nNF, 8);
// with a site other than -1 the site digit and a 7-digit code replace the 8-digit code.
QString MontarChaveAcesso(int cUF, const QString &CNPJCPF, int serie, const QDateTime &dEmi, int nNF, int tpEmis,
                          int cNF, int modelo, int site = -1);

// Modulo-11 check digit of the first 43 characters; false (digit 0) when the text has not 43.
bool CalcularDigitoChave(int &digito, const QString &chave43);

// A random numeric code of `digitos` digits (7 or 8) that CodigoNumericoPermitido accepts, drawn
// from the system's cryptographic random source.
int GerarCodigoAleatorio(int numero, int digitos);
// False for the document number itself and for the forbidden codes of the width (all equal digits,
// rising runs).
bool CodigoNumericoPermitido(int codigo, int numero, int digitos);

// Full check: 44 characters, a numeric check digit that checks, state code, month and the issuer's CNPJ or CPF.
bool ChaveAcessoValida(const QString &chave);
// The same check, for the callers that use the second entry point.
bool ChaveAcessoValidaAux(const QString &chave);

// Field readers; each takes CaracteresDaChave first unless said otherwise, and answers 0 for a
// field that is not a number.
int CodigoUFDaChave(const QString &chave);
QString ModeloDaChave(const QString &chave);  // characters 21-22 of the text as given
int SerieDaChave(const QString &chave);  // the SAT serial for model 59
int TipoEmissaoDaChave(const QString &chave);  // 0 for model 59
int CodigoNumericoDaChave(const QString &chave);
int DigitoDaChave(const QString &chave);
// The issuer's CNPJ (14 characters) or CPF (11 digits), by the model's rules.
QString DocumentoEmitenteDaChave(const QString &chave);

// The characters in blocks of four separated by one blank, for printouts.
QString ChaveAcessoEmBlocos(const QString &chave);

}  // namespace kivo

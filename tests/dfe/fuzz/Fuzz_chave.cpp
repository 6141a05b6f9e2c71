// Feeds arbitrary text to the access-key readers and the document checks: no input may crash them,
// and a key they accept must read back consistently.

#include "dfe/validacao/ChaveAcesso.h"
#include "dfe/validacao/Validacoes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kivo;
using namespace Qt::StringLiterals;

// Results that are not compared are thrown away on purpose: those calls only look for crashes. A
// result that breaks a rule ends in abort(), which libFuzzer reports as a crash together with the
// input; 0 means the input was handled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    // The explicit length keeps embedded zero bytes and needs no terminator; invalid UTF-8 becomes
    // replacement characters, so each input gives a usable string.
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(dados), qsizetype(tamanho));

    const bool valida = ChaveAcessoValida(texto);
    CodigoUFDaChave(texto);
    ModeloDaChave(texto);
    SerieDaChave(texto);
    TipoEmissaoDaChave(texto);
    CodigoNumericoDaChave(texto);
    const QString emitente = DocumentoEmitenteDaChave(texto);
    const QString blocos = ChaveAcessoEmBlocos(texto);
    int digito = 0;
    const bool calculado = CalcularDigitoChave(digito, texto);

    const QString digitos = SomenteNumeros(texto);
    // One separator stands between groups of four digits and none at the end: 44 digits give 44 +
    // 43 / 4 = 54 characters, 4 digits stay 4.
    if (!digitos.isEmpty() && blocos.size() != digitos.size() + (digitos.size() - 1) / 4)
        abort();
    if (valida) {
        if (digitos.size() != 44 || emitente.isEmpty())
            abort();
        // The check digit is computed again from the first 43 digits and must equal the one the
        // key carries.
        int digitoChave = -1;
        if (!CalcularDigitoChave(digitoChave, digitos.left(43)) || digitoChave != DigitoDaChave(texto))
            abort();
        if (!CodigoUFValido(CodigoUFDaChave(texto)))
            abort();
    }
    if (calculado && (digito < 0 || digito > 9))
        abort();

    CNPJouCPFValido(texto);
    GTINValido(texto);
    PrefixoGTINValido(texto);
    InscricaoSuframaValida(texto);
    NumeroRECOPIValido(texto);
    NumeroDrawbackValido(texto);
    NumeroREValido(texto);
    CodigoNVEValido(texto);
    AnoMesValido(texto);
    NumeroDocumentoComPontos(texto);
    AjustarNumeroLogradouro(true, texto);
    // "XX" is no state, so the path for an unknown one runs as well.
    static const char *ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "XX"};
    for (const char *uf : ufs)
        InscricaoEstadualValida(texto, QString::fromLatin1(uf));
    if (tamanho >= 4) {
        int numero = 0;
        // Copied instead of cast, since the input bytes need not be aligned for an int.
        memcpy(&numero, dados, sizeof numero);
        CodigoMunicipioValido(numero);
        CodigoPaisValido(numero);
        CodigoListaServicoValido(numero);
        // The remainder keeps the sign, so widths run from -39 to 39.
        InteiroComZeros(numero, numero % 40);
        CodigoNumericoPermitido(numero, numero / 3, 7 + (numero & 1));
    }
    return 0;
}

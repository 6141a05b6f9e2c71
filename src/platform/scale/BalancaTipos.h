#pragma once

#include <QString>

namespace kivo {

// Scale models, in the order stored in the terminal row (BALANCA_MARCA, 0 to 28).
enum TNexoBALModelo {
    balNenhum,
    balFilizola,
    balToledo,
    balToledo2090,
    balToledo2180,
    balUrano,
    balLucasTec,
    balMagna,
    balDigitron,
    balMagellan,
    balUranoPOP,
    balLider,
    balRinnert,
    balMuller,
    balSaturno,
    balAFTS,
    balGenerica,
    balLibratek,
    balMicheletti,
    balAlfa,
    balToledo9091_8530_8540,
    balWeightechWT1000,
    balMarelCG62XL,
    balWeightechWT3000_ABS,
    balToledo2090N,
    balToledoBCS21,
    balPrecision,
    balDigitron_UL,
    balLibratekWT3000IR
};
constexpr int TNexoBALUltimoModelo = balLibratekWT3000IR;

// Line settings by the indexes the terminal row stores.
enum TNexoBALParidade { parNenhuma, parImpar, parPar, parMarca, parEspaco };  // BALANCA_PARIDADE 0-4
enum TNexoBALStopBits { s1, s1eMeio, s2 };                                    // BALANCA_STOPBITS 0-2
enum TNexoBALHandShake { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };        // BALANCA_HANDSHAKING 0-3

// What a reading gives when there is no weight: the status codes take the weight's place.
struct StatusPeso {
    static constexpr int Sobrepeso = -10;  // above the scale's capacity
    static constexpr int Negativo = -2;
    static constexpr int Instavel = -1;    // still moving
    static constexpr int Timeout = 0;      // no answer in time, or nothing on the plate

    // The operator's message for a status code; empty for any other value.
    static QString mensagem(int codigo);
};

// The model's name as listed in the terminal settings ("balToledo"); empty when out of range.
QString nomeModeloBalanca(int modelo);

}  // namespace kivo

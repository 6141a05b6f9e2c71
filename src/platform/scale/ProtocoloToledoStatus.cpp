/*
 * Reads fixed-length frames: interpreta tries each STX as a possible start, and leQuadro checks
 * and decodes the 17 bytes from there. leQuadro reads by fixed position, so it must be given a
 * whole frame.
 */
#include "platform/scale/ProtocoloToledoStatus.h"

#include "platform/scale/BalancaTipos.h"

namespace kivo {

namespace {

constexpr char EnqToledo = 0x05;
constexpr char StxToledo = 0x02;
constexpr char CR = 0x0D;
constexpr int TamanhoQuadro = 17;  // STX to CR

std::optional<Decimal> leQuadro(const QByteArray &q)
{
    // The mask drops bit 7, which may carry parity.
    const int a = static_cast<unsigned char>(q.at(1)) & 0x7F;
    const int b = static_cast<unsigned char>(q.at(2)) & 0x7F;
    const int c = static_cast<unsigned char>(q.at(3)) & 0x7F;
    if (!(a & 0x20) || !(b & 0x20) || !(c & 0x20) || q.at(16) != CR)
        return std::nullopt;

    qint64 digitos = 0;
    for (int i = 4; i < 10; ++i) {
        const char ch = q.at(i);
        if (ch == ' ')
            continue;  // leading blanks
        if (ch < '0' || ch > '9')
            return std::nullopt;
        digitos = digitos * 10 + (ch - '0');
    }

    const bool negativo = b & 0x02;
    const bool foraDaFaixa = b & 0x04;
    const bool movimento = b & 0x08;
    // Negative wins over out of range, and both win over motion: with bits 1 and 2 set the result
    // is Negativo.
    if (foraDaFaixa && !negativo)
        return Decimal(StatusPeso::Sobrepeso);
    if (negativo)
        return Decimal(StatusPeso::Negativo);
    if (movimento)
        return Decimal(StatusPeso::Instavel);

    const int ponto = a & 0x07;
    if (ponto == 0)
        return Decimal(digitos * 100);
    if (ponto == 1)
        return Decimal(digitos * 10);
    // A point code of 5 with the digits 001250 gives three decimals, 1.250.
    return Decimal::fromUnscaled(digitos, ponto - 2);
}

}  // namespace

QByteArray ProtocoloToledoStatus::pedido() const { return QByteArray(1, EnqToledo); }

std::optional<Decimal> ProtocoloToledoStatus::interpreta(const QByteArray &recebido) const
{
    // Moving on one byte after a rejected STX, not a whole frame, finds a good frame that starts
    // inside a broken one.
    for (qsizetype inicio = recebido.indexOf(StxToledo); inicio >= 0; inicio = recebido.indexOf(StxToledo, inicio + 1)) {
        // A later STX would have even fewer bytes after it, so the search can end here.
        if (recebido.size() - inicio < TamanhoQuadro)
            return std::nullopt;
        if (const auto peso = leQuadro(recebido.mid(inicio, TamanhoQuadro)))
            return peso;
    }
    return std::nullopt;
}

}  // namespace kivo

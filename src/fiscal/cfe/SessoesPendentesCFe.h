#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The session number a sale's CF-e was sent to the device under, written to disk before the
// sending and removed once the device's answer is settled (stored, or a refusal). A number left
// behind means the device may have issued the CF-e without the checkout storing it (the answer
// lost, the database failing after the acceptance); the next issuing asks the device for that
// session instead of sending the sale again. One file per sale, readable only by its owner.
class SessoesPendentesCFe {
public:
    explicit SessoesPendentesCFe(QString pasta);

    // Throws ErroEmissaoNFCe when the number cannot be made durable: the sale must not be sent.
    void gravar(int venda, int sessao);
    std::optional<int> ler(int venda) const;
    void remover(int venda);

private:
    QString arquivo(int venda) const;

    QString m_pasta;
};

}  // namespace kivo

#pragma once

#include "platform/posprinter/PosPrinterPort.h"

namespace kivo {

// A network printer on raw TCP ("tcp:host:9100" or "host:9100"; 9100 when the port number
// is left out).
class PosTcpPort : public PosPrinterPort {
public:
    explicit PosTcpPort(const QString &hostPorta, int tempoLimiteMs = 5000);
    ~PosTcpPort() override;

    void abrir() override;
    void fechar() override;
    bool aberta() const override { return m_fd >= 0; }
    void enviar(const QByteArray &bytes) override;

private:
    bool fechadaPeloOutroLado() const;
    [[noreturn]] void falhar(const QString &acao, int erro);

    QString m_hostPorta;
    QString m_host;
    QString m_servico;
    int m_tempoLimiteMs;
    int m_fd = -1;
};

}  // namespace kivo

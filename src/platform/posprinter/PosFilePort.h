#pragma once

#include "platform/posprinter/PosPrinterPort.h"

namespace kivo {

// A device file (/dev/usb/lp0) or a plain file; a plain file is created when missing and
// written at its end, so it keeps every receipt like a paper roll.
class PosFilePort : public PosPrinterPort {
public:
    PosFilePort(const QString &caminho, bool criarArquivo);
    ~PosFilePort() override;

    void abrir() override;
    void fechar() override;
    bool aberta() const override { return m_fd >= 0; }
    void enviar(const QByteArray &bytes) override;

private:
    QString m_caminho;
    bool m_criarArquivo;
    int m_fd = -1;
};

}  // namespace kivo

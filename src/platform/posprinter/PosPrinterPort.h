#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace kivo {

// Where the printer's bytes go. Every failure is an ENexoPosPrinterException that names
// the port.
class PosPrinterPort {
public:
    virtual ~PosPrinterPort();

    virtual void abrir() = 0;
    virtual void fechar() = 0;
    virtual bool aberta() const = 0;
    // Sends every byte or fails; bytes are never split over two calls by the printer.
    virtual void enviar(const QByteArray &bytes) = 0;

    // The port for a name of TNexoPosPrinter::Porta (not yet opened).
    static std::unique_ptr<PosPrinterPort> criar(const QString &porta, int velocidade);
};

}  // namespace kivo

#include "nfe/model/TNFe.h"

#include "nfe/model/TNFeR.h"

#include <QBuffer>

namespace kivo {

void TNFe::SetXMLString(const QByteArray &AValue)
{
    TNFeR leitor{*this};
    QBuffer entrada;
    entrada.setData(AValue);
    entrada.open(QIODevice::ReadOnly);
    // The reader's own decoding of a file: UTF-8 first, else the single-byte code page.
    leitor.Leitor.CarregarArquivo(entrada);
    leitor.LerXml();
}

}  // namespace kivo

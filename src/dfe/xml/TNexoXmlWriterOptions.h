#pragma once

#include <QChar>
#include <QString>

namespace kivo {

// Options of a DOM writer, with their defaults; a writer may extend them.
class TNexoXmlWriterOptions {
public:
    virtual ~TNexoXmlWriterOptions() = default;

    QChar DecimalChar = QLatin1Char('.');
    bool SomenteValidar = false;  // collect the alerts, create no element
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    bool IdentarXML = false;
    bool SuprimirDecimais = false;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha = QStringLiteral(";");  // what a line break in text content becomes
};

}  // namespace kivo

#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace kivo {

// Small reads shared by the CF-e documents of the driver.
class LeituraCFe {
public:
    // The text of the first element <tag> inside the text (entities decoded); empty when absent.
    static QString Elemento(const QString &xml, const QString &tag);
    // The value of an attribute of the first element <tag ...>.
    static QString Atributo(const QString &xml, const QString &tag, const QString &atributo);
    static QDate Data(const QString &yyyymmdd);
    static QTime Hora(const QString &hhmmss);
    // The key digits of an Id such as "CFe35...".
    static QString Chave(const QString &id);
    // A file's bytes as text: UTF-8 (with or without its BOM), else Windows-1252.
    static QString Texto(const QByteArray &bytes);
    // Writes the text as UTF-8 bytes, replacing the file; throws ENexoSATErro when it fails.
    static void Gravar(const QString &arquivo, const QByteArray &bytes, bool soDoDono = false);
};

}  // namespace kivo

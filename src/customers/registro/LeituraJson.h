#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kivo {

// Reading the registry answers: a member by its dotted path ("address.city"); a missing member
// or a null reads as the empty text. Numbers read as their decimal text, without exponent.
class LeituraJson {
public:
    static QJsonValue valor(const QJsonObject &objeto, const QString &caminho);
    static QString texto(const QJsonValue &valor);
    static QString texto(const QJsonObject &objeto, const QString &caminho) { return texto(valor(objeto, caminho)); }
    // A whole number given as a JSON number or as text; the empty text and a missing member read
    // 0. Anything else throws ErroConsulta (Resposta) naming the member.
    static int inteiro(const QJsonObject &objeto, const QString &caminho);
};

}  // namespace kivo

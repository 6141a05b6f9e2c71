/*
 * Reads parsed JSON answers by dotted path and turns single values into text or whole numbers;
 * inteiro finds its member with valor and reads it through texto.
 */
#include "customers/registro/LeituraJson.h"

#include "customers/registro/ErroConsulta.h"

#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kivo {

QJsonValue LeituraJson::valor(const QJsonObject &objeto, const QString &caminho)
{
    QJsonValue atual(objeto);
    for (const QString &parte : caminho.split(u'.')) {
        if (!atual.isObject())
            return {};
        atual = atual.toObject().value(parte);
    }
    return atual;
}

QString LeituraJson::texto(const QJsonValue &valor)
{
    if (valor.isString())
        return valor.toString();
    if (valor.isDouble()) {
        const double d = valor.toDouble();
        // A whole double below 1e15 is exact and fits qint64, so 3550308.0 prints as 3550308.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'f', -1);
    }
    if (valor.isBool())
        return valor.toBool() ? u"true"_s : u"false"_s;
    return {};
}

int LeituraJson::inteiro(const QJsonObject &objeto, const QString &caminho)
{
    const QJsonValue v = valor(objeto, caminho);
    if (v.isUndefined() || v.isNull())
        return 0;
    const QString t = texto(v).trimmed();
    // An object or a list also reads as empty text. The isString test keeps it from passing as 0:
    // it goes on to toInt, which fails, and the call throws.
    if (t.isEmpty() && v.isString())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw ErroConsulta(ErroConsulta::Tipo::Resposta, u"VALOR INVÁLIDO EM %1 NA RESPOSTA DA CONSULTA."_s.arg(caminho));
    return n;
}

}  // namespace kivo

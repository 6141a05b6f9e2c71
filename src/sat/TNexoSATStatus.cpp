/*
 * Converts the status values to and from the device's texts and reads its date format. Each text
 * list stands in the order of its enumeration, so the enumerator's number is the index; a number
 * outside the list gives an empty text.
 */
#include "sat/TNexoSATStatus.h"

#include "dfe/tabelas/Conversao.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

const QStringList &textosLan()
{
    static const QStringList t{u"CONECTADO"_s, u"NAO_CONECTADO"_s};
    return t;
}

const QStringList &textosBateria()
{
    static const QStringList t{u"ALTO"_s, u"MEDIO"_s, u"BAIXO"_s};
    return t;
}

const QStringList &textosEstado()
{
    static const QStringList t{u"DESBLOQUEADO"_s, u"BLOQUEIO_SEFAZ"_s, u"BLOQUEIO_CONTRIBUINTE"_s, u"BLOQUEIO_AUTONOMO"_s,
                               u"BLOQUEIO_DESATIVACAO"_s};
    return t;
}

// Gives 0 to n-1, the enumerator values that match the positions of a text list.
QList<int> indices(qsizetype n)
{
    QList<int> v;
    for (int i = 0; i < n; ++i)
        v << i;
    return v;
}

}  // namespace

void TNexoSATStatus::Clear() { *this = TNexoSATStatus(); }

QString TNexoSATStatus::StatusLanToStr(TNexoSATStatusLan valor) { return textosLan().value(int(valor)); }

// Anything but "CONECTADO", in either case, reads as not connected, and ok is true even for an
// unknown text.
TNexoSATStatusLan TNexoSATStatus::StrToStatusLan(bool &ok, const QString &texto)
{
    ok = true;
    return texto.toUpper() == u"CONECTADO" ? TNexoSATStatusLan::lanCONECTADO : TNexoSATStatusLan::lanNAO_CONECTADO;
}

QString TNexoSATStatus::NivelBateriaToStr(TNexoSATNivelBateria valor) { return textosBateria().value(int(valor)); }

TNexoSATNivelBateria TNexoSATStatus::StrToNivelBateria(bool &ok, const QString &texto)
{
    return TNexoSATNivelBateria(TextoParaEnumerado(ok, texto, textosBateria(), indices(textosBateria().size())));
}

QString TNexoSATStatus::EstadoOperacaoToStr(TNexoSATEstadoOperacao valor) { return textosEstado().value(int(valor)); }

TNexoSATEstadoOperacao TNexoSATStatus::StrToEstadoOperacao(bool &ok, const QString &texto)
{
    return TNexoSATEstadoOperacao(TextoParaEnumerado(ok, texto, textosEstado(), indices(textosEstado().size())));
}

// "20240131" gives midnight of that day, since the missing time reads as 0:00:00, but "2024" gives
// a null value because month 0 is invalid.
QDateTime TNexoSATStatus::LerDataHora(const QString &texto)
{
    auto parte = [&](int inicio, int tamanho) { return texto.mid(inicio, tamanho).toInt(); };
    const QDate data(parte(0, 4), parte(4, 2), parte(6, 2));
    const QTime hora(parte(8, 2), parte(10, 2), parte(12, 2));
    if (!data.isValid() || !hora.isValid())
        return {};
    return QDateTime(data, hora);
}

}  // namespace kivo

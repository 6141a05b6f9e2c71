/*
 * Works out the UTC offset that applies to a fiscal date-time and holds or writes the value with
 * it. OffsetNoFuso picks the offset as text, from the value's own fixed offset or else from the
 * mode of the setting. MomentoFiscal and DataHoraNoFusoConfigurado read that text back into
 * minutes through minutosDoOffset; the first keeps the instant and changes its offset, the second
 * keeps only the shifted digits. The setting behind FusoHorarioDocumentos is shared by the
 * process, but the functions here take a setting as a parameter and do not read that one
 * themselves.
 */
#include "nfe/model/FusoHorario.h"

#include "dfe/tabelas/Conversao.h"
#include "platform/Clock.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QString textoOffset(int segundos)
{
    // The sign is set apart first so that both parts come from a positive count: -12600 seconds
    // gives 210 minutes and "-03:30".
    const QChar sinal = segundos < 0 ? u'-' : u'+';
    const int minutos = qAbs(segundos) / 60;
    return sinal + QString::number(minutos / 60).rightJustified(2, u'0') + u':'
         + QString::number(minutos % 60).rightJustified(2, u'0');
}

// Minutes of an offset text "±hh:mm"; false when the text is not one.
bool minutosDoOffset(const QString &texto, int &minutos)
{
    const QString t = texto.trimmed();
    if (t.size() != 6 || (t[0] != u'-' && t[0] != u'+') || t[3] != u':')
        return false;
    bool okH = false;
    bool okM = false;
    const int horas = t.mid(1, 2).toInt(&okH);
    const int mins = t.mid(4, 2).toInt(&okM);
    if (!okH || !okM || mins > 59)
        return false;
    // The sign covers hours and minutes together, so "-03:30" gives -210. `minutos` is written
    // only on success.
    minutos = (horas * 60 + mins) * (t[0] == u'-' ? -1 : 1);
    return true;
}

// Steps from the first of the month to its first Sunday, then adds whole weeks: 1 October 2017 is
// a Sunday, so order 3 gives the 15th. Year and month must form a valid date, because an invalid
// one has no weekday and the loop would not end.
QDate domingoDaSemana(int ano, int mes, int ordem)
{
    QDate dia(ano, mes, 1);
    while (dia.dayOfWeek() != Qt::Sunday)
        dia = dia.addDays(1);
    return dia.addDays(7 * (ordem - 1));
}

QDate pascoa(int ano)
{
    // Anonymous Gregorian computus.
    const int a = ano % 19;
    const int b = ano / 100;
    const int c = ano % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // The sum packs month and day together. For 2015, h = 13, l = 1 and m = 0 give 128: 128 / 31 =
    // 4 and 128 % 31 + 1 = 5, so 5 April.
    const int mes = (h + l - 7 * m + 114) / 31;
    const int dia = ((h + l - 7 * m + 114) % 31) + 1;
    return QDate(ano, mes, dia);
}

QDate inicioDoVerao(int ano)
{
    return ano == 2018 ? domingoDaSemana(2018, 11, 1) : domingoDaSemana(ano, 10, 3);
}

QDate fimDoVerao(int ano)
{
    const QDate terceiro = domingoDaSemana(ano, 2, 3);
    // Carnival Sunday is 49 days before Easter. In 2015 that is 15 February, also the third
    // Sunday, so the end moves to the 22nd.
    const QDate domingoDeCarnaval = pascoa(ano).addDays(-49);
    return terceiro == domingoDeCarnaval ? terceiro.addDays(7) : terceiro;
}

// The last season of the former summer time began in November 2018.
constexpr int ultimaTemporada = 2018;

}  // namespace

TTimeZoneConf &FusoHorarioDocumentos()
{
    static TTimeZoneConf conf;
    return conf;
}

QString OffsetNoFuso(const TTimeZoneConf &conf, const QString &UF, const QDateTime &dataHora)
{
    if (dataHora.timeSpec() == Qt::OffsetFromUTC)
        return textoOffset(dataHora.offsetFromUtc());
    switch (conf.ModoDeteccao()) {
    case TTimeZoneModoDeteccao::tzManual:
        // The configured text goes out unparsed; callers that need minutes have a fallback for
        // text that is not an offset.
        return conf.TimeZoneStr();
    case TTimeZoneModoDeteccao::tzUF:
        return OffsetDaUF(UF, dataHora.date());
    case TTimeZoneModoDeteccao::tzSistema:
        break;
    }
    // The wall-clock value read in the program's zone.
    const QDateTime local(dataHora.date(), dataHora.time(), Clock::timeZone());
    return textoOffset(Clock::timeZone().offsetFromUtc(local.isValid() ? local : Clock::now()));
}

bool HorarioDeVeraoBrasil(const QDate &data)
{
    if (!data.isValid())
        return false;
    // A season spans two years, so the year is split at July: later months ask for the season
    // starting that year, earlier ones for the season begun the year before. The first day counts
    // and the end day does not: 16 February 2019 is inside, the 17th is outside.
    if (data.month() >= 7)
        return data.year() <= ultimaTemporada && data >= inicioDoVerao(data.year());
    return data.year() - 1 <= ultimaTemporada && data < fimDoVerao(data.year());
}

QString OffsetDaUF(const QString &UF, const QDate &data)
{
    const QString uf = UF.trimmed().toUpper();
    int horas = -3;
    if (uf == u"AC"_s)
        horas = -5;
    else if (uf == u"AM"_s || uf == u"RR"_s || uf == u"RO"_s || uf == u"MT"_s || uf == u"MS"_s)
        horas = -4;
    static const QStringList comVerao = {u"MT"_s, u"MS"_s, u"GO"_s, u"MG"_s, u"ES"_s, u"RJ"_s,
                                         u"SP"_s, u"PR"_s, u"SC"_s, u"RS"_s, u"DF"_s};
    // Adding one moves a negative offset towards UTC: SP goes from -3 to -2.
    if (comVerao.contains(uf) && HorarioDeVeraoBrasil(data))
        ++horas;
    return textoOffset(horas * 3600);
}

QString SiglaUFParaFuso(int cUF)
{
    if (cUF == 90 || cUF == 91)
        return u"DF"_s;
    return CodigoUFParaSigla(cUF);
}

QString DataHoraComOffset(const QDateTime &dataHora, const QString &offset)
{
    // The caller must pass the offset that belongs to these digits, since nothing is shifted to
    // match it.
    return DataHoraSemOffset(dataHora) + offset;
}

QString DataHoraSemOffset(const QDateTime &dataHora)
{
    return dataHora.date().toString(u"yyyy-MM-dd"_s) + u'T' + dataHora.time().toString(u"HH:mm:ss"_s);
}

QDateTime MomentoFiscal(const TTimeZoneConf &conf, const QString &UF)
{
    return MomentoFiscal(conf, UF, Clock::now());
}

QDateTime MomentoFiscal(const TTimeZoneConf &conf, const QString &UF, const QDateTime &instante)
{
    // The offset is asked for the instant read in the program's zone: a bare UTC value would be
    // taken for a wall clock by the system setting.
    const QDateTime local = instante.toTimeZone(Clock::timeZone());
    int minutos = 0;
    if (!minutosDoOffset(OffsetNoFuso(conf, UF, local), minutos))
        minutos = Clock::timeZone().offsetFromUtc(local) / 60;
    return instante.toOffsetFromUtc(minutos * 60);
}

QDateTime NoRelogioDaEmissao(const QDateTime &emissao, const QDateTime &momento)
{
    // An offset of zero is read as UTC: the clock all the same.
    if (!momento.isValid() || !emissao.isValid()
        || (emissao.timeSpec() != Qt::OffsetFromUTC && emissao.timeSpec() != Qt::UTC))
        return momento;
    // Only the offset changes: 15:00-03:00 beside an issue in -04:00 becomes 14:00-04:00, the same
    // instant.
    return momento.toOffsetFromUtc(emissao.offsetFromUtc());
}

QDateTime DataHoraNoFusoConfigurado(const TTimeZoneConf &conf, const QString &UF)
{
    return DataHoraNoFusoConfigurado(conf, UF, Clock::now());
}

QDateTime DataHoraNoFusoConfigurado(const TTimeZoneConf &conf, const QString &UF, const QDateTime &agora)
{
    if (conf.ModoDeteccao() == TTimeZoneModoDeteccao::tzSistema)
        return agora;
    int minutos = 0;
    if (!minutosDoOffset(OffsetNoFuso(conf, UF, agora), minutos))
        return agora;
    const QDateTime utc = agora.toUTC();
    // The digits move, so the result no longer equals `agora` as an instant: 15:00 UTC with
    // "-04:00" becomes 11:00 labelled UTC.
    const QDateTime naZona = utc.addSecs(qint64(minutos) * 60);
    // A wall-clock value: the date and time of the configured zone, held as UTC so that no rule of
    // the machine's zone moves it.
    return QDateTime(naZona.date(), naZona.time(), Qt::UTC);
}

}  // namespace kivo

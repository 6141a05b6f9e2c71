#pragma once

#include <QString>

namespace kivo {

// How the UTC offset of document date-times is found: the computer's zone, the legal zone of the
// taxpayer's state, or a configured offset.
enum class TTimeZoneModoDeteccao : quint8 { tzSistema, tzUF, tzManual };

class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao() const { return m_modo; }
    // Leaving the manual mode forgets the configured offset.
    void setModoDeteccao(TTimeZoneModoDeteccao modo);
    // The offset ("-03:00"), kept only in the manual mode; a text of another form is ignored.
    QString TimeZoneStr() const { return m_texto; }
    void setTimeZoneStr(const QString &texto);

    void Assign(const TTimeZoneConf &outro);

private:
    TTimeZoneModoDeteccao m_modo = TTimeZoneModoDeteccao::tzSistema;
    QString m_texto;
};

}  // namespace kivo

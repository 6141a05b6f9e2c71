/*
 * Keeps the zone mode and the manual offset consistent: the mode has to be set to tzManual before
 * an offset is accepted.
 */
#include "dfe/conf/TTimeZoneConf.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo {

void TTimeZoneConf::setModoDeteccao(TTimeZoneModoDeteccao modo)
{
    m_modo = modo;
    if (m_modo != TTimeZoneModoDeteccao::tzManual)
        m_texto.clear();
}

void TTimeZoneConf::setTimeZoneStr(const QString &texto)
{
    // Hours run from 00 to 14 and the sign is required: "-03:00" passes, "03:00" and "+15:00" do
    // not.
    static const QRegularExpression formato(u"^[+-](0\\d|1[0-4]):[0-5]\\d$"_s);
    if (m_modo != TTimeZoneModoDeteccao::tzManual || !formato.match(texto.trimmed()).hasMatch())
        return;
    m_texto = texto.trimmed();
}

void TTimeZoneConf::Assign(const TTimeZoneConf &outro)
{
    m_modo = outro.m_modo;
    m_texto = outro.m_texto;
}

}  // namespace kivo

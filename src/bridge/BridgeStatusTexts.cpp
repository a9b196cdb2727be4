/*
 * Builds the status-bar texts from plain numbers, with no state kept between calls. The separators
 * come from the caller, so nothing here depends on a locale.
 */
#include "bridge/BridgeStatusTexts.h"

#include <QStringList>

namespace BridgeStatusTexts {

namespace {

QString grouped(qint64 value, QChar thousands)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Works from the right, so an insertion never shifts a position still to come: 1234567 is cut
    // at 4, then at 1. Stopping at 0 avoids a leading separator.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, thousands);
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString amount(qint64 value, qint64 limit, QChar thousands, QChar decimal)
{
    if (value <= limit)
        return grouped(value, thousands);
    // Millions with three decimals, from whole numbers so no rounding of a double shows.
    const qint64 thousandths = (value + 500) / 1000;
    // 1234567 rounds to 1235 thousandths and reads 1.235MB. The padding to three digits keeps 2005
    // thousandths at 2.005.
    return grouped(thousandths / 1000, thousands) + decimal +
           QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QLatin1Char('0')) + QStringLiteral("MB");
}

} // namespace

QString backlogText(qint64 taken, qint64 waiting, qint64 received, std::optional<int> throttledSleep,
                    QChar thousands, QChar decimal)
{
    QString text = amount(std::max<qint64>(0, taken), 100000, thousands, decimal) + QLatin1Char('/') +
                   amount(waiting, 1000000, thousands, decimal) + QLatin1Char('/') +
                   amount(received, 1000000, thousands, decimal);
    if (throttledSleep)
        text += QStringLiteral(" [throttled %1ms]").arg(*throttledSleep);
    return text;
}

QString collectionProgressText(const QString &name, int count, int total)
{
    static const QStringList Counted = {QStringLiteral("SectionTime"), QStringLiteral("LineCrossing"),
                                        QStringLiteral("Weather"), QStringLiteral("Lap"),
                                        QStringLiteral("PitStops")};
    // Also keeps a total of 0 or -1 out of the division below.
    if (total <= 0 || !Counted.contains(name))
        return name;
    // Multiplied in 64 bits before dividing, and cut rather than rounded: 126 of 280 gives 45.
    const int percent = int(qint64(count) * 100 / total);
    if (name == QLatin1StringView("Weather"))
        return QStringLiteral("%1(%2/%3 %4%)").arg(name).arg(count).arg(total).arg(percent);
    return QStringLiteral("%1(%2% %3/%4)").arg(name).arg(percent).arg(count).arg(total);
}

} // namespace BridgeStatusTexts

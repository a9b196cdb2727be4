/*
 * Converts typed text to setting values and back, and holds a few rules for lists and colours. The
 * functions keep no state: everything they need comes in as an argument. Text that does not
 * convert gives an empty optional, so a caller can leave its setting as it was.
 */
#include "setup/editor/SetupValues.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "feed/FeedText.h"
#include "session/FuelArithmetic.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// Times show at most as many decimals as a tick of 0.1 ms has, and never fewer than none.
constexpr int MaxTimeDecimals = 4;

} // namespace

std::optional<qint32> SecondsTextToTicks(const QString &text, int ticksPerMs)
{
    const std::optional<double> seconds = ReadDecimal(text);
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    // nearbyint rounds in the current mode, which is to nearest with halves to even unless changed.
    const int mode = std::fegetround();
    // The rounding mode belongs to the whole thread, so it is put back right after the call. With
    // 1 tick per millisecond "0.0625" gives 62.5, which rounds to the even 62.
    std::fesetround(FE_TONEAREST);
    const double ticks = std::nearbyint(*seconds * 1000.0 * ticksPerMs);
    std::fesetround(mode);
    // Checked while still a double, because casting a value outside the 32-bit range is undefined.
    if (ticks < std::numeric_limits<qint32>::min() || ticks > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(ticks);
}

QString TicksToSecondsText(double ticks, int ticksPerMs, int precision, int decimals)
{
    // A tick rate of zero or less counts as 1, which avoids a division by zero. At 10 ticks per
    // millisecond 25000 ticks are 2.5 seconds.
    const double seconds = ticks / 1000.0 / (ticksPerMs > 0 ? ticksPerMs : 1);
    return FormatFixed(seconds, precision, std::clamp(decimals, 0, MaxTimeDecimals));
}

std::optional<qint32> AverageLapTimeTicks(const QString &text, int ticksPerMs)
{
    if (!text.contains(u':'))
        return SecondsTextToTicks(text.trimmed(), ticksPerMs);
    // The product is formed as a double, so it cannot overflow before the range check. At 10 ticks
    // per millisecond "1:32.5" is 92500 ms and gives 925000.
    const double ticks = double(TimeTextToMs(text.trimmed())) * std::max(ticksPerMs, 1);
    if (ticks < std::numeric_limits<qint32>::min() || ticks > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(ticks);
}

std::optional<double> FuelFlowRateFromText(const QString &text, bool metric)
{
    const std::optional<double> rate = ReadDecimal(text.trimmed());
    if (!rate || !std::isfinite(*rate))
        return std::nullopt;
    return metric ? *rate / LitresPerGallon : *rate;
}

std::optional<ReportAverageLaps> ReadReportAverageLaps(const QString &text)
{
    ReportAverageLaps laps;
    if (const qsizetype percent = text.indexOf(u'%'); percent >= 0) {
        QString number = text;
        number.remove(percent, 1);
        const std::optional<double> share = ReadDecimal(number.trimmed());
        if (!share || !std::isfinite(*share))
            return std::nullopt;
        // "25%" gives a fraction of 0.25 and leaves the count empty.
        laps.fraction = *share / 100.0;
        return laps;
    }
    laps.count = ReadInt32(text.trimmed());
    if (!laps.count)
        return std::nullopt;
    return laps;
}

std::optional<qint32> RowsToShadeFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == u"0")
        return std::nullopt;
    const std::optional<qint32> rows = ReadInt32(trimmed);
    if (!rows)
        return std::nullopt;
    // A negative number is raised as well: "-3" gives 1.
    return std::max(*rows, 1);
}

QByteArray SessionFilterFromText(const QString &text)
{
    return toFeedText(text.trimmed().toUpper());
}

QStringList UpdatedAddressHistory(QStringList history, const QString &address)
{
    if (!history.contains(address, Qt::CaseInsensitive)) {
        history.prepend(address);
        return history;
    }
    // The list cannot be empty here, since the address was found in it.
    if (history.first() == address)
        return history;
    history.prepend(address);
    // The index moves on only when nothing was removed, because a removal brings the next entry to
    // the same place. Using "b" with the list "a", "b", "", "b" leaves "b", "a".
    for (qsizetype i = 1; i < history.size();) {
        if (history[i] == address || history[i].isEmpty())
            history.removeAt(i);
        else
            ++i;
    }
    return history;
}

TColor SwatchTextColor(TColor background, TColor text)
{
    const double backgroundBrightness = ColorBrightness(background);
    if (std::abs(backgroundBrightness - ColorBrightness(text)) >= 51)
        return text;
    // With a background of 60 and a text of 100 the difference is 40, too small to keep, and 60 is
    // not below 50, so the text turns black.
    return backgroundBrightness < 50 ? clWhite : clBlack;
}

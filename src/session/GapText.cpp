#include "session/GapText.h"

#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"

#include <algorithm>
#include <cmath>

QString GapText(qint64 ticks, int precision, int decimals)
{
    const double seconds = double(ticks) / 1000 / LiveSessionInfo.TicksPerMs;
    const int integerDigits = seconds == 0 ? 1 : int(std::floor(std::log10(std::fabs(seconds)))) + 1;
    QString text;
    if (integerDigits > precision) {
        text = QString::number(seconds, 'E', precision - 1);
    } else {
        // Digits beyond the precision are given as zeros, as the fixed-point format of the results does.
        const int kept = std::clamp(precision - std::max(integerDigits, 1), 0, decimals);
        text = QString::number(seconds, 'f', kept);
        if (kept < decimals)
            text += QString(decimals - kept, u'0');
        if (kept == 0 && decimals > 0)
            text.insert(text.size() - decimals, u'.');
    }
    return text.replace(u'.', FormatSettings::decimalSeparator());
}

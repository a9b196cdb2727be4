/*
 * Converts between the text of the map page's numeric edits and the numbers in MapEditorValues.
 * TakeMapField trims the text and reads it as a whole number or a decimal depending on the field,
 * and it writes one member after that field's checks have passed, so a refusal leaves values as
 * they were. MapFieldText goes the other way. Opacities are percent on screen but 0..255 in the
 * values, so both directions convert them.
 */
#include "setup/editor/MapEditorFields.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/Saturate.h"
#include "platform/FormatSettings.h"

namespace {

constexpr int MaxAlpha = 255;

// The number with as many digits as it needs, in the user's decimal separator.
QString shortestText(double value)
{
    // QString::number writes a dot whatever the locale, so the user's separator is put in
    // afterwards. Fifteen significant digits show 0.1 as typed, without the binary remainder a
    // 17-digit text would bring out.
    return QString::number(value, 'g', 15).replace(u'.', FormatSettings::decimalSeparator());
}

// Percent into alpha, halves to even (50 % gives 128); none outside 0..100 %.
std::optional<int> alphaOfPercent(double percent)
{
    if (percent < 0 || percent > 100)
        return std::nullopt;
    return SaturatingRound<int>(percent * MaxAlpha / 100);
}

} // namespace

bool TakeMapField(MapField field, const QString &text, MapEditorValues &values)
{
    const QString typed = text.trimmed();
    if (field == MapField::WindowOpacity || field == MapField::TrackWidth) {
        const std::optional<qint32> whole = ReadInt32(typed);
        if (!whole)
            return false;
        if (field == MapField::TrackWidth) {
            // The drawing needs a track at least a pixel wide.
            if (*whole < 1)
                return false;
            values.trackWidth = *whole;
            return true;
        }
        const std::optional<int> alpha = alphaOfPercent(*whole);
        if (!alpha)
            return false;
        values.windowAlpha = *alpha;
        return true;
    }
    const std::optional<double> number = ReadDecimal(typed);
    if (!number)
        return false;
    switch (field) {
    case MapField::RefreshInterval: {
        // A period below 1 ms would stop the display timer or spin it.
        const int interval = SaturatingRound<int>(*number);
        // The limit applies to the rounded period: 0.6 becomes 1 and is taken, while 0.5 goes to
        // the even 0 and is refused.
        if (interval < 1)
            return false;
        values.refreshInterval = interval;
        return true;
    }
    case MapField::CautionSpeed:
        values.cautionSpeed = *number;
        return true;
    case MapField::CarOpacity: {
        // Outside 0..100 % the cars' alpha would leave 0..255.
        const std::optional<int> alpha = alphaOfPercent(*number);
        if (!alpha)
            return false;
        values.carAlpha = *alpha;
        return true;
    }
    case MapField::MinimumSpacing:
        values.minSpacing = *number;
        return true;
    case MapField::SlowThreshold:
        values.slowThreshold = *number;
        return true;
    // Both fields returned in the whole-number branch above; their labels keep the switch complete
    // over the enum.
    case MapField::WindowOpacity:
    case MapField::TrackWidth:
        break;
    }
    return false;
}

QString MapFieldText(MapField field, const MapEditorValues &values)
{
    switch (field) {
    case MapField::RefreshInterval:
        return QString::number(values.refreshInterval);
    case MapField::CautionSpeed:
        return FormatFixed(values.cautionSpeed, 15, 1);
    case MapField::WindowOpacity:
        return QString::number(values.windowAlpha * 100 / MaxAlpha);
    case MapField::CarOpacity:
        // Rounding makes a whole percent come back as typed: 30 % is stored as alpha 76, and 76 *
        // 100 / 255 = 29.8 shows as 30.
        return QString::number(SaturatingRound<int>(values.carAlpha * 100.0 / MaxAlpha));
    case MapField::MinimumSpacing:
        return FormatFixed(values.minSpacing, 15, 2);
    case MapField::TrackWidth:
        return QString::number(values.trackWidth);
    case MapField::SlowThreshold:
        return shortestText(values.slowThreshold);
    }
    return {};
}

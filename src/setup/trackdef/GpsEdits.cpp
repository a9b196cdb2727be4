/*
 * Shows, takes and nudges the GPS calibration straight on the shared globals, so a change holds as
 * soon as it is made. GpsFieldText formats a value, TakeGpsEdits parses the typed texts back and
 * NudgeGps adds a step. The rotation is held in radians but shown and typed in degrees.
 */
#include "setup/trackdef/GpsEdits.h"

#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "platform/FormatSettings.h"
#include "setup/trackdef/GpsCalibration.h"

#include <numbers>

namespace {

QString generalText(double value)
{
    // QString::number writes "." in every locale, so the separator is swapped for the one in the
    // format settings.
    return QString::number(value, 'g', 15).replace(u'.', FormatSettings::decimalSeparator());
}

double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

} // namespace

QString GpsFieldText(GpsField field, double mapRotation)
{
    switch (field) {
    case GpsField::Longitude:
        return generalText(SFLongitude);
    case GpsField::Latitude:
        return generalText(SFLatitude);
    case GpsField::LongitudeScale:
        return generalText(LongitudeScale);
    case GpsField::LatitudeScale:
        return generalText(LatitudeScale);
    case GpsField::Rotation:
        return generalText(degrees(RotationAdjustment));
    case GpsField::MapRotation:
        return generalText(mapRotation);
    case GpsField::FieldCount:
        break;
    }
    return {};
}

QString GpsScaleText(double scale, int decimals)
{
    return FormatFixed(scale, 15, decimals);
}

GpsEditsTaken TakeGpsEdits(const GpsEditTexts &texts)
{
    GpsEditsTaken taken;
    // Writes only on success, so a text that does not parse leaves its global as it was.
    const auto take = [](const QString &text, double &into) {
        const std::optional<double> value = ReadDecimal(text);
        if (value)
            into = *value;
        return value.has_value();
    };
    // The first failure stops the chain: with a bad latitude the new longitude is already stored
    // and both scales stay untouched.
    if (!take(texts.longitude, SFLongitude) || !take(texts.latitude, SFLatitude) ||
        !take(texts.longitudeScale, LongitudeScale) || !take(texts.latitudeScale, LatitudeScale))
        return taken;
    // Comes after the latitude was taken, so typing 0 as a scale recomputes it for the new
    // latitude.
    if (LatitudeScale <= 0) {
        LatitudeScale = LatitudeScaleAt(SFLatitude);
        taken.latitudeScale = GpsScaleText(LatitudeScale, 0);
    }
    if (LongitudeScale <= 0) {
        LongitudeScale = LongitudeScaleAt(SFLatitude);
        taken.longitudeScale = GpsScaleText(LongitudeScale, 2);
    }
    const std::optional<double> rotation = ReadDecimal(texts.rotation);
    // Scales computed above are still reported when the rotation does not parse.
    if (!rotation)
        return taken;
    RotationAdjustment = *rotation * std::numbers::pi / 180;
    taken.mapRotation = ReadDecimal(texts.mapRotation);
    return taken;
}

bool NudgeGps(GpsField field, ArrowKey key, bool shift)
{
    const double factor = shift ? 10 : 1;
    const bool horizontal = key == ArrowKey::Left || key == ArrowKey::Right;
    const double sign = key == ArrowKey::Right || key == ArrowKey::Up ? 1 : -1;
    switch (field) {
    case GpsField::Rotation:
        if (horizontal)
            return false;
        // One press turns by 0.01 radians, about 0.57 degrees; with Shift by 0.1.
        RotationAdjustment += sign * factor / 100;
        return true;
    // The arrow picks the value, not the field: Left and Right change the longitude scale even
    // from the latitude scale's edit.
    case GpsField::LongitudeScale:
    case GpsField::LatitudeScale:
        (horizontal ? LongitudeScale : LatitudeScale) += sign * factor * 100;
        return true;
    case GpsField::Longitude:
    case GpsField::Latitude:
        (horizontal ? SFLongitude : SFLatitude) += sign * factor / 1000000;
        return true;
    case GpsField::MapRotation:
    case GpsField::FieldCount:
        break;
    }
    return false;
}

#pragma once

#include <QString>
#include <optional>

// The GPS Map page's edits over the calibration globals (GpsCalibration.h): the texts it shows, the values
// it takes when an edit is left, and the arrow-key nudges.

enum class GpsField { Longitude, Latitude, LongitudeScale, LatitudeScale, Rotation, MapRotation, FieldCount };

// The value of a field as the page shows it: general notation, up to 15 significant digits; the rotation
// in degrees. The map rotation is the primary map window's, passed in.
QString GpsFieldText(GpsField field, double mapRotation = 0);
// A scale as the page shows it after computing it: `decimals` fixed decimals.
QString GpsScaleText(double scale, int decimals);

struct GpsEditTexts
{
    QString longitude, latitude, longitudeScale, latitudeScale, rotation, mapRotation;
};

// What taking the edits changed that the page shows anew.
struct GpsEditsTaken
{
    std::optional<QString> latitudeScale;  // computed from the latitude (0 decimals)
    std::optional<QString> longitudeScale; // computed from the latitude (2 decimals)
    std::optional<double> mapRotation;     // for the primary map window, degrees
};

// Takes the edits in order into the globals; a text that is no number ends the taking there, keeping the
// values taken before it. A scale not above 0 is computed from the latitude.
GpsEditsTaken TakeGpsEdits(const GpsEditTexts &texts);

enum class ArrowKey { Left, Right, Up, Down };

// One arrow key with Ctrl held in a field's edit (Shift: ten times the step); false when it changes
// nothing there.
bool NudgeGps(GpsField field, ArrowKey key, bool shift);

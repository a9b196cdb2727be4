/*
 * Samples the track layout metre by metre into CSV point lists and writes them with an INI file of
 * the figures that tie map metres to GPS degrees. Each text is built in memory and handed to one
 * saving helper. Files are written in turn and the first failure stops the rest, so those already
 * saved stay in the folder.
 */
#include "feedsim/MapFiles.h"

#include <QDir>
#include <QSaveFile>
#include <cmath>

namespace feedsim {

namespace {

constexpr double PitLaneInset = 25; // metres inside the racing line

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves an earlier map as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

QByteArray number(double value, int decimals = 2)
{
    return QByteArray::number(value, 'f', decimals);
}

QByteArray pointLines(const TrackLayout &track, double inset)
{
    QByteArray lines;
    const int count = int(std::floor(track.lapLength()));
    // A lap of 4023.36 m gives the points 0 to 4022: the fraction is dropped and the first point
    // is not repeated at the end.
    for (int metre = 0; metre < count; ++metre) {
        const GpsPosition at = track.position(metre, inset);
        // The INI file carries these same two scales, so a change of either must reach both.
        const double east = (at.longitude - track.longitude) * TrackLayout::MetresPerDegreeLongitude;
        const double north = (at.latitude - track.latitude) * TrackLayout::MetresPerDegreeLatitude;
        lines += QByteArray::number(metre) + ',' + QByteArray::number(metre) + ',' + number(east) + ',' +
                 number(north) + "\r\n";
    }
    return lines;
}

QByteArray definition(const TrackLayout &track)
{
    return "[Track]\r\nName=" + track.name + "\r\nVenue=" + track.type +
           "\r\nLength=" + number(track.lengthMiles, 4) +
           "\r\n\r\n[GPS]\r\nSF_Latitude=" + number(track.latitude, 6) +
           "\r\nSF_Longitude=" + number(track.longitude, 6) +
           "\r\nLatitudeScale=" + number(TrackLayout::MetresPerDegreeLatitude) +
           "\r\nLongitudeScale=" + number(TrackLayout::MetresPerDegreeLongitude) +
           "\r\nRotationAdjustment=0\r\n";
}

} // namespace

bool writeMapFiles(const TrackLayout &track, const QString &folder, const QString &stem, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder + QStringLiteral(": cannot make the folder");
        return false;
    }
    const QDir maps(folder);
    return writeFile(maps.filePath(stem + QStringLiteral(".csv")), pointLines(track, 0), error) &&
           writeFile(maps.filePath(stem + QStringLiteral("_Pit.csv")), pointLines(track, PitLaneInset),
                     error) &&
           writeFile(maps.filePath(stem + QStringLiteral(".ini")), definition(track), error);
}

} // namespace feedsim

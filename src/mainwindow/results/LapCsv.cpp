/*
 * Builds the lap table as text from the track, session and car records, and writes it whole or one
 * lap at a time. The header and the lap lines pick their columns by the same tests
 * (selectedSection, oval track, run type "R"), so a change to one must be made in the other or the
 * columns shift. The two file functions work on the globals Track and LiveSessionInfo, and the
 * full save also walks LiveCompetitors. Building a line can resize the lap's section list in the
 * model.
 */
#include "mainwindow/results/LapCsv.h"

#include "common/FileNames.h"
#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "common/Units.h"
#include "platform/FormatSettings.h"
#include "ui/grid/GridExport.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Fixed-point text with "." as separator: rounded to `precision` significant digits first.
QString csvNumber(double value, int precision, int decimals)
{
    return FormatFixed(value, precision, decimals).replace(FormatSettings::decimalSeparator(), u'.');
}

QString fixed(double value, int decimals)
{
    return csvNumber(value, 6, decimals);
}

QString fixed12(double value, int decimals)
{
    return csvNumber(value, 12, decimals);
}

QString quoted(const QString &text)
{
    // Quotes are put around the text whatever it holds, so an empty name becomes a pair of quotes.
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool selectedSection(const TSectionData &section, bool basic)
{
    // The section named LAP is dropped in both modes; the lap time has a column of its own.
    if (section.Name == u"LAP")
        return false;
    if (!basic)
        return true;
    // Type "S" or "T" passes, while "SP" does not, because a P anywhere in the type excludes the
    // section.
    return (section.Type.contains(u'S') || section.Type.contains(u'T')) && !section.Type.contains(u'P');
}

bool isPitLap(const TLapTimes &lap, const TTrackData &track, bool basic)
{
    if (lap.LapStatus.toUpper() == u"IN PIT" || lap.LapStatus == u"P")
        return true;
    // The two lists may differ in length, so the loop stops at the shorter one. Sections left out
    // of the columns are not looked at either, so the same lap can be marked as a pit lap in the
    // full table and not in the basic one.
    for (qsizetype i = 0; i < track.SectionList.size() && i < lap.Sections.size(); ++i) {
        if (!selectedSection(track.SectionList[i], basic))
            continue;
        const QString &status = lap.Sections[i].Status;
        // A bare "P" on a section counts only where the track's control line and pit control line
        // are equal; "In Pit" counts on every track.
        if (status.toUpper() == u"IN PIT" || (status == u"P" && track.ControlLine == track.PitControlLine))
            return true;
    }
    return false;
}

bool writeAll(QIODevice &file, const QString &text, QString *error)
{
    const QByteArray bytes = text.toUtf8();
    // A short write is treated as a failure, just like an outright error. The caller may pass a
    // null error pointer.
    if (file.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

const QString LineEnd = QStringLiteral("\r\n");
const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

QString LapCsvHeader(const TTrackData &track, const TSessionInfo &session, bool basic)
{
    QString header = QStringLiteral("\"Car\",\"Driver Name\",\"Lap\",\"LapTime\",\"MPH\"");
    for (const TSectionData &section : track.SectionList)
        if (selectedSection(section, basic))
            header += u',' + quoted(section.Name);
    header += QStringLiteral(",\"Status\",\"TOD\"");
    // These conditions are repeated in CSVLine: ovals have no tyre column, and the push-to-pass
    // pair exists only for run type "R" off the ovals.
    if (!track.Oval) {
        header += QStringLiteral(",\"TIRE\"");
        if (session.RunType == u"R")
            header += QStringLiteral(",\"OT Remain\",\"OT Used\"");
    }
    header += QStringLiteral(",\"TrackTemp\",\"AmbTemp\",\"Humidity\",\"AtmPressure\",\"WindSpeed\",\"WindDirection\"");
    return header;
}

QString CSVLine(TCompetitorInfo &car, int lap, const TTrackData &track, const TSessionInfo &session, bool basic)
{
    if (!car.LapList.isValidIndex(lap))
        return {};
    TLapTimes &record = car.LapList[lap];
    // This changes the model's own record, which is why the car is not const. The section loop
    // below indexes the lap's list by the track's count and relies on it.
    if (record.Sections.size() != track.SectionList.size())
        record.Sections.setLength(track.SectionList.size());
    // The lower bound of 1 keeps an unset tick rate from causing a division by zero.
    const double ticksPerSecond = 1000.0 * std::max(session.TicksPerMs, 1);
    const bool metric = session.Metric;
    const int decimals = session.Decimals;

    const double lapSeconds = double(record.LapTime) / ticksPerSecond;
    QString line = quoted(car.Number) + u',' + quoted(car.LastName) + u',' + QString::number(lap) + u',' +
                   fixed(lapSeconds, decimals) + u',';
    // Length over seconds times 3600 gives a speed per hour: 2.5 miles in 50 seconds is 180,
    // converted to kilometres when metric. A lap without a time would divide by zero and gets
    // "n/a" instead.
    if (record.LapTime > 0)
        line += fixed(track.TrackLength / lapSeconds * 3600 * (metric ? KmPerMile : 1.0),
                      std::min(LiveSectionsDigits, 3));
    else
        line += QStringLiteral("\"n/a\"");

    for (qsizetype i = 0; i < track.SectionList.size(); ++i) {
        const TSectionData &section = track.SectionList[i];
        if (!selectedSection(section, basic))
            continue;
        const double seconds = double(record.Sections[i].SectionTime) / ticksPerSecond;
        line += u',';
        // A section time of zero or of exactly one hour is written as 0. Testing it first also
        // keeps zero out of the division below.
        if (record.Sections[i].SectionTime == 0 || seconds == 3600)
            line += fixed(0, decimals);
        else if (section.Type.contains(u'T') && section.Length > 0)
            line += fixed(section.Length * 3600 / seconds * (metric ? KmPerMile : 1.0), 3);
        else
            line += fixed(seconds, decimals);
    }

    // Green is left out, so a plain green lap has an empty field, a pit lap under green has "P"
    // and one under "Y" has "YP".
    QString status = record.TrackStatus.left(1);
    if (status == u"G")
        status.clear();
    if (isPitLap(record, track, basic))
        status += u'P';
    line += u',' + (status.isEmpty() ? QString() : quoted(status));
    // The start time is widened before the addition so that the sum is made in 64 bits.
    const double timeOfDay =
        double(qint64(session.StartTime) + session.ElapsedOffset + record.ElapsedTime) / ticksPerSecond;
    line += u',' + SecondsToTimeText(timeOfDay, true, decimals).replace(FormatSettings::decimalSeparator(), u'.');

    if (!track.Oval) {
        line += u',' + CsvValue(record.TireType, u',');
        if (session.RunType == u"R") {
            line += u',' + QString::number(std::max(record.PushToPass, 0));
            line += u',';
            // Use is the drop in the remaining count since the lap before: 10 then 8 gives 2. A
            // rise is written as 0, and lap 0 has no predecessor, so its field stays empty.
            if (lap > 0)
                line += QString::number(std::max(car.LapList[lap - 1].PushToPass - record.PushToPass, 0));
        }
    }
    // Metric output turns Fahrenheit into Celsius, so 68 becomes 20.
    line += u',' + fixed12(metric ? (record.TrackTemp - 32) * 5 / 9 : record.TrackTemp, 0);
    line += u',' + fixed12(metric ? (record.AmbTemp - 32) * 5 / 9 : record.AmbTemp, 0);
    // Humidity is held as a fraction: 0.45 is written as 45.
    line += u',' + fixed12(record.Humidity * 100, 0);
    line += u',' + fixed12(metric ? record.Pressure * 3.386389 : record.Pressure, 2);
    line += u',' + fixed12(metric ? record.WindSpeed * KmPerMile : record.WindSpeed, 0);
    line += u',' + CsvValue(record.WindDirection, u',');
    return line;
}

QString LapCsvFileName(const QString &folder, const TSessionInfo &session, const QDate &date, bool live)
{
    return folder +
           SanitizeFileName(session.EventName + u'-' + session.RunName + u'_' + session.RunType + u'_' +
                            date.toString(QStringLiteral("yyyy-MM-dd"))) +
           (live ? QStringLiteral("_live.csv") : QStringLiteral(".csv"));
}

bool SaveLapCsv(const QString &fileName, bool basic, QString *error)
{
    // QSaveFile collects the output in a temporary file; returning before commit leaves an
    // existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(ByteOrderMark);
    QString text = LapCsvHeader(Track, LiveSessionInfo, basic) + LineEnd;
    for (TCompetitorInfo &car : LiveCompetitors) {
        // The last entry of the lap list is not exported: with 20 laps and 21 entries the loop
        // ends at 19. The signed type matters, as an empty list gives -2 and the loop is skipped.
        const qsizetype last = std::min<qsizetype>(car.Laps, car.LapList.size() - 2);
        for (int lap = 1; lap <= last; ++lap) {
            if (car.LapList[lap].LapTime > 0)
                text += CSVLine(car, lap, Track, LiveSessionInfo, basic) + LineEnd;
        }
    }
    if (!writeAll(file, text, error))
        return false;
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool AppendLapCsv(const QString &fileName, TCompetitorInfo &car, int lap, bool basic, QString *error)
{
    QFile file(fileName);
    // A file that exists but is empty counts as new and still gets the mark and header.
    const bool existed = file.exists() && file.size() > 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString text;
    if (!existed) {
        file.write(ByteOrderMark);
        text = LapCsvHeader(Track, LiveSessionInfo, basic) + LineEnd;
    }
    text += CSVLine(car, lap, Track, LiveSessionInfo, basic) + LineEnd;
    return writeAll(file, text, error);
}

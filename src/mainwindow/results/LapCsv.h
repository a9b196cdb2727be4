#pragma once

#include <QDate>
#include <QString>

struct TCompetitorInfo;
struct TSessionInfo;
struct TTrackData;

// The lap CSV: one line per car and lap with lap time and speed, a column per track section, the lap's flag
// and pit marks, time of day, tyre and push-to-pass values and the weather at the lap's end. Written whole
// ("Save CSV", and the close of a session) or appended a lap at a time while the session runs.
//
// Numbers are written with "." whatever the locale; a text field holding a comma, a quote, CR or LF is
// quoted with its quotes doubled; the file is UTF-8 with a byte order mark and CR LF line ends.

// The header line (no line end). With `basic`, only sections whose type letters hold "S" or "T" and no "P".
QString LapCsvHeader(const TTrackData &track, const TSessionInfo &session, bool basic);

// The line of lap `lap` of the car (no line end). The lap's section list is first sized to the track's
// sections, as the lap record in the model is read by section index.
QString CSVLine(TCompetitorInfo &car, int lap, const TTrackData &track, const TSessionInfo &session, bool basic);

// "<folder><event>-<run>_<type>_<yyyy-mm-dd>.csv", or "..._live.csv": a new live file each day and session.
QString LapCsvFileName(const QString &folder, const TSessionInfo &session, const QDate &date, bool live);

// Writes every timed lap of every live car into the file, replacing it only once it is complete. False
// with the reason in `error` when the file cannot be written.
bool SaveLapCsv(const QString &fileName, bool basic, QString *error);

// Appends the car's lap to the live file, which starts with the header when new.
bool AppendLapCsv(const QString &fileName, TCompetitorInfo &car, int lap, bool basic, QString *error);
